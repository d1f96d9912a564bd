// The users panel against small trees: what the list shows (in the order it
// always had), the search over it, which folder an entry loads, and the
// bytes Save leaves in the record files; and a load of 100,000 users with
// the event loop turning.
#include "editor/mainwindow.h"
#include "editor/userstab.h"
#include "rules/users.h"
#include "store/files.h"
#include "store/history.h"
#include "store/paths.h"
#include "support/drive.h"
#include "support/find.h"
#include "support/tree.h"
#include "ui/clickable.h"
#include "ui/dialogs.h"
#include "ui/entrylist.h"
#include "ui/twips.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

const QByteArray kLocale = "[locale]\r\n"
                           "habbosLabel1=Name\r\n"
                           "habbosLabel9=Users\r\n"
                           "savebutton=Save\r\n"
                           "restorebutton=Restore\r\n"
                           "user_doesnt_exists=This user does not exist.\r\n";

// A user folder with every record file the panel uses.
void writeUser(FixtureTree& tree, const QString& folder, const QByteArray& name,
               const QByteArray& rank = "gold")
{
    const QString base = "habbos/" + folder + "/";
    tree.write(base + "name.txt", name);
    tree.write(base + "pass.txt", "pw-" + folder.toLatin1());
    tree.write(base + "mission.txt", "mission of " + folder.toLatin1());
    tree.write(base + "consolemission.txt", "console " + folder.toLatin1());
    tree.write(base + "badges.txt", "ADM");
    tree.write(base + "credits.txt", "100");
    tree.write(base + "tickets.txt", "5");
    tree.write(base + "rank.txt", rank);
}

class UsersTabTest : public ::testing::Test {
protected:
    void SetUp() override { tree.write("configuration/locale.ini", kLocale); }

    // Builds the panel, shows it and runs its loader, as a click on its side label does.
    UsersTab& open()
    {
        tab =
            std::make_unique<UsersTab>(TabContext{tree.programFolder(), tree.databasePath(),
                                                  tree.settingsPath(), [this] { ++activations; }});
        tab->show();
        tab->load();
        return *tab;
    }

    template <typename T> T* control(const QString& name) { return find<T>(tab.get(), name); }

    ui::EntryListView* list() { return control<ui::EntryListView>("habbosList1"); }
    QLineEdit* box(int n) { return control<QLineEdit>(QString("habbosText%1").arg(n)); }
    QComboBox* rank() { return control<QComboBox>("habbosCombo1"); }

    QStringList entries()
    {
        QStringList texts;
        for (int i = 0; i < list()->count(); ++i)
            texts << list()->textAt(i);
        return texts;
    }

    void doubleClick(int row)
    {
        ASSERT_LT(row, list()->count());
        doubleClickRow(list(), row);
    }

    void singleClick(int row)
    {
        list()->scrollTo(list()->entries()->index(row));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->rowRect(row).center());
    }

    void click(const char* button) { ::click(control<QPushButton>(button)); }

    FixtureTree tree;
    std::unique_ptr<UsersTab> tab;
    int activations = 0;
};

TEST_F(UsersTabTest, ListsEveryNameSortedWithLetterCaseAside)
{
    writeUser(tree, "zed", "Zed");
    writeUser(tree, "bob", "bob");
    writeUser(tree, "alice", "Alice");
    writeUser(tree, "alice2", "alice2");
    writeUser(tree, "carl", "CARL");
    tree.write("habbos/noname/pass.txt", "x");   // not a user: no name.txt
    tree.write("habbos/emptyname/name.txt", ""); // an empty name.txt lists nothing
    tree.write("habbos/stray.txt", "a file, not a user folder");

    open();
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(entries(), (QStringList{"Alice", "alice2", "bob", "CARL", "Zed"}));
    EXPECT_EQ(control<QLabel>("habbosLabel9")->text(), "Users");
    EXPECT_EQ(control<QLabel>("habbosLabel2")->text(), "habbosLabel2");
    EXPECT_EQ(control<QPushButton>("habbosCommand1")->text(), "Save");
    EXPECT_EQ(control<QPushButton>("habbosCommand2")->text(), "Restore");
    EXPECT_EQ(rank()->currentText(), "Ranks");
    EXPECT_TRUE(control<QLabel>("habbosImage1")->isVisible());
    EXPECT_FALSE(control<QLabel>("habbosImage2")->isVisible());
    for (int n = 1; n <= 7; ++n)
        EXPECT_FALSE(box(n)->isEnabled()) << n;
}

TEST_F(UsersTabTest, WithoutUsersFolderTheListIsEmptyAndNothingIsShown)
{
    ui::DialogRecorder recorder;
    open();
    EXPECT_EQ(list()->count(), 0);
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(UsersTabTest, EntryAliceLoadsFolderAliceWithEveryValueUnchanged)
{
    writeUser(tree, "alice", "Alice", "not-a-choice");
    tree.write("habbos/alice/mission.txt", "two\r\nlines\r\n");
    tree.write("habbos/alice/pass.txt", " spaced ");
    open();
    doubleClick(0);

    EXPECT_EQ(box(1)->text(), "Alice");
    EXPECT_EQ(box(2)->text(), " spaced ");
    EXPECT_EQ(box(2)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(box(3)->text(), "two\r\nlines\r\n");
    EXPECT_EQ(box(4)->text(), "console alice");
    EXPECT_EQ(box(5)->text(), "ADM");
    EXPECT_EQ(box(6)->text(), "100");
    EXPECT_EQ(box(7)->text(), "5");
    EXPECT_EQ(rank()->currentText(), "not-a-choice");
    QStringList choices;
    for (int i = 0; i < rank()->count(); ++i)
        choices << rank()->itemText(i);
    EXPECT_EQ(choices, users::editorRankChoices());
    EXPECT_EQ(choices, (QStringList{"derod", "habbox", "silver", "gold", "moderator", "admin"}));

    EXPECT_FALSE(box(1)->isEnabled());
    for (int n = 2; n <= 7; ++n)
        EXPECT_TRUE(box(n)->isEnabled()) << n;
    EXPECT_TRUE(rank()->isEnabled());
    EXPECT_TRUE(tab->loadedUser().endsWith("habbos\\alice"));
    EXPECT_FALSE(control<QLabel>("habbosImage2")->isVisible());

    // What was loaded is saved back byte for byte.
    const auto before = tree.snapshot();
    click("habbosCommand1");
    EXPECT_EQ(tree.snapshot(), before);
}

TEST_F(UsersTabTest, TheArrowKeysGoOnFromTheRankShown)
{
    writeUser(tree, "alice", "Alice", "silver");
    writeUser(tree, "bob", "Bob", "Chief");
    open();
    doubleClick(0);
    QTest::keyClick(rank()->lineEdit(), Qt::Key_Down);
    EXPECT_EQ(rank()->currentText(), "gold");
    // A rank that is none of the choices: the first arrow key gives the first.
    doubleClick(1);
    EXPECT_EQ(rank()->currentText(), "Chief");
    QTest::keyClick(rank()->lineEdit(), Qt::Key_Down);
    EXPECT_EQ(rank()->currentText(), "derod");
}

TEST_F(UsersTabTest, ATypedRankIsSavedAsTyped)
{
    writeUser(tree, "alice", "Alice");
    open();
    doubleClick(0);
    // "mod" and "Gol" begin like choices, "GOLD" is one in other letters;
    // they are saved as typed, not completed or matched into "moderator" and
    // "gold" (as the focus leaves for Save). Typing needs the focus.
    QApplication::setActiveWindow(tab.get());
    for (const char* typed : {"mod", "Gol", "GOLD", "admin2"}) {
        rank()->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), rank());
        rank()->lineEdit()->selectAll();
        QTest::keyClick(rank()->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(rank()->lineEdit(), typed);
        EXPECT_EQ(rank()->currentText(), typed);
        click("habbosCommand1");
        EXPECT_EQ(tree.read("habbos/alice/rank.txt"), typed);
    }
}

TEST_F(UsersTabTest, EqualNamesGiveTwoEntriesThatLoadTheSameFolder)
{
    writeUser(tree, "alice", "Alice");
    writeUser(tree, "zz-copy", "Alice");
    open();
    ASSERT_EQ(entries(), (QStringList{"Alice", "Alice"}));
    for (int row : {0, 1}) {
        doubleClick(row);
        EXPECT_EQ(box(2)->text(), "pw-alice") << row;
    }
}

TEST_F(UsersTabTest, NameThatEndsWithALineEndNamesNoUser)
{
    writeUser(tree, "bob", "bob\r\n");
    ui::DialogRecorder recorder;
    open();
    ASSERT_EQ(entries(), (QStringList{"bob\r\n"}));
    doubleClick(0);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, "This user does not exist.");
    EXPECT_EQ(recorder.boxes[0].title, "Server");
    EXPECT_EQ(recorder.boxes[0].icon, ui::Icon::Critical);
    EXPECT_EQ(box(2)->text(), "");
    EXPECT_TRUE(tab->loadedUser().isEmpty());
}

TEST_F(UsersTabTest, NameThatIsNoPlainFolderNameReadsNothing)
{
    // Each of these would name a folder outside the user's own: the
    // database root, the users folder itself, or a folder beside it.
    const QByteArray names[] = {"..", ".", "../alice", "..\\alice", "x/..", ""};
    for (const QByteArray& name : names) {
        SCOPED_TRACE(name.toStdString());
        FixtureTree fresh;
        fresh.write("configuration/locale.ini", kLocale);
        fresh.write("alice/pass.txt", "outside");
        fresh.write("habbos/pass.txt", "users folder");
        fresh.write("pass.txt", "root");
        fresh.write("habbos/evil/name.txt", name.isEmpty() ? QByteArray("placeholder") : name);
        UsersTab panel(contextOf(fresh));
        panel.show();
        panel.load();
        auto* users = find<ui::EntryListView>(panel, "habbosList1");
        ASSERT_EQ(users->count(), 1);
        if (name.isEmpty())
            users->fill({}); // no entry selected: an empty name
        else
            users->setCurrentRow(0);
        ui::DialogRecorder recorder;
        find<QPushButton>(panel, "habbosCommand2")->click(); // Restore loads the selection
        EXPECT_EQ(recorder.texts(), (std::vector<QString>{"This user does not exist."}));
        EXPECT_EQ(find<QLineEdit>(panel, "habbosText2")->text(), "");
        EXPECT_TRUE(panel.loadedUser().isEmpty());
    }
}

TEST_F(UsersTabTest, RestoreWithNoEntrySelectedNamesNoUser)
{
    writeUser(tree, "alice", "Alice");
    open();
    // The list has a current entry (as after Tab moves the focus into it, or
    // a Ctrl+click takes the selection away) but none is selected.
    const QModelIndex first = list()->entries()->index(0);
    list()->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    ASSERT_TRUE(list()->selectionModel()->selectedIndexes().isEmpty());
    ui::DialogRecorder recorder;
    click("habbosCommand2");
    EXPECT_EQ(recorder.texts(), (std::vector<QString>{"This user does not exist."}));
    EXPECT_EQ(box(1)->text(), "");
    EXPECT_TRUE(tab->loadedUser().isEmpty());

    list()->selectionModel()->select(first, QItemSelectionModel::Select);
    click("habbosCommand2");
    EXPECT_EQ(box(1)->text(), "Alice");
}

TEST_F(UsersTabTest, SaveWritesTheUserShownNotTheOneSelectedSince)
{
    writeUser(tree, "alice", "Alice");
    writeUser(tree, "bob", "Bob");
    open();
    doubleClick(0); // Alice
    singleClick(1); // Bob, selected but not loaded
    EXPECT_EQ(box(1)->text(), "Alice");

    box(2)->setText("new-pass");
    box(3)->clear();
    box(6)->setText("lots");
    rank()->setEditText("admin");
    const QByteArray bobBefore = tree.read("habbos/bob/pass.txt");
    click("habbosCommand1");

    EXPECT_EQ(tree.read("habbos/alice/pass.txt"), "new-pass");
    EXPECT_EQ(tree.read("habbos/alice/mission.txt"), "");
    EXPECT_EQ(tree.read("habbos/alice/credits.txt"), "lots");
    EXPECT_EQ(tree.read("habbos/alice/rank.txt"), "admin");
    EXPECT_EQ(tree.read("habbos/alice/name.txt"), "Alice");
    EXPECT_EQ(tree.read("habbos/bob/pass.txt"), bobBefore);
    EXPECT_TRUE(control<QPushButton>("habbosCommand1")->isEnabled());
    EXPECT_TRUE(control<QPushButton>("habbosCommand2")->isEnabled());

    // Restore loads the entry selected now.
    click("habbosCommand2");
    EXPECT_EQ(box(1)->text(), "Bob");
    EXPECT_EQ(box(2)->text(), "pw-bob");
}

TEST_F(UsersTabTest, AfterReloadingTheBoxesAreEmptyButEnabledAndSaveWritesNothing)
{
    writeUser(tree, "alice", "Alice");
    open();
    doubleClick(0);
    tab->load();
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(box(n)->text(), "") << n;
    EXPECT_TRUE(box(2)->isEnabled());
    EXPECT_FALSE(box(1)->isEnabled());
    EXPECT_EQ(rank()->currentText(), "Ranks");
    EXPECT_EQ(rank()->count(), 6);
    EXPECT_TRUE(tab->loadedUser().isEmpty());

    const auto before = tree.snapshot();
    ui::DialogRecorder recorder;
    click("habbosCommand1");
    EXPECT_EQ(tree.snapshot(), before);
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(UsersTabTest, MissingAndEmptyRecordsLoadEmpty)
{
    tree.write("habbos/alice/name.txt", "Alice");
    tree.write("habbos/alice/pass.txt", "");
    tree.write("habbos/alice/credits.txt", "7");
    open();
    doubleClick(0);
    EXPECT_EQ(box(2)->text(), "");
    EXPECT_EQ(box(3)->text(), "");
    EXPECT_EQ(box(6)->text(), "7");
    EXPECT_EQ(rank()->currentText(), "");
    EXPECT_TRUE(box(3)->isEnabled());
}

TEST_F(UsersTabTest, SaveThatCannotWriteSomeFilesWritesTheOthersAndSaysWhich)
{
    writeUser(tree, "alice", "Alice");
    open();
    doubleClick(0);
    tree.makeReadOnly("habbos/alice/badges.txt");
    QFile::remove(tree.hostPath("habbos/alice/tickets.txt"));

    for (int n = 2; n <= 7; ++n)
        box(n)->setText(QString("v%1").arg(n));
    rank()->setEditText("silver");
    ui::DialogRecorder recorder;
    click("habbosCommand1");

    EXPECT_EQ(tree.read("habbos/alice/pass.txt"), "v2");
    EXPECT_EQ(tree.read("habbos/alice/mission.txt"), "v3");
    EXPECT_EQ(tree.read("habbos/alice/consolemission.txt"), "v4");
    EXPECT_EQ(tree.read("habbos/alice/badges.txt"), "ADM");
    EXPECT_EQ(tree.read("habbos/alice/credits.txt"), "v6");
    EXPECT_FALSE(tree.exists("habbos/alice/tickets.txt"));
    EXPECT_EQ(tree.read("habbos/alice/rank.txt"), "silver");

    ASSERT_EQ(recorder.boxes.size(), 1u);
    const auto& box = recorder.boxes[0];
    EXPECT_EQ(box.title, "Server");
    EXPECT_EQ(box.icon, ui::Icon::Critical);
    EXPECT_TRUE(box.text.contains("habbos\\alice\\badges.txt")) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains("habbos\\alice\\tickets.txt")) << box.text.toStdString();
    EXPECT_FALSE(box.text.contains("pass.txt")) << box.text.toStdString();
    EXPECT_TRUE(control<QPushButton>("habbosCommand1")->isEnabled());
}

TEST_F(UsersTabTest, FolderNamedInCapitalsIsFoundByTheLoweredName)
{
    writeUser(tree, "Carol", "Carol");
    open();
    doubleClick(0);
    EXPECT_EQ(box(2)->text(), "pw-Carol");
    box(2)->setText("changed");
    click("habbosCommand1");
    EXPECT_EQ(tree.read("habbos/Carol/pass.txt"), "changed");
}

TEST(UsersTabInWindow, SideLabelListsTheUsersAndReloadDropsTheLoadedOne)
{
    FixtureTree tree;
    tree.write("configuration/settings.ini", "[server]\r\nupdate=3.2\r\n");
    tree.write("configuration/locale.ini", kLocale);
    writeUser(tree, "alice", "Alice");
    ui::DialogRecorder recorder; // other panels may report what they miss
    MainWindow window(tree.programFolder());
    ASSERT_TRUE(window.load());
    window.show();

    auto* panel = find<UsersTab>(window, "Pictab_habbos");
    QTest::mouseClick(find<QWidget>(window, "Label4"), Qt::LeftButton);
    ASSERT_TRUE(panel->isVisible());
    ASSERT_EQ(find<ui::EntryListView>(panel, "habbosList1")->count(), 1);
    find<ui::EntryListView>(panel, "habbosList1")->setCurrentRow(0);
    QTest::mouseClick(find<QPushButton>(panel, "habbosCommand2"), Qt::LeftButton); // Restore loads
    EXPECT_EQ(find<QLineEdit>(panel, "habbosText2")->text(), "pw-alice");

    QTest::mouseClick(find<QWidget>(window, "Label4"), Qt::LeftButton);
    EXPECT_EQ(find<QLineEdit>(panel, "habbosText2")->text(), "");
    EXPECT_TRUE(panel->loadedUser().isEmpty());
}

// The list as the panel filled it before it was a view over a model of its
// own: the folders in the order the file system gives them, each name.txt
// that reads as a text one entry, sorted once as a sorted list box sorts
// (letter case aside, equal entries in the order given).
QStringList previousEntries(const FixtureTree& tree)
{
    QStringList names;
    const QString habbos = tree.databasePath() + "habbos\\";
    if (auto folders = store::subFolderNames(habbos))
        for (const QString& folder : *folders)
            if (auto name = store::readAll(habbos + folder + "\\name.txt"))
                names.append(*name);
    std::stable_sort(names.begin(), names.end(), ui::listBoxLess);
    return names;
}

TEST_F(UsersTabTest, ListsTheSameEntriesInTheSameOrderAsBefore)
{
    // Letter case, accents of the code page, equal names and names that
    // differ in case only; enough users that several threads read them.
    const QByteArray named[] = {"\xC9mile",
                                "\xE9mile",
                                "Emile",
                                "emile",
                                "Zo\xEB",
                                "zoe",
                                "ALICE",
                                "alice",
                                "Alice",
                                "bob",
                                "bob",
                                "Bob",
                                "\xC4rger",
                                "arger",
                                "stra\xDF"
                                "e",
                                "STRASSE",
                                "\x8Cuvre",
                                "\x9Cuvre",
                                "\x8Arlota",
                                "\x9Arlota",
                                "\x9Fves",
                                "\xFFves",
                                "10",
                                "9",
                                " spaced "};
    int folder = 0;
    for (const QByteArray& name : named)
        tree.write(QString("habbos/u%1/name.txt").arg(folder++), name);
    QRandomGenerator random(15);
    const QByteArray letters = "aAbBeE\xE9\xC9\xE4\xC4zZ\x9C\x8C_ 1";
    for (int i = 0; i < 1500; ++i) {
        QByteArray name;
        for (int c = 0, n = random.bounded(1, 6); c < n; ++c)
            name += letters.at(random.bounded(letters.size()));
        tree.write(QString("habbos/u%1/name.txt").arg(folder++), name);
    }
    tree.write("habbos/upper/NAME.TXT", "Upper"); // found with letter case aside
    tree.write("habbos/empty/name.txt", "");      // lists nothing
    tree.write("habbos/none/pass.txt", "x");      // no name.txt: no user
    tree.makeFolder("habbos/folder/name.txt");    // a folder, not a name

    open();
    const QStringList previous = previousEntries(tree);
    ASSERT_EQ(previous.size(), qsizetype(std::size(named)) + 1500 + 1);
    EXPECT_EQ(entries(), previous);
}

TEST_F(UsersTabTest, TheSearchShowsTheUsersHoldingItsTextAndEnterLoadsTheFirst)
{
    writeUser(tree, "alice", "Alice");
    writeUser(tree, "malik", "Malik");
    writeUser(tree, "bob", "Bob");
    open();
    auto* search = control<ui::SearchBox>("habbosSearch");
    QTest::keyClicks(search, "LI");
    EXPECT_EQ(entries(), (QStringList{"Alice", "Malik"}));
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(box(1)->text(), "Alice");
    EXPECT_EQ(box(2)->text(), "pw-alice");

    // A reload lists every user afresh, the search still applying; emptied,
    // the search shows them all.
    tab->load();
    EXPECT_EQ(entries(), (QStringList{"Alice", "Malik"}));
    search->clear();
    EXPECT_EQ(entries(), (QStringList{"Alice", "Bob", "Malik"}));

    // Enter on an entry of the list loads it, as a double click does.
    list()->setFocus();
    list()->setCurrentRow(1);
    QTest::keyClick(list(), Qt::Key_Enter);
    EXPECT_EQ(box(1)->text(), "Bob");
}

TEST_F(UsersTabTest, EveryControlStandsWhereDeclaredAndTheSearchBoxHidesNone)
{
    open();
    const QRect search = control<QWidget>("habbosSearch")->geometry();
    for (const ui::Declared& row : UsersTab::declaration()) {
        SCOPED_TRACE(row.name);
        QWidget* widget = control<QWidget>(row.name);
        ASSERT_NE(widget, nullptr);
        const QRect declared = ui::twipsRect(row.at.left, row.at.top, row.at.width, row.at.height);
        // The heading over the list sizes itself to its caption.
        if (QString(row.name) == "habbosLabel9")
            EXPECT_EQ(widget->pos(), declared.topLeft());
        else
            EXPECT_EQ(widget->geometry(), declared);
        if (QString(row.name) != "habbosSearch") {
            EXPECT_FALSE(widget->geometry().intersects(search));
        }
    }
}

// A program folder with count users, each a folder with its name.txt
// (user000000, User000001, ... in folders of another order), written as fast
// as the disk takes them: in memory where the system has a folder kept
// there (creating and removing 200,000 entries on a disk takes minutes).
class ManyUsers {
public:
    explicit ManyUsers(int count)
        : folder_(QDir("/dev/shm").exists() && QFileInfo("/dev/shm").isWritable()
                      ? QStringLiteral("/dev/shm/userstab-XXXXXX")
                      : QDir::tempPath() + QStringLiteral("/userstab-XXXXXX"))
    {
        namespace fs = std::filesystem;
        const fs::path database = fs::path(folder_.path().toStdString()) / "database";
        fs::create_directories(database / "configuration");
        writeFile(database / "configuration" / "locale.ini", kLocale.toStdString());
        const fs::path habbos = database / "habbos";
        fs::create_directory(habbos);
        char folder[16];
        char name[16];
        for (int i = 0; i < count; ++i) {
            std::snprintf(folder, sizeof folder, "f%06d", int((i * 7919LL) % count));
            std::snprintf(name, sizeof name, "%s%06d", i % 2 ? "User" : "user", i);
            fs::create_directory(habbos / folder);
            writeFile(habbos / folder / "name.txt", name);
        }
    }

    TabContext context() const
    {
        const QString program = folder_.path();
        return {program, store::databasePath(program), store::settingsPath(program), [] {}};
    }

private:
    static void writeFile(const std::filesystem::path& path, const std::string& bytes)
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr) << path;
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }

    QTemporaryDir folder_;
};

TEST(UsersTabAtScale, AHundredThousandUsersLoadWhileOtherActionsWait)
{
    constexpr int kUsers = 100000;
    const ManyUsers tree(kUsers);
    UsersTab tab(tree.context());
    tab.show();

    // The timer and the queued call fall due while the load runs; they wait
    // until it has ended, then come.
    const EventsMeanwhile events(&tab);
    tab.load();
    events.expectHeldUntilNowThenCome();
    auto* users = find<ui::EntryListView>(tab, "habbosList1");
    ASSERT_EQ(users->count(), kUsers);
    EXPECT_EQ(users->textAt(0), "user000000");
    EXPECT_EQ(users->textAt(1), "User000001");
    EXPECT_EQ(users->textAt(kUsers - 1), "User099999");
}

} // namespace

// Ctrl+Alt+Z after a save: the record comes back, and the panel shows it (a
// save right after writes what is shown, not the undone value again).
TEST_F(UsersTabTest, AnUndoOfItsSaveShowsTheRestoredRecord)
{
    QTemporaryDir historyDir;
    qputenv("HOTEL_HISTORY_DIR", historyDir.path().toUtf8());
    writeUser(tree, "alice", "alice");
    store::history::open(tree.programFolder(), "Editor", store::history::Limits{});
    ui::DialogRecorder dialogs;
    open();
    QApplication::setActiveWindow(tab.get());
    doubleClick(0);
    box(3)->setText("a new mission");
    click("habbosCommand1");
    ASSERT_EQ(tree.read("habbos/alice/mission.txt"), "a new mission");

    dialogs.answers = {ui::Answer::Yes};
    QTest::keyClick(box(3), Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(tree.read("habbos/alice/mission.txt"), "mission of alice");
    EXPECT_EQ(box(3)->text(), "mission of alice");
    EXPECT_TRUE(tab->loadedUser().endsWith("habbos\\alice"));
    click("habbosCommand1");
    EXPECT_EQ(tree.read("habbos/alice/mission.txt"), "mission of alice");

    store::history::close();
    qunsetenv("HOTEL_HISTORY_DIR");
}
