// Things in the tree that are no files: a named pipe, or a link to one, where
// a record or profile file should be. The store treats them as not there:
// a read gives nothing at once (it never waits for a writer that does not
// come), a write refuses and leaves the thing as it is (through a link to a
// device it would otherwise replace the system's device).
#include "store/files.h"
#include "store/profile.h"
#include "support/tree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs what within a time limit. Should it block on the pipe, a writer
// opens the pipe after the limit so that it ends, and the case fails.
bool endsInTime(const QString& pipe, const std::function<void()>& what)
{
    std::atomic<bool> done{false};
    std::thread rescuer([&] {
        for (int i = 0; i < 100 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!done) {
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    });
    const auto start = std::chrono::steady_clock::now();
    what();
    done = true;
    rescuer.join();
    return std::chrono::steady_clock::now() - start < std::chrono::seconds(4);
}

struct Operation {
    const char* name;
    std::function<void(const QString& path)> run;
};

void PrintTo(const Operation& o, std::ostream* os)
{
    *os << o.name;
}

class PipeInTheTree : public ::testing::TestWithParam<Operation> {};

TEST_P(PipeInTheTree, IsNoFileAndNothingWaitsForIt)
{
    FixtureTree tree;
    tree.makeFolder("configuration");
    const QString pipe = tree.hostPath("configuration/settings.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    // And a link to a pipe outside the tree, as a link to a device would be.
    tree.makeFolder("habbos/alice");
    const QString outside = tree.hostPath("outside.pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(outside).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(outside, tree.hostPath("habbos/alice/pass.txt")));

    for (const auto& place :
         {std::pair{tree.settingsPath(), pipe},
          std::pair{tree.databasePath() + "habbos\\alice\\pass.txt", outside}}) {
        const QString& path = place.first;
        const QString& host = place.second;
        EXPECT_TRUE(endsInTime(host, [&] { GetParam().run(path); })) << path.toStdString();
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(host).constData(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the pipe was replaced";
    }
    EXPECT_TRUE(QFileInfo(tree.hostPath("habbos/alice/pass.txt")).isSymLink());
}

INSTANTIATE_TEST_SUITE_P(
    Store, PipeInTheTree,
    ::testing::Values(
        Operation{"ReadIni",
                  [](const QString& p) { EXPECT_EQ(store::readIni("server", "port", p), ""); }},
        Operation{"readAll", [](const QString& p) { EXPECT_FALSE(store::readAll(p)); }},
        Operation{
            "WriteIni",
            [](const QString& p) { EXPECT_FALSE(store::writeIni("server", "port", "1", p)); }},
        Operation{"writeExisting",
                  [](const QString& p) { EXPECT_FALSE(store::writeExisting(p, "x")); }},
        Operation{"createEmpty", [](const QString& p) { EXPECT_FALSE(store::createEmpty(p)); }},
        Operation{"deleteFile", [](const QString& p) { EXPECT_FALSE(store::deleteFile(p)); }},
        Operation{"isFile", [](const QString& p) { EXPECT_FALSE(store::isFile(p)); }},
        Operation{"FileExists", [](const QString& p) { EXPECT_FALSE(store::fileExists(p)); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A pipe that a writer keeps filling has no end: the read must stop at the
// first look, not gather it until memory runs out.
TEST(PipeInTheTree, AnEndlessPipeIsNotReadToItsEnd)
{
    FixtureTree tree;
    tree.makeFolder("configuration");
    const QString pipe = tree.hostPath("configuration/settings.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        const int fd = ::open(QFile::encodeName(pipe).constData(), O_RDWR | O_NONBLOCK);
        if (fd < 0)
            return;
        const QByteArray chunk(64 * 1024, '[');
        // At most about 40 MB over the test's few seconds, should the read go on.
        for (int i = 0; i < 600 && !stop; ++i) {
            (void)!::write(fd, chunk.constData(), size_t(chunk.size()));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::close(fd);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(store::readIni("server", "port", tree.settingsPath()), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    stop = true;
    writer.join();
}

} // namespace
#endif
