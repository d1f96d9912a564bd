// The history of saves as a journal that can be trusted: a save of several
// files is all or nothing, also across a kill; an entry that was tampered
// with is never undone; the history is private, never inside the tree, and
// follows no link.
#include "store/faults.h"
#include "store/files.h"
#include "store/history.h"
#include "store/profile.h"
#include "support/tree.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <map>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace history = store::history;
using store::diskio::Fault;
using store::diskio::ScopedFault;

// The third write of saveThree replaces port=30000 here, while the lang line is one that write
// does not name.
const QByteArray kSettings = "[server]\r\nport=30000\r\nlang=en\r\n";

class JournalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must be set before history::open, which is to find the temporary folder. The environment
        // belongs to the whole process, so TearDown takes the variable out again.
        qputenv("HOTEL_HISTORY_DIR", historyDir.path().toUtf8());
        tree.write("configuration/settings.ini", kSettings);
        tree.write("habbos/alice/credits.txt", "100");
        tree.write("habbos/alice/mission.txt", "Hello");
        // Opened after the three files are written, so they are the starting state and not saves.
        // The name given here is the one a later warning uses for whoever made a save.
        history::open(tree.programFolder(), "Lorimen", history::Limits{});
    }
    void TearDown() override
    {
        // Closed while the variable still names the folder. Tests that have closed the history
        // themselves come through here a second time.
        history::close();
        qunsetenv("HOTEL_HISTORY_DIR");
    }

    // The store is given backslash paths that begin with the database path; tree.read and
    // tree.write take the same files with forward slashes and without that prefix.
    QString settings() const { return tree.databasePath() + "configuration\\settings.ini"; }
    QString credits() const { return tree.databasePath() + "habbos\\alice\\credits.txt"; }
    QString mission() const { return tree.databasePath() + "habbos\\alice\\mission.txt"; }
    std::vector<history::Entry> entries() const { return history::entries(tree.programFolder()); }

    // The tree's history folder.
    QString treeHistory() const
    {
        // Taking the first folder is enough because historyDir is new for each test and serves one
        // tree.
        const QStringList folders =
            QDir(historyDir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // Empty as long as no history folder has been made, so a caller that is going to remove or
        // replace the folder has to check first.
        return folders.isEmpty() ? QString() : historyDir.path() + '/' + folders.first();
    }

    // A save of the three files, as one save; the write of file number
    // failing (0: none) meets the fault.
    void saveThree(int failing = 0, store::diskio::FaultPlan fault = {})
    {
        const history::Save save("User editor");
        const auto write = [&](int number, const std::function<void()>& step) {
            std::optional<ScopedFault> met;
            if (number == failing)
                met.emplace(fault);
            step();
        };
        write(1, [&] { store::writeExisting(credits(), "250"); });
        write(2, [&] { store::writeExisting(mission(), "Bye"); });
        write(3, [&] { store::writeIni("server", "port", "1", settings()); });
    }

    // A separate folder, not one under the tree: a history inside the tree is refused.
    QTemporaryDir historyDir;
    FixtureTree tree;
};

// -- all or nothing ---------------------------------------------------------

TEST_F(JournalTest, ASaveThatFailsMidwayPutsBackWhatItChangedAndLeavesNoEntry)
{
    // Maps each path to its bytes, so the comparison also catches a file left behind or missing,
    // not just changed contents.
    const std::map<QString, QByteArray> before = tree.snapshot();
    struct FaultCase {
        const char* name;
        Fault fault;
        int failing; // the file that meets it
    };
    // The position decides how much there is to put back: nothing before file 1, credits before
    // file 2, credits and mission before file 3. The cases share one tree, so each one relies on
    // the one before having been put back whole.
    for (const FaultCase c : {FaultCase{"first file, no space", Fault::NoSpace, 1},
                              FaultCase{"second file, no space", Fault::NoSpace, 2},
                              FaultCase{"third file, no space", Fault::NoSpace, 3},
                              FaultCase{"second file, sync fails", Fault::SyncFails, 2},
                              FaultCase{"third file, rename fails", Fault::RenameFails, 3}}) {
        SCOPED_TRACE(c.name);
        saveThree(c.failing, {c.fault, 0, 0});
        EXPECT_TRUE(tree.snapshot() == before);
        EXPECT_TRUE(entries().empty());
    }
    // Without a fault the same save goes through whole.
    saveThree();
    // Shows that saveThree does change the files; without this, the comparisons above would also
    // hold for a save that did nothing.
    EXPECT_EQ(tree.read("habbos/alice/credits.txt"), "250");
    EXPECT_EQ(tree.read("habbos/alice/mission.txt"), "Bye");
    // Three files written under one save make one entry, not three.
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_FALSE(entries().front().pending);
}

TEST_F(JournalTest, ASaveCutOffByAKillIsPutBackByTheNextProgramThatOpensTheTree)
{
    int cut = 0, restoredWhole = 0;
    // A history kept before it listed its saves going on (no file
    // "pending") is looked through for them instead.
    for (const auto& [filesBeforeKill, listed] :
         {std::pair{1, true}, std::pair{2, true}, std::pair{1, false}, std::pair{2, false}}) {
        SCOPED_TRACE(testing::Message() << filesBeforeKill << (listed ? " listed" : " unlisted"));
        const std::map<QString, QByteArray> before = tree.snapshot();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The save's files one by one, and a kill after some of them:
            // nothing after the kill runs (no destructor ends the save).
            history::open(tree.programFolder(), "Lorimen", history::Limits{});
            auto* save = new history::Save("Job creator");
            (void)save;
            store::writeExisting(credits(), "999");
            if (filesBeforeKill > 1)
                store::writeExisting(mission(), "Gone");
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        ++cut;
        EXPECT_EQ(tree.read("habbos/alice/credits.txt"), "999"); // half a save, until ...
        if (!listed)
            ASSERT_TRUE(QFile::remove(treeHistory() + "/pending"));
        history::open(tree.programFolder(), "Editor", history::Limits{}); // ... the next start
        if (tree.snapshot() == before)
            ++restoredWhole;
        EXPECT_TRUE(tree.snapshot() == before);
        const QString told = history::warning();
        EXPECT_TRUE(told.startsWith("A save of Lorimen's job creator at ")) << qPrintable(told);
        EXPECT_TRUE(told.contains(filesBeforeKill == 1 ? "its 1 file was put back"
                                                       : "its 2 files were put back"))
            << qPrintable(told);
        EXPECT_TRUE(entries().empty());
        QFile pending(treeHistory() + "/pending");
        ASSERT_TRUE(pending.open(QIODevice::ReadOnly));
        EXPECT_EQ(pending.readAll(), ""); // no save going on any more
    }
    std::printf("[ store ] %d saves cut off by a kill, %d put back whole at the next start\n", cut,
                restoredWhole);
}

TEST_F(JournalTest, ASaveGoingOnInAnotherProgramIsNotTakenForOneCutOff)
{
    // Lives to the end of the test, so the save is still going on while the child opens the tree.
    const history::Save save("User editor");
    ASSERT_TRUE(store::writeExisting(credits(), "250"));
    // Another program opens the tree meanwhile: the save is not put back.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child reports by its exit code, 0 if credits still reads 250, because a failed
        // expectation recorded in the child would not reach the parent.
        history::open(tree.programFolder(), "Editor", history::Limits{});
        ::_exit(tree.read("habbos/alice/credits.txt") == "250" ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The exit code means something only if the child exited by itself, hence the order of the two
    // checks.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// -- damaged entries --------------------------------------------------------

// Changes the record of the newest entry.
void editRecord(const QString& entryFolder, const std::function<void(QJsonObject&)>& edit)
{
    // The record stays well-formed JSON after an edit, so these cases test what is made of its
    // contents; junk that does not parse has a case of its own.
    QFile file(entryFolder + "/entry.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    // An open QFile cannot be opened again, so it is closed before the write.
    file.close();
    edit(object);
    // Truncated, or the tail of a longer old record would remain after the new one.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(object).toJson());
}

// Qt's JSON values are copies: an edit of the first file reaches the record only when the object
// is put back into the array and the array back into the record. Needs an entry with at least one
// file.
QJsonObject withFirstFile(QJsonObject object, const std::function<void(QJsonObject&)>& edit)
{
    QJsonArray files = object["files"].toArray();
    QJsonObject first = files[0].toObject();
    edit(first);
    files[0] = first;
    object["files"] = files;
    return object;
}

// Each round makes a real entry, damages it on disk while the history is closed, and opens the
// history again. The entry must then be found, be marked as damaged and refuse its undo, with the
// tree and a file outside it unchanged.
TEST_F(JournalTest, ADamagedEntryIsListedAsDamagedAndNeverUndone)
{
    QTemporaryDir outside;
    const QString outsideFile = outside.path() + "/settings.ini";
    const QByteArray outsideBytes = "[outside]\r\nkeep=1\r\n";
    // Put into the record along with the outside path, so a comparison of that file with newDigest
    // would agree and the path alone gives the entry away.
    const QByteArray digestOfOutside =
        QCryptographicHash::hash(outsideBytes, QCryptographicHash::Sha256).toHex();
    struct DamageCase {
        const char* name;
        std::function<void(const QString& entryFolder)> damage;
    };
    const DamageCase cases[] = {
        {"a path out of the tree",
         [&](const QString& folder) {
             editRecord(folder, [&](QJsonObject& o) {
                 o = withFirstFile(o, [&](QJsonObject& f) {
                     f["path"] = "../" + QDir(tree.programFolder()).relativeFilePath(outsideFile);
                     f["newDigest"] = QString::fromLatin1(digestOfOutside);
                 });
             });
         }},
        {"an absolute path",
         [&](const QString& folder) {
             // With existed false there are no earlier bytes to put back, so an undo that believed
             // the record would delete the outside file. The last check of the round would notice.
             editRecord(folder, [&](QJsonObject& o) {
                 o = withFirstFile(o, [&](QJsonObject& f) {
                     f["path"] = outsideFile;
                     f["existed"] = false;
                 });
             });
         }},
        {"a path with .. inside the tree's folder",
         [&](const QString& folder) {
             editRecord(folder, [&](QJsonObject& o) {
                 // Begins inside the tree, but database/.. is back at the top and the second ..
                 // goes one above it, so looking at the first part of the path is not enough.
                 o = withFirstFile(o, [](QJsonObject& f) { f["path"] = "database/../../x"; });
             });
         }},
        {"a copy that is a link",
         [&](const QString& folder) {
             // The copy has to go first, as a link cannot be made under a name that exists.
             QFile::remove(folder + "/before-0");
             QFile::link(outsideFile, folder + "/before-0");
         }},
        {"a copy cut short",
         [&](const QString& folder) {
             QFile copy(folder + "/before-0");
             ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
             // Round 5 saved over "104", so the copy becomes "1", still a plausible number of
             // credits.
             copy.resize(1);
         }},
        {"a copy changed",
         [&](const QString& folder) {
             QFile copy(folder + "/before-0");
             ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
             // ReadWrite does not truncate, and "XYZ" is as long as the "105" it overwrites, so
             // the length still fits and only the contents differ.
             copy.write("XYZ");
         }},
        {"a record that is junk",
         [&](const QString& folder) {
             QFile file(folder + "/entry.json");
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write("{ not json");
         }},
    };
    int round = 0;
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        // Removed and written afresh, so each round starts with the same outside bytes whatever
        // the last one did.
        QFile::remove(outsideFile);
        {
            QFile file(outsideFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(outsideBytes);
        }
        // The new entry is found as the id that was not there before, since the damaged entries of
        // earlier rounds may still be listed.
        QStringList earlier;
        for (const history::Entry& entry : entries())
            earlier << entry.id;
        // 101 in the first round up to 107 in the last, different from the present contents each
        // time, so there is a change to record.
        ASSERT_TRUE(store::writeExisting(credits(), QString::number(100 + round)));
        history::close(); // the save is done
        QString id;
        for (const history::Entry& entry : entries())
            if (!earlier.contains(entry.id))
                id = entry.id;
        ASSERT_FALSE(id.isEmpty());
        c.damage(treeHistory() + '/' + id);
        history::open(tree.programFolder(), "Editor", history::Limits{});
        // Taken after the damage and the opening, so the comparison below covers the undo attempts
        // alone.
        const std::map<QString, QByteArray> before = tree.snapshot();

        const std::optional<history::Entry> found = history::entry(tree.programFolder(), id);
        ASSERT_TRUE(found);
        const history::Entry& newest = *found;
        // A record that is junk may give an entry without files, so the message looks before it
        // takes the first one.
        EXPECT_FALSE(newest.damage.isEmpty())
            << qPrintable(newest.files.empty() ? QString("no files") : newest.files[0].path);
        // Forcing does not get past damage: both attempts must be refused for the same reason.
        for (bool force : {false, true}) {
            const store::Written undone = history::undo(tree.programFolder(), newest, force);
            EXPECT_FALSE(undone);
            EXPECT_TRUE(undone.reason.contains("is damaged")) << qPrintable(undone.reason);
        }
        EXPECT_TRUE(tree.snapshot() == before);
        QFile file(outsideFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), outsideBytes);
    }
}

// -- the history's own folder -----------------------------------------------

TEST_F(JournalTest, TheHistoryIsPrivate)
{
    ASSERT_TRUE(store::writeExisting(credits(), "250"));
    history::close();
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(treeHistory()).constData(), &info), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // An entry's folder is named by its id, and before-0 in it is the copy of the first file as it
    // was before the save.
    const QString entry = treeHistory() + '/' + entries().front().id;
    ASSERT_EQ(::stat(QFile::encodeName(entry + "/before-0").constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A history kept before it was private is made so when it is opened.
    ::chmod(QFile::encodeName(treeHistory()).constData(), 0755);
    ::chmod(QFile::encodeName(entry + "/before-0").constData(), 0644);
    // Opening alone must narrow both the folder and the copy inside it; no save is made in
    // between.
    history::open(tree.programFolder(), "Editor", history::Limits{});
    ASSERT_EQ(::stat(QFile::encodeName(entry + "/before-0").constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(treeHistory()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(JournalTest, AHistoryFolderThatIsALinkIsNeitherWrittenNorPruned)
{
    history::close();
    ASSERT_TRUE(store::writeExisting(credits(), "250")); // no history open: makes none
    // More folders behind the link, which pruning could take for old entries.
    tree.write("habbos/bob/name.txt", "bob");
    tree.write("habbos/carol/name.txt", "carol");
    // The tree's history folder made a link to the tree's users.
    history::open(tree.programFolder(), "Editor", history::Limits{});
    history::close();
    // The open and close just above give the history folder its name, which the link then takes
    // over.
    const QString folder = treeHistory();
    ASSERT_FALSE(folder.isEmpty());
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QFile::link(tree.hostPath("habbos"), folder));
    const std::map<QString, QByteArray> before = tree.snapshot();

    // A cap of 1 would push out almost anything, so pruning through the link would show as lost
    // user folders.
    history::open(tree.programFolder(), "Editor", history::Limits{30, 1});
    EXPECT_FALSE(history::warning().isEmpty());
    ASSERT_TRUE(store::writeExisting(credits(), "300"));
    // The save itself still succeeds without a history; its one file is the only difference
    // allowed.
    std::map<QString, QByteArray> after = before;
    after["database/habbos/alice/credits.txt"] = "300";
    EXPECT_TRUE(tree.snapshot() == after);
}

TEST_F(JournalTest, AHistoryFolderInsideTheTreeIsRefused)
{
    history::close();
    // Changed while the history is closed, so the open below is the one that meets the folder
    // inside the tree.
    qputenv("HOTEL_HISTORY_DIR", QFile::encodeName(tree.hostPath("history")));
    history::open(tree.programFolder(), "Editor", history::Limits{});
    EXPECT_TRUE(history::warning().contains("inside the tree"));
    ASSERT_TRUE(store::writeExisting(credits(), "250"));
    // Neither the refused open nor the save after it may create the folder.
    EXPECT_FALSE(tree.exists("history"));
}

TEST_F(JournalTest, ASaveLargerThanTheCapIsKeptAloneAndSaysSo)
{
    // Opened again over the history from SetUp to set a cap of 2048, which the small entry made
    // next fits under.
    history::open(tree.programFolder(), "Editor", history::Limits{30, 2048});
    ASSERT_TRUE(store::writeExisting(credits(), "250"));
    history::close();
    history::open(tree.programFolder(), "Editor", history::Limits{30, 2048});
    // Written straight into the tree, not as a save. Its 4096 bytes become the earlier contents
    // the next save must keep, twice the cap.
    tree.write("habbos/alice/mission.txt", QByteArray(4096, 'x'));
    {
        const history::Save save("Word filter");
        ASSERT_TRUE(store::writeExisting(mission(), "small"));
    }
    EXPECT_TRUE(history::warning().contains("kept alone"));
    history::close();
    const std::vector<history::Entry> all = entries();
    // The small entry had to go, while the newest stays although it alone exceeds the cap.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.front().what, "Word filter");
    // Kept whole, not cut to the cap, so the save could still be undone.
    EXPECT_EQ(history::before(tree.programFolder(), all.front(), all.front().files.front()),
              QByteArray(4096, 'x'));
}

TEST_F(JournalTest, PruningDropsTheOldestEndAndTheIndexStaysSmall)
{
    // A cap that holds some ten saves: each save then drops the oldest.
    const history::Limits cap{30, 10 * 300};
    history::open(tree.programFolder(), "Editor", cap);
    for (int i = 0; i < 300; ++i) {
        // Two programs take turns, each with the index as the other left it.
        if (i == 150) {
            history::close();
            history::open(tree.programFolder(), "Lorimen", cap);
        }
        const history::Save save("Main settings");
        ASSERT_TRUE(store::writeIni("server", "port", QString::number(i), settings()));
    }
    history::close();
    const std::vector<history::Entry> kept = entries();
    ASSERT_GE(kept.size(), 2u);
    ASSERT_LE(kept.size(), 12u);
    // The newest saves, each whole: the one before the last puts back 298.
    EXPECT_EQ(history::before(tree.programFolder(), kept[0], kept[0].files.front()),
              QByteArray(kSettings).replace("30000", "298"));
    // The history's folder holds the kept entries and its own files only.
    const QStringList folders = QDir(treeHistory()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(folders.size(), qsizetype(kept.size()));
    QFile index(treeHistory() + "/index");
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    // Its start line points past the pruned entries, at the kept ones.
    const QByteArray lines = index.readAll();
    ASSERT_TRUE(lines.startsWith("start "));
    const QList<QByteArray> live = lines.mid(lines.mid(6, 16).toLongLong()).trimmed().split('\n');
    ASSERT_EQ(live.size(), qsizetype(kept.size()));
    for (const QByteArray& line : live)
        EXPECT_TRUE(folders.contains(QString::fromLatin1(line.split('\t').front())))
            << line.toStdString();
    // Opened again, the index gives the same entries.
    history::open(tree.programFolder(), "Editor", cap);
    history::close();
    EXPECT_EQ(entries().size(), kept.size());
}

TEST_F(JournalTest, AnUndoPutsADeletedFileBackWithItsOwnerAndMode)
{
    ::chmod(QFile::encodeName(tree.hostPath("habbos/alice/mission.txt")).constData(), 0640);
    ::chown(QFile::encodeName(tree.hostPath("habbos/alice/mission.txt")).constData(), 65534, 65534);
    ASSERT_TRUE(store::deleteFile(mission()));
    history::close();
    history::open(tree.programFolder(), "Editor", history::Limits{});
    ASSERT_TRUE(history::undo(tree.programFolder(), entries().front(), false));
    struct stat info {};
    ASSERT_EQ(
        ::stat(QFile::encodeName(tree.hostPath("habbos/alice/mission.txt")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    if (::geteuid() == 0) {
        EXPECT_EQ(info.st_uid, 65534u);
    }
    EXPECT_EQ(tree.read("habbos/alice/mission.txt"), "Hello");
}

} // namespace
#endif
