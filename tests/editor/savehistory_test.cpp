// The history of saves from the windows: the last save of the window in
// view undone after a question, a file changed since named and put back
// only when the operator says so, and the list of every save.
#include "store/files.h"
#include "store/history.h"
#include "store/profile.h"
#include "support/tree.h"
#include "ui/dialogs.h"
#include "ui/savehistory.h"

#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

namespace history = store::history;

// Each test starts from the same two finished saves, "Main settings" first and "Users" second, so
// the newest save belongs to a different window from the one mainTab stands for. An undo that
// simply took the newest save would restore the credits, and the first test would notice.
class SaveHistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before history::open, so that the history of the test goes to the temporary folder.
        qputenv("HOTEL_HISTORY_DIR", historyDir.path().toUtf8());
        tree.write("configuration/settings.ini", "[server]\r\nport=1\r\n");
        tree.write("habbos/alice/credits.txt", "100");
        history::open(tree.programFolder(), "Editor", history::Limits{});
        {
            // The Save object lives as long as its braces, and the writes made meanwhile belong to
            // it. The braces end this save before the next begins; without them both files would
            // fall under overlapping saves.
            const history::Save save("Main settings");
            store::WriteIni("server", "port", "2", tree.settingsPath());
        }
        {
            const history::Save save("Users");
            store::writeExisting(tree.databasePath() + "habbos\\alice\\credits.txt", "250");
        }
    }
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the history is closed while
        // its temporary folder still exists.
        history::close();
        qunsetenv("HOTEL_HISTORY_DIR");
    }

    // "Editor" is the name history::open was given, and the callable returns the title of the
    // first save. Both have to agree with SetUp for the undo to find that save.
    const ui::SaveOrigin mainTab{"Editor", [] { return QString("Main settings"); }};
    QTemporaryDir historyDir;
    FixtureTree tree;
};

TEST_F(SaveHistoryTest, UndoesTheLastSaveOfTheWindowInViewAfterAsking)
{
    ui::DialogRecorder dialogs;
    dialogs.answers = {ui::Answer::No};
    ui::undoLastSave(nullptr, tree.programFolder(), mainTab);
    // Answering No leaves the saved port=2 in place, and the save can still be undone by the next
    // call.
    EXPECT_EQ(tree.read("configuration/settings.ini"), "[server]\r\nport=2\r\n");

    dialogs.answers = {ui::Answer::Yes};
    ui::undoLastSave(nullptr, tree.programFolder(), mainTab);
    EXPECT_EQ(tree.read("configuration/settings.ini"), "[server]\r\nport=1\r\n");
    EXPECT_EQ(tree.read("habbos/alice/credits.txt"), "250"); // another window's save stays
    // The recorder keeps the boxes of both calls, one question each, so the second question is
    // boxes[1].
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_TRUE(dialogs.boxes[1].text.contains("Main settings"));
}

TEST_F(SaveHistoryTest, AFileChangedSinceIsNamedAndPutBackOnlyWhenTheOperatorSaysSo)
{
    // Written straight to the tree, outside any Save: the history knows port=1 before and port=2
    // after, while the disk holds port=3. That mismatch is what brings the second question.
    tree.write("configuration/settings.ini", "[server]\r\nport=3\r\n"); // the server, since
    ui::DialogRecorder dialogs;
    dialogs.answers = {ui::Answer::Yes, ui::Answer::No};
    ui::undoLastSave(nullptr, tree.programFolder(), mainTab);
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_TRUE(dialogs.boxes[1].text.contains("database/configuration/settings.ini"));
    EXPECT_EQ(tree.read("configuration/settings.ini"), "[server]\r\nport=3\r\n");

    // The refused undo used nothing up, so the same call asks both questions again. Yes to both
    // brings back port=1, the text from before the save, and port=3 is lost.
    dialogs.answers = {ui::Answer::Yes, ui::Answer::Yes};
    ui::undoLastSave(nullptr, tree.programFolder(), mainTab);
    EXPECT_EQ(tree.read("configuration/settings.ini"), "[server]\r\nport=1\r\n");
}

TEST_F(SaveHistoryTest, TheListShowsEverySaveNewestFirstAndUndoesTheChosenOne)
{
    ui::SaveHistoryDialog dialog(tree.programFolder());
    auto* list = dialog.findChild<QTreeWidget*>("saveHistoryList");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(2), "Users");
    EXPECT_EQ(list->topLevelItem(1)->text(2), "Main settings");

    ui::DialogRecorder dialogs; // answers Yes
    // No row is picked first, and the undo takes the newest save, "Users": credits go from 250
    // back to 100.
    dialog.undoChosen();
    EXPECT_EQ(tree.read("habbos/alice/credits.txt"), "100");
    EXPECT_EQ(list->topLevelItemCount(), 3); // the undo is a save of its own
    EXPECT_TRUE(list->topLevelItem(0)->text(2).startsWith("undo "));
}

TEST_F(SaveHistoryTest, SaysSoWhenThereIsNothingToUndo)
{
    ui::DialogRecorder dialogs;
    // Both saves of SetUp were made under "Editor", so this name has none. With an empty callable
    // for the window, the message falls back on the program's name.
    ui::undoLastSave(nullptr, tree.programFolder(), {"Lorimen", {}});
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "There is no save of Lorimen to undo.");
}

} // namespace
