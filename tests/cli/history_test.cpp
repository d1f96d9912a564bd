// hoteldb history, show and undo: every write is a save in the history;
// undo puts its files back byte for byte, refuses a file changed since
// (naming it) unless --force, and is itself undoable; show prints the
// save's line diff.
#include "cli_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class History : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("HOTEL_HISTORY_DIR", historyDir.path().toUtf8());
        writeHotel(tree);
    }
    void TearDown() override { qunsetenv("HOTEL_HISTORY_DIR"); }

    Ran run(const QStringList& arguments) { return runHoteldb(tree, arguments); }

    QTemporaryDir historyDir;
    FixtureTree tree;
};

TEST_F(History, UndoPutsBackEveryByteAndCanItselfBeUndone)
{
    const auto original = tree.snapshot();
    ASSERT_EQ(run({"users", "add", "alice", "credits", "+500"}).code, 0);
    ASSERT_EQ(run({"settings", "set", "port", "31000"}).code, 0);
    const auto saved = tree.snapshot();

    const Ran listed = run({"history", "--json"});
    ASSERT_EQ(listed.code, 0) << listed.err.toStdString();
    const QJsonArray entries = QJsonDocument::fromJson(listed.out.toUtf8()).array();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]["saved"].toString(), "hoteldb settings set"); // newest first
    const QString credits = entries[1]["id"].toString();

    ASSERT_EQ(run({"undo"}).code, 0);          // the last save: the port
    ASSERT_EQ(run({"undo", credits}).code, 0); // and the credits
    EXPECT_EQ(tree.snapshot(), original);

    // Each undo was a save: undoing both undos brings the edits back.
    const QJsonArray now = QJsonDocument::fromJson(run({"history", "--json"}).out.toUtf8()).array();
    ASSERT_EQ(now.size(), 4);
    ASSERT_EQ(run({"undo", now[0]["id"].toString()}).code, 0);
    ASSERT_EQ(run({"undo", now[1]["id"].toString()}).code, 0);
    EXPECT_EQ(tree.snapshot(), saved);
}

TEST_F(History, UndoRefusesAFileChangedSinceNamingItUnlessForced)
{
    ASSERT_EQ(run({"users", "add", "alice", "credits", "+500"}).code, 0);
    tree.write("habbos/alice/credits.txt", "7"); // the server, since
    const auto changed = tree.snapshot();
    const Ran refused = run({"undo"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains("database/habbos/alice/credits.txt"))
        << refused.err.toStdString();
    EXPECT_EQ(tree.snapshot(), changed);
    EXPECT_EQ(run({"undo", "--dry-run", "--force"}).code, 0);
    EXPECT_EQ(tree.snapshot(), changed);
    ASSERT_EQ(run({"undo", "--force"}).code, 0);
    EXPECT_NE(tree.read("habbos/alice/credits.txt"), "7");
}

TEST_F(History, ShowPrintsTheLineDiffOfASave)
{
    ASSERT_EQ(run({"settings", "set", "port", "31000"}).code, 0);
    const Ran shown = run({"show", "last"});
    ASSERT_EQ(shown.code, 0) << shown.err.toStdString();
    EXPECT_TRUE(shown.out.contains("+port=31000")) << shown.out.toStdString();
    EXPECT_TRUE(shown.out.contains("-port=")) << shown.out.toStdString();
    EXPECT_EQ(run({"show", "no-such-entry"}).code, 1);
}

} // namespace
