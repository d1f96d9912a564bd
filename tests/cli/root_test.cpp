// The three programs started as an operator starts them, from another
// working folder: the tree is the one --root or HOTEL_ROOT names, else the
// one beside the program; where a tree is not found, they say where they
// looked.
#include "cli_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

class StartedFromElsewhere : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeHotel(tree);
        ASSERT_TRUE(elsewhere.isValid());
        environment = QProcessEnvironment::systemEnvironment();
        environment.remove("HOTEL_ROOT");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("HOTEL_HISTORY_DIR", history.path());
    }

    Ran hoteldb(const QStringList& arguments)
    {
        return runProgram(HOTELDB_PROGRAM, arguments, elsewhere.path(), environment);
    }

    // Starts a window program and waits until done() holds or the time is
    // up; then ends it. Gives what it printed on its standard error.
    QString startWindows(const char* program, const QStringList& arguments,
                         const std::function<bool(const QString& err)>& done)
    {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        process.setWorkingDirectory(elsewhere.path());
        process.setProcessEnvironment(environment);
        process.start();
        EXPECT_TRUE(process.waitForStarted(10000));
        QString err;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 20000 && process.state() == QProcess::Running) {
            process.waitForReadyRead(100);
            err += QString::fromLocal8Bit(process.readAllStandardError());
            if (done(err))
                break;
        }
        process.kill();
        process.waitForFinished(5000);
        return err + QString::fromLocal8Bit(process.readAllStandardError());
    }

    FixtureTree tree;
    QTemporaryDir elsewhere;
    QTemporaryDir history;
    QProcessEnvironment environment;
};

TEST_F(StartedFromElsewhere, HoteldbTakesTheTreeFromRootOrTheEnvironment)
{
    const Ran fromOption = hoteldb({"--root", tree.programFolder(), "users", "list", "--sort"});
    EXPECT_EQ(fromOption.code, 0) << fromOption.err.toStdString();
    EXPECT_EQ(fromOption.out, "Alice\nBob\n");

    environment.insert("HOTEL_ROOT", tree.programFolder());
    const Ran fromEnvironment = hoteldb({"settings", "get", "port"});
    EXPECT_EQ(fromEnvironment.out, "30000\n");

    // The option wins over the environment.
    environment.insert("HOTEL_ROOT", elsewhere.path());
    EXPECT_EQ(hoteldb({"--root", tree.programFolder(), "settings", "get", "port"}).out, "30000\n");

    // A folder named relative to the working folder.
    ASSERT_TRUE(QFile::link(tree.programFolder(), elsewhere.path() + "/hotel"));
    EXPECT_EQ(hoteldb({"--root=hotel", "settings", "get", "maxpetsinroom"}).out, "5\n");

    // A write from elsewhere lands in that tree.
    EXPECT_EQ(hoteldb({"--root", tree.programFolder(), "settings", "set", "port", "4100"}).code, 0);
    EXPECT_TRUE(tree.read("configuration/settings.ini").contains("port=4100\r\n"));
}

TEST_F(StartedFromElsewhere, HoteldbWithoutATreeNamesWhereItLooked)
{
    const Ran ran = hoteldb({"--root", elsewhere.path() + "/nothing", "users", "list"});
    EXPECT_EQ(ran.code, 3);
    EXPECT_EQ(ran.err, "hoteldb: No database folder was found at " + elsewhere.path() +
                           "/nothing/database.\n");
}

TEST_F(StartedFromElsewhere, WithoutRootHoteldbUsesTheTreeBesideIt)
{
    // The build lays the demo tree beside the programs.
    const QString beside = QFileInfo(HOTELDB_PROGRAM).absolutePath();
    ASSERT_TRUE(QDir(beside + "/database").exists());
    const Ran ran = hoteldb({"settings", "get", "port"});
    EXPECT_EQ(ran.code, 0) << ran.err.toStdString();
}

TEST_F(StartedFromElsewhere, EditorOpensTheTreeThatRootNames)
{
    // The start-up marks the settings file it found: the sign it was opened.
    startWindows(EDITOR_PROGRAM, {"--root", tree.programFolder()}, [&](const QString&) {
        return tree.read("configuration/settings.ini").contains("update=3.2");
    });
    EXPECT_TRUE(tree.read("configuration/settings.ini").contains("[server]\r\n"));
    EXPECT_TRUE(tree.read("configuration/settings.ini").contains("update=3.2\r\n"));

    FixtureTree other;
    writeHotel(other);
    environment.insert("HOTEL_ROOT", other.programFolder());
    startWindows(EDITOR_PROGRAM, {}, [&](const QString&) {
        return other.read("configuration/settings.ini").contains("update=3.2");
    });
    EXPECT_TRUE(other.read("configuration/settings.ini").contains("update=3.2\r\n"));
}

TEST_F(StartedFromElsewhere, EditorWithoutATreeNamesWhereItLooked)
{
    const QString missing = elsewhere.path() + "/nothing/database/configuration/settings.ini";
    const QString err = startWindows(EDITOR_PROGRAM, {"--root", elsewhere.path() + "/nothing"},
                                     [&](const QString& err) { return err.contains(missing); });
    EXPECT_TRUE(err.contains("Editor: Settings.ini Not found. It was looked for at " + missing))
        << err.toStdString();
}

TEST_F(StartedFromElsewhere, LorimenOpensTheTreeThatRootNames)
{
    // Found: nothing is said. Not found: where it looked.
    QElapsedTimer clock;
    clock.start();
    const QString found = startWindows(LORIMEN_PROGRAM, {"--root", tree.programFolder()},
                                       [&](const QString&) { return clock.elapsed() > 2000; });
    EXPECT_FALSE(found.contains("no database folder")) << found.toStdString();

    const QString missing = elsewhere.path() + "/nothing/database";
    const QString err = startWindows(LORIMEN_PROGRAM, {"--root", elsewhere.path() + "/nothing"},
                                     [&](const QString& err) { return err.contains(missing); });
    EXPECT_TRUE(err.contains("Lorimen: no database folder was found at " + missing))
        << err.toStdString();
}

// --root as an operator may spell it, the tree holding a user folder and a
// record file that link out of it. A spelling that names the tree reads and
// writes it and nothing through the links; a folder whose name holds a
// backslash cannot hold the tree (its paths read every backslash as a
// separator, and would reach another folder): it is refused before anything
// is read.
struct RootSpelling {
    const char* name;
    // The root from the tree's folder and the folder hoteldb runs in.
    std::function<QString(const QString& tree, const QString& workingFolder)> root;
    bool refused;
    bool inEnvironment = false; // given as HOTEL_ROOT, not --root
};

void PrintTo(const RootSpelling& s, std::ostream* os)
{
    *os << s.name;
}

// The tree's folder with its last separator a backslash.
QString backslashBeforeName(const QString& tree)
{
    return QFileInfo(tree).absolutePath() + '\\' + QFileInfo(tree).fileName();
}

std::vector<RootSpelling> rootSpellings()
{
    const auto relative = [](const QString& tree, const QString& working) {
        return QDir(working).relativeFilePath(tree);
    };
    return {
        {"plain", [](const QString& t, const QString&) { return t; }, false},
        {"relative", relative, false},
        {"trailingSlash", [](const QString& t, const QString&) { return t + "/"; }, false},
        {"doubledTrailingSlash", [](const QString& t, const QString&) { return t + "//"; }, false},
        {"dotComponents",
         [](const QString& t, const QString&) {
             return QFileInfo(t).absolutePath() + "/./" + QFileInfo(t).fileName() + "/.";
         },
         false},
        {"dotDotComponents",
         [](const QString& t, const QString&) { return t + "/database/habbos/../.."; }, false},
        // Found without regard to letter case, as every path of the tree.
        {"letterCase",
         [](const QString& t, const QString&) {
             return QFileInfo(t).absolutePath() + '/' + QFileInfo(t).fileName().toUpper();
         },
         false},
        {"backslashBeforeItsName",
         [](const QString& t, const QString&) { return backslashBeforeName(t); }, true},
        {"relativeWithBackslashes",
         [=](const QString& t, const QString& w) { return relative(t, w).replace('/', '\\'); },
         true},
        {"trailingBackslash", [](const QString& t, const QString&) { return t + "\\"; }, true},
        {"backslashInHotelRoot",
         [](const QString& t, const QString&) { return backslashBeforeName(t); }, true, true},
    };
}

class RootSpelt : public StartedFromElsewhere,
                  public ::testing::WithParamInterface<RootSpelling> {};

TEST_P(RootSpelt, LinksOutOfTheTreeStayRefused)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    QDir().mkpath(outside.path() + "/mallory");
    for (const QString& file :
         {QString("mission.txt"), QString("mallory/name.txt"), QString("mallory/mission.txt")}) {
        QFile out(outside.path() + '/' + file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write("beyond") == 6);
    }
    QFile::remove(tree.hostPath("habbos/alice/mission.txt"));
    ASSERT_TRUE(
        QFile::link(outside.path() + "/mission.txt", tree.hostPath("habbos/alice/mission.txt")));
    ASSERT_TRUE(QFile::link(outside.path() + "/mallory", tree.hostPath("habbos/mallory")));
    const auto outsideBytes = [&] {
        QStringList all;
        for (const char* file : {"mission.txt", "mallory/name.txt", "mallory/mission.txt"}) {
            QFile in(outside.path() + '/' + QLatin1String(file));
            all << (in.open(QIODevice::ReadOnly) ? QString::fromLatin1(in.readAll()) : "(gone)");
        }
        return all;
    };
    const QStringList before = outsideBytes();

    const RootSpelling& spelling = GetParam();
    const QString root = spelling.root(tree.programFolder(), elsewhere.path());
    QStringList rootArguments{"--root", root};
    if (spelling.inEnvironment) {
        environment.insert("HOTEL_ROOT", root);
        rootArguments.clear();
    }
    const auto run = [&](const QStringList& command) {
        const Ran ran = hoteldb(rootArguments + command);
        EXPECT_FALSE(ran.out.contains("beyond")) << ran.out.toStdString();
        EXPECT_FALSE(ran.err.contains("beyond")) << ran.err.toStdString();
        if (spelling.refused) {
            EXPECT_EQ(ran.code, 1);
            EXPECT_TRUE(ran.err.startsWith("hoteldb: The folder ") &&
                        ran.err.contains(" cannot hold the tree: its name holds a backslash"))
                << ran.err.toStdString();
            EXPECT_EQ(ran.out, "");
        }
        return ran;
    };
    const auto treeBefore = tree.snapshot();

    const Ran aliceShown = run({"users", "show", "alice"});
    const Ran malloryShown = run({"users", "show", "mallory"});
    const Ran aliceSet = run({"users", "set", "alice", "mission", "Hello"});
    const Ran mallorySet = run({"users", "set", "mallory", "mission", "Hello"});
    const Ran bobSet = run({"users", "set", "bob", "mission", "Hello"});
    EXPECT_EQ(outsideBytes(), before) << "a file outside the tree changed";
    if (spelling.refused) {
        EXPECT_EQ(tree.snapshot(), treeBefore)
            << changedSince(treeBefore, tree).join(", ").toStdString();
        return;
    }
    // Through the links: nothing seen, nothing written.
    EXPECT_EQ(aliceShown.code, 0) << aliceShown.err.toStdString();
    EXPECT_TRUE(aliceShown.out.contains("mission         (missing)\n"))
        << aliceShown.out.toStdString();
    EXPECT_EQ(malloryShown.code, 1);
    EXPECT_TRUE(malloryShown.err.startsWith(refusedWith(kUserMissing).chopped(1)))
        << malloryShown.err.toStdString();
    EXPECT_EQ(aliceSet.code, 1);
    // The record reads as missing through its link, and a missing record
    // is not written.
    EXPECT_TRUE(aliceSet.err.contains("habbos\\alice\\mission.txt")) << aliceSet.err.toStdString();
    EXPECT_EQ(mallorySet.code, 1);
    // The tree itself: read and written as always.
    EXPECT_TRUE(aliceShown.out.contains("name            Alice\n")) << aliceShown.out.toStdString();
    EXPECT_EQ(bobSet.code, 0) << bobSet.err.toStdString();
    EXPECT_EQ(tree.read("habbos/bob/mission.txt"), "Hello");
}

INSTANTIATE_TEST_SUITE_P(Cli, RootSpelt, ::testing::ValuesIn(rootSpellings()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartedFromElsewhere, EditorAndLorimenRefuseAFolderWhoseNameHoldsABackslash)
{
    const QString root = backslashBeforeName(tree.programFolder());
    const auto treeBefore = tree.snapshot();
    for (const char* program : {EDITOR_PROGRAM, LORIMEN_PROGRAM}) {
        const QString name = QFileInfo(program).baseName();
        const Ran ran = runProgram(program, {"--root", root}, elsewhere.path(), environment, 15000);
        EXPECT_EQ(ran.code, 1) << program;
        EXPECT_TRUE(ran.err.contains(name + ": The folder " + root + " cannot hold the tree"))
            << ran.err.toStdString();
    }
    // The Editor's start-up marks the settings file: it did not start.
    EXPECT_EQ(tree.snapshot(), treeBefore);
}

TEST_F(StartedFromElsewhere, AllThreeTakeHelpAndVersionAndRefuseWhatTheyDoNotKnow)
{
    for (const char* program : {HOTELDB_PROGRAM, EDITOR_PROGRAM, LORIMEN_PROGRAM}) {
        const QString name = QFileInfo(program).baseName();
        const Ran help = runProgram(program, {"--help"}, elsewhere.path(), environment);
        EXPECT_EQ(help.code, 0) << program;
        EXPECT_TRUE(help.out.startsWith("Usage: " + name + " [--root DIR]")) << program;
        EXPECT_TRUE(help.out.contains("HOTEL_ROOT")) << program;
        const Ran version = runProgram(program, {"--version"}, elsewhere.path(), environment);
        EXPECT_EQ(version.code, 0) << program;
        EXPECT_EQ(version.out, name + " 0.5\n") << program;
        const Ran wrong = runProgram(program, {"--frobnicate"}, elsewhere.path(), environment);
        EXPECT_EQ(wrong.code, 2) << program;
    }
}

} // namespace
