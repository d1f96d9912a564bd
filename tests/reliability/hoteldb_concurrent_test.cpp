// hoteldb started many times at once on one tree, as scripts and cron jobs
// start it: each run reads a file, changes it and writes it back, and every
// such change is made inside one swap of the store, so no run loses what
// another wrote between its read and its write.
#include "reliability/hotel.h"
#include "store/profile.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <vector>

namespace {

using reliability::Hotel;

constexpr int kRuns = 20;

// The keys of the settings file that settings set changes, twenty of them,
// each with the value given and the value the file then holds.
struct SettingValue {
    const char* name;
    const char* section;
    const char* key;
    QString given;
    QString stored;
};

std::vector<SettingValue> twentySettings()
{
    std::vector<SettingValue> values = {
        {"port", "server", "port", "31001", "31001"},
        {"maxroomsperuser", "config", "maxroomsperuser", "11", "11"},
        {"maxguestroomsinlist", "config", "maxguestroomsinlist", "51", "51"},
        {"maxfavouriterooms", "config", "maxfavouriterooms", "21", "21"},
        {"maxrollersinroom", "config", "maxrollersinroom", "6", "6"},
        {"maxpetsinroom", "config", "maxpetsinroom", "4", "4"},
        {"replacement", "config", "replacement", "oops", "oops"},
        {"hcbadge", "HC", "hcbadge", "HC7", ";HC7"},
        {"hcbadge2", "HC", "hcbadge2", "HC8", ";HC8"},
    };
    // Two presents the hotel has, and nine it lacks: those are added to
    // the end of [HC], twenty runs appending to one section at once.
    static const char* const presents[] = {"present1", "present2",  "present3", "present4",
                                           "present5", "present6",  "present7", "present8",
                                           "present9", "present10", "present11"};
    for (const char* present : presents)
        values.push_back({present, "HC", present, "hc_rug", ";hc_rug"});
    return values;
}

// One kind of write started twenty times at once: the arguments of run i,
// and how many of the twenty runs' changes the tree holds afterwards.
struct Burst {
    const char* name; // as the summary line names it
    std::function<QStringList(int run)> arguments;
    std::function<int(const Hotel& hotel)> kept;
};

void PrintTo(const Burst& burst, std::ostream* os)
{
    *os << burst.name;
}

QByteArray settingsOf(const Hotel& hotel)
{
    return hotel.read("database/configuration/settings.ini");
}

std::vector<Burst> bursts()
{
    return {
        {"users add",
         [](int) {
             return QStringList{"users", "add", "alice", "credits", "+1"};
         },
         [](const Hotel& hotel) {
             // The hotel's alice holds 100 credits.
             return hotel.read("database/habbos/alice/credits.txt").toInt() - 100;
         }},
        {"filter add",
         [](int run) {
             return QStringList{"filter", "add", "word" + QString::number(run)};
         },
         [](const Hotel& hotel) {
             const QList<QByteArray> lines =
                 hotel.read("database/configuration/bobbafilter.ini").split('\n');
             int kept = 0;
             for (int run = 0; run < kRuns; ++run)
                 kept += lines.contains("word" + QByteArray::number(run) + "\r");
             return kept;
         }},
        {"settings set",
         [](int run) {
             const SettingValue value = twentySettings()[size_t(run)];
             return QStringList{"settings", "set", value.name, value.given};
         },
         [](const Hotel& hotel) {
             const QByteArray settings = settingsOf(hotel);
             int kept = 0;
             for (const SettingValue& value : twentySettings())
                 kept += store::profileValue(settings, value.section, value.key) == value.stored;
             return kept;
         }},
        {"ranks set badges",
         [](int run) {
             return QStringList{"ranks", "set", "silver", "badges", "+B" + QString::number(run)};
         },
         [](const Hotel& hotel) {
             const QStringList badges =
                 store::profileValue(hotel.read("database/ranks/silver.ini"), "rank", "badges")
                     .split(';');
             int kept = 0;
             for (int run = 0; run < kRuns; ++run)
                 kept += badges.contains("B" + QString::number(run));
             // The badge the rank had stays too.
             return badges.contains("SLV") ? kept : -1;
         }},
        {"jobs create",
         [](int run) {
             return QStringList{"jobs", "create", "Job" + QString::number(run)};
         },
         [](const Hotel& hotel) {
             // The counter held 3: the twenty jobs take 4 to 23, each its own.
             if (store::profileValue(settingsOf(hotel), "server", "jobs") != "23")
                 return -1;
             QSet<QString> ids;
             for (int run = 0; run < kRuns; ++run) {
                 const QString file = "database/jobs/Job" + QString::number(run) + ".ini";
                 if (!hotel.exists(file))
                     continue;
                 const QString id = store::profileValue(hotel.read(file), "job", "id");
                 if (id.toInt() >= 4 && id.toInt() <= 23)
                     ids.insert(id);
             }
             return int(ids.size());
         }},
    };
}

class AtOnce : public ::testing::TestWithParam<Burst> {};

TEST_P(AtOnce, EveryRunsChangeIsKept)
{
    const Burst& burst = GetParam();
    Hotel hotel;
    QTemporaryDir history;
    ASSERT_TRUE(history.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOTEL_HISTORY_DIR", history.path());
    environment.remove("HOTEL_ROOT");

    // Started one right after another, before any is waited for: their
    // reads and writes of the one file overlap.
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int run = 0; run < kRuns; ++run) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setProgram(HOTELDB_PROGRAM);
        process->setArguments(QStringList{"--root", hotel.program()} + burst.arguments(run));
        process->start();
        runs.push_back(std::move(process));
    }
    int succeeded = 0;
    for (int run = 0; run < kRuns; ++run) {
        QProcess& process = *runs[size_t(run)];
        const QString arguments = process.arguments().join(' ');
        ASSERT_TRUE(process.waitForFinished(60000)) << arguments.toStdString();
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << arguments.toStdString();
        EXPECT_EQ(process.exitCode(), 0) << arguments.toStdString() << ": " << err.toStdString();
        succeeded += process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    const int kept = burst.kept(hotel);
    std::cout << "[ concurrent ] " << kRuns << ' ' << burst.name << ": " << kept << " of " << kRuns
              << " kept" << std::endl;
    EXPECT_EQ(kept, kRuns);
    EXPECT_EQ(succeeded, kRuns);
}

INSTANTIATE_TEST_SUITE_P(
    TwentyHoteldbs, AtOnce, ::testing::ValuesIn(bursts()), [](const auto& info) {
        return QString(info.param.name).replace(QRegularExpression("[^A-Za-z]"), "").toStdString();
    });

} // namespace
