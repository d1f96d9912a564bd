// A tree on another machine through hoteldb serve, the real program started
// by an ssh stand-in on this machine: the same commands give the same output
// and leave the same bytes as on the local path; the server's swap keeps a
// rival writer's change; nothing leads out of the tree there; the history
// is the server's; a link cut during a save says what became of it.
#include "remote_support.h"

#include "store/codepage.h"
#include "store/remote/protocol.h"
#include "store/remote/remotetree.h"

#include <QCborMap>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <limits>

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
    // The server's process id at its widest: a narrower one lets a few bytes
    // of the next answer through, never the whole of it.
    hello.server = std::numeric_limits<quint32>::max();
    Reply read;
    read.id = 2;
    read.contents = {bytes};
    return frame(hello).size() + frame(read).size();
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
    // Only the first link is cut: the program connects again to look.
    QTemporaryDir marks;
    {
        // Cut before the swap reaches the server: the file is wholly old.
        const std::unique_ptr<RemoteTree> remote =
            open("hoteldb", cutSsh("in", helloAndRead(before, false), marks.filePath("in")));
        const store::Written written = save(*remote);
        EXPECT_FALSE(written);
        EXPECT_EQ(written.reason, "The connection to testhost was lost; nothing was saved.")
            << written.reason.toStdString();
        EXPECT_EQ(tree.read("habbos/ottilie/credits.txt"), before);
    }
    {
        // Cut after the swap, before its answer: the file is wholly new, and
        // connected again the program finds it so.
        const std::unique_ptr<RemoteTree> remote =
            open("hoteldb", cutSsh("out", helloAndRead(before, true), marks.filePath("out")));
        remote->connection().setTimeLimits(10000, 1000);
        const store::Written written = save(*remote);
        EXPECT_TRUE(written) << written.reason.toStdString();
        EXPECT_EQ(remote->takeStored(),
                  "The connection to testhost was lost; the save was stored.");
        EXPECT_EQ(tree.read("habbos/ottilie/credits.txt"), after);
    }
}

// The end of a save whose answer is lost: connected again (once the server
// of the lost session has ended, so that it ended the save or put it back),
// the save's files tell which; a save put back whole is made again as the
// operator saved it, unless another writer changed one of its files since.
TEST_F(RemoteTreeTest, ASaveWhoseEndGotNoAnswerIsStoredOnceWhole)
{
    const QString credits = "habbos/ottilie/credits.txt", mission = "habbos/ottilie/mission.txt";
    const std::map<QString, QByteArray> before = tree.snapshot();
    const auto old = [&](const QString& file) { return before.at("database/" + file); };
    const struct {
        const char* what;
        const char* side;
        bool rival; // writes the credits before the program connects again
        const char* stored;
        const char* failure;
        QByteArray credits, mission;
    } cases[] = {
        {"the end reached the server", "answer", false,
         "The connection to testhost was lost; the save was stored.", "", "99", "99"},
        {"the end was lost: made again", "request", false,
         "The connection to testhost was lost; the save was stored.", "", "99", "99"},
        {"the end was lost, a file changed since", "request", true, "",
         "The connection to testhost was lost; nothing was saved.", "7", old(mission)},
    };
    QTemporaryDir marks;
    for (const auto& c : cases) {
        const QString marker = marks.filePath(c.what);
        const QString rival = store::remote::shellQuoted(tree.hostPath(credits));
        const std::unique_ptr<RemoteTree> remote =
            open("Editor", (c.rival ? "test -e " + store::remote::shellQuoted(marker) +
                                          " && printf 7 > " + rival + "; "
                                    : QString()) +
                               dropSsh("save-end", c.side, marker));
        {
            const std::unique_ptr<store::Tree::Save> save = remote->save("Users");
            for (const QString& file : {credits, mission})
                ASSERT_TRUE(remote->update(remotePath(file), [](const std::optional<QByteArray>&) {
                    return store::diskio::Changed("99");
                })) << c.what;
        }
        EXPECT_EQ(tree.read(credits), c.credits) << c.what;
        EXPECT_EQ(tree.read(mission), c.mission) << c.what;
        EXPECT_EQ(remote->takeStored(), c.stored) << c.what;
        EXPECT_EQ(remote->takeFailure(), c.failure) << c.what;
        // As it was, for the next case.
        for (const QString& file : {credits, mission})
            tree.write(file, old(file));
    }
}

// A save whose link ended after its first write: its next writes say
// nothing was saved at once, with no new connection tried (a dead link would
// hold up each of them until its time limit).
TEST_F(RemoteTreeTest, TheWritesOfASaveWhoseLinkEndedTryNoNewConnection)
{
    QTemporaryDir marks;
    const QString first = store::remote::shellQuoted(marks.filePath("first"));
    const QString again = store::remote::shellQuoted(marks.filePath("again"));
    const std::unique_ptr<RemoteTree> remote =
        open("Editor", "test -e " + first + " && { touch " + again + "; exec sleep 5; }; touch " +
                           first + "; " + directSsh());
    remote->connection().setTimeLimits(1000, 1000);
    const auto set = [&](const char* file) {
        return remote->update(
            remotePath(QString("habbos/ottilie/") + file),
            [](const std::optional<QByteArray>&) { return store::diskio::Changed("12"); });
    };
    const std::unique_ptr<store::Tree::Save> save = remote->save("Users");
    ASSERT_TRUE(set("credits.txt"));
    remote->connection().drop();
    for (const char* file : {"tickets.txt", "strength.txt"}) {
        const store::Written written = set(file);
        EXPECT_FALSE(written) << file;
        EXPECT_EQ(written.reason, "The connection to testhost was lost; nothing was saved.")
            << file;
    }
    EXPECT_FALSE(QFile::exists(marks.filePath("again")));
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

// Each request is a round trip, but for the start-up's read of the tree
// (and of the user a command is on), which goes with the hello: a list is
// listed with its files in one, a change of a file read a moment before
// swapped in one, the save's end (where the server keeps it whole) in one.
TEST(RemoteRequests, EachCommandTakesItsFewRoundTrips)
{
    useDirectSsh();
    const struct {
        QStringList command;
        size_t roundTrips;
    } cases[] = {
        {{"users", "list"}, 2},                           // listed with every user's name file
        {{"rooms", "list"}, 2},                           // listed with each room's files
        {{"users", "show", "ottilie"}, 2},                // the job names
        {{"users", "set", "ottilie", "credits", "5"}, 3}, // the swap, the end
        {{"users", "set", "tobias", "job", "2", "strength", "5"}, 4},
        {{"settings", "set", "port", "30001"}, 3}, // the swap, the end
    };
    for (const auto& c : cases) {
        FixtureTree tree;
        copySample(tree);
        QTemporaryDir dir;
        const QString file = dir.filePath("requests");
        qputenv(kSshVariable, teeSsh(file).toLocal8Bit());
        const Ran ran = runHoteldb(urlOf(tree), c.command);
        qputenv(kSshVariable, directSsh().toLocal8Bit());
        const std::string shown = c.command.join(' ').toStdString();
        EXPECT_EQ(ran.code, 0) << shown << ": " << ran.err.toStdString();
        const std::vector<Kind> kinds = requestsIn(file);
        QStringList names;
        for (Kind kind : kinds)
            names << kindName(kind);
        ASSERT_GE(kinds.size(), 2u) << shown;
        EXPECT_EQ(kinds[0], Kind::Hello) << shown;
        EXPECT_EQ(kinds.size() - 1, c.roundTrips) << shown << ": " << names.join(' ').toStdString();
    }
}

TEST_F(RemoteTreeTest, AChangeLeftOnBytesKeptFromBeforeIsDecidedAgainOnTheFile)
{
    const std::unique_ptr<RemoteTree> remote = open();
    const QString credits = remotePath("habbos/ottilie/credits.txt");
    tree.write("habbos/ottilie/credits.txt", "5");
    ASSERT_EQ(remote->readBytes(credits), QByteArray("5"));
    tree.write("habbos/ottilie/credits.txt", "7"); // the server's own writer
    std::vector<std::optional<QByteArray>> seen;
    const store::Written written =
        remote->update(credits, [&](const std::optional<QByteArray>& current) {
            seen.push_back(current);
            return current == QByteArray("5") ? store::diskio::Changed::leave()
                                              : store::diskio::Changed("5");
        });
    ASSERT_TRUE(written) << written.reason.toStdString();
    EXPECT_EQ(tree.read("habbos/ottilie/credits.txt"), "5");
    EXPECT_EQ(seen, (std::vector<std::optional<QByteArray>>{QByteArray("5"), QByteArray("7")}));
}

TEST_F(RemoteTreeTest, AChangeOnBytesKeptFromBeforeIsMadeAgainOnARivals)
{
    const std::unique_ptr<RemoteTree> remote = open();
    const QString mission = remotePath("habbos/ottilie/mission.txt");
    ASSERT_TRUE(remote->readBytes(mission));
    tree.write("habbos/ottilie/mission.txt", "Rival's mission");
    int rounds = 0;
    const store::Written written =
        remote->update(mission, [&](const std::optional<QByteArray>& current) {
            ++rounds;
            return store::diskio::Changed(current.value_or(QByteArray()) + " (checked)");
        });
    ASSERT_TRUE(written) << written.reason.toStdString();
    EXPECT_EQ(rounds, 2);
    EXPECT_EQ(tree.read("habbos/ottilie/mission.txt"), "Rival's mission (checked)");
    // What it wrote is what the next change is made on: no read before it.
    const store::Written again =
        remote->update(mission, [&](const std::optional<QByteArray>& current) {
            EXPECT_EQ(current, QByteArray("Rival's mission (checked)"));
            return store::diskio::Changed("Quiz");
        });
    EXPECT_TRUE(again);
    EXPECT_EQ(tree.read("habbos/ottilie/mission.txt"), "Quiz");
}

// What the connection's first round trip read answers the first look at it
// only while nothing else was asked: after another request, or a first look,
// the files are read again.
TEST_F(RemoteTreeTest, WhatTheStartUpReadIsOnlyAsNewAsTheNextRequest)
{
    const std::unique_ptr<RemoteTree> remote = open();
    const QString credits = remotePath("habbos/ottilie/credits.txt");
    tree.write("habbos/ottilie/credits.txt", "5");
    std::vector<store::PathKind> kinds;
    ASSERT_FALSE(remote->connect({credits}, kinds));
    ASSERT_EQ(kinds, std::vector<store::PathKind>{store::PathKind::File});
    const auto looked = [&] { return remote->readMany({credits}, &kinds).front(); };
    EXPECT_EQ(looked(), QByteArray("5"));
    tree.write("habbos/ottilie/credits.txt", "7");
    EXPECT_EQ(looked(), QByteArray("7")); // once only

    const std::unique_ptr<RemoteTree> again = open();
    ASSERT_FALSE(again->connect({credits}, kinds));
    tree.write("habbos/ottilie/credits.txt", "9");
    EXPECT_TRUE(again->isFolder(remotePath("habbos/ottilie"))); // another request
    EXPECT_EQ(again->readMany({credits}, &kinds).front(), QByteArray("9"));
}

// hoteldb serve fed a program's frames, as its ssh session hands them over.
class Serve : public RemoteTreeTest {
protected:
    void SetUp() override
    {
        RemoteTreeTest::SetUp();
        server.start(HOTELDB_PROGRAM, {"serve", "--root", tree.programFolder()});
        ASSERT_TRUE(server.waitForStarted());
        Request hello;
        hello.program = "Lorimen";
        ASSERT_TRUE(ask(hello));
    }
    void TearDown() override
    {
        server.closeWriteChannel();
        server.waitForFinished();
    }

    // The answer to request.
    std::optional<Reply> ask(Request request)
    {
        request.id = ++id;
        server.write(frame(toCbor(request)));
        while (server.waitForReadyRead(10000) || server.bytesAvailable()) {
            reader.append(server.readAllStandardOutput());
            if (std::optional<QCborMap> message = reader.next())
                return replyOf(*message, request.kind);
        }
        return std::nullopt;
    }
    // A swap of the file for bytes, within the save what when it is given.
    bool swap(const QString& relative, const QByteArray& bytes,
              const std::optional<QString>& what = std::nullopt)
    {
        Request update;
        update.kind = Kind::Update;
        update.path = "database/" + relative;
        update.expected = tree.read(relative);
        update.bytes = bytes;
        update.save = what;
        const std::optional<Reply> reply = ask(update);
        return reply && reply->ok && !reply->conflict;
    }

    QProcess server;
    FrameReader reader;
    qint64 id = 0;
};

TEST_F(Serve, ASaveWhoseLinkEndsBeforeItsEndIsPutBackWhole)
{
    const QByteArray job = tree.read("habbos/tobias/job.txt");
    const QByteArray strength = tree.read("habbos/tobias/strength.txt");
    ASSERT_TRUE(swap("habbos/tobias/job.txt", "2", "Lorimen user save"));
    ASSERT_TRUE(swap("habbos/tobias/strength.txt", "5"));
    EXPECT_EQ(tree.read("habbos/tobias/job.txt"), "2"); // written while the save goes on
    // The program is gone (killed, its link cut) before it ended the save.
    server.closeWriteChannel();
    ASSERT_TRUE(server.waitForFinished());
    EXPECT_EQ(server.exitCode(), 0);
    EXPECT_EQ(tree.read("habbos/tobias/job.txt"), job);
    EXPECT_EQ(tree.read("habbos/tobias/strength.txt"), strength);
    for (const store::history::Entry& entry : open()->history())
        EXPECT_NE(entry.what, "Lorimen user save");
}

// A program connecting again after its link was lost names the server of
// the lost session in its hello: the new server answers only once that one
// has ended and put back the save it had under way, so that what the
// program then reads of the save's files is what stays.
TEST_F(Serve, AHelloAfterALostSessionWaitsForItsServerToEnd)
{
    const QByteArray job = tree.read("habbos/tobias/job.txt");
    ASSERT_TRUE(swap("habbos/tobias/job.txt", "2", "Lorimen user save"));
    QProcess again;
    again.start(HOTELDB_PROGRAM, {"serve", "--root", tree.programFolder()});
    ASSERT_TRUE(again.waitForStarted());
    Request hello;
    hello.id = 1;
    hello.program = "Lorimen";
    hello.after = server.processId();
    again.write(frame(toCbor(hello)));
    // The lost session's server still runs: no answer yet.
    EXPECT_FALSE(again.waitForReadyRead(300));
    server.closeWriteChannel(); // its link ends now
    FrameReader answers;
    std::optional<QCborMap> message;
    while (!message && again.waitForReadyRead(10000)) {
        answers.append(again.readAllStandardOutput());
        message = answers.next();
    }
    ASSERT_TRUE(message);
    const std::optional<Reply> greeted = replyOf(*message, Kind::Hello);
    ASSERT_TRUE(greeted && greeted->ok);
    EXPECT_EQ(greeted->server, again.processId());
    // The old server has ended (this process had not waited for it yet),
    // and its save is back.
    EXPECT_TRUE(server.waitForFinished(10000));
    EXPECT_EQ(tree.read("habbos/tobias/job.txt"), job);
    again.closeWriteChannel();
    EXPECT_TRUE(again.waitForFinished());
}

TEST_F(Serve, ASaveEndedStaysAndItsEndNamesItsEntry)
{
    ASSERT_TRUE(swap("habbos/tobias/job.txt", "2", "Lorimen user save"));
    ASSERT_TRUE(swap("habbos/tobias/strength.txt", "5"));
    Request end;
    end.kind = Kind::SaveEnd;
    const std::optional<Reply> ended = ask(end);
    ASSERT_TRUE(ended && ended->ok);
    server.closeWriteChannel();
    ASSERT_TRUE(server.waitForFinished());
    EXPECT_EQ(tree.read("habbos/tobias/job.txt"), "2");
    EXPECT_EQ(tree.read("habbos/tobias/strength.txt"), "5");
    const std::vector<store::history::Entry> entries = open()->history();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().what, "Lorimen user save");
    EXPECT_EQ(entries.front().files.size(), 2u);
    EXPECT_EQ(ended->entry, entries.front().id);
}

TEST_F(Serve, ASecondSaveWhileOneGoesOnIsRefused)
{
    ASSERT_TRUE(swap("habbos/tobias/job.txt", "2", "first"));
    EXPECT_FALSE(swap("habbos/tobias/strength.txt", "5", "second"));
    EXPECT_NE(tree.read("habbos/tobias/strength.txt"), "5");
}

// The bytes of the requests in file up to the end of the first of kind.
qsizetype requestBytesThrough(const QString& file, Kind kind)
{
    QFile stream(file);
    if (!stream.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = stream.readAll();
    FrameReader reader;
    for (qsizetype at = 0; at + 4 <= bytes.size();) {
        const qsizetype end = at + 4 + qFromBigEndian<quint32>(bytes.constData() + at);
        reader.append(bytes.mid(at, end - at));
        const std::optional<QCborMap> message = reader.next();
        if (!message)
            return -1;
        if (const std::optional<Request> request = requestOf(*message);
            request && request->kind == kind)
            return end;
        at = end;
    }
    return -1;
}

// Lorimen's save of a user's two files through hoteldb, its link cut once
// the first file's swap reached the server, and no link to be had after it
// (as for a program killed there): the server puts that file back, and the
// program, which cannot end its save, says nothing was saved.
TEST(RemoteCommands, ASaveCutAfterItsFirstFileLeavesTheServersFilesWhollyOld)
{
    useDirectSsh();
    const QStringList command{"users", "set", "tobias", "job", "2", "strength", "5"};
    QTemporaryDir dir;
    const QString file = dir.filePath("requests");
    {
        FixtureTree whole;
        copySample(whole);
        qputenv(kSshVariable, teeSsh(file).toLocal8Bit());
        ASSERT_EQ(runHoteldb(urlOf(whole), command).code, 0);
    }
    const qsizetype cut = requestBytesThrough(file, Kind::Update);
    ASSERT_GT(cut, 0);
    FixtureTree tree;
    copySample(tree);
    const std::map<QString, QByteArray> before = tree.snapshot();
    const QString once = store::remote::shellQuoted(dir.filePath("connected"));
    qputenv(kSshVariable,
            ("test -e " + once + " && exit 255; touch " + once + "; " + cutSsh("in", cut))
                .toLocal8Bit());
    const Ran ran = runHoteldb(urlOf(tree), command);
    qputenv(kSshVariable, directSsh().toLocal8Bit());
    EXPECT_NE(ran.code, 0);
    EXPECT_TRUE(ran.err.contains("The connection to testhost was lost; nothing was saved."))
        << ran.err.toStdString();
    EXPECT_EQ(tree.snapshot(), before);
}

TEST(RemoteServe, TakesNoOptionOfOutput)
{
    FixtureTree tree;
    copySample(tree);
    for (const char* option : {"--json", "--dry-run", "--sort"}) {
        const Ran ran = runHoteldb(tree.programFolder(), {"serve", option});
        EXPECT_EQ(ran.code, 2) << option;
        EXPECT_TRUE(ran.err.contains("is no option of \"hoteldb serve\"")) << ran.err.toStdString();
    }
}

// Room and user folders whose files differ from the names asked in letter
// case, or are missing, or are no files: over the link the lists find what
// the local listing finds.
TEST(RemoteCommands, ListsFindFilesInOtherLetterCasesAsTheLocalListingDoes)
{
    useDirectSsh();
    const auto fill = [](FixtureTree& tree) {
        copySample(tree);
        tree.write("privaterooms/20/Name.txt", "Upper lounge");
        tree.write("privaterooms/20/OWNER.TXT", "ottilie");
        tree.write("privaterooms/21/NAME.txt", "Second name");
        tree.write("privaterooms/21/name.TXT", "First name?");
        tree.write("privaterooms/21/owner.txt", "tobias");
        tree.write("privaterooms/22/name.txt", "Gone");
        tree.write("privaterooms/22/owner.txt", "tobias");
        tree.write("privaterooms/22/Deleted.TXT", "");
        tree.write("privaterooms/23/name.txt", "No owner");
        tree.makeFolder("privaterooms/24/owner.txt");
        tree.write("privaterooms/24/name.txt", "Owner is a folder");
        tree.write("privaterooms/25", "a file, no room");
        tree.write("habbos/quentin/NAME.TXT", "Quentin");
        tree.write("habbos/rosa/name.txt", "");
        tree.makeFolder("habbos/sam");
    };
    expectSameAsLocal([](const FixtureTree& tree) { return urlOf(tree); },
                      {{"rooms", "list"}, {"users", "list"}, {"users", "list", "--json"}}, fill);
}

} // namespace
