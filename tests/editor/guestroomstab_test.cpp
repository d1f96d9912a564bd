// The guest rooms panel against small trees: the room lines (in the order
// they always had), the search over them, which room a line loads, the
// no-password markers and the bytes Save leaves behind.
#include "editor/categoriespanel.h"
#include "editor/guestroomstab.h"
#include "editor/mainwindow.h"
#include "rules/rooms.h"
#include "store/files.h"
#include "support/drive.h"
#include "support/find.h"
#include "support/tree.h"
#include "ui/clickable.h"
#include "ui/dialogs.h"
#include "ui/entrylist.h"
#include "ui/twips.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Holds captions for only some of the controls. There is no entry for guestroomLabel2, so the
// first test can see what a control shows when its caption is missing.
const QByteArray kLocale = "[locale]\r\n"
                           "guestLabel1=Guest rooms\r\n"
                           "guestLabel2=Categories\r\n"
                           "guestroomLabel1=Room id\r\n"
                           "guestroomLabel6=Rooms\r\n"
                           "savebutton=Save\r\n"
                           "restorebutton=Restore\r\n";

// Writes the four record files of one room. Name, owner and password are raw bytes, so a test can
// pass code page letters such as \xC9 or an empty value. The description is derived from the name:
// "Lounge" gives "about Lounge". The default password is the text "null", one of the markers that
// lock the password box, so a test that needs an editable password must pass its own.
void writeRoom(FixtureTree& tree, const QString& id, const QByteArray& name,
               const QByteArray& owner, const QByteArray& pass = "null")
{
    const QString base = "privaterooms/" + id + "/";
    tree.write(base + "name.txt", name);
    tree.write(base + "owner.txt", owner);
    tree.write(base + "description.txt", "about " + name);
    tree.write(base + "pass.txt", pass);
}

class GuestRoomsTabTest : public ::testing::Test {
protected:
    void SetUp() override { tree.write("configuration/locale.ini", kLocale); }

    // Shows the panel before loading it, because isVisible() on a child is false as long as its
    // parent is hidden, and several tests check which sub-panel is visible. The callback handed to
    // the panel counts its calls in activations.
    GuestRoomsTab& open()
    {
        tab = std::make_unique<GuestRoomsTab>(TabContext{tree.programFolder(), tree.databasePath(),
                                                         tree.settingsPath(),
                                                         [this] { ++activations; }});
        tab->show();
        tab->load();
        return *tab;
    }

    template <typename T> T* control(const QString& name) { return find<T>(tab.get(), name); }

    ui::EntryListView* list() { return control<ui::EntryListView>("guestroomList1"); }
    QLineEdit* box(int n) { return control<QLineEdit>(QString("guestroomText%1").arg(n)); }

    // Reads the rows through the view, so while a search is active the result holds only the lines
    // that pass it.
    QStringList lines()
    {
        QStringList texts;
        for (int i = 0; i < list()->count(); ++i)
            texts << list()->textAt(i);
        return texts;
    }

    // Finds the first line with this beginning. Pass the bracket too: "12)" can't match room 120,
    // while "12" could. When nothing matches, the test is marked as failed and -1 comes back,
    // which doubleClick() then refuses.
    int rowOf(const QString& start)
    {
        for (int i = 0; i < list()->count(); ++i)
            if (list()->textAt(i).startsWith(start))
                return i;
        ADD_FAILURE() << "no line " << start.toStdString();
        return -1;
    }

    void doubleClick(int row)
    {
        ASSERT_GE(row, 0);
        ASSERT_LT(row, list()->count());
        doubleClickRow(list(), row);
    }

    void load(const QString& start) { doubleClick(rowOf(start)); }

    void click(const QString& name) { ::click(control<QWidget>(name)); }

    FixtureTree tree;
    // Declared after tree so that it is destroyed before it: the panel is gone by the time the
    // folder it reads from goes away.
    std::unique_ptr<GuestRoomsTab> tab;
    int activations = 0;
};

// Eight room folders are written and four become lines. The order is that of text and not of
// numbers, so room 10 stands before room 2. Spaces around a name are kept in its line.
TEST_F(GuestRoomsTabTest, ListsEveryLiveRoomAsItsLineSortedAsText)
{
    writeRoom(tree, "2", "Lounge", "bob");
    writeRoom(tree, "10", "Big (party) room)", "alice");
    writeRoom(tree, "1", "  spaced  ", "Carl");
    writeRoom(tree, "garden", "Garden", "dora"); // listed, though it cannot load
    writeRoom(tree, "3", "Gone", "bob");
    tree.write("privaterooms/3/deleted.txt", ""); // deleted, even when empty
    writeRoom(tree, "4", "Gone too", "bob");
    tree.write("privaterooms/4/deleted.txt", "1");
    // Room 5 has a name but no owner.txt, which is enough to keep it off the list.
    tree.write("privaterooms/5/name.txt", "No owner");
    writeRoom(tree, "6", "", "bob"); // a name that cannot be read
    // An empty owner.txt drops the room just as a missing one does.
    writeRoom(tree, "7", "Ownerless", "");

    open();
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(lines(),
              (QStringList{"1) Name:   spaced   # Owner: Carl",
                           "10) Name: Big (party) room) # Owner: alice",
                           "2) Name: Lounge # Owner: bob", "garden) Name: Garden # Owner: dora"}));
    EXPECT_EQ(control<QLabel>("guestLabel1")->text(), "Guest rooms");
    EXPECT_EQ(control<QLabel>("guestLabel2")->text(), "Categories");
    EXPECT_EQ(control<QLabel>("guestroomLabel1")->text(), "Room id");
    // With no entry in the locale file, the caption falls back to the name of the control.
    EXPECT_EQ(control<QLabel>("guestroomLabel2")->text(), "guestroomLabel2");
    EXPECT_EQ(control<QPushButton>("guestroomCommand1")->text(), "Save");
    EXPECT_EQ(control<QPushButton>("guestroomCommand2")->text(), "Restore");
    EXPECT_TRUE(control<QWidget>("Pictab_guestroom")->isVisible());
    EXPECT_FALSE(control<QWidget>("Pictab_guestcategories")->isVisible());
    EXPECT_TRUE(control<QLabel>("guestLabel1")->font().italic());
    EXPECT_FALSE(control<QLabel>("guestLabel2")->font().italic());
    // All five boxes stay locked until a room has been loaded.
    for (int n = 1; n <= 5; ++n)
        EXPECT_FALSE(box(n)->isEnabled()) << n;
}

// The fixture writes no rooms, so there is no privaterooms folder to read. The panel must take
// that as an empty list.
TEST_F(GuestRoomsTabTest, WithoutRoomsFolderTheListIsEmpty)
{
    open();
    EXPECT_EQ(list()->count(), 0);
}

// The name holds brackets and spaces of its own, so the id has to come from the front of the line:
// "10) Name: Big (party) room)" is cut at its first space to "10)", and without the bracket that
// leaves "10".
TEST_F(GuestRoomsTabTest, LineLoadsItsRoomByTheIdEvenWithBracketsInTheName)
{
    writeRoom(tree, "10", "Big (party) room)", "alice", "secret");
    // The line break has to pass through a single-line edit unchanged, because Save writes the
    // text of the box back to the file.
    tree.write("privaterooms/10/description.txt", "two\r\nlines");
    open();
    load("10)");
    EXPECT_EQ(box(1)->text(), "10");
    EXPECT_EQ(box(2)->text(), "alice");
    EXPECT_EQ(box(3)->text(), "Big (party) room)");
    EXPECT_EQ(box(4)->text(), "two\r\nlines");
    EXPECT_EQ(box(5)->text(), "secret");
    EXPECT_EQ(box(5)->echoMode(), QLineEdit::Password);
    // Id and owner stay locked even with a room loaded; only name, description and password can be
    // edited.
    EXPECT_FALSE(box(1)->isEnabled());
    EXPECT_FALSE(box(2)->isEnabled());
    EXPECT_TRUE(box(3)->isEnabled());
    EXPECT_TRUE(box(4)->isEnabled());
    EXPECT_TRUE(box(5)->isEnabled());

    // Saved untouched, every byte stays.
    const auto before = tree.snapshot();
    click("guestroomCommand1");
    EXPECT_EQ(tree.snapshot(), before);
}

TEST_F(GuestRoomsTabTest, LineWithoutANumberOrAFolderLoadsNothing)
{
    writeRoom(tree, "garden", "Garden", "dora");
    writeRoom(tree, "12", "Lounge", "bob");
    open();
    load("garden)");
    EXPECT_EQ(box(1)->text(), "");
    EXPECT_EQ(box(3)->text(), "");

    // The folder goes away after the list was filled, so its line is still there to be clicked.
    // Loading it must leave the boxes empty and show no message.
    QDir(tree.hostPath("privaterooms/12")).removeRecursively();
    ui::DialogRecorder recorder;
    load("12)");
    EXPECT_EQ(box(1)->text(), "");
    EXPECT_TRUE(recorder.boxes.empty());
}

// The text before the first space is taken, its brackets are dropped, and what is left must be
// digits only. "1)2) Name" gives "1)2)" and then "12", while " 12)" starts with a space and so
// gives nothing. A line without a space is used whole. The id stays text, so "007" keeps its
// zeros, and signs, points and exponents are refused.
TEST_F(GuestRoomsTabTest, IdIsTheLineUpToItsFirstSpaceWithoutBrackets)
{
    struct Case {
        const char* line;
        const char* id;
    };
    const Case cases[] = {
        {"12) Name: Lounge # Owner: bob", "12"},
        {"1)2) Name: x # Owner: y", "12"},
        {"007) Name: x # Owner: y", "007"},
        {"garden) Name: x # Owner: y", ""},
        {"-3) Name: x # Owner: y", ""},
        {"1.5) Name: x # Owner: y", ""},
        {"1e3) Name: x # Owner: y", ""},
        {"..) Name: x # Owner: y", ""},
        {" 12) Name: x", ""},
        {"12", "12"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rooms::roomIdOf(c.line), c.id) << c.line;
}

TEST_F(GuestRoomsTabTest, NoPasswordMarkersLockThePasswordAndAreSavedBackAsTheyAre)
{
    struct Case {
        QByteArray pass;
        bool enabled;
        QByteArray saved;
    };
    const Case cases[] = {
        {"null", false, "null"},
        {" ", false, " "},
        {"", false, " "}, // an empty file: the box is empty, Save stores one space
        {"Null", true, "Null"},
        {"NULL", true, "NULL"},
        {"hunter2", true, "hunter2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pass.toStdString());
        FixtureTree fresh;
        writeRoom(fresh, "5", "Den", "bob", c.pass);
        GuestRoomsTab panel(contextOf(fresh));
        panel.show();
        panel.load();
        auto* rooms = find<ui::EntryListView>(panel, "guestroomList1");
        ASSERT_EQ(rooms->count(), 1);
        rooms->setCurrentRow(0);
        emit rooms->chosen(0);
        auto* password = find<QLineEdit>(panel, "guestroomText5");
        EXPECT_EQ(password->text(), QString::fromLatin1(c.pass));
        EXPECT_EQ(password->isEnabled(), c.enabled);
        find<QPushButton>(panel, "guestroomCommand1")->click();
        EXPECT_EQ(fresh.read("privaterooms/5/pass.txt"), c.saved);
    }
}

// A cleared box is stored as one space, never as an empty file. For the password that space is
// also a no-password marker, so clearing the box removes the password. Spaces at the end of a name
// are kept.
TEST_F(GuestRoomsTabTest, SaveWritesNameDescriptionAndPasswordAndNeverLeavesOneEmpty)
{
    writeRoom(tree, "12", "Lounge", "bob", "secret");
    // A second room that must stay untouched, to show that Save writes to the loaded room alone.
    writeRoom(tree, "13", "Other", "carl", "other");
    open();
    load("12)");
    box(3)->setText("New name  ");
    box(4)->clear();
    box(5)->clear();
    click("guestroomCommand1");

    EXPECT_EQ(tree.read("privaterooms/12/name.txt"), "New name  ");
    EXPECT_EQ(tree.read("privaterooms/12/description.txt"), " ");
    EXPECT_EQ(tree.read("privaterooms/12/pass.txt"), " ");
    EXPECT_EQ(tree.read("privaterooms/12/owner.txt"), "bob");
    // After Save the boxes show the stored space, so they agree with the files.
    EXPECT_EQ(box(4)->text(), " ");
    EXPECT_EQ(box(5)->text(), " ");
    EXPECT_EQ(tree.read("privaterooms/13/name.txt"), "Other");
    EXPECT_TRUE(control<QPushButton>("guestroomCommand1")->isEnabled());
    EXPECT_TRUE(control<QPushButton>("guestroomCommand2")->isEnabled());
}

// Both ways of reloading must forget the loaded room, not just clear its boxes. If the panel still
// remembered room 12, Save would overwrite its records with empty values. The edit is never saved,
// so the second round starts from the same files as the first.
TEST_F(GuestRoomsTabTest, AfterRestoreOrTheHeaderClickSaveWritesNothing)
{
    writeRoom(tree, "12", "Lounge", "bob", "secret");
    open();
    for (const char* reload : {"guestroomCommand2", "guestLabel1"}) {
        SCOPED_TRACE(reload);
        load("12)");
        box(3)->setText("Edited");
        click(reload);
        for (int n = 1; n <= 5; ++n)
            EXPECT_EQ(box(n)->text(), "") << n;
        EXPECT_TRUE(box(3)->isEnabled()); // stays enabled once a room was loaded
        EXPECT_TRUE(control<QWidget>("Pictab_guestroom")->isVisible());
        // The snapshot is taken after the reload and just before Save, so any difference could
        // come only from Save.
        const auto before = tree.snapshot();
        click("guestroomCommand1");
        EXPECT_EQ(tree.snapshot(), before);
    }
}

// Save must not create the room folder again, and unlike a failure to write single records in a
// folder that exists, this case passes without a message.
TEST_F(GuestRoomsTabTest, SaveToARoomWhoseFolderIsGoneWritesNothing)
{
    writeRoom(tree, "12", "Lounge", "bob");
    open();
    load("12)");
    QDir(tree.hostPath("privaterooms/12")).removeRecursively();
    ui::DialogRecorder recorder;
    click("guestroomCommand1");
    EXPECT_FALSE(tree.exists("privaterooms/12"));
    EXPECT_TRUE(recorder.boxes.empty());
}

// One record fails because it is missing and another because it is read-only. The name is still
// saved, so a failure does not stop the other records, and a single message names both failed
// files.
TEST_F(GuestRoomsTabTest, MissingRecordsLoadEmptyAndASaveThatCannotWriteSaysWhich)
{
    tree.write("privaterooms/12/name.txt", "Lounge");
    tree.write("privaterooms/12/owner.txt", "bob");
    tree.write("privaterooms/12/pass.txt", "secret");
    tree.write("privaterooms/12/description.txt", "old");
    open();
    load("12)");
    // Removed after the room was loaded, so the panel holds a description whose file no longer
    // exists.
    QFile::remove(tree.hostPath("privaterooms/12/description.txt"));
    tree.makeReadOnly("privaterooms/12/pass.txt");
    box(3)->setText("Renamed");
    box(4)->setText("New text");
    box(5)->setText("changed");
    ui::DialogRecorder recorder;
    click("guestroomCommand1");

    EXPECT_EQ(tree.read("privaterooms/12/name.txt"), "Renamed");
    // Save overwrites records that exist and does not create missing ones, even when there is new
    // text for them.
    EXPECT_FALSE(tree.exists("privaterooms/12/description.txt"));
    EXPECT_EQ(tree.read("privaterooms/12/pass.txt"), "secret");
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].title, "Server");
    EXPECT_EQ(recorder.boxes[0].icon, ui::Icon::Critical);
    const QString text = recorder.boxes[0].text;
    EXPECT_TRUE(text.contains("privaterooms\\12\\description.txt")) << text.toStdString();
    EXPECT_TRUE(text.contains("privaterooms\\12\\pass.txt")) << text.toStdString();
    // The record that was written must not be named among the failures.
    EXPECT_FALSE(text.contains("name.txt")) << text.toStdString();

    // A room without its description loads it as empty.
    load("12)");
    EXPECT_EQ(box(4)->text(), "");
    EXPECT_EQ(box(3)->text(), "Renamed");
}

TEST_F(GuestRoomsTabTest, HeadersSwitchTheSubPanels)
{
    writeRoom(tree, "12", "Lounge", "bob");
    open();
    EXPECT_EQ(control<QWidget>("guestLabel1")->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(control<QWidget>("guestLabel2")->cursor().shape(), Qt::PointingHandCursor);

    click("guestLabel2");
    EXPECT_FALSE(control<QWidget>("Pictab_guestroom")->isVisible());
    EXPECT_TRUE(control<QWidget>("Pictab_guestcategories")->isVisible());
    EXPECT_FALSE(control<QLabel>("guestLabel1")->font().italic());
    EXPECT_TRUE(control<QLabel>("guestLabel2")->font().italic());
    // Shows that the categories panel is filled in as well as visible. This test writes no
    // category name itself.
    EXPECT_EQ(control<QLineEdit>("catname(0)")->text(), "categorie_1");
    EXPECT_EQ(activations, 1); // the tab stays in view; the title is left alone

    click("guestLabel1");
    EXPECT_TRUE(control<QWidget>("Pictab_guestroom")->isVisible());
    EXPECT_FALSE(control<QWidget>("Pictab_guestcategories")->isVisible());
    EXPECT_TRUE(control<QLabel>("guestLabel1")->font().italic());

    // Opening the tab again always shows the guest rooms.
    click("guestLabel2");
    tab->load();
    EXPECT_TRUE(control<QWidget>("Pictab_guestroom")->isVisible());
    // Only the second load() adds to the count; the three header clicks before it added nothing.
    EXPECT_EQ(activations, 2);
}

// The list as the panel filled it before it was a view over a model of its
// own: the room folders in the order the file system gives them, each one
// without deleted.txt and with a readable name and owner one line, sorted
// once as a sorted list box sorts (letter case aside, equal lines in the
// order given).
QStringList previousLines(const FixtureTree& tree)
{
    QStringList lines;
    const QString rooms = tree.databasePath() + "privaterooms\\";
    // A folder that can't be listed gives no value, and the result is then an empty list.
    if (auto ids = store::subFolderNames(rooms)) {
        for (const QString& id : *ids) {
            const QString folder = rooms + id + "\\";
            // Tests for a file, so a folder called deleted.txt does not hide its room.
            if (store::isFile(folder + "deleted.txt"))
                continue;
            auto name = store::readAll(folder + "name.txt");
            if (!name)
                continue;
            auto owner = store::readAll(folder + "owner.txt");
            if (!owner)
                continue;
            lines.append(id + ") Name: " + *name + " # Owner: " + *owner);
        }
    }
    // The sort has to be stable: lines that listBoxLess holds equal keep the order the file system
    // gave, which an ordinary sort could change.
    std::stable_sort(lines.begin(), lines.end(), ui::listBoxLess);
    return lines;
}

// Compares the panel with the simple one-pass version in previousLines(), over a tree large and
// varied enough to show differences in filtering as well as in order.
TEST_F(GuestRoomsTabTest, ListsTheSameLinesInTheSameOrderAsBefore)
{
    // Letter case and accents of the code page in names and owners, rooms
    // marked deleted (the marker in any letter case, empty or not), record
    // files named in capitals, and enough rooms that several threads read
    // them.
    writeRoom(tree, "1", "\xC9t\xE9", "Bob");
    writeRoom(tree, "2", "\xE9t\xE9", "bob");
    writeRoom(tree, "3", "Ete", "BOB");
    writeRoom(tree, "4", "Gone", "bob");
    tree.write("privaterooms/4/deleted.txt", "");
    writeRoom(tree, "5", "Gone too", "bob");
    tree.write("privaterooms/5/DELETED.TXT", "1");
    writeRoom(tree, "6", "Gone as well", "bob");
    tree.write("privaterooms/6/Deleted.txt", "");
    // Room 7 has no description or password file, yet it must be listed, since a line needs only a
    // name and an owner.
    tree.write("privaterooms/7/NAME.TXT", "Capitals");
    tree.write("privaterooms/7/Owner.txt", "\x8Aimon");
    tree.write("privaterooms/8/name.txt", "No owner");
    writeRoom(tree, "9", "", "bob");
    tree.makeFolder("privaterooms/10/deleted.txt"); // a folder marks nothing
    tree.write("privaterooms/10/name.txt", "Marked by a folder");
    tree.write("privaterooms/10/owner.txt", "ann");
    // The fixed seed gives the same names on every run, so a failure can be repeated.
    QRandomGenerator random(6);
    const QByteArray letters = "aAoO\xF6\xD6\xE9\xC9 )#";
    for (int id = 100; id < 1300; ++id) {
        QByteArray name;
        // The upper bound is exclusive, so a name has one to four letters and is never empty. An
        // empty one would drop its room and upset the count checked below.
        for (int c = 0, n = random.bounded(1, 5); c < n; ++c)
            name += letters.at(random.bounded(letters.size()));
        writeRoom(tree, QString::number(id), name, id % 3 ? "ann" : "Ann");
        if (id % 5 == 0)
            tree.write(QString("privaterooms/%1/deleted.txt").arg(id), "");
    }

    open();
    const QStringList previous = previousLines(tree);
    // Of the first ten rooms five remain: 1, 2, 3, 7 and 10. Ids 100 to 1299 add 1200, less the
    // 240 divisible by five that are marked deleted, which makes 965. Checking this first keeps
    // two equally wrong or empty lists from passing as equal.
    ASSERT_EQ(previous.size(), 5 + 1200 - 240);
    EXPECT_EQ(lines(), previous);
}

// The search looks at the whole line and ignores letter case: "CA" finds "Cafe" and "Carla", both
// in the line of room 13. Enter in the search box loads the first line shown without a row being
// picked.
TEST_F(GuestRoomsTabTest, TheSearchShowsTheLinesHoldingItsTextAndEnterLoadsTheFirst)
{
    writeRoom(tree, "12", "Lounge", "bob");
    writeRoom(tree, "13", "Cafe", "Carla");
    writeRoom(tree, "14", "Garden", "alice");
    open();
    auto* search = control<ui::SearchBox>("guestroomSearch");
    QTest::keyClicks(search, "CA");
    EXPECT_EQ(lines(), (QStringList{"13) Name: Cafe # Owner: Carla"}));
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(box(1)->text(), "13");
    EXPECT_EQ(box(3)->text(), "Cafe");

    search->clear();
    EXPECT_EQ(lines().size(), 3);
    list()->setFocus();
    // The row is looked up after the search was cleared, because row numbers count only the lines
    // shown at that moment.
    list()->setCurrentRow(rowOf("14)"));
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_EQ(box(1)->text(), "14");
}

TEST_F(GuestRoomsTabTest, EveryControlStandsWhereDeclaredAndTheSearchBoxHidesNone)
{
    open();
    const QRect search = control<QWidget>("guestroomSearch")->geometry();
    for (const ui::Declared& row : GuestRoomsTab::declaration()) {
        SCOPED_TRACE(row.name);
        QWidget* widget = control<QWidget>(row.name);
        ASSERT_NE(widget, nullptr);
        const QRect declared = ui::twipsRect(row.at.left, row.at.top, row.at.width, row.at.height);
        // The headers and the heading over the list size themselves to
        // their captions.
        const QString name = row.name;
        if (name == "guestLabel1" || name == "guestLabel2" || name == "guestroomLabel6")
            EXPECT_EQ(widget->pos(), declared.topLeft());
        else
            EXPECT_EQ(widget->geometry(), declared);
        if (row.parent && name != "guestroomSearch") {
            EXPECT_FALSE(widget->geometry().intersects(search));
        }
    }
}

// Runs the panel inside the real main window instead of the fixture, since the title and the tab
// headers belong to the window. It needs its own tree with settings and the captions of the tabs.
TEST(GuestRoomsTabInWindow, SwitchingSubPanelsKeepsTheTabAndItsTitle)
{
    FixtureTree tree;
    tree.write("configuration/settings.ini", "[server]\r\nupdate=3.2\r\nlang=en\r\n");
    tree.write("configuration/locale.ini", "[locale]\r\ntab_guestrooms=Guest rooms\r\n"
                                           "tab_main=Main\r\n");
    writeRoom(tree, "12", "Lounge", "bob");
    ui::DialogRecorder recorder; // other panels may report what they miss
    MainWindow window(tree.programFolder());
    ASSERT_TRUE(window.load());
    window.show();

    auto* panel = find<GuestRoomsTab>(window, "Pictab_guest");
    auto* title = find<QLabel>(window, "title");
    // A click on this header brings the guest rooms tab into view and sets the window title.
    QTest::mouseClick(find<QWidget>(window, "Label5"), Qt::LeftButton);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(title->text(), "Guest rooms");
    auto* rooms = find<ui::EntryListView>(panel, "guestroomList1");
    ASSERT_EQ(rooms->count(), 1);

    QTest::mouseClick(find<QWidget>(panel, "guestLabel2"), Qt::LeftButton);
    EXPECT_TRUE(find<QWidget>(panel, "Pictab_guestcategories")->isVisible());
    EXPECT_TRUE(panel->isVisible());
    // The header of the open tab stays italic while the sub-panels change, and the title stays as
    // it was.
    EXPECT_TRUE(find<QWidget>(window, "Label5")->font().italic());
    EXPECT_EQ(title->text(), "Guest rooms");

    // Another tab and back: the guest rooms show again.
    QTest::mouseClick(find<QWidget>(window, "Label1"), Qt::LeftButton);
    // The categories were showing when the tab was left, so the checks after the return prove that
    // the choice of sub-panel is reset.
    EXPECT_FALSE(panel->isVisible());
    QTest::mouseClick(find<QWidget>(window, "Label5"), Qt::LeftButton);
    EXPECT_TRUE(find<QWidget>(panel, "Pictab_guestroom")->isVisible());
    EXPECT_FALSE(find<QWidget>(panel, "Pictab_guestcategories")->isVisible());
}

} // namespace
