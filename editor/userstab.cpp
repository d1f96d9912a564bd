#include "editor/habbostab.h"

#include "editor/savereport.h"
#include "editor/sortedlist.h"
#include "store/files.h"
#include "store/locale.h"
#include "store/paths.h"
#include "ui/busyguard.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/pictures.h"
#include "ui/twips.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <limits>

namespace {

constexpr int kOnlineFrames = 4;

QLabel* makeCaption(QWidget* parent, const char* name, int top)
{
    auto* label = ui::control<QLabel>(parent, name, 2520, top, 1575, 255);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLineEdit* makeBox(QWidget* parent, const char* name, int top)
{
    auto* box = ui::control<QLineEdit>(parent, name, 4200, top, 3255, 285);
    // Record values may be long (badges); the text box takes them whole.
    box->setMaxLength(std::numeric_limits<int>::max());
    box->setEnabled(false);
    return box;
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* picture, int left)
{
    return ui::pictureButton(parent, name, picture, left, 4080, 1815, 615);
}

// A record file's whole content; a missing or empty file reads as empty.
QString recordText(const QString& path)
{
    return store::readAll(path).value_or(QString());
}

} // namespace

const QStringList& UsersTab::rankChoices()
{
    static const QStringList choices{"derod", "habbox", "silver", "gold", "moderator", "admin"};
    return choices;
}

UsersTab::UsersTab(TabContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context))
{
    setObjectName("Pictab_habbos");
    resize(ui::twips(7575), ui::twips(5055));

    habbosLabel9 = new QLabel(this);
    habbosLabel9->setObjectName("habbosLabel9");
    ui::place(habbosLabel9, 360, 240, 1005, 195);

    habbosList1 = new QListWidget(this);
    habbosList1->setObjectName("habbosList1");
    habbosList1->setUniformItemSizes(true);
    ui::place(habbosList1, 360, 480, 2175, 3375);

    habbosImage1 = new QLabel(this);
    habbosImage1->setObjectName("habbosImage1");
    habbosImage1->setPixmap(ui::picturePixmap("users_offline", QSize(50, 16), devicePixelRatioF()));
    ui::place(habbosImage1, 4200, 360, 750, 240);

    habbosImage2 = new QLabel(this);
    habbosImage2->setObjectName("habbosImage2");
    ui::place(habbosImage2, 4200, 360, 750, 240);
    habbosImage2->hide();
    onlineAnimation_ = new QTimer(this);
    onlineAnimation_->setInterval(250);
    connect(onlineAnimation_, &QTimer::timeout, this, [this] {
        onlineFrame_ = (onlineFrame_ + 1) % kOnlineFrames;
        showOnlineFrame();
    });
    showOnlineFrame();
    habbosImage2->installEventFilter(this);

    habbosLabel1 = makeCaption(this, "habbosLabel1", 840);
    habbosText1 = makeBox(this, "habbosText1", 840);
    habbosLabel2 = makeCaption(this, "habbosLabel2", 1200);
    habbosText2 = makeBox(this, "habbosText2", 1200);
    habbosText2->setEchoMode(QLineEdit::Password);
    habbosLabel3 = makeCaption(this, "habbosLabel3", 1560);
    habbosText3 = makeBox(this, "habbosText3", 1560);
    habbosLabel4 = makeCaption(this, "habbosLabel4", 1920);
    habbosText4 = makeBox(this, "habbosText4", 1920);
    habbosLabel5 = makeCaption(this, "habbosLabel5", 2280);
    habbosText5 = makeBox(this, "habbosText5", 2280);
    habbosLabel6 = makeCaption(this, "habbosLabel6", 2640);
    habbosText6 = makeBox(this, "habbosText6", 2640);
    habbosLabel7 = makeCaption(this, "habbosLabel7", 3000);
    habbosText7 = makeBox(this, "habbosText7", 3000);
    habbosLabel8 = makeCaption(this, "habbosLabel8", 3360);

    habbosCombo1 = new QComboBox(this);
    habbosCombo1->setObjectName("habbosCombo1");
    habbosCombo1->setEditable(true);
    // Typed text is the rank as it stands; it does not become a choice, and
    // is not completed into one ("mod" stays "mod", not "moderator").
    habbosCombo1->setInsertPolicy(QComboBox::NoInsert);
    habbosCombo1->setCompleter(nullptr);
    habbosCombo1->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    habbosCombo1->setEnabled(false);
    ui::place(habbosCombo1, 4200, 3360, 3255, 315);

    habbosCommand1 = makeButton(this, "habbosCommand1", "floppy", 1920);
    habbosCommand2 = makeButton(this, "habbosCommand2", "restore", 3840);
    connect(habbosCommand1, &QPushButton::clicked, this, &UsersTab::save);
    connect(habbosCommand2, &QPushButton::clicked, this, &UsersTab::restore);
    connect(habbosList1, &QListWidget::itemDoubleClicked, this, &UsersTab::loadSelectedUser);
}

void UsersTab::LoadUsersTab()
{
    if (context_.activate)
        context_.activate();

    QLabel* captions[] = {habbosLabel1, habbosLabel2, habbosLabel3, habbosLabel4, habbosLabel5,
                          habbosLabel6, habbosLabel7, habbosLabel8, habbosLabel9};
    for (QLabel* caption : captions)
        caption->setText(store::LocaleText(context_.programFolder, caption->objectName()));
    habbosLabel9->adjustSize();

    for (QLineEdit* box : {habbosText1, habbosText2, habbosText3, habbosText4, habbosText5,
                           habbosText6, habbosText7})
        box->clear();
    habbosCombo1->setCurrentIndex(-1); // "Ranks" is none of the choices
    habbosCombo1->setEditText("Ranks");

    habbosCommand1->setText(store::LocaleText(context_.programFolder, "savebutton"));
    habbosCommand2->setText(store::LocaleText(context_.programFolder, "restorebutton"));

    loadedUser_.clear();
    loadedUserName_.clear();
    loaded_.clear();

    // A user is a subfolder holding a readable name.txt; the entry is its
    // whole content. An empty or unreadable name.txt lists nothing.
    QStringList names;
    const QString habbos = context_.DatabasePath + "habbos\\";
    if (auto folders = store::subFolderNames(habbos)) {
        names.reserve(folders->size());
        for (const QString& folder : *folders)
            if (auto name = store::readAll(habbos + folder + "\\name.txt"))
                names.append(*name);
    }
    fillSorted(habbosList1, names);
}

void UsersTab::loadSelectedUser()
{
    // The selected entry: the list may have a current entry that is not
    // selected (the focus moved in by Tab), which names no user.
    QListWidgetItem* entry = habbosList1->currentItem();
    const QString name = entry && entry->isSelected() ? store::LowerCase(entry->text()) : QString();
    const QString folder = context_.DatabasePath + "habbos\\" + name;

    // Only a plain folder name names a user: a name holding a separator, or
    // "." or "..", would reach outside the user's own folder.
    if (!store::isPlainName(name) || !store::isFolder(folder)) {
        ui::messageBox(this, store::LocaleText(context_.programFolder, "user_doesnt_exists"),
                       "Server", ui::Icon::Critical);
        return;
    }

    habbosText1->setText(recordText(folder + "\\name.txt"));
    habbosCombo1->clear();
    habbosCombo1->addItems(rankChoices());
    loaded_.clear();
    for (const LoadedValues::Field& record : records())
        loaded_.load(record, LoadedValues::recordAtLoad(folder + "\\" + record.id));

    for (QWidget* box :
         std::initializer_list<QWidget*>{habbosText2, habbosText3, habbosText4, habbosText5,
                                         habbosText6, habbosText7, habbosCombo1})
        box->setEnabled(true);

    loadedUser_ = folder;
    loadedUserName_ = name;

    // The Editor knows no live connections, so every user shows offline.
    habbosImage2->hide();
}

void UsersTab::showRank(const QString& rank)
{
    // The choice the rank is, if it is one (none otherwise), so that the
    // arrow keys go on from there.
    habbosCombo1->setCurrentIndex(
        habbosCombo1->findText(rank, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    habbosCombo1->setEditText(rank);
}

std::vector<LoadedValues::Field> UsersTab::records()
{
    const auto text = [](const char* file, QLabel* caption, QLineEdit* box) {
        return LoadedValues::Field{file,
                                   caption->text(),
                                   [box] { return box->text(); },
                                   [box](const QString& value) { box->setText(value); },
                                   box->echoMode() == QLineEdit::Password,
                                   false};
    };
    return {text("pass.txt", habbosLabel2, habbosText2),
            text("mission.txt", habbosLabel3, habbosText3),
            text("consolemission.txt", habbosLabel4, habbosText4),
            text("badges.txt", habbosLabel5, habbosText5),
            text("credits.txt", habbosLabel6, habbosText6),
            text("tickets.txt", habbosLabel7, habbosText7),
            {"rank.txt", habbosLabel8->text(), [this] { return habbosCombo1->currentText(); },
             [this](const QString& value) { showRank(value); }, false, false}};
}

void UsersTab::save()
{
    SaveReport report;
    {
        ui::BusyGuard busy(window(), {habbosCommand1, habbosCommand2});
        if (loadedUser_.isEmpty())
            return;
        // Each file is written on its own: one that cannot be written keeps
        // its old content and the others are still saved. None is created.
        // A record another program (the server) stored since the load is
        // not written over unless the operator changed it too and chooses to.
        for (const LoadedValues::Field& record : records()) {
            const QString file = loadedUser_ + "\\" + record.id;
            report.note(
                loaded_.save(this, record, LoadedValues::storedRecord(file),
                             [&](const QString& text) { return store::writeExisting(file, text); }),
                "habbos\\" + loadedUserName_ + "\\" + record.id);
        }
    }
    report.tell(this);
}

void UsersTab::restore()
{
    ui::BusyGuard busy(window(), {habbosCommand1, habbosCommand2});
    loadSelectedUser();
}

void UsersTab::showOnlineFrame()
{
    habbosImage2->setPixmap(ui::picturePixmap(QString("users_online_%1").arg(onlineFrame_ + 1),
                                              QSize(50, 16), devicePixelRatioF()));
}

bool UsersTab::eventFilter(QObject* watched, QEvent* event)
{
    // The ONLINE! badge turns its frames only while it shows.
    if (watched == habbosImage2) {
        if (event->type() == QEvent::Show)
            onlineAnimation_->start();
        else if (event->type() == QEvent::Hide)
            onlineAnimation_->stop();
    }
    return QWidget::eventFilter(watched, event);
}
