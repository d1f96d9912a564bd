#include "editor/mainwindow.h"

#include "editor/clubtab.h"
#include "editor/guestroomstab.h"
#include "editor/limitstab.h"
#include "editor/maintab.h"
#include "editor/rankstab.h"
#include "editor/userstab.h"
#include "editor/wordfiltertab.h"
#include "store/files.h"
#include "store/history.h"
#include "store/locale.h"
#include "store/paths.h"
#include "store/profile.h"
#include "store/treelayout.h"
#include "ui/clickable.h"
#include "ui/dialogs.h"
#include "ui/keyboard.h"
#include "ui/linkfailure.h"
#include "ui/pictures.h"
#include "ui/quietnote.h"
#include "ui/savehistory.h"
#include "ui/twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace {

using ui::Kind;

// Where the panels wait out of view: right of the client area.
constexpr int kOffViewLeft = 10200;
// Where the panel of the tab in view stands, and its size.
constexpr ui::TwipsRect kPanelAt{2160, 1440, 7575, 5055};
constexpr ui::TwipsRect kClubPanelSize{2160, 1440, 7335, 4935};

// The navigation labels' captions are the title keys of the tabs, in their
// fixed order (Label9, the console, has no tab). Label6 (public rooms) and
// Label9 lead nowhere: they keep the hand but are no stop of the Tab key.
// Tab reads the navigation column, then the panel in view: one panel of its
// own class a tab (a Part, made by the window), and the public rooms'.
// clang-format off
const ui::Declared kMainWindow[] = {
    {.name = "Label1",             .kind = Kind::ClickableLabel, .at = {360, 1080, 735, 240},     .caption = "tab_main",           .tab = 1},
    {.name = "Label2",             .kind = Kind::ClickableLabel, .at = {300, 1440, 735, 240},     .caption = "tab_limits",         .tab = 2},
    {.name = "Label3",             .kind = Kind::ClickableLabel, .at = {300, 1800, 735, 240},     .caption = "tab_filter",         .tab = 3},
    {.name = "Label4",             .kind = Kind::ClickableLabel, .at = {300, 2160, 735, 240},     .caption = "tab_habbos",         .tab = 4},
    {.name = "Label5",             .kind = Kind::ClickableLabel, .at = {300, 2520, 735, 240},     .caption = "tab_guestrooms",     .tab = 5},
    {.name = "Label6",             .kind = Kind::ClickableLabel, .at = {300, 2880, 735, 240},     .caption = "tab_publicrooms"},
    {.name = "Label7",             .kind = Kind::ClickableLabel, .at = {300, 3240, 735, 240},     .caption = "tab_ranks",          .tab = 6},
    {.name = "Label8",             .kind = Kind::ClickableLabel, .at = {300, 3600, 735, 240},     .caption = "tab_club",           .tab = 7},
    {.name = "Label9",             .kind = Kind::ClickableLabel, .at = {300, 3960, 735, 240},     .caption = "tab_console"},
    {.name = "title",              .kind = Kind::Label,          .at = {4830, 240, 1635, 435},    .caption = "tab_main"},
    {.name = "Image3",             .kind = Kind::ClickableLabel, .at = {120, 4560, 1095, 1065},                                               .picture = "image3"},
    {.name = "Pictab_main",        .kind = Kind::Part,           .at = kPanelAt,                                                   .tab = 8},
    {.name = "Pictab_limits",      .kind = Kind::Part,           .at = kPanelAt,                                                   .tab = 9},
    {.name = "Pictab_filter",      .kind = Kind::Part,           .at = kPanelAt,                                                   .tab = 10},
    {.name = "Pictab_habbos",      .kind = Kind::Part,           .at = kPanelAt,                                                   .tab = 11},
    {.name = "Pictab_guest",       .kind = Kind::Part,           .at = kPanelAt,                                                   .tab = 12},
    // The public rooms panel has nothing but its two buttons.
    {.name = "Pictab_public",      .kind = Kind::Panel,          .at = {10200, 1440, 7575, 5055},                                  .tab = 13},
    {.name = "publicroomCommand1", .kind = Kind::Button,         .at = {1920, 4080, 1815, 615},   .caption = "publicroomCommand1", .tab = 1,                       .parent = "Pictab_public"},
    {.name = "publicroomCommand2", .kind = Kind::Button,         .at = {3840, 4080, 1815, 615},   .caption = "publicroomCommand2", .tab = 2,                       .parent = "Pictab_public"},
    {.name = "Pictab_ranks",       .kind = Kind::Part,           .at = kPanelAt,                                                   .tab = 14},
    {.name = "Pictab_club",        .kind = Kind::Part,           .at = kPanelAt,                                                   .tab = 15},
};
// clang-format on

const char* const kNavigationLabels[] = {"Label1", "Label2", "Label3", "Label4", "Label5",
                                         "Label6", "Label7", "Label8", "Label9"};

// The undo control, under the hotel picture and left of the panels.
constexpr ui::TwipsRect kUndoAt{120, 5760, 1935, 345};
// How long the note of a settings file that cannot be written stays: longer
// than a note of a save, as it comes while the window first shows.
constexpr int kUnwritableNoteMs = 15000;

QFont designFont(const QString& family, qreal points, bool bold)
{
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

ui::Declaration MainWindow::declaration()
{
    return kMainWindow;
}

MainWindow::MainWindow(const QString& programFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      programFolder_(programFolder), databasePath_(store::databasePath(programFolder)),
      settingsPath_(store::settingsPath(programFolder))
{
    setObjectName("frmSettings");
    setWindowTitle("Zerrin Lorimen");
    setWindowIcon(ui::pictureIcon("editor_icon"));
    setFont(designFont("MS Sans Serif", 8.25, false));
    setFixedSize(ui::twips(10035), ui::twips(6645));

    // The panels are made first: the table gives their places in the Tab
    // order.
    auto context = [this](Tab tab) {
        return TabContext{programFolder_, databasePath_, settingsPath_,
                          [this, tab] { activateTab(tab); }};
    };
    mainTab_ = new MainTab(context(Tab::Main), this);
    auto* limitsTab = new LimitsTab(context(Tab::Limits), this);
    auto* wordFilterTab = new WordFilterTab(context(Tab::WordFilter), this);
    usersTab_ = new UsersTab(context(Tab::Users), this);
    guestRoomsTab_ = new GuestRoomsTab(context(Tab::GuestRooms), this);
    auto* ranksTab = new RanksTab(context(Tab::Ranks), this);
    auto* clubTab = new ClubTab(context(Tab::Club), this);
    const ui::Controls controls = ui::build(this, kMainWindow);
    for (std::size_t i = 0; i < navigationLabels_.size(); ++i) {
        ui::ClickableLabel* label = controls.get<ui::ClickableLabel>(kNavigationLabels[i]);
        label->setFont(designFont("MS Sans Serif", 9.75, true));
        label->setAlignment(Qt::AlignCenter);
        label->setHandCursor(true);
        label->clear(); // the loader sets the caption
        navigationLabels_[i] = label;
    }
    navigationLabels_[5]->setFocusPolicy(Qt::NoFocus);
    navigationLabels_[8]->setFocusPolicy(Qt::NoFocus);

    title_ = controls.get<QLabel>("title");
    title_->setFont(designFont("MS Sans Serif", 18, true));
    title_->setAlignment(Qt::AlignCenter);
    autoSize(title_);

    auto* picture = controls.get<ui::ClickableLabel>("Image3");
    picture->setPixmap(ui::picturePixmap("image3", picture->size(), qApp->devicePixelRatio()));
    connect(picture, &ui::ClickableLabel::pressed, this,
            [this](Qt::MouseButtons buttons, Qt::MouseButton button) { pressed(button, buttons); });

    auto* publicRoomsTab = controls.widget("Pictab_public");
    panels_ = {mainTab_,       limitsTab,      wordFilterTab, usersTab_,
               guestRoomsTab_, publicRoomsTab, ranksTab,      clubTab};

    for (QWidget* panel : panels_) {
        ui::place(panel, kOffViewLeft, kPanelAt.top, kPanelAt.width, kPanelAt.height);
        panel->hide();
    }
    ui::place(clubTab, kOffViewLeft, kPanelAt.top, kClubPanelSize.width, kClubPanelSize.height);

    const std::array<PanelFrame*, 5> frames{mainTab_, limitsTab, wordFilterTab, ranksTab, clubTab};
    for (std::size_t i = 0; i < 3; ++i) // Label1 to Label3
        connect(navigationLabels_[i], &ui::ClickableLabel::clicked, frames[i], &PanelFrame::load);
    connect(navigationLabels_[3], &ui::ClickableLabel::clicked, usersTab_, &UsersTab::load);
    connect(navigationLabels_[4], &ui::ClickableLabel::clicked, guestRoomsTab_,
            &GuestRoomsTab::load);
    connect(navigationLabels_[6], &ui::ClickableLabel::clicked, frames[3], &PanelFrame::load);
    connect(navigationLabels_[7], &ui::ClickableLabel::clicked, frames[4], &PanelFrame::load);

    for (ui::ClickableLabel* label : navigationLabels_)
        label->installEventFilter(this);

    // Under the hotel picture, where nothing else stands: the undo of the
    // last save of the panel in view, and the list of every save.
    QWidget* undo =
        ui::makeUndoControl(this, programFolder_,
                            {QStringLiteral("Editor"), [this] { return saveNameInView(); },
                             [this] {
                                 if (PanelFrame* frame = panelInView())
                                     frame->reload();
                             }});
    ui::place(undo, kUndoAt.left, kUndoAt.top, kUndoAt.width, kUndoAt.height);
    undo->setFocusPolicy(Qt::NoFocus); // the keys Ctrl+Alt+Z and Ctrl+Alt+H do the same

    ui::setUpKeyboard(this);

    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

bool MainWindow::load()
{
    QCoreApplication::processEvents();
    // The paths of the database were computed when the window was built.
    QCoreApplication::processEvents();
    if (!store::fileExists(settingsPath_)) {
        ui::messageBox(nullptr, "Settings.ini Not found.", "Editor closed", ui::Icon::Critical,
                       ui::Buttons::Ok);
        return false;
    }
    loadTabCaptions();
    mainTab_->load();
    // The mark of the settings format this editor writes; a file that already
    // carries it is not touched. A mark that cannot be stored (a read-only
    // file, a full disk) leaves the file as it was and holds up nothing: the
    // start-up goes on, and a quiet note says that the saves of the file will
    // fail, since every later save will meet the same file. The failing save
    // itself then tells it in its box.
    if (store::readIni("server", "update", settingsPath_) != QLatin1String("3.2")) {
        ui::SaveReport report(PanelFrame::kReportTitle);
        const store::Written marked = [&] {
            const store::history::Save entry("Settings format mark");
            return store::writeIni("server", "update", "3.2", settingsPath_);
        }();
        if (report.note(marked, store::tree::kSettings))
            report.tell(nullptr);
        else if (const QString lost = ui::takeLinkFailure(); !lost.isEmpty())
            ui::showQuietNote(this, lost, kUnwritableNoteMs); // the next save connects again
        else
            ui::showQuietNote(this, ui::unwritableNote(store::tree::kSettings, marked.reason),
                              kUnwritableNoteMs);
    }
    return true;
}

void MainWindow::loadTabCaptions()
{
    for (std::size_t i = 0; i < navigationLabels_.size(); ++i) {
        navigationLabels_[i]->setText(store::localeText(programFolder_, kMainWindow[i].caption));
        autoSize(navigationLabels_[i]);
    }
}

void MainWindow::activateTab(Tab tab)
{
    const auto index = static_cast<std::size_t>(tab);
    panels_[index]->move(ui::twips(kPanelAt.left), ui::twips(kPanelAt.top));
    for (std::size_t i = 0; i < panels_.size(); ++i)
        panels_[i]->setVisible(i == index);

    for (std::size_t i = 0; i < navigationLabels_.size(); ++i) {
        QFont font = navigationLabels_[i]->font();
        font.setItalic(i == index);
        navigationLabels_[i]->setFont(font);
        autoSize(navigationLabels_[i]);
    }

    title_->setText(store::localeText(programFolder_, kMainWindow[index].caption));
    autoSize(title_);
}

void MainWindow::pressed(Qt::MouseButton button, Qt::MouseButtons buttons)
{
    if (button == Qt::LeftButton && buttons == Qt::LeftButton) {
        emit dragStarted();
        if (QWindow* window = windowHandle())
            window->startSystemMove();
        return;
    }
    close();
}

void MainWindow::mousePressEvent(QMouseEvent* event)
{
    // Presses that a panel, a label or the title let through arrive here too;
    // only the bare background moves or closes the window.
    if (childAt(event->position().toPoint()) == nullptr) {
        event->accept();
        pressed(event->button(), event->buttons());
        return;
    }
    event->ignore();
}

PanelFrame* MainWindow::panelInView() const
{
    for (QWidget* panel : panels_)
        if (auto* frame = qobject_cast<PanelFrame*>(panel); frame && frame->isVisible())
            return frame;
    return nullptr;
}

QString MainWindow::saveNameInView() const
{
    const PanelFrame* frame = panelInView();
    return frame ? frame->saveName() : QString();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return QWidget::eventFilter(watched, event);
    const auto at = std::find(navigationLabels_.begin(), navigationLabels_.end(), watched);
    if (at == navigationLabels_.end())
        return QWidget::eventFilter(watched, event);
    // The next label up or down that takes the focus; at either end the
    // focus stays.
    const int step = key == Qt::Key_Down ? 1 : -1;
    for (int i = int(at - navigationLabels_.begin()) + step;
         i >= 0 && i < int(navigationLabels_.size()); i += step) {
        if (navigationLabels_[size_t(i)]->focusPolicy() & Qt::TabFocus) {
            navigationLabels_[size_t(i)]->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
    return true;
}

void MainWindow::autoSize(QLabel* label)
{
    // Labels that size themselves to their text keep their left and top.
    label->resize(label->sizeHint());
}
