// Every change of a file is one swap against any other writer: a server
// that rewrites the file by rename or in place, while our change is made,
// loses none of its writes, and no read is ever taken from a file half
// written; a lock another program holds is waited for; a file that cannot
// be read is never written over; a link inside the tree is written through.
#include "store/diskio.h"
#include "store/faults.h"
#include "store/files.h"
#include "store/profile.h"
#include "support/tree.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

const QByteArray kSettings = "[server]\r\nport=30000\r\nlang=en\r\n[HC]\r\nprice=10\r\n";

// Writes bytes to path in place: truncated first, then written, as a server
// that rewrites its files in place does.
void writeInPlace(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return;
    // Two pieces, so that a read in between sees half a file.
    const qsizetype half = bytes.size() / 2;
    (void)!::write(fd, bytes.constData(), size_t(half));
    std::this_thread::sleep_for(50us);
    (void)!::write(fd, bytes.constData() + half, size_t(bytes.size() - half));
    ::close(fd);
}

// Writes bytes to path by rename, as a careful server does.
void writeByRename(const QByteArray& path, const QByteArray& bytes)
{
    const QByteArray temp = path + ".server-tmp";
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    (void)!::write(fd, bytes.constData(), size_t(bytes.size()));
    ::close(fd);
    ::rename(temp.constData(), path.constData());
}

QByteArray readWhole(const QByteArray& path)
{
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A stand-in server: every few milliseconds it reads the settings file,
// adds a key of its own (server1, server2, ...) and writes it back, by
// rename or in place, under a lock on the file or not, until stopped. It
// counts the keys it added. (A server that rewrites in place without a
// lock writes over whatever was saved since its read, its own writes
// included; that its files are never read half written is shown below.)
class Server {
public:
    Server(QByteArray path, bool inPlace, bool locks)
        : path_(std::move(path)), inPlace_(inPlace), locks_(locks)
    {
        thread_ = std::thread([this] { run(); });
    }
    ~Server() { stop(); }
    void stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    int added() const { return added_; }

private:
    void run()
    {
        while (!stop_) {
            // Locking, it holds the file locked from its read to its write,
            // and makes sure once locked that the file is still the one
            // named so (a swap may have replaced it meanwhile).
            int locked = -1;
            if (locks_) {
                locked = ::open(path_.constData(), O_RDONLY | O_CLOEXEC);
                struct stat held {
                }, named{};
                if (locked < 0 || ::flock(locked, LOCK_EX) != 0 || ::fstat(locked, &held) != 0 ||
                    ::stat(path_.constData(), &named) != 0 || held.st_ino != named.st_ino) {
                    if (locked >= 0)
                        ::close(locked);
                    continue;
                }
            }
            const QByteArray bytes = readWhole(path_);
            // It writes only over a complete file of its own making or ours.
            if (bytes.startsWith("[server]") && bytes.endsWith("\r\n")) {
                const QByteArray key = "server" + QByteArray::number(added_ + 1);
                const QByteArray changed =
                    store::withProfileValue(bytes, "server", QString::fromLatin1(key), "1");
                inPlace_ ? writeInPlace(path_, changed) : writeByRename(path_, changed);
                ++added_;
            }
            if (locked >= 0)
                ::close(locked);
            std::this_thread::sleep_for(3ms);
        }
    }
    QByteArray path_;
    bool inPlace_;
    bool locks_;
    std::atomic<bool> stop_{false};
    std::atomic<int> added_{0};
    std::thread thread_;
};

struct ServerCase {
    const char* name;
    bool inPlace;
    bool locks;
    // Of its writes, the share a server that takes no lock may lose: when it
    // renames its file in the very microseconds between our last look and
    // our swap, and reads ours before its own is back, it builds on ours.
    double mayLose;
    int fewestSaved; // of 100: a server that writes this often, on a busy machine, leaves few
                     // quiet moments
};

const ServerCase kServers[] = {
    {"by rename under a lock", false, true, 0, 25},
    {"in place under a lock", true, true, 0, 25},
    {"by rename, taking no lock", false, false, 0.002, 25},
};

TEST(Swap, AServerRewritingTheFileLosesNoneOfItsWritesToOurChanges)
{
    for (const ServerCase& c : kServers) {
        SCOPED_TRACE(c.name);
        FixtureTree tree;
        tree.write("configuration/settings.ini", kSettings);
        const QByteArray host = QFile::encodeName(tree.hostPath("configuration/settings.ini"));
        Server server(host, c.inPlace, c.locks);
        int saved = 0, failed = 0;
        for (int round = 0; round < 100; ++round) {
            const store::Written written =
                store::writeIni("config", "mine", QString::number(round), tree.settingsPath());
            written ? ++saved : ++failed;
            std::this_thread::sleep_for(1ms);
        }
        server.stop();
        const QByteArray final = tree.read("configuration/settings.ini");
        int lost = 0;
        for (int i = 1; i <= server.added(); ++i)
            if (!final.contains("\r\nserver" + QByteArray::number(i) + "=1\r\n"))
                ++lost;
        std::printf("[ store ] a server writing %s every 3 ms: %d of its %d writes lost, %d of "
                    "100 saves made, %d failed\n",
                    c.name, lost, server.added(), saved, failed);
        EXPECT_LE(lost, int(c.mayLose * server.added()));
        EXPECT_GT(server.added(), 0);
        EXPECT_GE(saved, c.fewestSaved);
        EXPECT_TRUE(final.startsWith(kSettings.left(kSettings.indexOf("[HC]"))));
        EXPECT_TRUE(final.contains("[HC]\r\nprice=10\r\n"));
    }
}

TEST(Swap, AReadNeverTakesAFileHalfWrittenInPlace)
{
    FixtureTree tree;
    const QByteArray one = "first version of the mission, long enough to be cut in two";
    const QByteArray two = "second version, just as long as the first one, cut in two too";
    tree.write("habbos/alice/mission.txt", one);
    const QByteArray host = QFile::encodeName(tree.hostPath("habbos/alice/mission.txt"));
    std::atomic<bool> stop{false};
    std::thread server([&] {
        for (int i = 0; !stop; ++i) {
            writeInPlace(host, i % 2 ? one : two);
            std::this_thread::sleep_for(3ms);
        }
    });
    int torn = 0, whole = 0, failed = 0;
    for (int i = 0; i < 300; ++i) {
        const std::optional<QByteArray> bytes =
            store::diskio::readBytes(tree.databasePath() + "habbos\\alice\\mission.txt");
        if (!bytes)
            ++failed;
        else if (*bytes == one || *bytes == two)
            ++whole;
        else
            ++torn;
    }
    stop = true;
    server.join();
    std::printf("[ store ] 300 reads of a file rewritten in place every 3 ms: %d whole, %d torn, "
                "%d gave up\n",
                whole, torn, failed);
    EXPECT_EQ(torn, 0);
    EXPECT_GT(whole, 250);
}

TEST(Swap, AnAddOnAFileMomentarilyEmptyIsMadeOnItsWholeValue)
{
    FixtureTree tree;
    tree.write("habbos/alice/credits.txt", "450");
    const QByteArray host = QFile::encodeName(tree.hostPath("habbos/alice/credits.txt"));
    std::atomic<bool> stop{false};
    std::atomic<int> serverAdds{0};
    std::thread server([&] {
        while (!stop) {
            // The server adds 1 by rewriting the file in place; it holds
            // the file locked meanwhile, as a careful one does.
            const int fd = ::open(host.constData(), O_RDWR | O_CLOEXEC);
            if (fd < 0)
                continue;
            ::flock(fd, LOCK_EX);
            // Locked, it makes sure that the file is still the one named so.
            struct stat locked {
            }, named{};
            ::fstat(fd, &locked);
            if (::stat(host.constData(), &named) != 0 || named.st_ino != locked.st_ino) {
                ::close(fd);
                continue;
            }
            char buffer[64] = {};
            const QByteArray now(buffer, qsizetype(::pread(fd, buffer, sizeof buffer - 1, 0)));
            if (!now.isEmpty()) {
                const QByteArray next = QByteArray::number(now.toLongLong() + 1);
                (void)!::ftruncate(fd, 0);
                std::this_thread::sleep_for(200us);
                (void)!::pwrite(fd, next.constData(), size_t(next.size()), 0);
                ++serverAdds;
            }
            ::flock(fd, LOCK_UN);
            ::close(fd);
            std::this_thread::sleep_for(3ms);
        }
    });
    int ours = 0;
    for (int i = 0; i < 100; ++i) {
        const store::Written written = store::diskio::updateAtomically(
            QFile::decodeName(host), [](const std::optional<QByteArray>& current) {
                if (!current || current->isEmpty())
                    return store::diskio::Changed::refuse("empty");
                return store::diskio::Changed(QByteArray::number(current->toLongLong() + 50));
            });
        if (written)
            ++ours;
    }
    stop = true;
    server.join();
    EXPECT_EQ(ours, 100);
    EXPECT_EQ(tree.read("habbos/alice/credits.txt").toLongLong(), 450 + 50 * ours + serverAdds);
}

TEST(Swap, ALockAnotherProgramHoldsIsWaitedFor)
{
    FixtureTree tree;
    tree.write("configuration/settings.ini", kSettings);
    const QByteArray host = QFile::encodeName(tree.hostPath("configuration/settings.ini"));
    struct LockCase {
        const char* name;
        bool fcntlLock;
    };
    for (const LockCase c : {LockCase{"flock", false}, LockCase{"fcntl", true}}) {
        SCOPED_TRACE(c.name);
        const int fd = ::open(host.constData(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        ASSERT_EQ(c.fcntlLock ? ::fcntl(fd, F_OFD_SETLK, &whole) : ::flock(fd, LOCK_EX), 0);
        std::thread server([&] {
            std::this_thread::sleep_for(300ms);
            // The server's own write, made while it holds the lock.
            writeInPlace(host, readWhole(host) + "[server2]\r\nby=server\r\n");
            ::close(fd); // and the lock goes with it
        });
        const auto started = std::chrono::steady_clock::now();
        EXPECT_TRUE(store::writeIni("config", c.name, "1", tree.settingsPath()));
        EXPECT_GE(std::chrono::steady_clock::now() - started, 250ms);
        server.join();
        const QByteArray final = tree.read("configuration/settings.ini");
        EXPECT_TRUE(final.contains("[server2]\r\nby=server\r\n"));
        EXPECT_TRUE(final.contains(QByteArray(c.name) + "=1\r\n"));
    }
}

TEST(Swap, AFileThatCannotBeReadIsNeverWrittenOver)
{
    FixtureTree tree;
    tree.write("configuration/bobbafilter.ini", "bobba\r\nbadword\r\n");
    const QString host = tree.hostPath("configuration/bobbafilter.ini");
    ::chmod(QFile::encodeName(host).constData(), 0222);
    for (const QString& folder :
         {tree.programFolder(), tree.hostPath("."), tree.hostPath("configuration")})
        ::chmod(QFile::encodeName(folder).constData(), 0777);
    // As a user who may write the file but not read it (root reads every
    // file, so the write is tried by a child that is no one in particular).
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        const store::Written written =
            store::writeExisting(tree.databasePath() + "configuration\\bobbafilter.ini", "zzz\r\n");
        if (!written && written.reason != "Permission denied")
            std::fprintf(stderr, "refused: %s\n", qPrintable(written.reason));
        ::_exit(written ? 1 : written.reason == "Permission denied" ? 0 : 2);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(QFile::encodeName(host).constData(), 0644);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "no user to try it as";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(tree.read("configuration/bobbafilter.ini"), "bobba\r\nbadword\r\n");
}

TEST(Swap, ALinkInsideTheTreeIsWrittenThroughAndStays)
{
    FixtureTree tree;
    tree.write("configuration/settings.real.ini", kSettings);
    const QByteArray link = QFile::encodeName(tree.hostPath("configuration/settings.ini"));
    ASSERT_EQ(::symlink("settings.real.ini", link.constData()), 0);
    ASSERT_TRUE(store::writeIni("server", "port", "30001", tree.settingsPath()));
    struct stat info {};
    ASSERT_EQ(::lstat(link.constData(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_TRUE(tree.read("configuration/settings.real.ini").contains("port=30001\r\n"));
    EXPECT_EQ(store::readIni("server", "port", tree.settingsPath()), "30001");
}

TEST(Swap, WhereFilesCannotBeExchangedARenameAfterALastCheckDoes)
{
    FixtureTree tree;
    tree.write("configuration/settings.ini", kSettings);
    const store::diskio::ScopedFault noExchange({store::diskio::Fault::NoExchange, 0, 0});
    ASSERT_TRUE(store::writeIni("server", "port", "30001", tree.settingsPath()));
    EXPECT_EQ(tree.read("configuration/settings.ini"),
              "[server]\r\nport=30001\r\nlang=en\r\n[HC]\r\nprice=10\r\n");
}

TEST(Swap, AChangeRefusedOnAnotherWritersNewerBytesPutsThemBack)
{
    FixtureTree tree;
    tree.write("configuration/bobbafilter.ini", "bobba\r\n");
    const QString host = tree.hostPath("configuration/bobbafilter.ini");
    int calls = 0;
    const store::Written written = store::diskio::updateAtomically(
        host, [&](const std::optional<QByteArray>& current) -> store::diskio::Changed {
            if (++calls == 1) {
                // Another writer adds the same word between our read and our swap.
                writeByRename(QFile::encodeName(host), "bobba\r\ngrumble\r\n");
                return *current + "grumble\r\n";
            }
            if (current->contains("grumble"))
                return store::diskio::Changed::refuse("already on the list");
            return *current + "grumble\r\n";
        });
    EXPECT_FALSE(written);
    EXPECT_EQ(written.reason, "already on the list");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(tree.read("configuration/bobbafilter.ini"), "bobba\r\ngrumble\r\n");
}

} // namespace
#endif
