// The history of saves from the windows: the last save of the window in
// view undone after a question, a file changed since named and put back
// only when the operator says so, and the list of every save.
#include "store/files.h"
#include "store/history.h"
#include "store/profile.h"
#include "support/tree.h"
#include "ui/dialogs.h"
#include "ui/savehistory.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

namespace history = store::history;

class SaveHistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("HOTEL_HISTORY_DIR", historyDir.path().toUtf8());
        tree.write("configuration/settings.ini", "[server]\r\nport=1\r\n");
        tree.write("habbos/alice/credits.txt", "100");
        history::open(tree.programFolder(), "Editor", history::Limits{});
        {
            const history::Save save("Main settings");
            store::writeIni("server", "port", "2", tree.settingsPath());
        }
        {
            const history::Save save("Users");
            store::writeExisting(tree.databasePath() + "habbos\\alice\\credits.txt", "250");
        }
    }
    void TearDown() override
    {
        history::close();
        qunsetenv("HOTEL_HISTORY_DIR");
    }

    const ui::SaveOrigin mainTab{"Editor", [] { return QString("Main settings"); }};
    QTemporaryDir historyDir;
    FixtureTree tree;
};

TEST_F(SaveHistoryTest, UndoesTheLastSaveOfTheWindowInViewAfterAsking)
{
    ui::DialogRecorder dialogs;
    dialogs.answers = {ui::Answer::No};
    ui::undoLastSave(nullptr, tree.programFolder(), mainTab);
    EXPECT_EQ(tree.read("configuration/settings.ini"), "[server]\r\nport=2\r\n");

    dialogs.answers = {ui::Answer::Yes};
    ui::undoLastSave(nullptr, tree.programFolder(), mainTab);
    EXPECT_EQ(tree.read("configuration/settings.ini"), "[server]\r\nport=1\r\n");
    EXPECT_EQ(tree.read("habbos/alice/credits.txt"), "250"); // another window's save stays
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_TRUE(dialogs.boxes[1].text.contains("Main settings"));
}

// Each press goes one save further back: a save already undone is not
// undone again, and an undo that was itself undone no longer counts.
TEST_F(SaveHistoryTest, EachUndoOfTheWindowGoesOneSaveFurtherBack)
{
    {
        const history::Save save("Main settings");
        store::writeIni("server", "port", "3", tree.settingsPath());
    }
    ui::DialogRecorder dialogs; // answers Yes
    ui::undoLastSave(nullptr, tree.programFolder(), mainTab);
    EXPECT_EQ(tree.read("configuration/settings.ini"), "[server]\r\nport=2\r\n");
    ui::undoLastSave(nullptr, tree.programFolder(), mainTab);
    EXPECT_EQ(tree.read("configuration/settings.ini"), "[server]\r\nport=1\r\n");
    // Nothing asked about files changed since: each undo found its save's bytes.
    EXPECT_EQ(dialogs.boxes.size(), 2u);

    // The newest undo undone from the list: its save counts as undone no
    // more, and is the one the next press undoes.
    std::vector<history::Entry> all = history::entries(tree.programFolder());
    ASSERT_TRUE(history::undo(tree.programFolder(), all[0], false));
    EXPECT_EQ(tree.read("configuration/settings.ini"), "[server]\r\nport=2\r\n");
    ui::undoLastSave(nullptr, tree.programFolder(), mainTab);
    EXPECT_EQ(tree.read("configuration/settings.ini"), "[server]\r\nport=1\r\n");
}

TEST_F(SaveHistoryTest, AFileChangedSinceIsNamedAndPutBackOnlyWhenTheOperatorSaysSo)
{
    tree.write("configuration/settings.ini", "[server]\r\nport=3\r\n"); // the server, since
    ui::DialogRecorder dialogs;
    dialogs.answers = {ui::Answer::Yes, ui::Answer::No};
    ui::undoLastSave(nullptr, tree.programFolder(), mainTab);
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_TRUE(dialogs.boxes[1].text.contains("database/configuration/settings.ini"));
    EXPECT_EQ(tree.read("configuration/settings.ini"), "[server]\r\nport=3\r\n");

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
    dialog.undoChosen();
    EXPECT_EQ(tree.read("habbos/alice/credits.txt"), "100");
    EXPECT_EQ(list->topLevelItemCount(), 3); // the undo is a save of its own
    // Named by what it undid and that save's time, not by the entry's id.
    const QString undone =
        history::entries(tree.programFolder())[1].time.toLocalTime().toString("HH:mm:ss");
    EXPECT_EQ(list->topLevelItem(0)->text(2), "Undo of Users, " + undone);

    // An undo of that undo names it so in its turn, and its question too.
    dialog.undoChosen();
    EXPECT_EQ(tree.read("habbos/alice/credits.txt"), "250");
    ASSERT_GE(dialogs.boxes.size(), 2u);
    EXPECT_TRUE(dialogs.boxes[1].text.contains("\"Undo of Users, " + undone + "\""))
        << dialogs.boxes[1].text.toStdString();
    EXPECT_TRUE(list->topLevelItem(0)->text(2).startsWith("Undo of Undo of Users, " + undone));
}

// Beside the list, the chosen save's line diff: from the bytes before it
// to what the file holds now.
TEST_F(SaveHistoryTest, TheChosenSaveShowsItsLineDiff)
{
    ui::SaveHistoryDialog dialog(tree.programFolder());
    auto* list = dialog.findChild<QTreeWidget*>("saveHistoryList");
    auto* diff = dialog.findChild<QPlainTextEdit*>("saveHistoryDiff");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(diff, nullptr);
    EXPECT_EQ(diff->toPlainText(), "--- database/habbos/alice/credits.txt\n"
                                   "+++ database/habbos/alice/credits.txt\n"
                                   "@@ -1 +1 @@\n"
                                   "-100\n"
                                   "\\ No line end\n"
                                   "+250\n"
                                   "\\ No line end\n");
    list->setCurrentItem(list->topLevelItem(1));
    EXPECT_EQ(diff->toPlainText(), "--- database/configuration/settings.ini\n"
                                   "+++ database/configuration/settings.ini\n"
                                   "@@ -1,2 +1,2 @@\n"
                                   " [server]\n"
                                   "-port=1\n"
                                   "+port=2\n");
}

// An undo from a window reloads what it shows (origin.reload), once it put
// files back: not when the operator said no, nor when nothing was undone.
TEST_F(SaveHistoryTest, AnUndoThatPutFilesBackReloadsTheWindow)
{
    int reloads = 0;
    const ui::SaveOrigin origin{"Editor", [] { return QString("Main settings"); },
                                [&] { ++reloads; }};
    ui::DialogRecorder dialogs;
    dialogs.answers = {ui::Answer::No};
    ui::undoLastSave(nullptr, tree.programFolder(), origin);
    EXPECT_EQ(reloads, 0);
    tree.write("configuration/settings.ini", "[server]\r\nport=3\r\n"); // the server, since
    dialogs.answers = {ui::Answer::Yes, ui::Answer::No};
    ui::undoLastSave(nullptr, tree.programFolder(), origin);
    EXPECT_EQ(reloads, 0);
    dialogs.answers = {ui::Answer::Yes, ui::Answer::Yes};
    ui::undoLastSave(nullptr, tree.programFolder(), origin);
    EXPECT_EQ(reloads, 1);
    ui::undoLastSave(nullptr, tree.programFolder(), {"Lorimen", {}, [&] { ++reloads; }});
    EXPECT_EQ(reloads, 1);

    ui::SaveHistoryDialog dialog(tree.programFolder(), nullptr, [&] { ++reloads; });
    dialogs.answers = {ui::Answer::Yes};
    dialog.undoChosen();
    EXPECT_EQ(reloads, 2);
}

// Every text the window and its questions show: a password file is named
// and said to be a password changed, and no byte of any of its passwords
// (before the save, saved, or written since) is anywhere.
TEST_F(SaveHistoryTest, APasswordChangeShowsNoneOfItsText)
{
    tree.write("habbos/alice/pass.txt", "pw-before");
    tree.write("privaterooms/1/pass.txt", "room-before");
    {
        const history::Save save("Users");
        store::writeExisting(tree.databasePath() + "habbos\\alice\\pass.txt", "pw-saved");
        store::writeExisting(tree.databasePath() + "privaterooms\\1\\pass.txt", "room-saved");
        store::writeExisting(tree.databasePath() + "habbos\\alice\\credits.txt", "300");
    }
    tree.write("habbos/alice/pass.txt", "pw-since"); // the server, since
    const QStringList passwords{"pw-before", "pw-saved", "pw-since", "room-before", "room-saved"};

    ui::SaveHistoryDialog dialog(tree.programFolder());
    QStringList shown{dialog.windowTitle()};
    for (const QWidget* widget : dialog.findChildren<QWidget*>())
        shown << widget->toolTip() << widget->property("text").toString()
              << widget->property("plainText").toString();
    auto* list = dialog.findChild<QTreeWidget*>("saveHistoryList");
    ASSERT_NE(list, nullptr);
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        for (int column = 0; column < list->columnCount(); ++column)
            shown << list->topLevelItem(row)->text(column)
                  << list->topLevelItem(row)->toolTip(column);
    // Its undo's questions: the save, then the file changed since.
    ui::DialogRecorder dialogs;
    dialogs.answers = {ui::Answer::Yes, ui::Answer::No};
    dialog.undoChosen();
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    for (const ui::DialogRecorder::Box& box : dialogs.boxes)
        shown << box.text << box.title;
    EXPECT_EQ(tree.read("habbos/alice/pass.txt"), "pw-since");

    const QString all = shown.join('\n');
    for (const QString& password : passwords)
        EXPECT_FALSE(all.contains(password)) << all.toStdString();
    EXPECT_TRUE(
        list->topLevelItem(0)->text(3).contains("database/habbos/alice/pass.txt (password changed"))
        << all.toStdString();
    EXPECT_TRUE(list->topLevelItem(0)->text(3).contains(
        "database/privaterooms/1/pass.txt (password changed"))
        << all.toStdString();
    EXPECT_TRUE(list->topLevelItem(0)->text(3).contains("database/habbos/alice/credits.txt"));
    EXPECT_TRUE(dialogs.boxes[0].text.contains("password changed")) << all.toStdString();
    // The diff beside the list names the password files, and shows the rest.
    const QString diff = dialog.findChild<QPlainTextEdit*>("saveHistoryDiff")->toPlainText();
    EXPECT_TRUE(diff.contains("changed database/habbos/alice/pass.txt\n  (password changed"))
        << diff.toStdString();
    EXPECT_TRUE(diff.contains("+300")) << diff.toStdString();
}

TEST_F(SaveHistoryTest, SaysSoWhenThereIsNothingToUndo)
{
    ui::DialogRecorder dialogs;
    ui::undoLastSave(nullptr, tree.programFolder(), {"Lorimen", {}});
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "There is no save of Lorimen to undo.");
}

} // namespace
