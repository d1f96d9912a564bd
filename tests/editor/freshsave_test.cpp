// Every panel of the Editor against another program that writes the same
// files while the panel is open (the server): a save writes back only what
// the operator saw or changed. A value stored meanwhile in a field the
// operator left alone stays, and the field shows it; a field both changed
// is asked about once, with both values, and the answer is obeyed; nothing
// else of the tree changes.
#include "editor/categoriespanel.h"
#include "editor/clubtab.h"
#include "editor/guestroomstab.h"
#include "editor/limitstab.h"
#include "editor/maintab.h"
#include "editor/rankstab.h"
#include "editor/userstab.h"
#include "editor/wordfiltertab.h"
#include "rules/categories.h"
#include "rules/ranklists.h"
#include "store/profile.h"
#include "support/drive.h"
#include "support/find.h"
#include "support/tree.h"
#include "ui/checkbox.h"
#include "ui/clickable.h"
#include "ui/dialogs.h"
#include "ui/entrylist.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

// ---- the tree -------------------------------------------------------------

// The captions the questions name the fields by.
QByteArray locale()
{
    QByteArray text = "[locale]\r\n"
                      "mainLabel2=Server port:\r\n"
                      "mainLabel3=Connection limit:\r\n"
                      "mainCheck2=Messenger on\r\n"
                      "mainCheck4=Show this welcome message:\r\n"
                      "mainCheck5=Free club clothes\r\n"
                      "limitslabel1=Rooms per user:\r\n"
                      "limitslabel5=Pets per room:\r\n"
                      "filterLabel3=Replacement\r\n"
                      "habbosLabel2=Password:\r\n"
                      "habbosLabel3=Mission:\r\n"
                      "habbosLabel6=Credits:\r\n"
                      "habbosLabel7=Tickets:\r\n"
                      "guestroomLabel3=Room name:\r\n"
                      "guestroomLabel4=Description:\r\n"
                      "guestroomLabel5=Password:\r\n"
                      "guestcategoriesLabel1=Type\r\n"
                      "guestcategoriesLabel2=Category name\r\n"
                      "ranksLabel1=Commands:\r\n"
                      "ranksLabel2=Badges:\r\n"
                      "ranksCheck1=Admin catalogue\r\n"
                      "clubLabel2=Club badge:\r\n";
    for (int row = 0; row < categories::kCount; ++row)
        text += QByteArray("categorie_") + QByteArray::number(row + 1) + "=Category " +
                QByteArray::number(row + 1) + "\r\n";
    return text;
}

// A tree in which a save that nobody else interferes with changes no byte:
// every key a panel writes is there, with the value it writes back.
void writeHotel(FixtureTree& tree)
{
    tree.write("configuration/locale.ini", locale());
    tree.write("configuration/settings.ini", "; hotel settings\r\n"
                                             "[server]\r\n"
                                             "port=30000\r\n"
                                             "connection_limit=100\r\n"
                                             "ipscan=0\r\n"
                                             "lang=en\r\n"
                                             "[config]\r\n"
                                             "bobba_filter=1\r\n"
                                             "console=0\r\n"
                                             "welcome_message=1,Hi, all\r\n"
                                             "freehcclothes=2\r\n"
                                             "maxroomsperuser=10\r\n"
                                             "maxguestroomsinlist=50\r\n"
                                             "maxfavouriterooms=25\r\n"
                                             "maxrollersinroom=20\r\n"
                                             "maxpetsinroom=5\r\n"
                                             "replacement=bobba\r\n"
                                             "[HC]\r\n"
                                             "present1=;a\r\n"
                                             "present2=;b\r\n"
                                             "present3=\r\n"
                                             "present4=\r\n"
                                             "present5=\r\n"
                                             "present6=\r\n"
                                             "present7=\r\n"
                                             "present8=\r\n"
                                             "present9=\r\n"
                                             "present10=\r\n"
                                             "present11=\r\n"
                                             "hcbadge=;HC1\r\n"
                                             "hcbadge2=;HC2\r\n");
    tree.makeFolder("buy_furni/club_furni/a");
    tree.makeFolder("buy_furni/club_furni/b");

    const QString alice = "habbos/alice/";
    tree.write(alice + "name.txt", "Alice");
    tree.write(alice + "pass.txt", "alice-pw");
    tree.write(alice + "mission.txt", "Hello there");
    tree.write(alice + "consolemission.txt", "On the phone");
    tree.write(alice + "badges.txt", "ADM");
    tree.write(alice + "credits.txt", "100");
    tree.write(alice + "tickets.txt", "5");
    tree.write(alice + "rank.txt", "gold");

    const QString room = "privaterooms/12/";
    tree.write(room + "name.txt", "Lounge");
    tree.write(room + "owner.txt", "alice");
    tree.write(room + "description.txt", "A quiet place");
    tree.write(room + "pass.txt", "secret");

    QByteArray properties = "[categories]\r\n";
    QByteArray names = "[locale]\r\n";
    for (int row = 0; row < categories::kCount; ++row) {
        properties += categories::code(row).toLatin1() + "=" + QByteArray::number(row % 3) + "\r\n";
        names += QByteArray("categorie_") + QByteArray::number(row + 1) + "=Category " +
                 QByteArray::number(row + 1) + "\r\n";
    }
    tree.write("room_categories/categories.ini", properties);
    tree.writeBeside("locale/en/locale.txt", names);

    tree.write("configuration/ranks.ini", "gold\r\n");
    tree.write("ranks/gold.ini", "[rank]\r\n"
                                 "speech_cmd=,alert\r\n"
                                 "mod_tool=,kick\r\n"
                                 "badges=;A\r\n"
                                 "admin_catalogue=1\r\n"
                                 "see_room_owner=0\r\n"
                                 "enter_any_room=2\r\n"
                                 "recrieve_cfh=0\r\n"
                                 "rights_in_any_room=0\r\n"
                                 "fuse_rights=fuse_a\r\n");
}

const char* const kBeside = "beside:";

QByteArray readFile(const FixtureTree& tree, const QString& file)
{
    return file.startsWith(kBeside) ? tree.readBeside(file.mid(7)) : tree.read(file);
}

void writeFile(FixtureTree& tree, const QString& file, const QByteArray& bytes)
{
    if (file.startsWith(kBeside))
        tree.writeBeside(file.mid(7), bytes);
    else
        tree.write(file, bytes);
}

// Where a file is in a snapshot of the tree.
QString snapshotName(const QString& file)
{
    return file.startsWith(kBeside) ? file.mid(7) : "database/" + file;
}

// ---- the fields -----------------------------------------------------------

// One field of a panel: where it is stored, and how the test changes it on
// disk (as another program does) and on screen (as the operator does).
struct FieldCase {
    QString file;      // under the database root, or beside the program after kBeside
    QByteArray key;    // its key in a profile file; empty for a whole record file
    QByteArray theirs; // what another program stores meanwhile
    std::function<void(QWidget&)> edit;     // the operator's change ...
    QByteArray mine;                        // ... and what it stores
    std::function<QString(QWidget&)> shows; // the field, in the form it is stored
    QString caption;                        // in the question
    bool secret = false;
};

// The file's bytes with the field stored as value: the key's line set to
// it, or the whole record.
QByteArray withField(QByteArray bytes, const FieldCase& field, const QByteArray& value)
{
    if (field.key.isEmpty())
        return value;
    const qsizetype at = bytes.indexOf("\n" + field.key + "=");
    if (at < 0) {
        ADD_FAILURE() << "no key " << field.key.toStdString();
        return bytes;
    }
    const qsizetype begin = at + field.key.size() + 2;
    return bytes.replace(begin, bytes.indexOf('\r', begin) - begin, value);
}

template <class Panel> Panel& as(QWidget& widget)
{
    return static_cast<Panel&>(widget);
}

const char* const kSettings = "configuration/settings.ini";

FieldCase text(const QString& file, const QByteArray& key, const QByteArray& theirs,
               const QByteArray& mine, std::function<QLineEdit*(QWidget&)> box,
               const QString& caption, bool secret = false)
{
    return {file,    key,
            theirs,  [box, mine](QWidget& w) { box(w)->setText(QString::fromLatin1(mine)); },
            mine,    [box](QWidget& w) { return box(w)->text(); },
            caption, secret};
}

FieldCase check(const QString& file, const QByteArray& key, const QByteArray& theirs,
                const QByteArray& mine, std::function<QCheckBox*(QWidget&)> box,
                const QString& caption)
{
    return {file,
            key,
            theirs,
            [box, mine](QWidget& w) {
                box(w)->setCheckState(mine == "1" ? Qt::Checked : Qt::Unchecked);
            },
            mine,
            [box](QWidget& w) { return ui::checkDigit(box(w)); },
            caption};
}

FieldCase property(int row, const QByteArray& theirs, const QByteArray& mine,
                   const QString& caption)
{
    return {"room_categories/categories.ini",
            categories::code(row).toLatin1(),
            theirs,
            [row, mine](QWidget& w) {
                find<QListWidget>(w, QString("catprop(%1)").arg(row))->setCurrentRow(mine.toInt());
            },
            mine,
            [row](QWidget& w) {
                const QList<QListWidgetItem*> selected =
                    find<QListWidget>(w, QString("catprop(%1)").arg(row))->selectedItems();
                return selected.isEmpty() ? QString() : selected.first()->text();
            },
            caption};
}

FieldCase categoryName(int row, const QByteArray& theirs, const QByteArray& mine,
                       const QString& caption)
{
    return text(
        QString(kBeside) + "locale/en/locale.txt", categories::nameKey(row).toLatin1(), theirs,
        mine, [row](QWidget& w) { return find<QLineEdit>(w, QString("catname(%1)").arg(row)); },
        caption);
}

QString speechValue(RanksTab& tab)
{
    std::array<bool, ranks::kSpeechCommandCount> ticked{};
    for (int row = 0; row < ranks::kSpeechCommandCount; ++row)
        ticked[row] = find<QListWidget>(tab, "ranksList1")->item(row)->checkState() == Qt::Checked;
    return ranks::speechValue(ticked);
}

// ---- the panels -----------------------------------------------------------

std::unique_ptr<QWidget> openMain(const TabContext& context)
{
    auto tab = std::make_unique<MainTab>(context);
    tab->show();
    tab->load();
    return tab;
}

std::unique_ptr<QWidget> openLimits(const TabContext& context)
{
    auto tab = std::make_unique<LimitsTab>(context);
    tab->show();
    tab->load();
    return tab;
}

std::unique_ptr<QWidget> openFilter(const TabContext& context)
{
    auto tab = std::make_unique<WordFilterTab>(context);
    tab->show();
    tab->load();
    return tab;
}

std::unique_ptr<QWidget> openUsers(const TabContext& context)
{
    auto tab = std::make_unique<UsersTab>(context);
    tab->show();
    tab->load();
    auto* users = find<ui::EntryListView>(*tab, "habbosList1");
    users->setCurrentRow(0);
    emit users->chosen(0);
    EXPECT_FALSE(tab->loadedUser().isEmpty());
    return tab;
}

std::unique_ptr<QWidget> openGuestRooms(const TabContext& context)
{
    auto tab = std::make_unique<GuestRoomsTab>(context);
    tab->show();
    tab->load();
    auto* rooms = find<ui::EntryListView>(*tab, "guestroomList1");
    rooms->setCurrentRow(0);
    emit rooms->chosen(0);
    EXPECT_EQ(find<QLineEdit>(*tab, "guestroomText1")->text(), "12");
    return tab;
}

std::unique_ptr<QWidget> openCategories(const TabContext& context)
{
    auto tab = std::make_unique<GuestRoomsTab>(context);
    tab->show();
    tab->load();
    emit find<ui::ClickableLabel>(*tab, "guestLabel2")->clicked();
    return tab;
}

std::unique_ptr<QWidget> openRanks(const TabContext& context)
{
    auto tab = std::make_unique<RanksTab>(context);
    tab->show();
    tab->load();
    find<QComboBox>(tab, "ranksCombo1")->setCurrentIndex(0);
    emit find<QComboBox>(tab, "ranksCombo1")->activated(0);
    EXPECT_TRUE(find<QLineEdit>(tab, "ranksText2")->isEnabled());
    return tab;
}

std::unique_ptr<QWidget> openClub(const TabContext& context)
{
    auto tab = std::make_unique<ClubTab>(context);
    tab->show();
    tab->load();
    return tab;
}

struct PanelCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>(const TabContext&)> open; // builds, shows, loads
    const char* saveButton;
    std::optional<FieldCase> edited;    // a field the operator changes
    std::optional<FieldCase> untouched; // a field the operator leaves as it is
    // Another program's change to what the panel does not show: a key line
    // added at the end of a profile file, or a record file written whole.
    QString otherFile;
    QByteArray otherBytes;
    bool otherIsLine = true;
    // Plain boxes every save shows before its questions (the ranks panel's
    // moderation-tool value as it grows).
    int boxesBeforeQuestions = 0;
};

void PrintTo(const PanelCase& c, std::ostream* out)
{
    *out << c.name;
}

const std::vector<PanelCase>& panels()
{
    const auto mainTab = [](QWidget& w) -> MainTab& { return as<MainTab>(w); };
    static const std::vector<PanelCase> all = {
        {"MainPortAndMessenger", openMain, "mainCommand1",
         text(
             kSettings, "port", "30100", "30200",
             [mainTab](QWidget& w) { return find<QLineEdit>(mainTab(w), "mainText1"); },
             "Server port:"),
         check(
             kSettings, "console", "1", "0",
             [mainTab](QWidget& w) { return find<ui::CheckBox>(mainTab(w), "mainCheck2"); },
             "Messenger on"),
         kSettings, "rival=1\r\n"},
        {"MainWelcomeAndClubClothes", openMain, "mainCommand1",
         FieldCase{
             kSettings, "welcome_message", "0,Bye, all",
             [mainTab](QWidget& w) { find<QLineEdit>(mainTab(w), "mainText3")->setText("Hello"); },
             "1,Hello",
             [mainTab](QWidget& w) {
                 return ui::checkDigit(find<ui::CheckBox>(mainTab(w), "mainCheck4")) + ',' +
                        find<QLineEdit>(mainTab(w), "mainText3")->text();
             },
             "Show this welcome message:"},
         check(
             kSettings, "freehcclothes", "1", "0",
             [mainTab](QWidget& w) { return find<ui::CheckBox>(mainTab(w), "mainCheck5"); },
             "Free club clothes"),
         kSettings, "rival=1\r\n"},
        {"MainConnectionLimitShownOnly", openMain, "mainCommand1", std::nullopt,
         text(
             kSettings, "connection_limit", "250", "",
             [mainTab](QWidget& w) { return find<QLineEdit>(mainTab(w), "mainText2"); },
             "Connection limit:"),
         kSettings, "rival=1\r\n"},
        {"Limits", openLimits, "limitsCommand1",
         text(
             kSettings, "maxpetsinroom", "6", "7",
             [](QWidget& w) { return find<QLineEdit>(as<LimitsTab>(w), "limitsText5"); },
             "Pets per room:"),
         text(
             kSettings, "maxroomsperuser", "12", "",
             [](QWidget& w) { return find<QLineEdit>(as<LimitsTab>(w), "limitsText1"); },
             "Rooms per user:"),
         kSettings, "rival=1\r\n"},
        {"FilterReplacementEdited", openFilter, "filterCommand1",
         text(
             kSettings, "replacement", "***", "####",
             [](QWidget& w) { return find<QLineEdit>(as<WordFilterTab>(w), "filterText1"); },
             "Replacement"),
         std::nullopt, kSettings, "rival=1\r\n"},
        {"FilterReplacementLeftAlone", openFilter, "filterCommand1", std::nullopt,
         text(
             kSettings, "replacement", "***", "",
             [](QWidget& w) { return find<QLineEdit>(as<WordFilterTab>(w), "filterText1"); },
             "Replacement"),
         kSettings, "rival=1\r\n"},
        {"UsersMissionAndCredits", openUsers, "habbosCommand1",
         text(
             "habbos/alice/mission.txt", "", "The server's mission", "My mission",
             [](QWidget& w) { return find<QLineEdit>(w, "habbosText3"); }, "Mission:"),
         text(
             "habbos/alice/credits.txt", "", "181", "",
             [](QWidget& w) { return find<QLineEdit>(w, "habbosText6"); }, "Credits:"),
         "habbos/alice/job.txt", "cook", false},
        {"UsersPasswordAndTickets", openUsers, "habbosCommand1",
         text(
             "habbos/alice/pass.txt", "", "server-pw", "my-pw",
             [](QWidget& w) { return find<QLineEdit>(w, "habbosText2"); }, "Password:", true),
         text(
             "habbos/alice/tickets.txt", "", "9", "",
             [](QWidget& w) { return find<QLineEdit>(w, "habbosText7"); }, "Tickets:"),
         "habbos/alice/strength.txt", "7", false},
        {"UsersRankAndBadges", openUsers, "habbosCommand1",
         FieldCase{"habbos/alice/rank.txt", "", "admin",
                   [](QWidget& w) { find<QComboBox>(w, "habbosCombo1")->setEditText("silver"); },
                   "silver",
                   [](QWidget& w) { return find<QComboBox>(w, "habbosCombo1")->currentText(); },
                   "habbosLabel8"},
         text(
             "habbos/alice/badges.txt", "", "ADM;HC1", "",
             [](QWidget& w) { return find<QLineEdit>(w, "habbosText5"); }, "habbosLabel5"),
         "habbos/alice/job.txt", "cook", false},
        {"GuestRoomNameAndDescription", openGuestRooms, "guestroomCommand1",
         text(
             "privaterooms/12/name.txt", "", "The server's lounge", "My lounge",
             [](QWidget& w) { return find<QLineEdit>(w, "guestroomText3"); }, "Room name:"),
         text(
             "privaterooms/12/description.txt", "", "Closed today", "",
             [](QWidget& w) { return find<QLineEdit>(w, "guestroomText4"); }, "Description:"),
         "privaterooms/12/owner.txt", "bob", false},
        {"GuestRoomPasswordAndName", openGuestRooms, "guestroomCommand1",
         text(
             "privaterooms/12/pass.txt", "", "server-secret", "my-secret",
             [](QWidget& w) { return find<QLineEdit>(w, "guestroomText5"); }, "Password:", true),
         text(
             "privaterooms/12/name.txt", "", "Renamed", "",
             [](QWidget& w) { return find<QLineEdit>(w, "guestroomText3"); }, "Room name:"),
         "privaterooms/12/owner.txt", "bob", false},
        {"CategoryTypeAndName", openCategories, "guestcategoriesCommand1",
         property(0, "1", "2", "Type 1"), categoryName(1, "Public rooms", "", "Category name 2"),
         "room_categories/categories.ini", "XX=1\r\n"},
        {"CategoryNameAndType", openCategories, "guestcategoriesCommand1",
         categoryName(0, "Staff", "Team", "Category name 1"), property(4, "0", "", "Type 5"),
         QString(kBeside) + "locale/en/locale.txt", "rival=1\r\n"},
        {"RankFuseRightsAndFlag", openRanks, "ranksCommand1",
         text(
             "ranks/gold.ini", "fuse_rights", "fuse_server", "fuse_mine",
             [](QWidget& w) { return find<QLineEdit>(as<RanksTab>(w), "ranksText2"); },
             "fuse_rights"),
         check(
             "ranks/gold.ini", "admin_catalogue", "0", "",
             [](QWidget& w) { return find<ui::CheckBox>(as<RanksTab>(w), "ranksCheck1"); },
             "Admin catalogue"),
         "ranks/gold.ini", "rival=1\r\n", true, ranks::kModToolCount},
        {"RankBadgesAndCommands", openRanks, "ranksCommand1",
         FieldCase{"ranks/gold.ini", "badges", ";S",
                   [](QWidget& w) {
                       find<QPlainTextEdit>(as<RanksTab>(w), "ranksText1")->setPlainText("M\nN");
                   },
                   ";M;N",
                   [](QWidget& w) {
                       return ranks::normalizeBadgeList(ranks::badgeValueFromLines(
                           find<QPlainTextEdit>(as<RanksTab>(w), "ranksText1")->toPlainText()));
                   },
                   "Badges:"},
         FieldCase{"ranks/gold.ini",
                   "speech_cmd",
                   ",alert,kick",
                   {},
                   "",
                   [](QWidget& w) { return speechValue(as<RanksTab>(w)); },
                   "Commands:"},
         "ranks/gold.ini", "rival=1\r\n", true, ranks::kModToolCount},
        {"ClubPresentAndBadge", openClub, "clubCommand1",
         FieldCase{
             kSettings, "present1", ";b",
             [](QWidget& w) { find<QLineEdit>(as<ClubTab>(w), "hcpresent(0)")->setText("a;b"); },
             ";a;b",
             [](QWidget& w) {
                 return club::normalizeClubText(
                     find<QLineEdit>(as<ClubTab>(w), "hcpresent(0)")->text());
             },
             "present1"},
         FieldCase{kSettings,
                   "hcbadge",
                   ";HC9",
                   {},
                   "",
                   [](QWidget& w) {
                       return club::normalizeClubText(
                           find<QLineEdit>(as<ClubTab>(w), "clubText1")->text());
                   },
                   "Club badge:"},
         kSettings, "rival=1\r\n"},
    };
    return all;
}

// ---- one panel over the hotel, with another program writing beside it ----

struct Scene {
    explicit Scene(const PanelCase& panelCase) : c(panelCase)
    {
        QCoreApplication::setApplicationName("Editor");
        writeHotel(tree);
        panel = c.open(contextOf(tree));
    }

    void save()
    {
        auto* button = panel->findChild<QPushButton*>(c.saveButton);
        ASSERT_NE(button, nullptr);
        button->setEnabled(true); // the word filter's save waits for an edit
        for (int i = 0; i < c.boxesBeforeQuestions; ++i)
            recorder.answers.push_front(ui::Answer::Ok);
        button->click();
    }

    // Another program writes while the panel is open.
    void otherProgramStores(const FieldCase& field, const QByteArray& value)
    {
        writeFile(tree, field.file, withField(readFile(tree, field.file), field, value));
    }
    void otherProgramChangesTheRest()
    {
        writeFile(tree, c.otherFile,
                  c.otherIsLine ? readFile(tree, c.otherFile) + c.otherBytes : c.otherBytes);
    }

    // The questions asked, in order.
    std::vector<ui::DialogRecorder::Box> questions() const
    {
        std::vector<ui::DialogRecorder::Box> asked;
        for (const ui::DialogRecorder::Box& box : recorder.boxes)
            if (box.buttons == ui::Buttons::MineOrStored)
                asked.push_back(box);
        return asked;
    }
    // Every other box that tells the operator something (the ranks
    // panel's moderation-tool steps have no icon).
    std::vector<QString> messages() const
    {
        std::vector<QString> texts;
        for (const ui::DialogRecorder::Box& box : recorder.boxes)
            if (box.buttons != ui::Buttons::MineOrStored && box.icon != ui::Icon::None)
                texts.push_back(box.text);
        return texts;
    }

    const PanelCase& c;
    FixtureTree tree;
    ui::DialogRecorder recorder;
    std::unique_ptr<QWidget> panel;
};

using Snapshot = std::map<QString, QByteArray>;

// The snapshot with the field stored as value.
Snapshot withField(Snapshot snapshot, const FieldCase& field, const QByteArray& value)
{
    QByteArray& bytes = snapshot[snapshotName(field.file)];
    bytes = withField(bytes, field, value);
    return snapshot;
}

class FreshSave : public ::testing::TestWithParam<PanelCase> {};

TEST_P(FreshSave, WithNobodyElseWritingAnUntouchedSaveChangesNoByte)
{
    Scene s(GetParam());
    const Snapshot before = s.tree.snapshot();
    s.save();
    EXPECT_EQ(s.tree.snapshot(), before);
    EXPECT_TRUE(s.questions().empty());
    EXPECT_TRUE(s.messages().empty());
}

TEST_P(FreshSave, AValueStoredMeanwhileInAFieldLeftAloneStaysAndIsShown)
{
    const PanelCase& c = GetParam();
    Scene s(c);
    if (c.untouched)
        s.otherProgramStores(*c.untouched, c.untouched->theirs);
    s.otherProgramChangesTheRest();
    // The tree must keep every change of the other program and gain the
    // operator's edit, and nothing else.
    Snapshot expected = s.tree.snapshot();
    if (c.edited) {
        c.edited->edit(*s.panel);
        expected = withField(expected, *c.edited, c.edited->mine);
    }
    s.save();

    EXPECT_EQ(s.tree.snapshot(), expected);
    if (c.untouched) {
        EXPECT_EQ(c.untouched->shows(*s.panel), QString::fromLatin1(c.untouched->theirs));
    }
    if (c.edited) {
        EXPECT_EQ(c.edited->shows(*s.panel), QString::fromLatin1(c.edited->mine));
    }
    EXPECT_TRUE(s.questions().empty());
    EXPECT_TRUE(s.messages().empty());

    // The panel now holds what the disk holds: a second save changes nothing.
    s.save();
    EXPECT_EQ(s.tree.snapshot(), expected);
    EXPECT_TRUE(s.questions().empty());
}

INSTANTIATE_TEST_SUITE_P(Panels, FreshSave, ::testing::ValuesIn(panels()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a field both changed -------------------------------------------------

std::vector<PanelCase> panelsWithAnEdit()
{
    std::vector<PanelCase> edited;
    for (const PanelCase& c : panels())
        if (c.edited)
            edited.push_back(c);
    return edited;
}

class FreshSaveBothChanged : public ::testing::TestWithParam<std::tuple<PanelCase, ui::Answer>> {};

TEST_P(FreshSaveBothChanged, TheOperatorIsAskedOnceWithBothValuesAndTheAnswerStands)
{
    const auto& [c, answer] = GetParam();
    const FieldCase& field = *c.edited;
    Scene s(c);
    s.otherProgramStores(field, field.theirs);
    s.otherProgramChangesTheRest();
    Snapshot expected = s.tree.snapshot();
    field.edit(*s.panel);
    s.recorder.answers.push_back(answer);
    s.save();

    const std::vector<ui::DialogRecorder::Box> asked = s.questions();
    ASSERT_EQ(asked.size(), 1u);
    const QString question = asked[0].text;
    EXPECT_TRUE(question.startsWith(field.caption + " was changed by another program"))
        << question.toStdString();
    EXPECT_EQ(asked[0].icon, ui::Icon::Question);
    const QString mine = QString::fromLatin1(field.mine);
    const QString theirs = QString::fromLatin1(field.theirs);
    if (field.secret) {
        // A password is not shown, neither the operator's nor the stored one.
        EXPECT_FALSE(question.contains(mine)) << question.toStdString();
        EXPECT_FALSE(question.contains(theirs)) << question.toStdString();
    } else {
        EXPECT_TRUE(question.contains("Yours: " + mine + "\n")) << question.toStdString();
        EXPECT_TRUE(question.contains("Stored now: " + theirs + "\n")) << question.toStdString();
    }

    if (answer == ui::Answer::KeepMine) {
        expected = withField(expected, field, field.mine);
        EXPECT_EQ(field.shows(*s.panel), mine);
    } else {
        EXPECT_EQ(field.shows(*s.panel), theirs);
    }
    EXPECT_EQ(s.tree.snapshot(), expected);
    EXPECT_TRUE(s.messages().empty());

    // Answered once: the next save asks nothing and changes nothing.
    s.save();
    EXPECT_EQ(s.questions().size(), 1u);
    EXPECT_EQ(s.tree.snapshot(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Panels, FreshSaveBothChanged,
    ::testing::Combine(::testing::ValuesIn(panelsWithAnEdit()),
                       ::testing::Values(ui::Answer::KeepMine, ui::Answer::KeepStored)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == ui::Answer::KeepMine ? "_KeepMine" : "_KeepStored");
    });

// ---- the file changes again while the operator is asked ------------------
//
// The question is asked outside the write; the answer is written only if
// the file still holds the value it was about. Another program that stores
// something else meanwhile (the recorder's hook writes while the question
// is shown) gets the rule made again on what the write finds: asked again,
// or written, or kept, and after three questions the stored value stays and
// the operator is told.

// What the other program stores: the operator's value, the loaded one, or
// one of its own (n > 0), made from the field's other value so that the
// field can show it.
constexpr int kMine = -1;
constexpr int kLoaded = -2;

struct WhileAsked {
    const char* name;
    std::vector<ui::Answer> answers;
    // What the other program stores at each question (with a line of its
    // own elsewhere in a profile file), beyond which it stops.
    std::vector<int> storedWhileAsked;
    int questions;
    int finalValue; // what the file and the field end with
    bool told;      // the save tells that the stored value was kept
};

void PrintTo(const WhileAsked& c, std::ostream* out)
{
    *out << c.name;
}

const WhileAsked kWhileAsked[] = {
    // A value of its own again: asked about it, and that answer stands.
    {"ChangedAgainKeepMine", {ui::Answer::KeepMine, ui::Answer::KeepMine}, {1}, 2, kMine, false},
    {"ChangedAgainKeepStored", {ui::Answer::KeepMine, ui::Answer::KeepStored}, {1}, 2, 1, false},
    // The other program stored the operator's value: nothing more to ask.
    {"ChangedToMine", {ui::Answer::KeepStored}, {kMine}, 1, kMine, false},
    // It put back what was loaded: the field is the operator's change alone.
    {"ChangedBackToLoaded", {ui::Answer::KeepStored}, {kLoaded}, 1, kMine, false},
    // Changed at every question: after three the stored value stays.
    {"KeepsChanging",
     {ui::Answer::KeepMine, ui::Answer::KeepMine, ui::Answer::KeepMine},
     {1, 2, 3},
     3,
     3,
     true},
};

// The panels whose edited field takes any text (a category's type is one of
// three, too few for a value of another program's own).
std::vector<PanelCase> panelsWithATextEdit()
{
    std::vector<PanelCase> edited;
    for (const PanelCase& c : panelsWithAnEdit())
        if (c.edited->file != "room_categories/categories.ini")
            edited.push_back(c);
    return edited;
}

class FreshSaveWhileAsked : public ::testing::TestWithParam<std::tuple<PanelCase, WhileAsked>> {};

TEST_P(FreshSaveWhileAsked, TheRuleIsMadeAgainOnWhatTheWriteFinds)
{
    // Named, not bound: a lambda below uses them.
    const auto& c = std::get<0>(GetParam());
    const auto& w = std::get<1>(GetParam());
    const FieldCase& field = *c.edited;
    Scene s(c);
    // The value the field was loaded from, as the file holds it.
    const QByteArray loaded = readFile(s.tree, field.file);
    const auto valueIn = [&field](const QByteArray& bytes) {
        if (field.key.isEmpty())
            return bytes;
        const qsizetype at = bytes.indexOf("\n" + field.key + "=");
        const qsizetype begin = at + field.key.size() + 2;
        return bytes.mid(begin, bytes.indexOf('\r', begin) - begin);
    };
    const QByteArray loadedField = valueIn(loaded);
    const auto resolved = [&](int value) {
        return value == kMine     ? field.mine
               : value == kLoaded ? loadedField
                                  : field.theirs + "-" + QByteArray::number(value);
    };

    s.otherProgramStores(field, field.theirs);
    field.edit(*s.panel);
    QByteArray lastStored = readFile(s.tree, field.file);
    std::vector<QString> asked; // the stored value each question showed
    int questions = 0;
    s.recorder.onBox = [&](const ui::DialogRecorder::Box& box) {
        if (box.buttons != ui::Buttons::MineOrStored)
            return;
        asked.push_back(box.text);
        if (size_t(questions) < w.storedWhileAsked.size()) {
            s.otherProgramStores(field, resolved(w.storedWhileAsked[size_t(questions)]));
            if (!field.key.isEmpty()) // a line of its own, which the write keeps
                writeFile(s.tree, field.file,
                          readFile(s.tree, field.file) + "while_asked_" +
                              QByteArray::number(questions) + "=1\r\n");
            lastStored = readFile(s.tree, field.file);
        }
        ++questions;
    };
    for (ui::Answer answer : w.answers)
        s.recorder.answers.push_back(answer);
    s.save();
    s.recorder.onBox = nullptr;

    ASSERT_EQ(questions, w.questions);
    // Each question after the first shows what the other program stored at
    // the one before.
    for (int i = 1; i < questions && !field.secret; ++i)
        EXPECT_TRUE(asked[size_t(i)].contains(
            "Stored now: " + QString::fromLatin1(resolved(w.storedWhileAsked[size_t(i - 1)])) +
            "\n"))
            << asked[size_t(i)].toStdString();
    const QByteArray finalValue = resolved(w.finalValue);
    // Written on what the other program left, every other byte of it kept.
    EXPECT_EQ(readFile(s.tree, field.file), withField(lastStored, field, finalValue));
    EXPECT_EQ(field.shows(*s.panel), QString::fromLatin1(finalValue));
    const std::vector<QString> messages = s.messages();
    if (w.told) {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].contains("changed again each time you were asked"))
            << messages[0].toStdString();
    } else {
        EXPECT_TRUE(messages.empty()) << messages.front().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Panels, FreshSaveWhileAsked,
                         ::testing::Combine(::testing::ValuesIn(panelsWithATextEdit()),
                                            ::testing::ValuesIn(kWhileAsked)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// ---- the edges --------------------------------------------------------------

TEST(FreshSaveEdges, ASwitchStoredAsNoStateCountsAsLoadedWhileTheBoxIsLeftAlone)
{
    // "7" gives a check box no state: the box shows unticked, as it was. Left
    // alone, it still stands for the "7" it was loaded from.
    for (const char* later : {"7", "8"}) {
        SCOPED_TRACE(later);
        FixtureTree tree;
        tree.write(kSettings, "[server]\r\nport=1\r\n[config]\r\nconsole=7\r\n");
        ui::DialogRecorder recorder;
        auto tab =
            openMain({tree.programFolder(), tree.databasePath(), tree.settingsPath(), [] {}});
        MainTab& main = as<MainTab>(*tab);
        ASSERT_EQ(find<ui::CheckBox>(main, "mainCheck2")->checkState(), Qt::Unchecked);
        tree.write(kSettings,
                   "[server]\r\nport=1\r\n[config]\r\nconsole=" + QByteArray(later) + "\r\n");
        find<QPushButton>(main, "mainCommand1")->click();
        // Nobody else wrote it: written as before ("0"); another program's
        // "8" stays.
        EXPECT_EQ(store::readIni("config", "console", tree.settingsPath()),
                  QByteArray(later) == "7" ? "0" : "8");
        EXPECT_TRUE(recorder.boxes.empty());
    }
}

TEST(FreshSaveEdges, EachFieldBothChangedIsAskedInTurnAndEachAnswerStands)
{
    FixtureTree tree;
    writeHotel(tree);
    ui::DialogRecorder recorder;
    auto tab = openMain({tree.programFolder(), tree.databasePath(), tree.settingsPath(), [] {}});
    MainTab& main = as<MainTab>(*tab);
    QByteArray settings = tree.read(kSettings);
    settings.replace("port=30000", "port=30100")
        .replace("welcome_message=1,Hi, all", "welcome_message=1,Server says hi");
    tree.write(kSettings, settings);
    find<QLineEdit>(main, "mainText1")->setText("30200");
    find<QLineEdit>(main, "mainText3")->setText("I say hi");
    recorder.answers = {ui::Answer::KeepStored, ui::Answer::KeepMine};
    find<QPushButton>(main, "mainCommand1")->click();

    ASSERT_EQ(recorder.boxes.size(), 2u);
    EXPECT_TRUE(recorder.boxes[0].text.startsWith("Server port:"))
        << recorder.boxes[0].text.toStdString();
    EXPECT_TRUE(recorder.boxes[1].text.startsWith("Show this welcome message:"))
        << recorder.boxes[1].text.toStdString();
    EXPECT_EQ(tree.read(kSettings), QByteArray(settings).replace("welcome_message=1,Server says hi",
                                                                 "welcome_message=1,I say hi"));
    EXPECT_EQ(find<QLineEdit>(main, "mainText1")->text(), "30100");
    EXPECT_EQ(find<QLineEdit>(main, "mainText3")->text(), "I say hi");
}

TEST(FreshSaveEdges, AnEditThatCouldNotBeWrittenStaysAnEdit)
{
    FixtureTree tree;
    writeHotel(tree);
    ui::DialogRecorder recorder;
    auto tab = openUsers({tree.programFolder(), tree.databasePath(), tree.settingsPath(), [] {}});
    tree.makeReadOnly("habbos/alice/credits.txt");
    find<QLineEdit>(*tab, "habbosText6")->setText("250");
    find<QPushButton>(*tab, "habbosCommand1")->click();
    EXPECT_EQ(tree.read("habbos/alice/credits.txt"), "100");
    ASSERT_EQ(recorder.boxes.size(), 1u); // the report of the file not saved
    EXPECT_EQ(recorder.boxes[0].icon, ui::Icon::Critical);

    // Once the file can be written, the next save stores the edit: the disk
    // still holds what was loaded, so it is no value stored meanwhile.
    QFile::setPermissions(tree.hostPath("habbos/alice/credits.txt"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    find<QPushButton>(*tab, "habbosCommand1")->click();
    EXPECT_EQ(tree.read("habbos/alice/credits.txt"), "250");
    EXPECT_EQ(recorder.boxes.size(), 1u);
}

TEST(FreshSaveEdges, ARecordFileRemovedMeanwhileIsReportedNotAskedAbout)
{
    FixtureTree tree;
    writeHotel(tree);
    ui::DialogRecorder recorder;
    auto tab =
        openGuestRooms({tree.programFolder(), tree.databasePath(), tree.settingsPath(), [] {}});
    QFile::remove(tree.hostPath("privaterooms/12/description.txt"));
    find<QLineEdit>(*tab, "guestroomText4")->setText("New text");
    find<QPushButton>(*tab, "guestroomCommand1")->click();
    EXPECT_FALSE(tree.exists("privaterooms/12/description.txt"));
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_TRUE(recorder.boxes[0].text.contains("privaterooms\\12\\description.txt"))
        << recorder.boxes[0].text.toStdString();
}

TEST(FreshSaveEdges, ARecordThatCouldNotBeReadIsNotWrittenOverWhenLeftAlone)
{
    // A record the panel could not read shows empty; saved untouched, that
    // empty field must not replace what the file holds.
    if (::geteuid() == 0)
        GTEST_SKIP() << "run as root, which reads a file without read permission";
    FixtureTree tree;
    writeHotel(tree);
    const QString credits = tree.hostPath("habbos/alice/credits.txt");
    QFile::setPermissions(credits, QFileDevice::WriteOwner);
    ui::DialogRecorder recorder;
    auto tab = openUsers({tree.programFolder(), tree.databasePath(), tree.settingsPath(), [] {}});
    EXPECT_EQ(find<QLineEdit>(*tab, "habbosText6")->text(), "");
    find<QPushButton>(*tab, "habbosCommand1")->click();
    QFile::setPermissions(credits, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(tree.read("habbos/alice/credits.txt"), "100");
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_TRUE(recorder.boxes[0].text.contains("habbos\\alice\\credits.txt"))
        << recorder.boxes[0].text.toStdString();

    // Readable again, left alone: the stored value stays and is shown.
    find<QPushButton>(*tab, "habbosCommand1")->click();
    EXPECT_EQ(tree.read("habbos/alice/credits.txt"), "100");
    EXPECT_EQ(find<QLineEdit>(*tab, "habbosText6")->text(), "100");
    EXPECT_EQ(recorder.boxes.size(), 1u);
}

TEST(FreshSaveEdges, AnEmptiedRecordIsNoValueToKeepOrToAskAbout)
{
    // A record file is never empty of its own: one found empty (another
    // program truncated it to rewrite it) holds no value the field could
    // keep, nor one to ask about.
    FixtureTree tree;
    writeHotel(tree);
    ui::DialogRecorder recorder;
    auto tab = openUsers({tree.programFolder(), tree.databasePath(), tree.settingsPath(), [] {}});
    find<QLineEdit>(*tab, "habbosText3")->setText("My mission");
    tree.write("habbos/alice/mission.txt", "");
    tree.write("habbos/alice/credits.txt", "");
    find<QPushButton>(*tab, "habbosCommand1")->click();
    EXPECT_TRUE(recorder.boxes.empty()) << recorder.boxes.front().text.toStdString();
    EXPECT_EQ(tree.read("habbos/alice/mission.txt"), "My mission");
    EXPECT_EQ(tree.read("habbos/alice/credits.txt"), "100");
    EXPECT_EQ(find<QLineEdit>(*tab, "habbosText6")->text(), "100");
}

TEST(FreshSaveEdges, ARankTypedAfterAnotherWasLoadedIsWrittenAsBefore)
{
    // The values shown are the loaded rank's; the file typed was never
    // loaded, so what another program stored there is no reason to ask.
    FixtureTree tree;
    writeHotel(tree);
    tree.write("ranks/silver.ini", "[rank]\r\nfuse_rights=silver_fuse\r\n");
    ui::DialogRecorder recorder;
    auto tab = openRanks({tree.programFolder(), tree.databasePath(), tree.settingsPath(), [] {}});
    RanksTab& ranksTab = as<RanksTab>(*tab);
    find<QComboBox>(ranksTab, "ranksCombo1")->setEditText("silver");
    find<QPushButton>(ranksTab, "ranksCommand1")->click();
    EXPECT_TRUE(tree.read("ranks/silver.ini").contains("\r\nfuse_rights=fuse_a\r\n"));
    for (const ui::DialogRecorder::Box& box : recorder.boxes)
        EXPECT_NE(box.buttons, ui::Buttons::MineOrStored) << box.text.toStdString();
}

} // namespace
