// hotel_bench: the benchmarks of both programs on a generated tree, and the
// table that sets each real path beside its floor.
//
//   hotel_bench --tree=FOLDER [Google Benchmark flags]
//       runs the cases on the tree made by hotel_gentree.
//   hotel_bench --table --trees=FOLDER[,FOLDER...] [--rounds=N] [--repetitions=N]
//       runs every case in a process of its own (so each has its own peak
//       memory), the real path and its floor taking turns, and prints the
//       table of medians in Markdown.
#include "bench/harness.h"

#include "ui/fonts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// One row of the table: a real path, the floor it stands beside, its goal.
struct Path {
    const char* label;
    const char* real;
    const char* floor;
    const char* sizeKey;  // the count in sizes.txt that the row is measured at
    double goal;          // the largest ratio to the floor allowed; 0: none
    double memoryGoalMb;  // the largest peak memory allowed; 0: none
};

const Path kPaths[] = {
    {"Editor users tab load (LoadUsersTab)", "UsersTab/real", "UsersTab/floor", "users", 1.5, 0},
    {"Editor window, users tab clicked", "EditorUsersListed/real", "UsersTab/floor", "users", 0,
     200},
    {"Lorimen user editor load (Form1)", "UserEditor/real", "UserEditor/floor", "users", 1.5, 0},
    {"Editor guest rooms load (LoadGuestRoomPanel)", "GuestRooms/real", "GuestRooms/floor",
     "rooms", 1.5, 0},
    {"Word filter add and remove", "FilterAddRemove/real", "FilterAddRemove/floor", "words", 2.0,
     0},
    {"JobName, one keystroke", "JobName/real", "JobName/floor", "jobs", 1.3, 0},
    {"ReadIni of the last key", "ReadIni/real", "ReadIni/floor", "lines", 2.0, 0},
    {"WriteIni of one key", "WriteIni/real", "WriteIni/floor", "lines", 3.0, 0},
};

struct Measured {
    std::vector<double> millis;  // one per repetition
    double peakKb = 0;
    QString error;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double toMillis(double value, const QString& unit)
{
    if (unit == "ns")
        return value / 1e6;
    if (unit == "us")
        return value / 1e3;
    if (unit == "s")
        return value * 1e3;
    return value;
}

// Runs one case in a child process and adds what it measured.
void runCase(const QString& tree, const char* name, int repetitions, Measured& into)
{
    QTemporaryDir scratch;
    const QString out = scratch.filePath("result.json");
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setStandardOutputFile(QProcess::nullDevice());
    QStringList arguments = {"--tree=" + tree,
                             QStringLiteral("--benchmark_filter=^%1(/real_time)?$").arg(name),
                             QStringLiteral("--benchmark_repetitions=%1").arg(repetitions),
                             "--benchmark_min_time=0.2",
                             "--benchmark_out=" + out,
                             "--benchmark_out_format=json"};
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        into.error = QStringLiteral("the case did not run (exit %1)").arg(child.exitCode());
        return;
    }
    QFile result(out);
    if (!result.open(QIODevice::ReadOnly)) {
        into.error = "no result";
        return;
    }
    const QJsonArray runs = QJsonDocument::fromJson(result.readAll()).object()["benchmarks"].toArray();
    for (const QJsonValue& value : runs) {
        const QJsonObject run = value.toObject();
        if (run["error_occurred"].toBool()) {
            into.error = run["error_message"].toString();
            continue;
        }
        if (run["run_type"].toString() != "iteration")
            continue;
        into.millis.push_back(toMillis(run["real_time"].toDouble(), run["time_unit"].toString()));
        into.peakKb = std::max(into.peakKb, run["peak_kb"].toDouble());
    }
    if (into.millis.empty() && into.error.isEmpty())
        into.error = "no measurement";
}

std::map<QString, long> treeSizes(const QString& tree)
{
    std::map<QString, long> sizes;
    QFile file(tree + "/sizes.txt");
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray& line : file.readAll().split('\n')) {
            const int equals = line.indexOf('=');
            if (equals > 0)
                sizes[QString::fromLatin1(line.left(equals))] = line.mid(equals + 1).toLong();
        }
    return sizes;
}

QString formatMillis(double ms)
{
    if (ms >= 100)
        return QString::number(ms, 'f', 0) + " ms";
    if (ms >= 10)
        return QString::number(ms, 'f', 1) + " ms";
    return QString::number(ms, 'f', 2) + " ms";
}

QString withThousands(long n)
{
    QString digits = QString::number(n);
    for (int at = int(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(at, QChar(','));
    return digits;
}

int runTable(const QStringList& trees, int rounds, int repetitions)
{
    std::printf("| Path | Size | Median | Floor | Ratio | Goal | Peak memory |\n");
    std::printf("|---|---:|---:|---:|---:|---|---:|\n");
    std::fflush(stdout);
    int missed = 0;
    for (const QString& tree : trees) {
        const std::map<QString, long> sizes = treeSizes(tree);
        for (const Path& path : kPaths) {
            Measured real, floor;
            for (int round = 0; round < rounds; ++round) {
                std::fprintf(stderr, "  %s, %s: round %d of %d\n", path.label,
                             QDir(tree).dirName().toLocal8Bit().constData(), round + 1, rounds);
                runCase(tree, path.real, repetitions, real);
                runCase(tree, path.floor, repetitions, floor);
            }
            const auto size = sizes.find(path.sizeKey);
            const QString sizeText = (size == sizes.end() ? QString("?") : withThousands(size->second)) +
                                     " " + path.sizeKey;
            if (!real.error.isEmpty() || !floor.error.isEmpty()) {
                ++missed;
                std::printf("| %s | %s | failed: %s | | | | |\n", path.label,
                            sizeText.toUtf8().constData(),
                            (real.error.isEmpty() ? floor.error : real.error).toUtf8().constData());
                std::fflush(stdout);
                continue;
            }
            const double realMs = median(real.millis), floorMs = median(floor.millis);
            const double ratio = floorMs > 0 ? realMs / floorMs : 0;
            const double peakMb = real.peakKb / 1024.0;
            QString goal;
            if (path.goal > 0) {
                const bool met = ratio <= path.goal;
                goal = QStringLiteral("at most %1 x: %2").arg(path.goal).arg(met ? "met" : "**missed**");
                missed += met ? 0 : 1;
            }
            if (path.memoryGoalMb > 0) {
                const bool met = peakMb < path.memoryGoalMb;
                goal = QStringLiteral("memory under %1 MB: %2")
                           .arg(path.memoryGoalMb)
                           .arg(met ? "met" : "**missed**");
                missed += met ? 0 : 1;
            }
            std::printf("| %s | %s | %s | %s | %.2f | %s | %.0f MB |\n", path.label,
                        sizeText.toUtf8().constData(), formatMillis(realMs).toUtf8().constData(),
                        formatMillis(floorMs).toUtf8().constData(), ratio,
                        goal.toUtf8().constData(), peakMb);
            std::fflush(stdout);
        }
    }
    return missed == 0 ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv)
{
    // The windows run without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    bool table = false;
    QStringList trees;
    int rounds = 3, repetitions = 3;
    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == "--table")
            table = true;
        else if (argument.startsWith("--trees="))
            trees = argument.mid(8).split(',', Qt::SkipEmptyParts);
        else if (argument.startsWith("--rounds="))
            rounds = std::max(1, argument.mid(9).toInt());
        else if (argument.startsWith("--repetitions="))
            repetitions = std::max(1, argument.mid(14).toInt());
        else if (argument.startsWith("--tree="))
            bench::setProgramFolder(QDir(argument.mid(7)).absolutePath());
        else
            rest.push_back(argv[i]);
    }

    if (table) {
        QCoreApplication app(argc, argv);
        if (trees.isEmpty()) {
            std::fprintf(stderr, "hotel_bench --table needs --trees=FOLDER[,FOLDER...]\n");
            return 2;
        }
        for (QString& tree : trees)
            tree = QDir(tree).absolutePath();
        return runTable(trees, rounds, repetitions);
    }

    if (bench::programFolder().isEmpty() ||
        !QFile::exists(bench::programFolder() + "/database/configuration/settings.ini")) {
        std::fprintf(stderr, "hotel_bench needs --tree=FOLDER, a tree made by hotel_gentree\n");
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("Editor");
    ui::installFontSubstitutes();

    int count = int(rest.size());
    benchmark::Initialize(&count, rest.data());
    if (benchmark::ReportUnrecognizedArguments(count, rest.data()))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
