#include "editor/userstab.h"

#include "rules/users.h"
#include "store/parallel.h"
#include "store/treelayout.h"
#include "ui/alive.h"
#include "ui/dialogs.h"
#include "ui/entrylist.h"
#include "ui/linkfailure.h"
#include "ui/pictures.h"
#include "ui/twips.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <limits>

namespace {

using ui::Kind;

// Every caption is set from the interface texts under the control's own
// name; the buttons' under "savebutton" and "restorebutton". The search box
// stands under the list, left of Save, where it hides nothing.
// clang-format off
const ui::Declared kUsersTab[] = {
    {.name = "habbosLabel9", .kind = Kind::Label,     .at = {360, 240, 1005, 195},   .caption = "habbosLabel9",                .names = "habbosList1"},
    {.name = "habbosList1",  .kind = Kind::EntryList, .at = {360, 480, 2175, 3375},                                 .tab = 2},
    {.name = "habbosSearch", .kind = Kind::SearchBox, .at = {360, 3945, 1455, 285},  .caption = "Search the users", .tab = 1,  .names = "habbosList1"},
    {.name = "habbosImage1", .kind = Kind::Picture,   .at = {4200, 360, 750, 240},                                                                      .picture = "users_offline"},
    {.name = "habbosImage2", .kind = Kind::Picture,   .at = {4200, 360, 750, 240},                                                                      .picture = "users_online_1"},
    {.name = "habbosLabel1", .kind = Kind::Label,     .at = {2520, 840, 1575, 255},  .caption = "habbosLabel1",                .names = "habbosText1"},
    {.name = "habbosText1",  .kind = Kind::TextBox,   .at = {4200, 840, 3255, 285},                                 .tab = 3}, // name
    {.name = "habbosLabel2", .kind = Kind::Label,     .at = {2520, 1200, 1575, 255}, .caption = "habbosLabel2",                .names = "habbosText2"},
    {.name = "habbosText2",  .kind = Kind::TextBox,   .at = {4200, 1200, 3255, 285},                                .tab = 4}, // password
    {.name = "habbosLabel3", .kind = Kind::Label,     .at = {2520, 1560, 1575, 255}, .caption = "habbosLabel3",                .names = "habbosText3"},
    {.name = "habbosText3",  .kind = Kind::TextBox,   .at = {4200, 1560, 3255, 285},                                .tab = 5}, // mission
    {.name = "habbosLabel4", .kind = Kind::Label,     .at = {2520, 1920, 1575, 255}, .caption = "habbosLabel4",                .names = "habbosText4"},
    {.name = "habbosText4",  .kind = Kind::TextBox,   .at = {4200, 1920, 3255, 285},                                .tab = 6}, // console mission
    {.name = "habbosLabel5", .kind = Kind::Label,     .at = {2520, 2280, 1575, 255}, .caption = "habbosLabel5",                .names = "habbosText5"},
    {.name = "habbosText5",  .kind = Kind::TextBox,   .at = {4200, 2280, 3255, 285},                                .tab = 7}, // badges
    {.name = "habbosLabel6", .kind = Kind::Label,     .at = {2520, 2640, 1575, 255}, .caption = "habbosLabel6",                .names = "habbosText6"},
    {.name = "habbosText6",  .kind = Kind::TextBox,   .at = {4200, 2640, 3255, 285},                                .tab = 8}, // credits
    {.name = "habbosLabel7", .kind = Kind::Label,     .at = {2520, 3000, 1575, 255}, .caption = "habbosLabel7",                .names = "habbosText7"},
    {.name = "habbosText7",  .kind = Kind::TextBox,   .at = {4200, 3000, 3255, 285},                                .tab = 9}, // tickets
    {.name = "habbosLabel8", .kind = Kind::Label,     .at = {2520, 3360, 1575, 255}, .caption = "habbosLabel8",                .names = "habbosCombo1"},
    {.name = "habbosCombo1", .kind = Kind::ComboBox,  .at = {4200, 3360, 3255, 315},                                .tab = 10}, // rank
    PanelFrame::saveButtonRow("habbosCommand1", 11),
    PanelFrame::restoreButtonRow("habbosCommand2", 12),
};
// clang-format on

// A record box: the record's whole value (badges may be long), disabled
// until the first user is loaded.
QLineEdit* recordBox(const ui::Controls& controls, const char* name)
{
    auto* box = controls.get<QLineEdit>(name);
    box->setMaxLength(std::numeric_limits<int>::max());
    box->setEnabled(false);
    return box;
}

} // namespace

ui::Declaration UsersTab::declaration()
{
    return kUsersTab;
}

UsersTab::UsersTab(TabContext context, QWidget* parent)
    : PanelFrame(std::move(context), QStringLiteral("Users"), parent)
{
    setObjectName("Pictab_habbos");
    resize(ui::twips(7575), ui::twips(5055));
    controls_ = build(kUsersTab, "habbosCommand1", "habbosCommand2");

    userList_ = controls_.get<ui::EntryListView>("habbosList1");
    searchBox_ = controls_.get<ui::SearchBox>("habbosSearch");
    for (const ui::Declared& row : kUsersTab)
        if (row.kind == Kind::Label && row.names && QString(row.names) != "habbosList1")
            controls_.get<QLabel>(row.name)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    nameBox_ = recordBox(controls_, "habbosText1");
    passwordBox_ = recordBox(controls_, "habbosText2");
    passwordBox_->setEchoMode(QLineEdit::Password);
    missionBox_ = recordBox(controls_, "habbosText3");
    consoleMissionBox_ = recordBox(controls_, "habbosText4");
    badgesBox_ = recordBox(controls_, "habbosText5");
    creditsBox_ = recordBox(controls_, "habbosText6");
    ticketsBox_ = recordBox(controls_, "habbosText7");

    // Typed text is the rank as it stands: it does not become a choice, and
    // is not completed into one ("mod" stays "mod", not "moderator").
    rankBox_ = controls_.get<QComboBox>("habbosCombo1");
    rankBox_->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    rankBox_->setEnabled(false);

    // The Editor knows no live connections, so every user shows offline:
    // the ONLINE! badge over the OFFLINE one never shows.
    controls_.get<QLabel>("habbosImage2")->hide();

    connect(userList_, &ui::EntryListView::chosen, this, &UsersTab::loadSelectedUser);
}

void UsersTab::loadFields()
{
    controls_.get<QLabel>("habbosLabel9")->adjustSize(); // the heading sizes itself to its caption

    for (QLineEdit* box : {nameBox_, passwordBox_, missionBox_, consoleMissionBox_, badgesBox_,
                           creditsBox_, ticketsBox_})
        box->clear();
    rankBox_->setCurrentIndex(-1); // "Ranks" is none of the choices
    rankBox_->setEditText("Ranks");

    loadedUser_.clear();
    loadedUserName_.clear();
    loaded_.clear();

    // A user is a subfolder holding a readable name.txt; the entry is its
    // whole content. An empty or unreadable name.txt lists nothing. The
    // files are read and the entries sorted on other threads while the
    // window goes on painting; the operator's input waits until the list is
    // filled. What the search box holds still applies to the new list.
    std::atomic<qsizetype> read{0};
    ui::PackedEntries names;
    ui::runAlive(window(), {QStringLiteral("Reading the users"), &read, 0}, [&] {
        if (std::optional<QStringList> listed =
                users::editorListNames(context().databasePath, &read))
            names = ui::packEntries(
                store::sortedShared(*listed, ui::sortedEntries, store::caseBlindLess));
    });
    userList_->fillPacked(std::move(names));
    userList_->entries()->setSearch(searchBox_->text());
}

void UsersTab::loadSelectedUser()
{
    // The selected entry: the list may have a current entry that is not
    // selected (the focus moved in by Tab), which names no user.
    const QString name = userList_->selectedText();

    // Only a plain folder name names a user: a name holding a separator, or
    // "." or "..", would reach outside the user's own folder.
    const std::optional<QString> folder = users::editorUserFolder(context().databasePath, name);
    if (!folder || !users::exists(*folder)) {
        // A link that failed tells of itself: it found no missing user.
        if (!ui::tellLinkFailure(this))
            ui::messageBox(this, text("user_doesnt_exists"), "Server", ui::Icon::Critical);
        return;
    }
    loadUser(*folder);
    ui::tellLinkFailure(this);
}

void UsersTab::loadUser(const QString& folder)
{
    // The record files are read and decoded on another thread (one may be
    // very large: the server stores what it is given) while the window goes
    // on painting; the operator's input waits until the boxes are filled.
    // Each text goes into its box as read, without a copy.
    const std::vector<LoadedValues::Field> fields = records();
    QStringList files;
    for (const LoadedValues::Field& record : fields)
        files << users::recordFile(folder, record.id);
    struct Read {
        QString name;
        std::vector<std::optional<QString>> records;
    };
    Read read = ui::runAliveFor<Read>(window(), {QStringLiteral("Reading the user's record")}, [&] {
        Read done;
        done.name = users::readRecord(folder, store::tree::user::kName);
        std::vector<store::PathKind> kinds;
        done.records = LoadedValues::recordsAtLoad(files, kinds);
        return done;
    });

    nameBox_->setText(read.name);
    rankBox_->clear();
    rankBox_->addItems(users::editorRankChoices());
    loaded_.clear();
    for (size_t i = 0; i < fields.size(); ++i)
        loaded_.load(fields[i], read.records[i]);

    for (QWidget* box :
         std::initializer_list<QWidget*>{passwordBox_, missionBox_, consoleMissionBox_, badgesBox_,
                                         creditsBox_, ticketsBox_, rankBox_})
        box->setEnabled(true);

    loadedUser_ = folder;
    loadedUserName_ = folder.section('\\', -1);
}

void UsersTab::showRank(const QString& rank)
{
    // The choice the rank is, if it is one (none otherwise), so that the
    // arrow keys go on from there.
    rankBox_->setCurrentIndex(
        rankBox_->findText(rank, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    rankBox_->setEditText(rank);
}

std::vector<LoadedValues::Field> UsersTab::records()
{
    // The boxes of the record files the panel saves (users::editorRecords,
    // in its order: pass, mission, consolemission, badges, credits,
    // tickets), the rank's combo box after them.
    const std::array<QLineEdit*, users::kEditorRecordCount - 1> boxes = {
        passwordBox_, missionBox_, consoleMissionBox_, badgesBox_, creditsBox_, ticketsBox_};
    const auto captionOf = [this](const QWidget* control) {
        for (const ui::Declared& row : kUsersTab)
            if (row.names && control->objectName() == row.names)
                return controls_.get<QLabel>(row.name)->text();
        return QString();
    };
    std::vector<LoadedValues::Field> fields;
    for (int i = 0; i < users::kEditorRecordCount; ++i) {
        const QString file = users::editorRecords()[size_t(i)].file;
        if (i < int(boxes.size())) {
            QLineEdit* box = boxes[size_t(i)];
            fields.push_back({file, captionOf(box), [box] { return box->text(); },
                              [box](const QString& value) { box->setText(value); },
                              box == passwordBox_, false});
        } else {
            fields.push_back({file, captionOf(rankBox_), [this] { return rankBox_->currentText(); },
                              [this](const QString& value) { showRank(value); }, false, false});
        }
    }
    return fields;
}

void UsersTab::saveFields(ui::SaveReport& report)
{
    if (!loaded_.mayStore(this))
        return; // the operator chose not to store "?"
    if (loadedUser_.isEmpty())
        return;
    // Each file is written on its own: one that cannot be written keeps its
    // old content and the others are still saved. None is created. A record
    // another program (the server) stored since the load is not written
    // over unless the operator changed it too and chooses to.
    for (const LoadedValues::Field& record : records()) {
        const QString file = users::recordFile(loadedUser_, record.id);
        report.note(loaded_.saveRecord(this, record, file),
                    store::tree::userRecord(QString(), loadedUserName_, record.id));
    }
}

void UsersTab::restoreFields()
{
    loadSelectedUser();
}

void UsersTab::reloadFields()
{
    if (!loadedUser_.isEmpty() && users::exists(loadedUser_))
        loadUser(QString(loadedUser_));
    else
        load();
}
