// Replacing a file of the tree: a save that cannot store every byte leaves
// the file as it was and says why; a profile write keeps what another writer
// put in the file between its read and its rename; leftovers of cut saves
// are no data and go with the next save of their file.
#include "store/diskio.h"
#include "store/faults.h"
#include "store/files.h"
#include "store/profile.h"
#include "support/tree.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using store::diskio::Fault;
using store::diskio::FaultPlan;
using store::diskio::ScopedFault;

// Saves are run against a throwaway database tree, and the raw files are then read back to see
// what survived. The fixture puts the starting bytes in place, the save goes through the store by
// a backslash path or through updateAtomically by a host path, and the outcome is compared with
// the bytes expected. A fault plan names no file, so it is switched on after the fixture files are
// written. The last tests rely on Unix file locks and modes.
const QByteArray kSettings = "[server]\r\nport=30000\r\nlang=en\r\n[HC]\r\nprice=10\r\n";

struct FaultCase {
    const char* name;
    // The two numbers are the bytes stored before space runs out and the replacements that succeed
    // before the fault sets in.
    FaultPlan plan;
    const char* reason;
};

// The 27 bytes end partway through each save of the first test. With port=1 the settings take 10 +
// 8 + 9 + 6 + 10 = 43 bytes, and 27 is just the end of the lang line: a file cut there would still
// look well formed but lack [HC].
const FaultCase kFaults[] = {
    {"no space at all", {Fault::NoSpace, 0, 0}, "No space left on device"},
    {"no space after 27 bytes", {Fault::NoSpace, 27, 0}, "No space left on device"},
    {"sync fails", {Fault::SyncFails, 0, 0}, "Input/output error"},
    {"rename fails", {Fault::RenameFails, 0, 0}, "Input/output error"},
};

// The names in a folder that are no file of the fixture: temporary files.
QStringList strays(const FixtureTree& tree, const QString& folder, const QStringList& expected)
{
    // Temporary names begin with a dot, and QDir leaves such names out on Unix unless Hidden is
    // given, so leftovers would go unnoticed without it.
    QStringList names =
        QDir(tree.hostPath(folder)).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : expected)
        names.removeAll(name);
    return names;
}

TEST(Replace, AFailedWriteKeepsEveryByteAndSaysWhy)
{
    for (const FaultCase& c : kFaults) {
        SCOPED_TRACE(c.name);
        FixtureTree tree;
        tree.write("configuration/settings.ini", kSettings);
        tree.write("habbos/alice/mission.txt", QByteArray(12000, 'm'));
        const ScopedFault fault(c.plan);

        const store::Written profile = store::writeIni(
            "server", "port", "1", tree.databasePath() + "configuration\\settings.ini");
        const store::Written record = store::writeExisting(
            tree.databasePath() + "habbos\\alice\\mission.txt", QString(13000, 'n'));
        const store::Written created = store::writeIni(
            "job", "name", QString(100, 'v'), tree.databasePath() + "configuration\\new.ini");

        for (const store::Written* written : {&profile, &record, &created}) {
            EXPECT_FALSE(*written);
            EXPECT_EQ(written->reason.toStdString(), c.reason);
        }
        EXPECT_EQ(tree.read("configuration/settings.ini"), kSettings);
        EXPECT_EQ(tree.read("habbos/alice/mission.txt"), QByteArray(12000, 'm'));
        EXPECT_FALSE(tree.exists("configuration/new.ini"));
        EXPECT_EQ(strays(tree, "configuration", {"settings.ini"}), QStringList());
        EXPECT_EQ(strays(tree, "habbos/alice", {"mission.txt"}), QStringList());
    }
}

TEST(Replace, FaultsStartAfterTheReplacementsLetThrough)
{
    FixtureTree tree;
    tree.write("configuration/settings.ini", kSettings);
    const QString settings = tree.databasePath() + "configuration\\settings.ini";
    const ScopedFault fault({Fault::NoSpace, 0, 1});
    EXPECT_TRUE(store::writeIni("server", "port", "1", settings));
    EXPECT_FALSE(store::writeIni("server", "port", "2", settings));
    EXPECT_EQ(store::readIni("server", "port", settings), "1");
}

TEST(Replace, RefusalsNameTheirReason)
{
    FixtureTree tree;
    tree.write("habbos/alice/pass.txt", "secret");
    tree.makeReadOnly("habbos/alice/pass.txt");
    tree.makeFolder("habbos/alice/mission.txt");
    const QString alice = tree.databasePath() + "habbos\\alice\\";
    struct Case {
        store::Written written;
        const char* reason;
    };
    const Case cases[] = {
        {store::writeExisting(alice + "pass.txt", "x"), "The file is read-only."},
        {store::writeExisting(alice + "mission.txt", "x"), "It is a folder."},
        {store::writeExisting(alice + "credits.txt", "x"), "No such file or directory"},
        {store::writeIni("a", "b", "c", alice + "nowhere\\x.ini"), "Its folder does not exist."},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.written);
        EXPECT_EQ(c.written.reason.toStdString(), c.reason);
    }
    EXPECT_EQ(tree.read("habbos/alice/pass.txt"), "secret");
}

TEST(Update, AnotherWritersChangeBetweenReadAndRenameIsKept)
{
    FixtureTree tree;
    tree.write("configuration/settings.ini", kSettings);
    const QString host = tree.hostPath("configuration/settings.ini");
    int calls = 0;
    // The first time the change is made, another writer adds a key behind
    // its back: the update must be made again on the file as that writer left it.
    const store::Written written =
        store::diskio::updateAtomically(host, [&](const std::optional<QByteArray>& current) {
            // The counter limits the rival write to the first call. The second call then receives
            // the rival line in current, so its result holds both changes.
            if (++calls == 1)
                tree.write("configuration/settings.ini", *current + "rival=1\r\n");
            // The copy is needed because replace edits in place and current is const.
            return QByteArray(*current).replace("port=30000", "port=1");
        });
    EXPECT_TRUE(written) << written.reason.toStdString();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(tree.read("configuration/settings.ini"),
              "[server]\r\nport=1\r\nlang=en\r\n[HC]\r\nprice=10\r\nrival=1\r\n");
}

TEST(Update, AFileThatNeverStopsChangingIsReportedNotSaved)
{
    FixtureTree tree;
    tree.write("configuration/settings.ini", kSettings);
    const QString host = tree.hostPath("configuration/settings.ini");
    int calls = 0;
    const store::Written written =
        store::diskio::updateAtomically(host, [&](const std::optional<QByteArray>& current) {
            tree.write("configuration/settings.ini",
                       kSettings + "rival=" + QByteArray::number(++calls) + "\r\n");
            return *current + "mine=1\r\n";
        });
    EXPECT_FALSE(written);
    EXPECT_FALSE(written.reason.isEmpty());
    EXPECT_FALSE(tree.read("configuration/settings.ini").contains("mine=1"));
}

#ifdef Q_OS_UNIX
TEST(Leftovers, AreNoFilesOfTheTreeAndTheNextSaveRemovesTheStaleOnes)
{
    FixtureTree tree;
    tree.write("jobs/cook.ini", "[Job]\r\nid=1\r\n");
    tree.write("jobs/.~saving~cook.ini~Ab12Cd", "[Job]\r\nid=1\r\n");  // cut by a kill
    tree.write("jobs/.~saving~cook.ini~Ef34Gh", "[Job]\r\nid=1\r\n");  // still being written
    tree.write("jobs/.~saving~other.ini~Ij56Kl", "[Job]\r\nid=2\r\n"); // another file's
    EXPECT_EQ(store::fileNames(tree.databasePath() + "jobs"), QStringList{"cook.ini"});

    const QByteArray busy = QFile::encodeName(tree.hostPath("jobs/.~saving~cook.ini~Ef34Gh"));
    const int fd = ::open(busy.constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_TRUE(store::writeIni("Job", "name", "Cook", tree.databasePath() + "jobs\\cook.ini"));
    ::close(fd);

    EXPECT_FALSE(tree.exists("jobs/.~saving~cook.ini~Ab12Cd"));
    EXPECT_TRUE(tree.exists("jobs/.~saving~cook.ini~Ef34Gh"));
    EXPECT_TRUE(tree.exists("jobs/.~saving~other.ini~Ij56Kl"));
}

TEST(Replace, KeepsTheFilesPermissions)
{
    FixtureTree tree;
    tree.write("habbos/alice/pass.txt", "old");
    const QByteArray path = QFile::encodeName(tree.hostPath("habbos/alice/pass.txt"));
    // A rename brings in a new file with a mode of its own, so the old mode has to be carried
    // over.
    ASSERT_EQ(::chmod(path.constData(), 0640), 0);
    EXPECT_TRUE(store::writeExisting(tree.databasePath() + "habbos\\alice\\pass.txt", "new"));
    struct stat info {};
    ASSERT_EQ(::stat(path.constData(), &info), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(tree.read("habbos/alice/pass.txt"), "new");
}
#endif

} // namespace
