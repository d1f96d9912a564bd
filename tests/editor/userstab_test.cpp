// The users panel against small trees: what the list shows, which folder an
// entry loads, and the bytes Save leaves in the record files.
#include "editor/frmSettings.h"
#include "editor/userstab.h"
#include "rules/users.h"
#include "support/find.h"
#include "support/tree.h"
#include "ui/clickable.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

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

    QListWidget* list() { return control<QListWidget>("habbosList1"); }
    QLineEdit* box(int n) { return control<QLineEdit>(QString("habbosText%1").arg(n)); }
    QComboBox* rank() { return control<QComboBox>("habbosCombo1"); }

    QStringList entries()
    {
        QStringList texts;
        for (int i = 0; i < list()->count(); ++i)
            texts << list()->item(i)->text();
        return texts;
    }

    void doubleClick(int row)
    {
        QListWidgetItem* item = list()->item(row);
        ASSERT_NE(item, nullptr);
        list()->scrollToItem(item);
        // A real double click: press and release, then the second press
        // arrives as the double click.
        const QPoint at = list()->visualItemRect(item).center();
        QTest::mousePress(list()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list()->viewport(), Qt::LeftButton, {}, at);
    }

    void singleClick(int row)
    {
        QListWidgetItem* item = list()->item(row);
        list()->scrollToItem(item);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualItemRect(item).center());
    }

    void click(const char* button)
    {
        QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton);
    }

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
        UsersTab panel(
            TabContext{fresh.programFolder(), fresh.databasePath(), fresh.settingsPath(), [] {}});
        panel.show();
        panel.load();
        auto* users = find<QListWidget>(panel, "habbosList1");
        ASSERT_EQ(users->count(), 1);
        if (name.isEmpty())
            users->clear(); // no entry selected: an empty name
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
    list()->setCurrentItem(list()->item(0), QItemSelectionModel::NoUpdate);
    ASSERT_TRUE(list()->selectedItems().isEmpty());
    ui::DialogRecorder recorder;
    click("habbosCommand2");
    EXPECT_EQ(recorder.texts(), (std::vector<QString>{"This user does not exist."}));
    EXPECT_EQ(box(1)->text(), "");
    EXPECT_TRUE(tab->loadedUser().isEmpty());

    list()->item(0)->setSelected(true);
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
    frmSettings window(tree.programFolder());
    ASSERT_TRUE(window.Form_Load());
    window.show();

    auto* panel = find<UsersTab>(window, "Pictab_habbos");
    QTest::mouseClick(find<QWidget>(window, "Label4"), Qt::LeftButton);
    ASSERT_TRUE(panel->isVisible());
    ASSERT_EQ(find<QListWidget>(panel, "habbosList1")->count(), 1);
    find<QListWidget>(panel, "habbosList1")->setCurrentRow(0);
    QTest::mouseClick(find<QPushButton>(panel, "habbosCommand2"), Qt::LeftButton); // Restore loads
    EXPECT_EQ(find<QLineEdit>(panel, "habbosText2")->text(), "pw-alice");

    QTest::mouseClick(find<QWidget>(window, "Label4"), Qt::LeftButton);
    EXPECT_EQ(find<QLineEdit>(panel, "habbosText2")->text(), "");
    EXPECT_TRUE(panel->loadedUser().isEmpty());
}

} // namespace
