// Kills during saves: a child process saves through the store in a loop
// (profile writes, whole-record writes, a marker created empty and filled,
// a job file deleted and created) and is killed with SIGKILL at random
// moments, a few hundred times. After every kill each file of the tree holds
// either the content it had before that child started or one complete
// version the child wrote; nothing else is created but the temporary file of
// the save that was cut short, beside its file. Such a leftover is never read
// as data (the job lookup reads every file of its folder), and the next save
// of its file removes it.
#include "reliability/children.h"
#include "store/files.h"
#include "store/history.h"
#include "support/tree.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <random>

namespace {

using reliability::bigRecord;
using reliability::killSettings;

// How often to kill; RELIABILITY_KILLS overrides it (a longer soak).
int killCount()
{
    const int asked = qEnvironmentVariableIntValue("RELIABILITY_KILLS");
    return asked > 0 ? asked : 300;
}

struct TrackedFile {
    const char* relative;
    // The generation a complete version of the bytes names, or nullopt.
    std::function<std::optional<qint64>(const QByteArray&)> generation;
};

std::optional<qint64> rankGeneration(const QByteArray& bytes)
{
    const QByteArray head = "[rank]\r\nfuse=1\r\nbadges=;g";
    if (!bytes.startsWith(head) || !bytes.endsWith("\r\n"))
        return std::nullopt;
    return reliability::plainGeneration(bytes.mid(head.size(), bytes.size() - head.size() - 2));
}

std::optional<qint64> jobGeneration(const QByteArray& bytes)
{
    const QByteArray head = "[job]\r\nid=";
    if (!bytes.startsWith(head) || !bytes.endsWith("\r\n"))
        return std::nullopt;
    return reliability::plainGeneration(bytes.mid(head.size(), bytes.size() - head.size() - 2));
}

const std::vector<TrackedFile> kTracked = {
    {"configuration/settings.ini", reliability::killSettingsGeneration},
    {"habbos/alice/badges.txt", reliability::bigRecordGeneration},
    {"habbos/alice/credits.txt", reliability::plainGeneration},
    {"ranks/admin.ini", rankGeneration},
    // Created empty, then filled: the empty file is a version of its own.
    {"room_categories/allowtrade_3.txt",
     [](const QByteArray& bytes) -> std::optional<qint64> {
         if (bytes.isEmpty())
             return std::numeric_limits<qint64>::max();
         return reliability::plainGeneration(bytes);
     }},
    {"jobs/new.ini", jobGeneration},
};

// A save's temporary file: beside its file, a mark, the file's name, and six
// letters or digits.
const QRegularExpression kTemporary("^(.*/)\\.~saving~([^/]+)~[A-Za-z0-9]{6}$");

// How many leftovers of cut saves the tree's listings of "every file" give
// as data (the job lookup reads each file that the jobs listing names).
int leftoversReadAsData(const FixtureTree& tree)
{
    int read = 0;
    for (const char* folder :
         {"configuration", "habbos\\alice", "ranks", "room_categories", "jobs"})
        for (const QString& name :
             store::fileNames(tree.databasePath() + folder).value_or(QStringList()))
            read += name.startsWith(".~saving~");
    return read;
}

TEST(KillDuringSave, EveryFileIsItsOldOrANewCompleteVersion)
{
    FixtureTree tree;
    tree.write("configuration/settings.ini", killSettings(0));
    tree.write("habbos/alice/name.txt", "Alice");
    tree.write("habbos/alice/badges.txt", bigRecord(0));
    tree.write("habbos/alice/credits.txt", "0");
    tree.write("ranks/admin.ini", "[rank]\r\nfuse=1\r\n");
    tree.makeFolder("room_categories");
    tree.makeFolder("jobs");

    const unsigned seed = qEnvironmentVariableIsSet("RELIABILITY_SEED")
                              ? unsigned(qEnvironmentVariableIntValue("RELIABILITY_SEED"))
                              : std::random_device{}();
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed) + " (RELIABILITY_SEED repeats it)");

    // How long one generation of saves takes here: the kills are spread over
    // a few of them, so that they land inside saves, not only between them.
    qint64 spreadMicroseconds = 20000;
    const int kills = killCount();
    int survived = 0, temporaries = 0, changedSomething = 0, readAsData = 0;
    std::map<QString, int> keptOld, tookNew;

    for (int round = 0; round < kills; ++round) {
        const std::map<QString, QByteArray> before = tree.snapshot();
        const qint64 base = qint64(round + 1) * 1000000;
        QString why;
        std::unique_ptr<QProcess> child =
            reliability::startChild("saver", tree.databasePath(), base, &why);
        ASSERT_TRUE(child) << why.toStdString();

        QElapsedTimer running;
        running.start();
        if (round == 0) {
            QThread::msleep(400); // the calibration round
        } else {
            std::uniform_int_distribution<qint64> delay(0, spreadMicroseconds);
            QThread::usleep(static_cast<unsigned long>(delay(random)));
        }
        ASSERT_EQ(child->state(), QProcess::Running)
            << "the saver stopped by itself: " << child->readAllStandardError().toStdString();
        child->kill();
        ASSERT_TRUE(child->waitForFinished(30000));
        const qint64 ranFor = running.nsecsElapsed() / 1000;

        const std::map<QString, QByteArray> after = tree.snapshot();
        bool roundChanged = false;
        for (const TrackedFile& file : kTracked) {
            const QString relative = QString("database/") + file.relative;
            const auto old = before.find(relative);
            const auto now = after.find(relative);
            const bool wasThere = old != before.end();
            const bool isThere = now != after.end();
            if (wasThere && isThere && old->second == now->second) {
                ++keptOld[file.relative];
                continue;
            }
            roundChanged = true;
            if (!isThere) {
                // Only the job file is ever deleted, between two versions.
                EXPECT_STREQ(file.relative, "jobs/new.ini") << "round " << round;
                ++tookNew[file.relative];
                continue;
            }
            const std::optional<qint64> generation = file.generation(now->second);
            EXPECT_TRUE(generation && *generation >= base)
                << file.relative
                << " is neither its old content nor a complete new version after kill " << round
                << " (" << now->second.size() << " bytes)";
            ++tookNew[file.relative];
        }
        if (roundChanged)
            ++changedSomething;

        // Nothing else may appear but the temporary file of a save that was cut short.
        for (const auto& [path, bytes] : after) {
            if (before.count(path))
                continue;
            bool tracked = false;
            for (const TrackedFile& file : kTracked)
                tracked = tracked || path == QString("database/") + file.relative;
            if (tracked)
                continue;
            const QRegularExpressionMatch match = kTemporary.match(path);
            bool besideItsFile = false;
            for (const TrackedFile& file : kTracked)
                besideItsFile =
                    besideItsFile || (match.hasMatch() && match.captured(1) + match.captured(2) ==
                                                              QString("database/") + file.relative);
            EXPECT_TRUE(besideItsFile) << "kill " << round << " left " << path.toStdString();
            temporaries += besideItsFile;
        }
        // Leftovers stay where they are: the next child's first save of
        // their file removes them.
        readAsData += leftoversReadAsData(tree);

        if (round == 0) {
            const QByteArray credits = tree.read("habbos/alice/credits.txt");
            const qint64 generations = std::max<qint64>(1, credits.toLongLong() - base);
            spreadMicroseconds = std::max<qint64>(2000, 3 * ranFor / generations);
        }
        if (::testing::Test::HasFailure())
            break;
        ++survived;
    }

    std::printf(
        "[ kill test ] kills survived: %d of %d; rounds that changed files: %d; "
        "temporary files left by cut saves: %d, read as data: %d; kills spread over %lld us\n",
        survived, kills, changedSomething, temporaries, readAsData,
        static_cast<long long>(spreadMicroseconds));
    for (const TrackedFile& file : kTracked)
        std::printf("[ kill test ]   %-34s kept old %3d, took new %3d\n", file.relative,
                    keptOld[file.relative], tookNew[file.relative]);
    std::fflush(stdout);
    EXPECT_EQ(survived, kills);
    EXPECT_EQ(readAsData, 0);
    // The kills must have landed while files were being saved, not only before.
    EXPECT_GT(changedSomething, kills / 4);
}

// hoteldb killed in the middle of a save of three files of a user, a
// hundred times: afterwards, and once the next program has opened the tree
// (which puts back a save a kill cut off), the three hold one save's values,
// all of the one before or all of the new.
TEST(KillDuringSave, ASaveOfSeveralFilesIsWholeOnceTheNextProgramOpensTheTree)
{
    QTemporaryDir historyDir;
    qputenv("HOTEL_HISTORY_DIR", historyDir.path().toUtf8());
    FixtureTree tree;
    tree.write("configuration/settings.ini", "[server]\r\nport=30000\r\n");
    const QString alice = "habbos/alice/";
    tree.write(alice + "name.txt", "Alice");
    for (const char* file : {"pass.txt", "consolemission.txt", "badges.txt", "rank.txt"})
        tree.write(alice + file, QByteArray(file).replace(".txt", " of alice"));
    tree.write(alice + "mission.txt", "M0");
    tree.write(alice + "credits.txt", "0");
    tree.write(alice + "tickets.txt", "0");
    // The three values of one save, or nothing when they are not one save's.
    const auto generation = [&]() -> std::optional<qint64> {
        const QByteArray mission = tree.read(alice + "mission.txt");
        const QByteArray credits = tree.read(alice + "credits.txt");
        if (!mission.startsWith('M') || mission.mid(1) != credits ||
            tree.read(alice + "tickets.txt") != credits)
            return std::nullopt;
        return credits.toLongLong();
    };
    const auto save = [&](qint64 g) {
        auto process = std::make_unique<QProcess>();
        const QString value = QString::number(g);
        process->start(HOTELDB_PROGRAM,
                       {"--root", tree.programFolder(), "users", "set", "alice", "mission",
                        "M" + value, "credits", value, "tickets", value});
        return process;
    };

    // How long one whole save takes here: the kills land across it.
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<QProcess> first = save(1);
    ASSERT_TRUE(first->waitForFinished(60000));
    ASSERT_EQ(first->exitCode(), 0) << first->readAllStandardError().toStdString();
    const qint64 spreadMicroseconds = std::max<qint64>(1000, 2 * timer.nsecsElapsed() / 1000);

    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<qint64> delay(0, spreadMicroseconds);
    constexpr int kKills = 100;
    int wholeAfterKill = 0, cutOffPutBack = 0, tookNew = 0, keptOld = 0, whole = 0;
    qint64 before = 1;
    for (int round = 0; round < kKills; ++round) {
        const qint64 g = round + 2;
        std::unique_ptr<QProcess> child = save(g);
        ASSERT_TRUE(child->waitForStarted(30000));
        QThread::usleep(static_cast<unsigned long>(delay(random)));
        child->kill();
        ASSERT_TRUE(child->waitForFinished(30000));
        wholeAfterKill += generation().has_value();
        // The next start of a program.
        store::history::open(tree.programFolder(), "Editor", store::history::Limits{});
        cutOffPutBack += !store::history::warning().isEmpty();
        store::history::close();
        const std::optional<qint64> now = generation();
        EXPECT_TRUE(now == before || now == g)
            << "round " << round << ": mission " << tree.read(alice + "mission.txt").toStdString()
            << ", credits " << tree.read(alice + "credits.txt").toStdString() << ", tickets "
            << tree.read(alice + "tickets.txt").toStdString();
        whole += now == before || now == g;
        if (now == g) {
            ++tookNew;
            before = g;
        } else {
            ++keptOld;
        }
    }
    qunsetenv("HOTEL_HISTORY_DIR");
    std::printf("[ kill test ] hoteldb killed in %d saves of three files: %d whole right after "
                "the kill, %d cut off and put back at the next start, %d whole then (%d kept "
                "the old values, %d took the new); kills spread over %lld us\n",
                kKills, wholeAfterKill, cutOffPutBack, whole, keptOld, tookNew,
                static_cast<long long>(spreadMicroseconds));
    std::fflush(stdout);
    EXPECT_EQ(whole, kKills);
}

} // namespace
