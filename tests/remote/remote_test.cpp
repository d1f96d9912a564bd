// A tree on another machine through hoteldb serve, the real program started
// by an ssh stand-in on this machine: the same commands give the same output
// and leave the same bytes as on the local path; the server's swap keeps a
// rival writer's change; nothing leads out of the tree there; the history
// is the server's; a link cut during a save says what became of it.
#include "remote_support.h"

#include "store/codepage.h"
#include "store/remote/protocol.h"
#include "store/remote/remotetree.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>

using namespace store::remote;

namespace {

class RemoteTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        useDirectSsh();
        copySample(tree);
    }

    // A remote tree of the fixture, started with sshCommand (HOTEL_SSH).
    std::unique_ptr<RemoteTree> open(const QString& program = "hoteldb",
                                     const QString& sshCommand = directSsh())
    {
        const SshAddress address = *parseSshUrl(urlOf(tree));
        return std::make_unique<RemoteTree>(address, program,
                                            sshLaunch(address, sshCommand, HOTELDB_PROGRAM));
    }

    // A data path of the remote tree.
    QString remotePath(const QString& relative) const
    {
        return urlOf(tree) + "\\database\\" + QString(relative).replace('/', '\\');
    }

    FixtureTree tree;
};

// The same command on two copies of the demo tree, one reached over the
// link: the same words printed, the same exit, the same bytes left.
TEST(RemoteCommands, GiveWhatTheyGiveOnTheLocalPath)
{
    useDirectSsh();
    expectSameAsLocal([](const FixtureTree& tree) { return urlOf(tree); });
}

TEST_F(RemoteTreeTest, AChangeIsMadeAgainOnARivalsBytesFoundByTheServersSwap)
{
    const std::unique_ptr<RemoteTree> remote = open();
    int rounds = 0;
    const store::Written written = remote->update(
        remotePath("habbos/ottilie/mission.txt"), [&](const std::optional<QByteArray>& current) {
            // The server's own writer comes in between the read and the swap.
            if (rounds++ == 0)
                tree.write("habbos/ottilie/mission.txt", "Rival's mission");
            return store::diskio::Changed(current.value_or(QByteArray()) + " (checked)");
        });
    ASSERT_TRUE(written) << written.reason.toStdString();
    EXPECT_EQ(rounds, 2);
    EXPECT_EQ(tree.read("habbos/ottilie/mission.txt"), "Rival's mission (checked)");
}

TEST_F(RemoteTreeTest, ALinkOutOfTheTreeIsRefusedOnTheServer)
{
    QTemporaryDir outside;
    QFile secret(outside.path() + "/name.txt");
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("outside");
    secret.close();
    ASSERT_TRUE(QFile::link(outside.path(), tree.hostPath("habbos/intruder")));

    const std::unique_ptr<RemoteTree> remote = open();
    EXPECT_FALSE(remote->readBytes(remotePath("habbos/intruder/name.txt")));
    EXPECT_FALSE(remote->isFile(remotePath("habbos/intruder/name.txt")));
    const store::Written written = remote->update(
        remotePath("habbos/intruder/name.txt"),
        [](const std::optional<QByteArray>&) { return store::diskio::Changed("taken"); });
    EXPECT_FALSE(written);
    EXPECT_TRUE(written.reason.contains("leads out of the tree")) << written.reason.toStdString();
    QFile check(secret.fileName());
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), "outside");
    // Paths that are no paths of the tree never leave this side.
    EXPECT_FALSE(remote->readBytes(urlOf(tree) + "\\database\\..\\..\\etc\\passwd"));
    EXPECT_FALSE(remote->readBytes(urlOf(tree) + "\\history\\x"));
}

TEST_F(RemoteTreeTest, TwoProgramsSavesAreInTheServersOneHistory)
{
    for (const char* program : {"Editor", "Lorimen"}) {
        const std::unique_ptr<RemoteTree> remote = open(program);
        const std::unique_ptr<store::Tree::Save> save = remote->save(QString(program) + " save");
        ASSERT_TRUE(remote->update(
            remotePath("habbos/ottilie/credits.txt"),
            [&](const std::optional<QByteArray>&) { return store::diskio::Changed(program); }));
    }
    const std::vector<store::history::Entry> entries = open()->history();
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[0].program, "Lorimen");
    EXPECT_EQ(entries[0].what, "Lorimen save");
    EXPECT_EQ(entries[1].program, "Editor");
    ASSERT_EQ(entries[1].files.size(), 1u);
    EXPECT_EQ(entries[1].files[0].path, "database/habbos/ottilie/credits.txt");
    // hoteldb shows the same history over the link.
    const Ran listed = runHoteldb(urlOf(tree), {"history"});
    EXPECT_EQ(listed.code, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.out.contains("Lorimen save")) << listed.out.toStdString();
}

// The bytes of the answers (or requests) that a connect and a read of a file
// holding bytes take, so that a link can be cut right after them.
qsizetype helloAndRead(const QByteArray& bytes, bool answers)
{
    if (!answers) {
        Request hello;
        hello.id = 1;
        hello.program = "hoteldb";
        Request read;
        read.id = 2;
        read.kind = Kind::Read;
        read.paths << "database/habbos/ottilie/credits.txt";
        return frame(toCbor(hello)).size() + frame(toCbor(read)).size();
    }
    Reply hello;
    hello.id = 1;
    hello.version = kVersion;
    Reply read;
    read.id = 2;
    read.contents = {bytes};
    return frame(toCbor(hello)).size() + frame(toCbor(read)).size();
}

TEST_F(RemoteTreeTest, ALinkCutDuringASaveSaysWhetherItWasStored)
{
    const QByteArray before = tree.read("habbos/ottilie/credits.txt");
    const QByteArray after = QByteArray(before.size(), '7'); // as long: answers of the same size
    const auto save = [&](RemoteTree& remote) {
        return remote.update(
            remotePath("habbos/ottilie/credits.txt"),
            [&](const std::optional<QByteArray>&) { return store::diskio::Changed(after); });
    };
    {
        // Cut before the swap reaches the server: the file is wholly old.
        const std::unique_ptr<RemoteTree> remote =
            open("hoteldb", cutSsh("in", helloAndRead(before, false)));
        const store::Written written = save(*remote);
        EXPECT_FALSE(written);
        EXPECT_EQ(written.reason, "The connection to testhost was lost; nothing was saved.");
        EXPECT_EQ(tree.read("habbos/ottilie/credits.txt"), before);
    }
    {
        // Cut after the swap, before its answer: the file is wholly new, and
        // connected again the program finds it so.
        const std::unique_ptr<RemoteTree> remote =
            open("hoteldb", cutSsh("out", helloAndRead(before, true)));
        remote->connection().setTimeLimits(10000, 1000);
        const store::Written written = save(*remote);
        EXPECT_TRUE(written) << written.reason.toStdString();
        EXPECT_EQ(remote->takeStored(),
                  "The connection to testhost was lost; the save was stored.");
        EXPECT_EQ(tree.read("habbos/ottilie/credits.txt"), after);
    }
}

TEST_F(RemoteTreeTest, HoteldbMissingOnTheServerIsNamedWithTheCommandTried)
{
    qputenv(kRemoteHoteldbVariable, "/opt/nowhere/hoteldb");
    const Ran ran = runHoteldb(urlOf(tree), {"users", "list"});
    qputenv(kRemoteHoteldbVariable, HOTELDB_PROGRAM);
    EXPECT_EQ(ran.code, 1);
    EXPECT_TRUE(ran.err.contains("hoteldb was not found on testhost")) << ran.err.toStdString();
    EXPECT_TRUE(ran.err.contains("The command tried: /bin/sh -c")) << ran.err.toStdString();
    EXPECT_TRUE(ran.err.contains("/opt/nowhere/hoteldb")) << ran.err.toStdString();
}

TEST_F(RemoteTreeTest, AServerThatSendsNoMessageOfTheProtocolIsLeft)
{
    const std::unique_ptr<RemoteTree> remote =
        open("hoteldb", "printf 'HTTP/1.1 400 Bad Request\\r\\n\\r\\n' #");
    const std::optional<QString> why = remote->connect();
    ASSERT_TRUE(why);
    EXPECT_TRUE(why->contains("No connection to")) << why->toStdString();
}

} // namespace

namespace {

// The kinds of the requests a stream of them holds.
std::vector<Kind> requestsIn(const QString& file)
{
    QFile stream(file);
    if (!stream.open(QIODevice::ReadOnly))
        return {};
    FrameReader reader;
    reader.append(stream.readAll());
    std::vector<Kind> kinds;
    while (std::optional<QCborMap> message = reader.next())
        if (const std::optional<Request> request = requestOf(*message)) {
            kinds.push_back(request->kind);
            std::cerr << "  " << kindName(request->kind).toStdString() << " " << request->path.toStdString() << " " << request->paths.join(',').toStdString() << "\n";
        }
    return kinds;
}

TEST(RemoteRequests, Probe)
{
    useDirectSsh();
    for (const QStringList& command : QList<QStringList>{{"users", "list"},
                                                         {"rooms", "list"},
                                                         {"users", "show", "ottilie"},
                                                         {"users", "set", "ottilie", "credits", "5"},
                                                         {"settings", "set", "port", "30001"}}) {
        FixtureTree tree;
        copySample(tree);
        QTemporaryDir dir;
        const QString file = dir.filePath("requests");
        qputenv(kSshVariable, teeSsh(file).toLocal8Bit());
        const Ran ran = runHoteldb(urlOf(tree), command);
        qputenv(kSshVariable, directSsh().toLocal8Bit());
        QStringList kinds;
        for (Kind kind : requestsIn(file))
            kinds << kindName(kind);
        std::cerr << command.join(' ').toStdString() << ": " << kinds.join(' ').toStdString() << " / " << ran.code << ran.err.toStdString() << "\n";
    }
}

} // namespace
