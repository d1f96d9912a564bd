// hoteldb through a real OpenSSH server (sshserver.h).
#include "remote_support.h"
#include "sshserver.h"

#include "store/remote/address.h"
#include "store/remote/remotetree.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace store::remote;

namespace {

class ThroughSshd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new SshServer;
        why = server->start();
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        if (!why.isEmpty())
            GTEST_SKIP() << "no OpenSSH server could be started here: " << why.toStdString();
        useDirectSsh();
        qputenv(kSshVariable, server->sshCommand().toLocal8Bit());
    }

    static SshServer* server;
    static QString why;
};

SshServer* ThroughSshd::server = nullptr;
QString ThroughSshd::why;

TEST_F(ThroughSshd, CommandsGiveWhatTheyGiveOnTheLocalPath)
{
    expectSameAsLocal([](const FixtureTree& tree) { return server->urlOf(tree); });
}

TEST_F(ThroughSshd, TheServerKeepsOneHistoryAndItsTreesBoundary)
{
    FixtureTree tree;
    copySample(tree);
    QTemporaryDir outside;
    ASSERT_TRUE(QFile::link(outside.path(), tree.hostPath("habbos/intruder")));
    // Two operators' saves, one history on the server.
    const Ran first = runHoteldb(server->urlOf(tree), {"users", "set", "ottilie", "credits", "1"});
    const Ran second = runHoteldb(server->urlOf(tree), {"users", "set", "tobias", "credits", "2"});
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    ASSERT_EQ(second.code, 0) << second.err.toStdString();
    const Ran history = runHoteldb(server->urlOf(tree), {"history", "--json"});
    EXPECT_TRUE(history.out.contains("habbos/ottilie/credits.txt")) << history.out.toStdString();
    EXPECT_TRUE(history.out.contains("habbos/tobias/credits.txt")) << history.out.toStdString();
    EXPECT_TRUE(QDir(server->historyFolder()).exists()) << "kept on the server's side";

    const SshAddress address = *parseSshUrl(server->urlOf(tree));
    RemoteTree remote(address, "Editor", sshLaunch(address, server->sshCommand(), HOTELDB_PROGRAM));
    const store::Written written =
        remote.update(remote.folder() + "\\database\\habbos\\intruder\\name.txt",
                      [](const std::optional<QByteArray>&) { return store::diskio::Changed("x"); });
    EXPECT_FALSE(written);
    EXPECT_TRUE(written.reason.contains("leads out of the tree")) << written.reason.toStdString();
    EXPECT_FALSE(QFile::exists(outside.path() + "/name.txt"));
}

// The link ends in the middle of a save (the program's ssh gone after the
// first of its two files): the server puts back what the save wrote, and
// the save's next write says nothing was saved.
TEST_F(ThroughSshd, ASaveCutInTheMiddleLeavesTheServersFilesWhollyOld)
{
    FixtureTree tree;
    copySample(tree);
    const std::map<QString, QByteArray> before = tree.snapshot();
    const SshAddress address = *parseSshUrl(server->urlOf(tree));
    RemoteTree remote(address, "Editor", sshLaunch(address, server->sshCommand(), HOTELDB_PROGRAM));
    const auto set = [&](const char* file) {
        return remote.update(
            remote.folder() + "\\database\\habbos\\ottilie\\" + file,
            [](const std::optional<QByteArray>&) { return store::diskio::Changed("12"); });
    };
    {
        const std::unique_ptr<store::Tree::Save> save = remote.save("Users");
        ASSERT_TRUE(set("credits.txt"));
        remote.connection().drop();
        const store::Written second = set("tickets.txt");
        EXPECT_FALSE(second);
        EXPECT_EQ(second.reason, "The connection to 127.0.0.1 was lost; nothing was saved.");
    }
    // Connected again, the server of the lost session has ended first.
    EXPECT_TRUE(remote.readBytes(remote.folder() + "\\database\\habbos\\ottilie\\name.txt"));
    EXPECT_EQ(tree.snapshot(), before);
}

TEST_F(ThroughSshd, HoteldbMissingOnTheServerIsNamedWithTheCommandTried)
{
    FixtureTree tree;
    copySample(tree);
    qputenv(kRemoteHoteldbVariable, "/opt/nowhere/hoteldb");
    const Ran ran = runHoteldb(server->urlOf(tree), {"users", "list"});
    qputenv(kRemoteHoteldbVariable, HOTELDB_PROGRAM);
    EXPECT_EQ(ran.code, 1);
    EXPECT_TRUE(ran.err.contains("hoteldb was not found on 127.0.0.1")) << ran.err.toStdString();
    EXPECT_TRUE(ran.err.contains("ssh -F /dev/null")) << ran.err.toStdString();
}

} // namespace
