#include "editor/frmSettings.h"

#include "editor/clubtab.h"
#include "editor/wordfiltertab.h"
#include "editor/guestroomstab.h"
#include "editor/limitstab.h"
#include "editor/maintab.h"
#include "editor/rankstab.h"
#include "editor/savereport.h"
#include "editor/userstab.h"
#include "store/files.h"
#include "store/locale.h"
#include "store/paths.h"
#include "store/profile.h"
#include "ui/clickable.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/keyboard.h"
#include "ui/pictures.h"
#include "ui/twips.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace {

// The caption keys of Label1 to Label9; the first eight are also the title
// keys of the tabs in their fixed order.
const std::array<const char*, 9> kTabKeys{"tab_main",   "tab_limits",     "tab_filter",
                                          "tab_habbos", "tab_guestrooms", "tab_publicrooms",
                                          "tab_ranks",  "tab_club",       "tab_console"};

// Where the panels wait out of view: right of the client area.
constexpr int kOffViewLeft = 10200;
// Where the panel of the tab in view stands.
constexpr int kPanelLeft = 2160;
constexpr int kPanelTop = 1440;

QFont designFont(const QString& family, qreal points, bool bold)
{
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

ui::ClickableLabel* navigationLabel(QWidget* parent, const char* name, int left, int top)
{
    auto* label = new ui::ClickableLabel(parent);
    label->setObjectName(name);
    label->setFont(designFont("MS Sans Serif", 9.75, true));
    label->setAlignment(Qt::AlignCenter);
    label->setHandCursor(true);
    ui::place(label, left, top, 735, 240);
    return label;
}

QPushButton* pictureButton(QWidget* parent, const char* name, int left, int top)
{
    auto* button = ui::control<QPushButton>(parent, name, left, top, 1815, 615);
    button->setText(name);
    return button;
}

} // namespace

frmSettings::frmSettings(const QString& programFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      programFolder(programFolder), DatabasePath(store::DatabasePath(programFolder)),
      SettingsPath(store::SettingsPath(programFolder))
{
    setObjectName("frmSettings");
    setWindowTitle("Zerrin Lorimen");
    setWindowIcon(ui::pictureIcon("editor_icon"));
    setFont(designFont("MS Sans Serif", 8.25, false));
    setFixedSize(ui::twips(10035), ui::twips(6645));

    Label1 = navigationLabel(this, "Label1", 360, 1080);
    Label2 = navigationLabel(this, "Label2", 300, 1440);
    Label3 = navigationLabel(this, "Label3", 300, 1800);
    Label4 = navigationLabel(this, "Label4", 300, 2160);
    Label5 = navigationLabel(this, "Label5", 300, 2520);
    Label6 = navigationLabel(this, "Label6", 300, 2880);
    Label7 = navigationLabel(this, "Label7", 300, 3240);
    Label8 = navigationLabel(this, "Label8", 300, 3600);
    Label9 = navigationLabel(this, "Label9", 300, 3960);

    title = new QLabel("tab_main", this);
    title->setObjectName("title");
    title->setFont(designFont("MS Sans Serif", 18, true));
    title->setAlignment(Qt::AlignCenter);
    ui::place(title, 4830, 240, 1635, 435);
    autoSize(title);

    Image3 = new ui::ClickableLabel(this);
    Image3->setObjectName("Image3");
    ui::place(Image3, 120, 4560, 1095, 1065);
    Image3->setPixmap(ui::picturePixmap("image3", Image3->size(), qApp->devicePixelRatio()));
    connect(Image3, &ui::ClickableLabel::pressed, this,
            [this](Qt::MouseButtons buttons, Qt::MouseButton button) {
                Form_MouseDown(button, buttons);
            });

    auto context = [this](Tab tab) {
        return TabContext{this->programFolder, DatabasePath, SettingsPath,
                          [this, tab] { ActivateTab(tab); }};
    };
    Pictab_main = new MainTab(context(Tab::Main), this);
    Pictab_limits = new LimitsTab(context(Tab::Limits), this);
    Pictab_filter = new WordFilterTab(context(Tab::Filter), this);
    Pictab_habbos = new UsersTab(context(Tab::Habbos), this);
    Pictab_guest = new GuestRoomsTab(context(Tab::Guest), this);
    Pictab_public = new QWidget(this);
    Pictab_public->setObjectName("Pictab_public");
    publicroomCommand1 = pictureButton(Pictab_public, "publicroomCommand1", 1920, 4080);
    publicroomCommand2 = pictureButton(Pictab_public, "publicroomCommand2", 3840, 4080);
    Pictab_ranks = new RanksTab(context(Tab::Ranks), this);
    Pictab_club = new ClubTab(context(Tab::Club), this);

    for (QWidget* panel : panels()) {
        ui::place(panel, kOffViewLeft, kPanelTop, 7575, 5055);
        panel->hide();
    }
    ui::place(Pictab_club, kOffViewLeft, kPanelTop, 7335, 4935);

    connect(Label1, &ui::ClickableLabel::clicked, Pictab_main, &MainTab::load);
    connect(Label2, &ui::ClickableLabel::clicked, Pictab_limits, &LimitsTab::load);
    connect(Label3, &ui::ClickableLabel::clicked, Pictab_filter, &WordFilterTab::load);
    connect(Label4, &ui::ClickableLabel::clicked, Pictab_habbos, &UsersTab::load);
    connect(Label5, &ui::ClickableLabel::clicked, Pictab_guest, &GuestRoomsTab::load);
    connect(Label7, &ui::ClickableLabel::clicked, Pictab_ranks, &RanksTab::load);
    connect(Label8, &ui::ClickableLabel::clicked, Pictab_club, &ClubTab::load);
    // Label6 (public rooms) and Label9 (console) lead nowhere: they keep the
    // hand but are no stop of the Tab key.
    Label6->setFocusPolicy(Qt::NoFocus);
    Label9->setFocusPolicy(Qt::NoFocus);

    // Tab reads the navigation column first, then the panel in view.
    ui::setTabUnits(this, {Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8, Label9,
                           Pictab_main, Pictab_limits, Pictab_filter, Pictab_habbos, Pictab_guest,
                           Pictab_public, Pictab_ranks, Pictab_club});
    ui::setUpKeyboard(this);

    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

bool frmSettings::Form_Load()
{
    QCoreApplication::processEvents();
    // DatabasePath and SettingsPath were computed when the window was built.
    QCoreApplication::processEvents();
    if (!store::FileExists(SettingsPath)) {
        ui::messageBox(nullptr, "Settings.ini Not found.", "Editor closed", ui::Icon::Critical,
                       ui::Buttons::Ok);
        return false;
    }
    LoadTabCaptions();
    Pictab_main->load();
    // The mark of the settings format this editor writes; a file that already
    // carries it is not touched. A mark that cannot be stored (a full disk)
    // leaves the file as it was; the operator hears of it and the start-up
    // goes on, since every later save will meet the same disk.
    if (store::ReadIni("server", "update", SettingsPath) != QLatin1String("3.2")) {
        SaveReport report;
        report.note(store::WriteIni("server", "update", "3.2", SettingsPath),
                    "configuration\\settings.ini");
        report.tell(nullptr);
    }
    return true;
}

void frmSettings::LoadTabCaptions()
{
    const std::array<ui::ClickableLabel*, 9> labels = navigationLabels();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        labels[i]->setText(store::LocaleText(programFolder, kTabKeys[i]));
        autoSize(labels[i]);
    }
}

void frmSettings::ActivateTab(Tab tab)
{
    const auto index = static_cast<std::size_t>(tab);
    const std::array<QWidget*, 8> all = panels();
    all[index]->move(ui::twips(kPanelLeft), ui::twips(kPanelTop));
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i]->setVisible(i == index);

    const std::array<ui::ClickableLabel*, 9> labels = navigationLabels();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        QFont font = labels[i]->font();
        font.setItalic(i == index);
        labels[i]->setFont(font);
        autoSize(labels[i]);
    }

    title->setText(store::LocaleText(programFolder, kTabKeys[index]));
    autoSize(title);
}

void frmSettings::Form_MouseDown(Qt::MouseButton button, Qt::MouseButtons buttons)
{
    if (button == Qt::LeftButton && buttons == Qt::LeftButton) {
        emit dragStarted();
        if (QWindow* window = windowHandle())
            window->startSystemMove();
        return;
    }
    close();
}

std::array<ui::ClickableLabel*, 9> frmSettings::navigationLabels() const
{
    return {Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8, Label9};
}

std::array<QWidget*, 8> frmSettings::panels() const
{
    return {Pictab_main,  Pictab_limits, Pictab_filter, Pictab_habbos,
            Pictab_guest, Pictab_public, Pictab_ranks,  Pictab_club};
}

void frmSettings::mousePressEvent(QMouseEvent* event)
{
    // Presses that a panel, a label or the title let through arrive here too;
    // only the bare background moves or closes the window.
    if (childAt(event->position().toPoint()) == nullptr) {
        event->accept();
        Form_MouseDown(event->button(), event->buttons());
        return;
    }
    event->ignore();
}

void frmSettings::autoSize(QLabel* label)
{
    // Labels that size themselves to their text keep their left and top.
    label->resize(label->sizeHint());
}
