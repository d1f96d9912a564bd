// Every save path of both programs and of hoteldb, as one table, each on a
// small hotel with a history folder of the test's own. For every path:
//  - the save leaves exactly one new entry in the history of saves, naming
//    the program and what was saved;
//  - its files are exactly the files the save changed (a created file is
//    recorded as not there before, a deleted one as deleted), each with the
//    bytes it held before the save, byte for byte;
//  - a window's own undo key offers that save;
//  - undoing the entry puts every file back byte for byte (a created file
//    is removed), and undoing that undo brings the save back;
//  - with a history that cannot be written, the save writes the same bytes
//    and reports no failure.
#include "cli/hoteldb.h"
#include "editor/categoriespanel.h"
#include "editor/clubtab.h"
#include "editor/guestroomstab.h"
#include "editor/limitstab.h"
#include "editor/maintab.h"
#include "editor/mainwindow.h"
#include "editor/rankstab.h"
#include "editor/userstab.h"
#include "editor/welcomewindow.h"
#include "editor/wordfiltertab.h"
#include "reliability/hotel.h"
#include "rpeditor/boteditor.h"
#include "rpeditor/jobcreator.h"
#include "rpeditor/usereditor.h"
#include "store/history.h"
#include "store/paths.h"
#include "support/drive.h"
#include "support/find.h"
#include "ui/clickable.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace {

namespace history = store::history;
using reliability::Hotel;

// ---- driving the three programs ------------------------------------------

TabContext contextOf(const Hotel& hotel)
{
    const QString program = hotel.program();
    return {program, store::databasePath(program), store::settingsPath(program), [] {}};
}

// setCurrentIndex changes the choice but does not emit activated, which Qt keeps for a choice made
// by the user. Emitting it by hand makes slots tied to either signal run. findText gives -1 for a
// text that is not in the list, and that ends the helper before the choice is touched.
void chooseIn(QComboBox* combo, const QString& text)
{
    ASSERT_NE(combo, nullptr);
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// The signal is emitted directly, without a mouse event, so the place and visibility of the label
// play no part.
void clickLabel(QWidget* window, const char* label)
{
    if (auto* found = find<ui::ClickableLabel>(window, label))
        emit found->clicked();
}

// ---- the table ---------------------------------------------------------------

enum class Program { Editor, Lorimen, Hoteldb };

// One spelling serves three uses: the application name, the name the history is opened with, and
// the program name expected in an entry. Changing it here changes what the cases demand.
QString nameOf(Program program)
{
    switch (program) {
    case Program::Editor: return QStringLiteral("Editor");
    case Program::Lorimen: return QStringLiteral("Lorimen");
    case Program::Hoteldb: return QStringLiteral("hoteldb");
    }
    return {};
}

// What a save path leaves open between its preparation and its save.
struct Scene {
    std::vector<std::shared_ptr<void>> kept; // windows, alive until the end of the case
    QWidget* window = nullptr;               // whose undo key offers the save (none: no key)
    // Holds plain pointers to the windows in kept and references to the hotel and the dialogs of
    // the case. It must therefore run while the scene, the hotel and the recorder are alive.
    std::function<void()> save;
    QString what; // the entry's name, where the preparation knows it only
};

// One row of the table. The preparation gets its hotel as an argument instead of using a fixed
// one, so the same path can be run on two hotels and the results compared.
struct SavePath {
    // Becomes the last part of the test's name, so googletest needs it to be unique and made of
    // letters, digits and underscores.
    const char* name;
    Program program;
    // Null for the two undo paths: their entry is named after the id of an earlier entry, known
    // when the preparation has run, and is found in Scene::what. Null also keeps a path out of the
    // cases without a history.
    const char* what; // the name the entry carries
    // Lays out what the path needs and opens its windows; nothing of the
    // save is written yet.
    std::function<Scene(Hotel&, ui::DialogRecorder&)> prepare;
};

// googletest finds this overload by the type of its argument and prints the row's name in messages
// instead of the bytes of the struct.
void PrintTo(const SavePath& path, std::ostream* out)
{
    *out << path.name;
}

// A hoteldb write as a save path.
Scene command(Hotel& hotel, QStringList arguments, QByteArray input = {})
{
    return {{},
            nullptr,
            [&hotel, arguments, input] {
                const Ran ran = runHoteldb(hotel.program(), arguments, input);
                EXPECT_EQ(ran.code, 0) << ran.err.toStdString();
            },
            {}};
}

const std::vector<SavePath>& savePaths()
{
    static const std::vector<SavePath> paths{
        // -- Editor -----------------------------------------------------------
        {"EditorStartUpMark", Program::Editor, "Settings format mark",
         [](Hotel& hotel, ui::DialogRecorder&) {
             QByteArray settings = hotel.read("database/configuration/settings.ini");
             settings.replace("update=3.2\r\n", "");
             hotel.write("database/configuration/settings.ini", settings);
             auto started = std::make_shared<std::unique_ptr<MainWindow>>();
             return Scene{{started},
                          nullptr,
                          [&hotel, started] {
                              WelcomeWindow welcome(hotel.program(), std::chrono::milliseconds(0));
                              *started = welcome.start();
                              ASSERT_NE(*started, nullptr);
                          },
                          {}};
         }},
        {"EditorMainTab", Program::Editor, "Main settings",
         [](Hotel& hotel, ui::DialogRecorder&) {
             auto tab = shown<MainTab>(contextOf(hotel));
             tab->load();
             setText(tab.get(), "mainText1", "31000");
             return Scene{{tab}, tab.get(), [w = tab.get()] { click(w, "mainCommand1"); }, {}};
         }},
        {"EditorLimitsTab", Program::Editor, "Limits",
         [](Hotel& hotel, ui::DialogRecorder&) {
             auto tab = shown<LimitsTab>(contextOf(hotel));
             tab->load();
             setText(tab.get(), "limitsText1", "12");
             return Scene{{tab}, tab.get(), [w = tab.get()] { click(w, "limitsCommand1"); }, {}};
         }},
        {"EditorFilterReplacement", Program::Editor, "Word filter",
         [](Hotel& hotel, ui::DialogRecorder&) {
             auto tab = shown<WordFilterTab>(contextOf(hotel));
             tab->load();
             setText(tab.get(), "filterText1", "***");
             return Scene{{tab}, tab.get(), [w = tab.get()] { click(w, "filterCommand1"); }, {}};
         }},
        {"EditorFilterAdd", Program::Editor, "Word filter",
         [](Hotel& hotel, ui::DialogRecorder& dialogs) {
             auto tab = shown<WordFilterTab>(contextOf(hotel));
             tab->load();
             return Scene{{tab},
                          tab.get(),
                          [w = tab.get(), &dialogs] {
                              dialogs.inputs.push_back("Gosh");
                              clickLabel(w, "filterImage1");
                          },
                          {}};
         }},
        {"EditorFilterRemove", Program::Editor, "Word filter",
         [](Hotel& hotel, ui::DialogRecorder&) {
             auto tab = shown<WordFilterTab>(contextOf(hotel));
             tab->load();
             EXPECT_TRUE(clickRow(find<QAbstractItemView>(tab.get(), "filterList1"), "heck"));
             return Scene{{tab}, tab.get(), [w = tab.get()] { clickLabel(w, "filterImage2"); }, {}};
         }},
        {"EditorUsersTab", Program::Editor, "Users",
         [](Hotel& hotel, ui::DialogRecorder&) {
             auto tab = shown<UsersTab>(contextOf(hotel));
             tab->load();
             EXPECT_TRUE(
                 doubleClickRow(find<QAbstractItemView>(tab.get(), "habbosList1"), "Alice"));
             setText(tab.get(), "habbosText2", "newpass");
             setText(tab.get(), "habbosText6", "250");
             return Scene{{tab}, tab.get(), [w = tab.get()] { click(w, "habbosCommand1"); }, {}};
         }},
        {"EditorUsersTabRank", Program::Editor, "Users",
         [](Hotel& hotel, ui::DialogRecorder&) {
             auto tab = shown<UsersTab>(contextOf(hotel));
             tab->load();
             EXPECT_TRUE(doubleClickRow(find<QAbstractItemView>(tab.get(), "habbosList1"), "bob"));
             auto* rank = find<QComboBox>(tab.get(), "habbosCombo1");
             if (rank)
                 rank->setCurrentIndex(rank->findText("silver"));
             return Scene{{tab}, tab.get(), [w = tab.get()] { click(w, "habbosCommand1"); }, {}};
         }},
        {"EditorGuestRoom", Program::Editor, "Guest room",
         [](Hotel& hotel, ui::DialogRecorder&) {
             auto tab = shown<GuestRoomsTab>(contextOf(hotel));
             tab->load();
             EXPECT_TRUE(
                 doubleClickRow(find<QAbstractItemView>(tab.get(), "guestroomList1"), "1)"));
             setText(tab.get(), "guestroomText3", "Alice's new cafe");
             return Scene{{tab}, tab.get(), [w = tab.get()] { click(w, "guestroomCommand1"); }, {}};
         }},
        {"EditorCategories", Program::Editor, "Room categories",
         [](Hotel& hotel, ui::DialogRecorder&) {
             // The first category lets its rooms trade; the save stops that,
             // lets the second trade, renames the first and changes a property.
             hotel.write("database/room_categories/allowtrade_SL.txt", "");
             auto tab = shown<GuestRoomsTab>(contextOf(hotel));
             tab->load();
             clickLabel(tab.get(), "guestLabel2");
             if (auto* property = find<QListWidget>(tab.get(), "catprop(0)"))
                 property->setCurrentRow(2);
             setText(tab.get(), "catname(0)", "Cafes");
             if (auto* trade = find<QCheckBox>(tab.get(), "allowtraden(0)"))
                 trade->setChecked(false);
             if (auto* trade = find<QCheckBox>(tab.get(), "allowtraden(1)"))
                 trade->setChecked(true);
             auto* panel = tab->findChild<CategoriesPanel*>();
             EXPECT_NE(panel, nullptr);
             return Scene{
                 {tab}, panel, [w = tab.get()] { click(w, "guestcategoriesCommand1"); }, {}};
         }},
        {"EditorRanks", Program::Editor, "Ranks",
         [](Hotel& hotel, ui::DialogRecorder&) {
             auto tab = shown<RanksTab>(contextOf(hotel));
             tab->load();
             chooseIn(find<QComboBox>(tab.get(), "ranksCombo1"), "admin");
             setText(tab.get(), "ranksText2", "fuse_new");
             return Scene{{tab}, tab.get(), [w = tab.get()] { click(w, "ranksCommand1"); }, {}};
         }},
        {"EditorRankBadgesPutRightByItsChoice", Program::Editor, "Ranks",
         [](Hotel& hotel, ui::DialogRecorder&) {
             hotel.write("database/ranks/silver.ini",
                         "[rank]\r\nfuse_rights=fuse_silver\r\nbadges=SLV;;VIP;\r\n");
             auto tab = shown<RanksTab>(contextOf(hotel));
             tab->load();
             return Scene{
                 {tab},
                 tab.get(),
                 [w = tab.get()] { chooseIn(find<QComboBox>(w, "ranksCombo1"), "silver"); },
                 {}};
         }},
        {"EditorRankFileMadeByItsChoice", Program::Editor, "Ranks",
         [](Hotel& hotel, ui::DialogRecorder&) {
             hotel.write("database/configuration/ranks.ini", "admin\r\nsilver\r\ngold\r\n");
             auto tab = shown<RanksTab>(contextOf(hotel));
             tab->load();
             return Scene{{tab},
                          tab.get(),
                          [w = tab.get()] { chooseIn(find<QComboBox>(w, "ranksCombo1"), "gold"); },
                          {}};
         }},
        {"EditorClub", Program::Editor, "Club",
         [](Hotel& hotel, ui::DialogRecorder&) {
             auto tab = shown<ClubTab>(contextOf(hotel));
             tab->load();
             setText(tab.get(), "hcpresent(2)", ";hc_rug");
             setText(tab.get(), "clubText1", "HC9");
             return Scene{{tab}, tab.get(), [w = tab.get()] { click(w, "clubCommand1"); }, {}};
         }},
        {"EditorUndoKey", Program::Editor, nullptr,
         [](Hotel& hotel, ui::DialogRecorder& dialogs) {
             // A save of the limits panel, then its undo key: the undo is a
             // save of its own.
             auto tab = shown<LimitsTab>(contextOf(hotel));
             tab->load();
             setText(tab.get(), "limitsText1", "12");
             click(tab.get(), "limitsCommand1");
             const std::vector<history::Entry> all = history::entries(hotel.program());
             const QString what = all.empty() ? QString() : "undo " + all.front().id;
             return Scene{{tab},
                          nullptr,
                          [w = tab.get(), &dialogs] {
                              QApplication::setActiveWindow(w);
                              w->setFocus();
                              dialogs.answers = {ui::Answer::Yes};
                              QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
                          },
                          what};
         }},
        // -- Lorimen ----------------------------------------------------------
        {"LorimenUserEditor", Program::Lorimen, "User editor",
         [](Hotel& hotel, ui::DialogRecorder&) {
             auto form = shown<lorimen::UserEditor>(hotel.program());
             chooseIn(find<QComboBox>(form.get(), "Combo1"), "Alice");
             setText(form.get(), "Text2", "newpass");
             setText(form.get(), "Text5", "250");
             return Scene{{form}, form.get(), [w = form.get()] { click(w, "Command1"); }, {}};
         }},
        {"LorimenJobCreator", Program::Lorimen, "Job creator",
         [](Hotel& hotel, ui::DialogRecorder&) {
             auto form = shown<lorimen::JobCreator>(hotel.program());
             setText(form.get(), "Text1", "Chef");
             setText(form.get(), "Text2", "Cooks the meals");
             setText(form.get(), "Text3", "12");
             if (auto* check = find<QCheckBox>(form.get(), "Check1"))
                 check->setChecked(true);
             return Scene{{form}, form.get(), [w = form.get()] { click(w, "Command1"); }, {}};
         }},
        {"LorimenBotEditor", Program::Lorimen, "Bot editor",
         [](Hotel& hotel, ui::DialogRecorder&) {
             auto form = shown<lorimen::BotEditor>(hotel.program());
             setText(form.get(), "Text5", "1");
             setText(form.get(), "Text1", "Waiter");
             return Scene{{form}, form.get(), [w = form.get()] { click(w, "Command1"); }, {}};
         }},
        // -- hoteldb ----------------------------------------------------------
        {"HoteldbSettingsSet", Program::Hoteldb, "hoteldb settings set",
         [](Hotel& hotel, ui::DialogRecorder&) {
             return command(hotel, {"settings", "set", "port", "31000", "hcbadge", "HC9"});
         }},
        {"HoteldbFilterAdd", Program::Hoteldb, "hoteldb filter add",
         [](Hotel& hotel, ui::DialogRecorder&) {
             return command(hotel, {"filter", "add", "Gosh"});
         }},
        {"HoteldbFilterRemove", Program::Hoteldb, "hoteldb filter remove",
         [](Hotel& hotel, ui::DialogRecorder&) {
             return command(hotel, {"filter", "remove", "heck"});
         }},
        {"HoteldbUsersSetEditor", Program::Hoteldb, "hoteldb users set",
         [](Hotel& hotel, ui::DialogRecorder&) {
             return command(
                 hotel, {"users", "set", "Alice", "credits", "250", "mission", "away", "pass", "-"},
                 "newpass\n");
         }},
        {"HoteldbUsersSetLorimen", Program::Hoteldb, "hoteldb users set",
         [](Hotel& hotel, ui::DialogRecorder&) {
             return command(hotel, {"users", "set", "alice", "strength", "9", "job", "2"});
         }},
        {"HoteldbUsersAdd", Program::Hoteldb, "hoteldb users add",
         [](Hotel& hotel, ui::DialogRecorder&) {
             return command(hotel, {"users", "add", "Alice", "credits", "+50"});
         }},
        {"HoteldbRoomsSet", Program::Hoteldb, "hoteldb rooms set",
         [](Hotel& hotel, ui::DialogRecorder&) {
             return command(hotel,
                            {"rooms", "set", "1", "name", "New cafe", "description", "Tea too"});
         }},
        {"HoteldbCategoriesSet", Program::Hoteldb, "hoteldb categories set",
         [](Hotel& hotel, ui::DialogRecorder&) {
             hotel.write("database/room_categories/allowtrade_SL.txt", "");
             return command(hotel, {"categories", "set", "SL", "trade", "off", "SL", "name",
                                    "Cafes", "RL", "trade", "on", "RL", "property", "2"});
         }},
        {"HoteldbRanksSet", Program::Hoteldb, "hoteldb ranks set",
         [](Hotel& hotel, ui::DialogRecorder&) {
             return command(hotel,
                            {"ranks", "set", "admin", "fuse_rights", "fuse_new", "badges", "+VIP"});
         }},
        {"HoteldbRanksCreate", Program::Hoteldb, "hoteldb ranks create",
         [](Hotel& hotel, ui::DialogRecorder&) {
             hotel.write("database/configuration/ranks.ini", "admin\r\nsilver\r\ngold\r\n");
             return command(hotel, {"ranks", "create", "gold"});
         }},
        {"HoteldbJobsCreate", Program::Hoteldb, "hoteldb jobs create",
         [](Hotel& hotel, ui::DialogRecorder&) {
             return command(hotel, {"jobs", "create", "Chef", "wage", "12", "commands", "arrest"});
         }},
        {"HoteldbBotSet", Program::Hoteldb, "hoteldb bot set",
         [](Hotel& hotel, ui::DialogRecorder&) {
             return command(hotel, {"bot", "set", "1", "name", "Waiter", "posx", "5"});
         }},
        {"HoteldbUndo", Program::Hoteldb, nullptr,
         [](Hotel& hotel, ui::DialogRecorder&) {
             const Ran saved =
                 runHoteldb(hotel.program(), {"users", "add", "Alice", "credits", "+50"});
             EXPECT_EQ(saved.code, 0) << saved.err.toStdString();
             const std::vector<history::Entry> all = history::entries(hotel.program());
             Scene scene = command(hotel, {"undo"});
             scene.what = all.empty() ? QString() : "undo " + all.front().id;
             return scene;
         }},
    };
    return paths;
}

// ---- the case ----------------------------------------------------------------

using Snapshot = std::map<QString, QByteArray>;

// The files of a snapshot (folders aside).
std::map<QString, QByteArray> filesOf(const Snapshot& snapshot)
{
    // A folder is told by the slash at the end of its path: "database/ranks/" is dropped,
    // "database/ranks/silver.ini" stays. Comparing two whole snapshots therefore also sees folders
    // that came or went, which changedBetween does not.
    std::map<QString, QByteArray> files;
    for (const auto& [path, bytes] : snapshot)
        if (!path.endsWith('/'))
            files[path] = bytes;
    return files;
}

// The files whose bytes differ between two snapshots, or that one has and
// the other has not.
std::set<QString> changedBetween(const Snapshot& before, const Snapshot& after)
{
    // With x=1, y=2 before and x=1, y=3, z empty after, the first loop gives y and the second
    // gives z. The second loop asks for presence alone, since differing bytes were found by the
    // first. An empty file that was created still counts as a change.
    const auto a = filesOf(before);
    const auto b = filesOf(after);
    std::set<QString> changed;
    for (const auto& [path, bytes] : a)
        if (!b.count(path) || b.at(path) != bytes)
            changed.insert(path);
    for (const auto& [path, bytes] : b)
        if (!a.count(path))
            changed.insert(path);
    return changed;
}

// A set is sorted, so two lists printed in one failure can be compared by eye.
std::string listed(const std::set<QString>& paths)
{
    return QStringList(paths.begin(), paths.end()).join(", ").toStdString();
}

// New entries are told by their ids, not by their number or place, so the result does not depend
// on the order of the list or on old entries staying in it. The order of all is kept.
std::vector<history::Entry> newSince(const std::vector<history::Entry>& all,
                                     const std::set<QString>& seen)
{
    std::vector<history::Entry> fresh;
    for (const history::Entry& entry : all)
        if (!seen.count(entry.id))
            fresh.push_back(entry);
    return fresh;
}

std::set<QString> idsOf(const std::vector<history::Entry>& all)
{
    std::set<QString> ids;
    for (const history::Entry& entry : all)
        ids.insert(entry.id);
    return ids;
}

class HistoryOfEverySave : public ::testing::TestWithParam<SavePath> {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so no save can run with a
        // history outside the test's own folder.
        ASSERT_TRUE(historyDir.isValid());
        // Set before the history is opened, here or by hoteldb, so that the opening finds it.
        qputenv("HOTEL_HISTORY_DIR", historyDir.path().toUtf8());
        const SavePath& path = GetParam();
        // The application name belongs to the process and would otherwise be the one left by the
        // case before.
        QCoreApplication::setApplicationName(nameOf(path.program));
        // The windows keep the history as their programs open it at start-up;
        // hoteldb opens it for each write itself.
        if (path.program != Program::Hoteldb)
            history::open(hotel.program(), nameOf(path.program), history::Limits{});
    }
    void TearDown() override
    {
        // The history and the variable both belong to the process, so they are cleared for the
        // next case. This also closes the history that SaveWithoutAHistory opens on its second
        // hotel.
        history::close();
        qunsetenv("HOTEL_HISTORY_DIR");
    }

    std::vector<history::Entry> entries() const { return history::entries(hotel.program()); }

    // Undoes entry as its program does, and gives the entry the undo made.
    std::optional<history::Entry> undo(const history::Entry& entry)
    {
        const std::set<QString> seen = idsOf(entries());
        if (GetParam().program == Program::Hoteldb) {
            const Ran ran = runHoteldb(hotel.program(), {"undo", entry.id});
            EXPECT_EQ(ran.code, 0) << ran.err.toStdString();
        } else {
            const store::Written undone = history::undo(hotel.program(), entry, false);
            EXPECT_TRUE(undone) << undone.reason.toStdString();
        }
        QCoreApplication::processEvents();
        const std::vector<history::Entry> made = newSince(entries(), seen);
        EXPECT_EQ(made.size(), 1u) << "an undo makes one entry";
        if (made.size() != 1)
            return std::nullopt;
        EXPECT_EQ(made.front().what.toStdString(), ("undo " + entry.id).toStdString());
        EXPECT_EQ(made.front().program.toStdString(), nameOf(GetParam().program).toStdString());
        return made.front();
    }

    QTemporaryDir historyDir;
    Hotel hotel;
};

TEST_P(HistoryOfEverySave, OneEntryWithTheOldBytesAndAnUndoThatPutsThemBack)
{
    const SavePath& path = GetParam();
    // Declared before the scene and so destroyed after it, because the save may hold a reference
    // to the recorder.
    ui::DialogRecorder dialogs;
    Scene scene = path.prepare(hotel, dialogs);
    // The helpers and the preparations record their failures and return normally. This stops the
    // case before it judges a save made on a half-prepared window.
    ASSERT_FALSE(::testing::Test::HasFailure());
    // What the preparation wrote is an entry of its own, ended here.
    QCoreApplication::processEvents();
    // Read after the turn of the preparation has ended, so that entries made by the preparation
    // count as old. The two undo paths make such an entry.
    const std::set<QString> seen = idsOf(entries());
    const Snapshot before = hotel.snapshot();
    dialogs.boxes.clear();

    scene.save();
    QCoreApplication::processEvents(); // the turn of the save has ended
    const Snapshot after = hotel.snapshot();
    const std::set<QString> changed = changedBetween(before, after);
    // Without this, a save that did nothing could pass the comparison below with two empty sets.
    ASSERT_FALSE(changed.empty()) << "the save changed no file";

    // Exactly one new entry, naming the program and what was saved.
    const std::vector<history::Entry> made = newSince(entries(), seen);
    ASSERT_EQ(made.size(), 1u) << "the save changed " << listed(changed);
    const history::Entry& entry = made.front();
    EXPECT_EQ(entry.program.toStdString(), nameOf(path.program).toStdString());
    EXPECT_EQ(entry.what.toStdString(),
              path.what ? std::string(path.what) : scene.what.toStdString());

    // Its files are the files the save changed, with their bytes from before.
    std::set<QString> recorded;
    // The two flags tell three cases apart: a created file has existed and deleted both false, a
    // changed one has existed true and deleted false, a deleted one has both true. The snapshots
    // decide which is expected.
    for (const history::FileChange& file : entry.files) {
        SCOPED_TRACE(file.path.toStdString());
        EXPECT_TRUE(recorded.insert(file.path).second) << "recorded twice";
        const auto was = before.find(file.path);
        const auto now = after.find(file.path);
        EXPECT_EQ(file.existed, was != before.end());
        EXPECT_EQ(file.deleted, now == after.end());
        // Reads the old bytes from the history, not from the hotel, where the file already holds
        // the new ones.
        const std::optional<QByteArray> kept = history::before(hotel.program(), entry, file);
        if (was == before.end()) {
            EXPECT_FALSE(kept.has_value()) << "a created file has no old bytes";
        } else {
            // Must stop here on failure, as the next line reads through the optional.
            ASSERT_TRUE(kept.has_value()) << "the old bytes were not kept";
            EXPECT_TRUE(*kept == was->second) << "the old bytes differ";
            EXPECT_EQ(file.oldSize, was->second.size());
        }
        if (now != after.end()) {
            EXPECT_EQ(file.newSize, now->second.size());
        }
    }
    // The loop above visits recorded files alone; this also catches a file the save changed
    // without recording it. The sets are compared as a bool so that the message can list both
    // sides.
    EXPECT_TRUE(recorded == changed)
        << "recorded: " << listed(recorded) << "\nchanged: " << listed(changed);
    // Nothing has touched the files since the save, so no path may be named. Joining the list
    // makes a failure print the paths.
    EXPECT_EQ(history::changedSince(hotel.program(), entry).join(", ").toStdString(), "");

    // The window's own undo key, pressed as the operator presses it, offers
    // this save (answered No: nothing changes).
    if (scene.window) {
        // Activation works on the top-level window, while the focus goes to the widget itself,
        // which may be a tab or a panel inside it.
        QApplication::setActiveWindow(scene.window->window());
        scene.window->setFocus();
        dialogs.boxes.clear();
        // Queued before the key is pressed, because the question is asked while the key is
        // handled. No leaves the save in place for the undo further down.
        dialogs.answers = {ui::Answer::No};
        QTest::keyClick(scene.window, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
        ASSERT_FALSE(dialogs.boxes.empty()) << "the undo key did nothing";
        const QString asked = dialogs.boxes.front().text;
        EXPECT_TRUE(asked.startsWith("Undo the save \"" + entry.what + "\"") &&
                    asked.contains("(" + entry.program + ")"))
            << asked.toStdString();
        EXPECT_TRUE(hotel.snapshot() == after) << "the undo key changed a file";
    }

    // Undone, every file holds its old bytes again and a created one is gone;
    // the undo undone brings the save back.
    const std::optional<history::Entry> undo = this->undo(entry);
    // Whole snapshots are compared, so a folder left behind by the undo fails too. The message
    // lists files alone and may then be empty.
    EXPECT_TRUE(hotel.snapshot() == before)
        << "not put back: " << listed(changedBetween(before, hotel.snapshot()));
    // Without the entry of the undo there is nothing to undo in turn; the failure is already
    // recorded.
    if (!undo)
        return;
    // The prefix is needed: the local variable of the same name hides the member function.
    this->undo(*undo);
    EXPECT_TRUE(hotel.snapshot() == after)
        << "not saved again: " << listed(changedBetween(after, hotel.snapshot()));
}

// A history that cannot be written (its folder lies under a file) stops no
// save: each path writes the very bytes it writes with a history, and no
// failure is reported.
class SaveWithoutAHistory : public HistoryOfEverySave {};

// Runs one path twice, first on the fixture's hotel with a working history and then on a second
// hotel whose history folder cannot be made. The first run supplies the bytes the second must
// match, so no expected content is written down here.
TEST_P(SaveWithoutAHistory, WritesTheSameBytesAndReportsNoFailure)
{
    const SavePath& path = GetParam();
    // The scene is local to this lambda, so the windows of the first run are destroyed before the
    // history is closed and opened for the second hotel. The pair holds the snapshot before the
    // save and the one after it.
    const auto saveOn = [&](Hotel& tree, ui::DialogRecorder& dialogs) {
        Scene scene = path.prepare(tree, dialogs);
        QCoreApplication::processEvents();
        std::pair<Snapshot, Snapshot> snapshots;
        snapshots.first = tree.snapshot();
        // Boxes shown by the preparation are dropped, so those judged at the end come from the
        // save.
        dialogs.boxes.clear();
        scene.save();
        QCoreApplication::processEvents();
        snapshots.second = tree.snapshot();
        return snapshots;
    };
    ui::DialogRecorder keptDialogs;
    const auto [keptBefore, keptAfter] = saveOn(hotel, keptDialogs);
    // If the run with a history failed, its bytes are no measure for the second run.
    ASSERT_FALSE(::testing::Test::HasFailure());

    // The open history belongs to the process, so the first one is closed before the second hotel
    // gets its own.
    history::close();
    // No folder can be made below an ordinary file, whatever rights the user running the tests
    // has, which taking away write permission would not ensure. The file goes with the temporary
    // folder at the end.
    QTemporaryDir base;
    QFile blocker(base.path() + "/not-a-folder");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("HOTEL_HISTORY_DIR", (blocker.fileName() + "/history").toUtf8());
    Hotel unkept;
    if (path.program != Program::Hoteldb)
        history::open(unkept.program(), nameOf(path.program), history::Limits{});
    ui::DialogRecorder dialogs;
    const auto [before, after] = saveOn(unkept, dialogs);

    // Both runs have to start from the same tree, or equal results would prove nothing.
    EXPECT_TRUE(before == keptBefore);
    EXPECT_TRUE(after == keptAfter)
        << "written otherwise: " << listed(changedBetween(keptAfter, after));
    // Guards against two runs that agree because neither wrote anything.
    EXPECT_FALSE(changedBetween(before, after).empty());
    // Boxes with another icon are allowed; a critical one would report a failure. For hoteldb the
    // exit code checked inside the save does this work.
    for (const ui::DialogRecorder::Box& box : dialogs.boxes)
        EXPECT_NE(box.icon, ui::Icon::Critical) << box.text.toStdString();
    // Shows that the history really could not be written, so the run did test what it claims.
    EXPECT_TRUE(history::entries(unkept.program()).empty());
}

// The names of the rows end the names of the tests, so one path can be picked with a filter such
// as *EditorMainTab.
INSTANTIATE_TEST_SUITE_P(EverySavePath, HistoryOfEverySave, ::testing::ValuesIn(savePaths()),
                         [](const auto& info) { return std::string(info.param.name); });

// Every save path but the undos (which need a history to undo from).
std::vector<SavePath> savesThatNeedNoHistory()
{
    // A row without a fixed entry name is an undo path, and that is the whole test made here. A
    // new undo path must leave its name null to be kept out.
    std::vector<SavePath> saves;
    for (const SavePath& path : savePaths())
        if (path.what)
            saves.push_back(path);
    return saves;
}

// Tests are registered by suite, so deriving from the other fixture does not bring its test along:
// this suite runs the comparison alone.
INSTANTIATE_TEST_SUITE_P(EverySavePath, SaveWithoutAHistory,
                         ::testing::ValuesIn(savesThatNeedNoHistory()),
                         [](const auto& info) { return std::string(info.param.name); });

// hoteldb, started as the operator starts it, with a history that cannot be
// written: the write is done, and the reason is told once on the standard
// error.
TEST(HoteldbWithoutAHistory, WritesAndSaysWhyOnce)
{
    Hotel hotel;
    QTemporaryDir base;
    QFile blocker(base.path() + "/not-a-folder");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The variable is changed in a copy of the environment meant for the child, so this process
    // and the other tests keep theirs.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOTEL_HISTORY_DIR", blocker.fileName() + "/history");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(HOTELDB_PROGRAM, {"--root", hotel.program(), "settings", "set", "port", "31000"});
    // Gives false when the program could not be started as well as when it has not ended after
    // 30000 milliseconds. The exit code and the output below mean something only after this.
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    // The line end is part of the text looked for, so a longer value such as 310001 would not
    // match.
    EXPECT_TRUE(hotel.read("database/configuration/settings.ini").contains("port=31000\r\n"));
    // Counts every occurrence in the whole output, so silence (0) fails just as a repeated warning
    // (2) does.
    EXPECT_EQ(err.count("could not be written"), 1) << err.toStdString();
    EXPECT_TRUE(err.contains("The saves go on without a history.")) << err.toStdString();
    // A line holding the prefix and nothing more would mean that a warning was printed with an
    // empty reason.
    for (const QString& line : err.split('\n'))
        EXPECT_NE(line.trimmed(), "hoteldb:") << "a warning without its words";
}

} // namespace
