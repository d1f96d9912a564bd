// The history of saves: one entry per save with the files' bytes from before
// it, an undo that puts them back (and is itself undoable), that refuses a
// file changed since, limits that drop the oldest entries first, and a
// history that cannot be written never stopping a save.
#include "store/files.h"
#include "store/history.h"
#include "store/profile.h"
#include "support/tree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

namespace history = store::history;

// Checks what the history records when the store saves, and what an undo makes of it. The write
// calls take no history argument: history::open sets up state shared by the process, later writes
// are recorded in it, and a Save object or a turn of the event loop decides which of them form one
// entry. The tests then read the entries back, newest first, and compare the tree with earlier
// snapshots. The environment variable must be set before open and stay set until close.
const QByteArray kSettings = "[server]\r\nport=30000\r\nlang=en\r\n";

// A tree whose history is kept in a folder of its own for the test.
class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("HOTEL_HISTORY_DIR", historyDir.path().toUtf8());
        tree.write("configuration/settings.ini", kSettings);
        tree.write("habbos/alice/credits.txt", "100");
        history::open(tree.programFolder(), "Editor", history::Limits{});
    }
    // Runs before the fixture's members are destroyed, so the history is closed while its folder
    // and the tree still exist. Clearing the variable keeps later tests from using a deleted
    // folder.
    void TearDown() override
    {
        history::close();
        qunsetenv("HOTEL_HISTORY_DIR");
    }

    QString settings() const { return tree.databasePath() + "configuration\\settings.ini"; }
    QString credits() const { return tree.databasePath() + "habbos\\alice\\credits.txt"; }
    std::vector<history::Entry> entries() const { return history::entries(tree.programFolder()); }

    QTemporaryDir historyDir;
    FixtureTree tree;
};

TEST_F(HistoryTest, OneSaveIsOneEntryWithTheBytesFromBeforeIt)
{
    {
        const history::Save save("Main settings");
        ASSERT_TRUE(store::writeIni("server", "port", "1", settings()));
        ASSERT_TRUE(store::writeIni("server", "lang", "nl", settings()));
        ASSERT_TRUE(store::writeExisting(credits(), "250"));
        ASSERT_TRUE(store::writeIni("job", "id", "1", tree.databasePath() + "jobs_new.ini"));
    }
    const std::vector<history::Entry> all = entries();
    ASSERT_EQ(all.size(), 1u);
    const history::Entry& entry = all.front();
    EXPECT_EQ(entry.program, "Editor");
    EXPECT_EQ(entry.what, "Main settings");
    ASSERT_EQ(entry.files.size(), 3u);
    EXPECT_EQ(entry.files[0].path, "database/configuration/settings.ini");
    EXPECT_EQ(history::before(tree.programFolder(), entry, entry.files[0]), kSettings);
    EXPECT_EQ(entry.files[0].oldSize, kSettings.size());
    EXPECT_EQ(entry.files[0].newSize, tree.read("configuration/settings.ini").size());
    EXPECT_EQ(history::before(tree.programFolder(), entry, entry.files[1]), "100");
    EXPECT_FALSE(entry.files[2].existed);
}

TEST_F(HistoryTest, UndoPutsEveryByteBackAndCanItselfBeUndone)
{
    const auto original = tree.snapshot();
    {
        const history::Save save("Users");
        ASSERT_TRUE(store::writeExisting(credits(), "250"));
        ASSERT_TRUE(store::writeIni("server", "port", "1", settings()));
        ASSERT_TRUE(store::createEmpty(tree.databasePath() + "room_categories_marker.txt"));
    }
    const auto saved = tree.snapshot();
    const history::Entry save = entries().front();

    const store::Written undone = history::undo(tree.programFolder(), save, false);
    ASSERT_TRUE(undone) << undone.reason.toStdString();
    EXPECT_EQ(tree.snapshot(), original);

    // The undo is a save of its own, newest first, and undoing it redoes the save.
    const history::Entry undo = entries().front();
    EXPECT_EQ(undo.what, "undo " + save.id);
    ASSERT_TRUE(history::undo(tree.programFolder(), undo, false));
    EXPECT_EQ(tree.snapshot(), saved);
}

TEST_F(HistoryTest, UndoRefusesAFileChangedSinceAndNamesIt)
{
    {
        const history::Save save("Users");
        ASSERT_TRUE(store::writeExisting(credits(), "250"));
        ASSERT_TRUE(store::writeIni("server", "port", "1", settings()));
    }
    const history::Entry save = entries().front();
    tree.write("habbos/alice/credits.txt", "999"); // the server, since
    const auto changed = tree.snapshot();

    const store::Written refused = history::undo(tree.programFolder(), save, false);
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.reason.contains("database/habbos/alice/credits.txt"));
    EXPECT_FALSE(refused.reason.contains("settings.ini"));
    EXPECT_EQ(tree.snapshot(), changed);

    ASSERT_TRUE(history::undo(tree.programFolder(), save, true));
    EXPECT_EQ(tree.read("habbos/alice/credits.txt"), "100");
    EXPECT_EQ(tree.read("configuration/settings.ini"), kSettings);
}

TEST_F(HistoryTest, ADeletedFileComesBack)
{
    // No Save object is open and no events are processed, yet the entry can be read at once.
    ASSERT_TRUE(store::deleteFile(credits()));
    const history::Entry save = entries().front();
    ASSERT_EQ(save.files.size(), 1u);
    EXPECT_TRUE(save.files[0].deleted);
    ASSERT_TRUE(history::undo(tree.programFolder(), save, false));
    EXPECT_EQ(tree.read("habbos/alice/credits.txt"), "100");
}

TEST_F(HistoryTest, WritesOfOneTurnOfTheEventLoopAreOneSave)
{
    ASSERT_TRUE(store::writeIni("server", "port", "1", settings()));
    ASSERT_TRUE(store::writeExisting(credits(), "250"));
    QCoreApplication::processEvents(); // the handler has ended
    ASSERT_TRUE(store::writeExisting(credits(), "300"));
    QCoreApplication::processEvents();
    const std::vector<history::Entry> all = entries();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].files.size(), 2u);
    EXPECT_EQ(all[1].what, "save");
    ASSERT_EQ(all[0].files.size(), 1u);
    EXPECT_EQ(history::before(tree.programFolder(), all[0], all[0].files[0]), "250");
}

TEST_F(HistoryTest, FilesOutsideTheTreeAreNotKept)
{
    QTemporaryDir elsewhere;
    QFile outside(elsewhere.path() + "/other.ini");
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    ASSERT_TRUE(store::writeIni("a", "b", "c", elsewhere.path() + "/other.ini"));
    EXPECT_TRUE(entries().empty());
}

TEST_F(HistoryTest, TheLimitsDropTheOldestEntriesFirst)
{
    // Opening again replaces the limits from SetUp. The six saves replace 3 + 5 × 1000 = 5003
    // bytes of old content, more than 3000, so some entries have to go.
    history::open(tree.programFolder(), "Editor", history::Limits{30, 3000});
    for (int i = 0; i < 6; ++i) {
        const history::Save save(QString("save %1").arg(i));
        ASSERT_TRUE(store::writeExisting(credits(), QString(1000, QChar('a' + i))));
    }
    std::vector<history::Entry> left = entries();
    ASSERT_FALSE(left.empty());
    EXPECT_LT(left.size(), 6u);
    EXPECT_EQ(left.front().what, "save 5"); // the newest stays
    // Comparing the names as text works because the numbers have one digit.
    for (std::size_t i = 1; i < left.size(); ++i)
        EXPECT_GT(left[i - 1].what, left[i].what); // only the oldest went

    // An entry older than the days kept goes when the history is next opened.
    const QString folder =
        historyDir.path() + '/' +
        QDir(historyDir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).first() + '/' +
        left.back().id + "/entry.json";
    // Despite its name, folder is the path of entry.json itself, which is why two steps up from it
    // lead to the index.
    QFile file(folder);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    // One day past the 30 that are kept.
    object["time"] = QDateTime::currentDateTimeUtc().addDays(-31).toString(Qt::ISODateWithMs);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(object).toJson());
    file.close();
    // The history's index says it too: that is what pruning reads.
    QFile index(QFileInfo(QFileInfo(folder).path()).path() + "/index");
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    QByteArray lines = index.readAll();
    index.close();
    const QByteArray at = left.back().id.toLatin1() + '\t';
    // An index line starts with the id, a tab, the time in milliseconds and another tab. If the id
    // were not found, indexOf would give -1 and start would be at.size() - 1, which the next check
    // catches.
    const qsizetype start = lines.indexOf(at) + at.size();
    ASSERT_GE(start, at.size());
    lines.replace(
        start, lines.indexOf('\t', start) - start,
        QByteArray::number(QDateTime::currentDateTimeUtc().addDays(-31).toMSecsSinceEpoch()));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
    index.write(lines);
    index.close();
    // Pruning happens on opening. Just the last entry was made older, so exactly one must
    // disappear.
    history::open(tree.programFolder(), "Editor", history::Limits{30, 3000});
    EXPECT_EQ(entries().size(), left.size() - 1);
}

// Does not use the fixture, whose SetUp would open a history that works; the variable is therefore
// set and cleared by hand.
TEST(History, AHistoryThatCannotBeWrittenDoesNotStopASaveAndSaysSoOnce)
{
    QTemporaryDir base;
    // A plain file stands where a parent folder is needed, so the history folder cannot be
    // created.
    QFile blocker(base.path() + "/not-a-folder");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("HOTEL_HISTORY_DIR", (base.path() + "/not-a-folder/history").toUtf8());
    FixtureTree tree;
    tree.write("habbos/alice/credits.txt", "100");
    history::open(tree.programFolder(), "Lorimen", history::Limits{});

    EXPECT_TRUE(store::writeExisting(tree.databasePath() + "habbos\\alice\\credits.txt", "5"));
    EXPECT_EQ(tree.read("habbos/alice/credits.txt"), "5");
    EXPECT_TRUE(store::writeExisting(tree.databasePath() + "habbos\\alice\\credits.txt", "6"));
    // Two saves went unrecorded, but reading the warning uses it up and the second call returns an
    // empty text.
    const QString first = history::warning();
    EXPECT_TRUE(first.contains("could not be written")) << first.toStdString();
    EXPECT_TRUE(history::warning().isEmpty());

    history::close();
    qunsetenv("HOTEL_HISTORY_DIR");
}

} // namespace
