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
    EXPECT_EQ(ran.code, 1);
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
