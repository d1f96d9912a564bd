// hotel_bench: the benchmarks of both programs on a generated tree, and the
// table that sets each real path beside its floors.
//
//   hotel_bench --tree=FOLDER [--threads=N] [--cold] [Google Benchmark flags]
//       runs the cases on the tree made by hotel_gentree (--cold: the cases
//       registered as NAME/cold, one run each, no warming run).
//   hotel_bench --check --tree=FOLDER [--threads=N]
//       checks that the parallel floors give what the one-thread floors give,
//       and that the generated history of saves reads as one the programs wrote.
//   hotel_bench --table --trees=FOLDER[,FOLDER...] [--rounds=N] [--heavy-rounds=N]
//               [--repetitions=N] [--threads=N] [--only=history]
//               [--cold-image=FILE --cold-mount=DIR [--cold-rounds=N] | --cold-skipped=WHY]
//       runs every case in a process of its own (so each has its own peak
//       memory), the real path and its floors taking turns, and prints the
//       table of medians in Markdown. With a cold image (an ext4 image whose
//       tree is in the folder "tree"), the list loads run once more each on
//       that file system, attached to a loop device (direct I/O where the
//       device takes it) and mounted just before the case's process starts,
//       unmounted and detached right after it, so nothing of it is cached.
//       --only=history: the rows of the history of saves alone.
#include "bench/floors.h"
#include "bench/harness.h"
#include "bench/history.h"

#include "ui/fonts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// What a row's goal is: none, a ratio to one of its floors, or a time.
enum class Against { None, OneThread, Parallel, Millis };

// One row of the table: a real path, the floors it stands beside, its goal.
struct Path {
    const char* label;
    const char* real;
    const char* floor;    // one thread; may be null
    const char* parallel; // on the pool; may be null
    const char* sizeKey;  // the count in sizes.txt that the row is measured at
    long goalSize;        // the size the goals are set at
    Against against;      // which floor the warm goal is a ratio to (or Millis: a time)
    double goal;          // the largest ratio allowed (Millis: milliseconds); 0: none
    double coldGoal;      // the largest ratio to the cold parallel floor; 0: no cold row
    long maxSize = 0;     // no row for a larger tree (it would take too long); 0: none
    // The cold floors, when another row's serve: the same reads, measured once.
    const char* coldFloor = nullptr;
    const char* coldParallel = nullptr;
};

const Path kPaths[] = {
    {"Editor users tab load (fresh window, first fill)", "UsersTab/real", "UsersTab/floor",
     "UsersTab/parallel", "users", 100000, Against::Parallel, 1.3, 1.5},
    {"Lorimen user editor load (Form1)", "UserEditor/real", "UserEditor/floor",
     "UserEditor/parallel", "users", 100000, Against::Parallel, 1.3, 1.5, 0, "UsersTab/floor",
     "UsersTab/parallel"},
    {"Editor guest rooms load (fresh window, first fill)", "GuestRooms/real", "GuestRooms/floor",
     "GuestRooms/parallel", "rooms", 100000, Against::Parallel, 1.3, 1.5},
    {"Word filter load (fresh window, first fill)", "FilterLoad/real", "FilterLoad/floor", nullptr,
     "words", 0, Against::None, 0, 0},
    {"Word filter add and remove", "FilterAddRemove/real", "FilterAddRemove/floor", nullptr,
     "words", 100000, Against::OneThread, 1.5, 0, 1000000},
    {"hoteldb users list (printed as read)", "HoteldbUsersList/real", "UserEditor/floor",
     "UserEditor/parallel", "users", 100000, Against::Parallel, 1.3, 1.3, 0, "UsersTab/floor",
     "UsersTab/parallel"},
    {"hoteldb rooms list (printed as read)", "HoteldbRoomsList/real", "GuestRooms/floor",
     "GuestRooms/parallel", "rooms", 100000, Against::Parallel, 1.3, 1.3},
    {"hoteldb check (the whole tree walked, 100,000 users and rooms)", "HoteldbCheck/real", nullptr,
     nullptr, "users", 100000, Against::Millis, 2000, 0},
    {"JobName, one keystroke", "JobName/real", "JobName/floor", "JobName/parallel", "jobs", 10000,
     Against::OneThread, 0.5, 0},
    {"ReadIni of the last key", "ReadIni/real", "ReadIni/floor", nullptr, "lines", 100000,
     Against::OneThread, 2.0, 0},
    {"WriteIni of one key", "WriteIni/real", "WriteIni/floor", nullptr, "lines", 100000,
     Against::OneThread, 3.0, 0},
};

// The loads whose event-loop stall is a row of its own.
const char* const kStallCases[] = {"UsersTab/real", "UserEditor/real", "GuestRooms/real",
                                   "FilterLoad/real"};
// The loads whose peak memory is judged against the list's bytes.
const char* const kMemoryCases[] = {"UsersTab/real", "FilterLoad/real"};

// The search boxes, a keystroke at a time (bench/search.cpp): the letters
// typed, as the label says, and the list they are typed over.
struct SearchCase {
    const char* label;
    const char* name;
    const char* sizeKey;
};
const SearchCase kSearchCases[] = {
    {"Search keystroke, users list (first letter: \"m\")", "SearchUsers/first", "users"},
    {"Search keystroke, users list (second letter: \"ma\")", "SearchUsers/second", "users"},
    {"Search keystroke, guest rooms list (first letter: \"l\", every room shown)",
     "SearchRooms/first", "rooms"},
    {"Search keystroke, guest rooms list (second letter: \"lo\")", "SearchRooms/second", "rooms"},
    {"Search keystroke, word list (first letter: \"m\")", "SearchWords/first", "words"},
    {"Search keystroke, word list (second letter: \"ma\")", "SearchWords/second", "words"},
};

// A user's record file of 100 MB loaded into its box (bench/largerecord.cpp),
// on a small tree of its own: once, with the first tree's configuration.
struct LargeRecordCase {
    const char* label;
    const char* name;
};
const LargeRecordCase kLargeRecordCases[] = {
    {"Large record file loaded (Editor users tab, the user chosen)", "LargeRecord/users"},
    {"Large record file loaded (Lorimen user editor, the user chosen)", "LargeRecord/lorimen"},
};
// The history of saves at length (bench/history.cpp): each case times its
// path with a history of 10,000 entries and with an empty one (for the save
// that prunes, one entry at the size limit: the same pruning, at no
// length), taking turns in one process; each reports the median of both.
struct HistoryCase {
    const char* label;
    const char* name;
    const char* shortly;  // the short history, as the Size column shows it
    const char* baseline; // and as the goal names it
};
const HistoryCase kHistoryCases[] = {
    {"History of saves: history::open (every start of the Editor, Lorimen, hoteldb)",
     "History/open", "empty history", "an empty history"},
    {"History of saves: Editor start to its welcome window (history opened, window shown)",
     "History/start", "empty history", "an empty history"},
    {"History of saves: one save (WriteIni of one key in a history::Save)", "History/save",
     "empty history", "an empty history"},
    {"History of saves: one save that prunes the oldest entry (history at its size limit)",
     "History/prune", "1 entry (at its limit)", "one entry at the size limit"},
    {"History of saves: hoteldb settings set port N (open, save, close)", "History/hoteldb",
     "empty history", "an empty history"},
};
// A long history costs at most this many times a short one.
constexpr double kHistoryGoal = 1.2;

// No single file makes the program take more than this many times its size
// (over the window before the load).
constexpr double kFileMemoryTimes = 3;

constexpr double kStallGoalMs = 100;
constexpr double kSearchGoalMs = 50;
constexpr double kMemoryOverheadMb = 60;

struct Measured {
    std::vector<double> millis;                      // one per repetition
    std::map<QString, double> counters;              // the largest of each over the runs
    std::map<QString, std::vector<double>> reported; // every value of each
    QString error;
    bool ran() const { return error.isEmpty() && !millis.empty(); }
    double counter(const char* name) const
    {
        const auto found = counters.find(QString::fromLatin1(name));
        return found == counters.end() ? 0 : found->second;
    }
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

int gThreads = 0;

// Runs one case in a child process and adds what it measured.
void runCase(const QString& tree, const QString& name, int repetitions, bool cold, Measured& into)
{
    QTemporaryDir scratch;
    const QString out = scratch.filePath("result.json");
    QProcess child;
    // Its messages (Google Benchmark's context among them) are shown only when it fails.
    child.setStandardOutputFile(QProcess::nullDevice());
    QStringList arguments = {
        "--tree=" + tree,
        QStringLiteral("--threads=%1").arg(gThreads),
        QStringLiteral("--benchmark_filter=^%1(/iterations:[0-9]+)?(/real_time|/manual_time)?$")
            .arg(name),
        QStringLiteral("--benchmark_repetitions=%1").arg(repetitions),
        "--benchmark_min_time=0.2",
        "--benchmark_out=" + out,
        "--benchmark_out_format=json"};
    if (cold)
        arguments << "--cold";
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s", child.readAllStandardError().constData());
        into.error = QStringLiteral("the case did not run (exit %1)").arg(child.exitCode());
        return;
    }
    QFile result(out);
    if (!result.open(QIODevice::ReadOnly)) {
        into.error = "no result";
        return;
    }
    const QJsonArray runs =
        QJsonDocument::fromJson(result.readAll()).object()["benchmarks"].toArray();
    static const QStringList kKnown = {"real_time",
                                       "cpu_time",
                                       "iterations",
                                       "time_unit",
                                       "name",
                                       "run_name",
                                       "run_type",
                                       "repetitions",
                                       "threads",
                                       "family_index",
                                       "per_family_instance_index",
                                       "repetition_index",
                                       "error_occurred",
                                       "error_message"};
    for (const QJsonValue& value : runs) {
        const QJsonObject run = value.toObject();
        if (run["error_occurred"].toBool()) {
            into.error = run["error_message"].toString();
            continue;
        }
        if (run["run_type"].toString() != "iteration")
            continue;
        into.millis.push_back(toMillis(run["real_time"].toDouble(), run["time_unit"].toString()));
        for (auto field = run.begin(); field != run.end(); ++field)
            if (field->isDouble() && !kKnown.contains(field.key())) {
                double& kept = into.counters[field.key()];
                kept = std::max(kept, field->toDouble());
                into.reported[field.key()].push_back(field->toDouble());
            }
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

QString megabytes(double kb)
{
    return QString::number(kb / 1024.0, 'f', 0) + " MB";
}

// The file system of the cold runs: an ext4 image attached to a loop device
// and mounted for one case's process at a time.
class ColdDisk {
public:
    ColdDisk(QString image, QString mountPoint)
        : image_(std::move(image)), mountPoint_(std::move(mountPoint))
    {
    }
    ~ColdDisk() { detach(); }

    QString tree() const { return mountPoint_ + "/tree"; }
    bool directIo() const { return directIo_; }

    // Attaches and mounts the image; the reason in *why when it cannot.
    bool attach(QString* why)
    {
        if (!device_.isEmpty())
            return true;
        QString output;
        directIo_ = run("losetup", {"--find", "--show", "--direct-io=on", image_}, &output);
        if (!directIo_ && !run("losetup", {"--find", "--show", image_}, &output)) {
            *why = "no loop device could be attached: " + output;
            return false;
        }
        device_ = output.trimmed();
        if (!run("mount", {"-o", "noatime", device_, mountPoint_}, &output)) {
            *why = "the image could not be mounted: " + output;
            run("losetup", {"-d", device_}, &output);
            device_.clear();
            return false;
        }
        return true;
    }

    // Unmounts and detaches it, and drops what the page cache holds of the
    // image file (nothing with direct I/O; the safe side without it).
    void detach()
    {
        if (device_.isEmpty())
            return;
        QString output;
        run("umount", {mountPoint_}, &output);
        run("losetup", {"-d", device_}, &output);
        device_.clear();
        const int fd = open(QFile::encodeName(image_).constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            close(fd);
        }
    }

private:
    static bool run(const QString& program, const QStringList& arguments, QString* output)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        const bool finished = process.waitForFinished(60000);
        *output = QString::fromLocal8Bit(process.readAll());
        return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    QString image_, mountPoint_, device_;
    bool directIo_ = false;
};

struct Options {
    QStringList trees;
    int rounds = 3;
    int heavyRounds = 1; // trees of a million entries and the 100 MB word list
    int repetitions = 3;
    int coldRounds = 1;
    bool historyOnly = false;
    QString coldImage, coldMount;
    QString coldSkipped; // why there are no cold runs
};

class Table {
public:
    explicit Table(const Options& options) : options_(options) {}

    int run();

private:
    void row(const QStringList& cells)
    {
        std::printf("| %s |\n", cells.join(" | ").toUtf8().constData());
        std::fflush(stdout);
    }
    void judge(bool met) { missed_ += met ? 0 : 1; }
    static QString verdict(bool met) { return met ? "met" : "**missed**"; }

    void warmTree(const QString& tree);
    void searchRows(const QString& tree, const std::map<QString, long>& sizes, int rounds,
                    int repetitions);
    void largeRecordRows(const QString& tree);
    void historyRows(const QString& tree);
    void coldTree(ColdDisk& disk);
    void note(const QString& text) { notes_ << text; }

    const Options& options_;
    int missed_ = 0;
    QStringList notes_;
};

QString sizeText(const std::map<QString, long>& sizes, const char* key)
{
    const auto size = sizes.find(QString::fromLatin1(key));
    return (size == sizes.end() ? QString("?") : withThousands(size->second)) + " " + key;
}

long sizeOf(const std::map<QString, long>& sizes, const char* key)
{
    const auto size = sizes.find(QString::fromLatin1(key));
    return size == sizes.end() ? 0 : size->second;
}

QString wordListText(const QString& tree, const std::map<QString, long>& sizes)
{
    const double bytes = double(QFileInfo(tree + "/database/configuration/bobbafilter.ini").size());
    if (bytes < 50e6)
        return sizeText(sizes, "words");
    return QStringLiteral("%1 MB word list (%2 words)")
        .arg(bytes / 1e6, 0, 'f', 0)
        .arg(withThousands(sizeOf(sizes, "words")));
}

void Table::warmTree(const QString& tree)
{
    const std::map<QString, long> sizes = treeSizes(tree);
    const bool heavy = sizeOf(sizes, "users") >= 1000000 || sizeOf(sizes, "rooms") >= 1000000 ||
                       sizeOf(sizes, "words") >= 1000000;
    const int rounds = heavy ? options_.heavyRounds : options_.rounds;
    const int repetitions = heavy ? 1 : options_.repetitions;
    std::map<QString, Measured> byCase;
    std::map<QString, QString> sizeByCase;
    for (const Path& path : kPaths) {
        const long size = sizeOf(sizes, path.sizeKey);
        if (size < (QByteArray(path.sizeKey) == "lines" ? 2 : 1) ||
            (path.maxSize > 0 && size > path.maxSize))
            continue;
        Measured real, floor, parallel;
        if (heavy && (path.parallel || path.floor)) {
            // A tree of a million entries is about as large as the page cache
            // of a 24 GB machine: one more pass, not counted, makes the kernel
            // keep this row's files rather than the previous row's.
            std::fprintf(stderr, "  %s, %s: warming the page cache\n", path.label,
                         QDir(tree).dirName().toLocal8Bit().constData());
            Measured ignored;
            runCase(tree, path.parallel ? path.parallel : path.floor, 1, false, ignored);
        }
        for (int round = 0; round < rounds; ++round) {
            std::fprintf(stderr, "  %s, %s: round %d of %d\n", path.label,
                         QDir(tree).dirName().toLocal8Bit().constData(), round + 1, rounds);
            // The parallel floor first: its warming run fills the page cache
            // fastest where the tree was not in it (a tree of a million entries
            // does not stay there whole), so every case's timed runs find it warm.
            if (path.parallel)
                runCase(tree, path.parallel, repetitions, false, parallel);
            runCase(tree, path.real, repetitions, false, real);
            if (path.floor)
                runCase(tree, path.floor, repetitions, false, floor);
        }
        const QString shownSize = QByteArray(path.sizeKey) == "words"
                                      ? wordListText(tree, sizes)
                                      : sizeText(sizes, path.sizeKey);
        byCase[path.real] = real;
        sizeByCase[path.real] = shownSize;
        const QString* error = !real.error.isEmpty()                        ? &real.error
                               : path.floor && !floor.error.isEmpty()       ? &floor.error
                               : path.parallel && !parallel.error.isEmpty() ? &parallel.error
                                                                            : nullptr;
        if (error) {
            ++missed_;
            row({path.label, shownSize, "warm", "failed: " + *error, "", "", "", "", "", ""});
            continue;
        }
        const double realMs = median(real.millis);
        const double floorMs = path.floor ? median(floor.millis) : 0;
        const double parallelMs = path.parallel ? median(parallel.millis) : 0;
        const double toFloor = floorMs > 0 ? realMs / floorMs : 0;
        const double toParallel = parallelMs > 0 ? realMs / parallelMs : 0;
        QString goal;
        if (path.goal > 0 && path.against == Against::Millis) {
            const QString what = QStringLiteral("under %1 s").arg(path.goal / 1000);
            if (size == path.goalSize) {
                goal = what + ": " + verdict(realMs <= path.goal);
                judge(realMs <= path.goal);
            } else {
                goal = what + " (set at " + withThousands(path.goalSize) + ")";
            }
        } else if (path.goal > 0) {
            const double ratio = path.against == Against::Parallel ? toParallel : toFloor;
            const QString what =
                QStringLiteral("at most %1 x the %2 floor")
                    .arg(path.goal)
                    .arg(path.against == Against::Parallel ? "parallel" : "1-thread");
            if (size == path.goalSize) {
                goal = what + ": " + verdict(ratio <= path.goal);
                judge(ratio <= path.goal);
            } else {
                goal = what + " (set at " + withThousands(path.goalSize) + ")";
            }
        }
        row({path.label, shownSize, "warm", formatMillis(realMs),
             path.floor ? formatMillis(floorMs) : "",
             path.floor ? QString::number(toFloor, 'f', 2) : "",
             path.parallel ? formatMillis(parallelMs) : "",
             path.parallel ? QString::number(toParallel, 'f', 2) : "", goal,
             megabytes(real.counter("peak_kb"))});
    }

    searchRows(tree, sizes, rounds, repetitions);

    for (const char* name : kStallCases) {
        const auto found = byCase.find(name);
        if (found == byCase.end() || !found->second.ran())
            continue;
        const double stall = found->second.counter("stall_ms");
        const Path* path = std::find_if(std::begin(kPaths), std::end(kPaths),
                                        [&](const Path& p) { return QByteArray(p.real) == name; });
        const bool atGoalSize = sizeOf(sizes, path->sizeKey) == 100000;
        QString goal = QStringLiteral("under %1 ms").arg(kStallGoalMs);
        if (atGoalSize) {
            goal += ": " + verdict(stall < kStallGoalMs);
            judge(stall < kStallGoalMs);
        }
        row({QStringLiteral("Longest event-loop stall, %1").arg(path->label), sizeByCase[name],
             "warm", formatMillis(stall), "", "", "", "", goal, ""});
    }

    for (const char* name : kMemoryCases) {
        const auto found = byCase.find(name);
        if (found == byCase.end() || !found->second.ran())
            continue;
        const Measured& real = found->second;
        const double peakKb = real.counter("peak_kb");
        const double emptyKb = real.counter("empty_kb");
        const double dataKb = real.counter("data_kb");
        const double allowedKb = emptyKb + 2 * dataKb + kMemoryOverheadMb * 1024;
        const bool met = peakKb <= allowedKb;
        judge(met);
        const Path* path = std::find_if(std::begin(kPaths), std::end(kPaths),
                                        [&](const Path& p) { return QByteArray(p.real) == name; });
        row({QStringLiteral("Peak memory, %1").arg(path->label), sizeByCase[name], "warm", "", "",
             "", "", "",
             QStringLiteral("at most %1 (empty window %2, list text %3 MB, twice that + %4 MB): %5")
                 .arg(megabytes(allowedKb), megabytes(emptyKb))
                 .arg(dataKb / 1024.0, 0, 'f', 1)
                 .arg(kMemoryOverheadMb)
                 .arg(verdict(met)),
             megabytes(peakKb)});
    }
}

void Table::searchRows(const QString& tree, const std::map<QString, long>& sizes, int rounds,
                       int repetitions)
{
    for (const SearchCase& search : kSearchCases) {
        const long size = sizeOf(sizes, search.sizeKey);
        if (size < 1)
            continue;
        Measured measured;
        for (int round = 0; round < rounds; ++round) {
            std::fprintf(stderr, "  %s, %s: round %d of %d\n", search.label,
                         QDir(tree).dirName().toLocal8Bit().constData(), round + 1, rounds);
            runCase(tree, search.name, repetitions, false, measured);
        }
        const QString shownSize =
            sizeText(sizes, search.sizeKey) +
            QStringLiteral(" (%1 shown)").arg(withThousands(long(measured.counter("shown"))));
        if (!measured.ran()) {
            ++missed_;
            row({search.label, shownSize, "warm", "failed: " + measured.error, "", "", "", "", "",
                 ""});
            continue;
        }
        const double ms = median(measured.millis);
        QString goal = QStringLiteral("under %1 ms").arg(kSearchGoalMs);
        if (size == 100000) {
            goal += ": " + verdict(ms < kSearchGoalMs);
            judge(ms < kSearchGoalMs);
        } else {
            goal += " (set at 100,000)";
        }
        row({search.label, shownSize, "warm", formatMillis(ms), "", "", "", "", goal,
             megabytes(measured.counter("peak_kb"))});
    }
}

void Table::largeRecordRows(const QString& tree)
{
    for (const LargeRecordCase& large : kLargeRecordCases) {
        Measured measured;
        for (int round = 0; round < options_.heavyRounds; ++round) {
            std::fprintf(stderr, "  %s: round %d of %d\n", large.label, round + 1,
                         options_.heavyRounds);
            runCase(tree, large.name, 1, false, measured);
        }
        const double fileKb = measured.counter("file_kb");
        const QString size =
            QStringLiteral("%1 MB mission.txt, one user").arg(fileKb * 1024 / 1e6, 0, 'f', 0);
        if (!measured.ran()) {
            ++missed_;
            row({large.label, size, "warm", "failed: " + measured.error, "", "", "", "", "", ""});
            continue;
        }
        const double stall = measured.counter("stall_ms");
        const double peakKb = measured.counter("peak_kb");
        const double emptyKb = measured.counter("empty_kb");
        const double allowedKb = emptyKb + kFileMemoryTimes * fileKb;
        // Where the handler (the reads, the boxes' texts set) ended, before
        // the window work it leaves: the boxes' layout and painting.
        const QString handlerTime = QStringLiteral(" (the handler itself: %1)")
                                        .arg(formatMillis(measured.counter("handler_ms")));
        const QString handlerPeak = QStringLiteral("; %1 when the handler ended")
                                        .arg(megabytes(measured.counter("handler_kb")));
        row({large.label, size, "warm", formatMillis(median(measured.millis)), "", "", "", "", "",
             megabytes(peakKb)});
        judge(stall < kStallGoalMs);
        row({QStringLiteral("Longest event-loop stall, %1").arg(large.label), size, "warm",
             formatMillis(stall), "", "", "", "",
             QStringLiteral("under %1 ms: %2%3")
                 .arg(kStallGoalMs)
                 .arg(verdict(stall < kStallGoalMs), handlerTime),
             ""});
        judge(peakKb <= allowedKb);
        row({QStringLiteral("Peak memory, %1").arg(large.label), size, "warm", "", "", "", "", "",
             QStringLiteral("at most %1 (the window before %2, %3 x the file)%4: %5")
                 .arg(megabytes(allowedKb), megabytes(emptyKb))
                 .arg(kFileMemoryTimes)
                 .arg(handlerPeak, verdict(peakKb <= allowedKb)),
             megabytes(peakKb)});
    }
}

void Table::historyRows(const QString& tree)
{
    const QString longSize =
        QStringLiteral("%1 entries").arg(withThousands(bench::kHistoryEntries));
    // The histories are made once, by the first case that needs each, and
    // put back as made after every run (bench/history.cpp).
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        ++missed_;
        row({"History of saves", longSize, "warm", "failed: no temporary folder", "", "", "", "",
             "", ""});
        return;
    }
    qputenv("BENCH_HISTORY_SCRATCH", QFile::encodeName(scratch.path()));
    for (const HistoryCase& history : kHistoryCases) {
        Measured measured;
        for (int round = 0; round < options_.rounds; ++round) {
            std::fprintf(stderr, "  %s: round %d of %d\n", history.label, round + 1,
                         options_.rounds);
            runCase(tree, history.name, options_.repetitions, false, measured);
        }
        if (!measured.ran()) {
            ++missed_;
            row({history.label, longSize, "warm", "failed: " + measured.error, "", "", "", "", "",
                 ""});
            continue;
        }
        // The medians of the runs' medians.
        const double shortMs = median(measured.reported["short_ms"]);
        const double longMs = median(measured.reported["long_ms"]);
        const double ratio = shortMs > 0 ? longMs / shortMs : 0;
        const bool met = ratio <= kHistoryGoal;
        judge(met);
        row({history.label, history.shortly, "warm", formatMillis(shortMs), "", "", "", "", "",
             ""});
        row({history.label, longSize, "warm", formatMillis(longMs), "", "", "", "",
             QStringLiteral("at most %1 x the same with %2 (%3): %4 x, %5")
                 .arg(kHistoryGoal)
                 .arg(QString::fromLatin1(history.baseline), formatMillis(shortMs),
                      QString::number(ratio, 'f', 2), verdict(met)),
             megabytes(measured.counter("peak_kb"))});
    }
    qunsetenv("BENCH_HISTORY_SCRATCH");
    std::fprintf(stderr, "  History of saves: removing the histories\n");
}

void Table::coldTree(ColdDisk& disk)
{
    QString why;
    if (!disk.attach(&why)) {
        note("Cold rows skipped: " + why);
        return;
    }
    const std::map<QString, long> sizes = treeSizes(disk.tree());
    disk.detach();
    std::map<QString, Measured> cold;
    if (!disk.directIo())
        note("The loop device took no direct I/O: the image's pages were dropped from the page "
             "cache after each cold run instead.");
    for (const Path& path : kPaths) {
        if (path.coldGoal <= 0 || sizeOf(sizes, path.sizeKey) < 1)
            continue;
        // Each case once per round, on a file system mounted for it alone.
        auto measure = [&](const char* name) -> const Measured& {
            Measured& into = cold[name];
            if (!into.millis.empty() || !into.error.isEmpty())
                return into; // measured for another row
            for (int round = 0; round < options_.coldRounds; ++round) {
                std::fprintf(stderr, "  %s, cold: %s, round %d of %d\n", path.label, name,
                             round + 1, options_.coldRounds);
                if (!disk.attach(&why)) {
                    into.error = why;
                    break;
                }
                runCase(disk.tree(), QString::fromLatin1(name) + "/cold", 1, true, into);
                disk.detach();
            }
            return into;
        };
        const Measured& real = measure(path.real);
        const Measured& floor = measure(path.coldFloor ? path.coldFloor : path.floor);
        const Measured& parallel = measure(path.coldParallel ? path.coldParallel : path.parallel);
        if (path.coldFloor) {
            const Path* owner =
                std::find_if(std::begin(kPaths), std::end(kPaths), [&](const Path& p) {
                    return p.floor && QByteArray(p.floor) == path.coldFloor;
                });
            note(QStringLiteral("%1, cold: its floors are the cold floors of the %2 row (the same "
                                "reads, the sort aside), measured once.")
                     .arg(path.label, owner->label));
        }
        const QString shownSize = sizeText(sizes, path.sizeKey);
        const QString* error = !real.error.isEmpty()       ? &real.error
                               : !floor.error.isEmpty()    ? &floor.error
                               : !parallel.error.isEmpty() ? &parallel.error
                                                           : nullptr;
        if (error) {
            ++missed_;
            row({path.label, shownSize, "cold", "failed: " + *error, "", "", "", "", "", ""});
            continue;
        }
        const double realMs = median(real.millis), floorMs = median(floor.millis),
                     parallelMs = median(parallel.millis);
        const double toParallel = parallelMs > 0 ? realMs / parallelMs : 0;
        const bool met = toParallel <= path.coldGoal;
        judge(met);
        row({path.label, shownSize, "cold", formatMillis(realMs), formatMillis(floorMs),
             QString::number(floorMs > 0 ? realMs / floorMs : 0, 'f', 2), formatMillis(parallelMs),
             QString::number(toParallel, 'f', 2),
             QStringLiteral("at most %1 x the cold parallel floor: %2")
                 .arg(path.coldGoal)
                 .arg(verdict(met)),
             megabytes(real.counter("peak_kb"))});
        if (real.counters.count("stall_ms")) {
            const double stall = real.counter("stall_ms");
            judge(stall < kStallGoalMs);
            row({QStringLiteral("Longest event-loop stall, %1").arg(path.label), shownSize, "cold",
                 formatMillis(stall), "", "", "", "",
                 QStringLiteral("under %1 ms: %2")
                     .arg(kStallGoalMs)
                     .arg(verdict(stall < kStallGoalMs)),
                 ""});
        }
    }
}

int Table::run()
{
    std::printf("Parallel floors on %d threads.\n\n", gThreads);
    std::printf("| Path | Size | Cache | Median | Floor, 1 thread | Ratio | Floor, %d threads | "
                "Ratio | Goal | Peak memory |\n",
                gThreads);
    std::printf("|---|---:|---|---:|---:|---:|---:|---:|---|---:|\n");
    std::fflush(stdout);
    if (options_.historyOnly) {
        historyRows(options_.trees.first());
        return missed_ == 0 ? 0 : 3;
    }
    for (const QString& tree : options_.trees)
        warmTree(tree);
    if (!options_.trees.isEmpty()) {
        largeRecordRows(options_.trees.first());
        historyRows(options_.trees.first());
    }
    if (!options_.coldImage.isEmpty()) {
        ColdDisk disk(options_.coldImage, options_.coldMount);
        coldTree(disk);
    } else if (!options_.coldSkipped.isEmpty()) {
        note("Cold rows skipped: " + options_.coldSkipped);
    }
    if (!notes_.isEmpty()) {
        std::printf("\n");
        for (const QString& text : notes_)
            std::printf("- %s\n", text.toUtf8().constData());
    }
    return missed_ == 0 ? 0 : 3;
}

// The parallel floors give what the one-thread floors give.
int checkFloors()
{
    floors::Pool pool(bench::threads());
    int failures = 0;
    auto expect = [&](bool same, const char* what) {
        std::printf("%s: %s\n", what, same ? "the same" : "DIFFERENT");
        failures += same ? 0 : 1;
    };
    expect(floors::userNames(true) == floors::parallelUserNames(pool, true), "sorted user names");
    expect(floors::userNames(false) == floors::parallelUserNames(pool, false),
           "user names in the folder's order");
    expect(floors::roomLines() == floors::parallelRoomLines(pool), "guest room lines");
    for (const char* id : {"", "1", "5", "77", "9999"}) {
        size_t one = 0, many = 0;
        const std::string first = floors::jobWithId(id, &one);
        const std::string second = floors::parallelJobWithId(pool, id, &many);
        std::printf("job with id \"%s\": %s / %s (%zu / %zu files read)\n", id, first.c_str(),
                    second.c_str(), one, many);
        failures += first == second ? 0 : 1;
    }
    std::printf("%d threads: %s\n", pool.size(),
                failures ? "the floors differ" : "the floors agree");
    return failures ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The windows run without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (const int fromEnvironment = qEnvironmentVariableIntValue("BENCH_THREADS");
        fromEnvironment > 0)
        bench::setThreads(fromEnvironment);

    bool table = false, check = false;
    Options options;
    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        auto value = [&](const char* key) { return argument.mid(int(qstrlen(key))); };
        if (argument == "--table")
            table = true;
        else if (argument == "--check")
            check = true;
        else if (argument == "--cold")
            bench::setCold(true);
        else if (argument.startsWith("--trees="))
            options.trees = value("--trees=").split(',', Qt::SkipEmptyParts);
        else if (argument.startsWith("--rounds="))
            options.rounds = std::max(1, value("--rounds=").toInt());
        else if (argument.startsWith("--heavy-rounds="))
            options.heavyRounds = std::max(1, value("--heavy-rounds=").toInt());
        else if (argument.startsWith("--cold-rounds="))
            options.coldRounds = std::max(1, value("--cold-rounds=").toInt());
        else if (argument.startsWith("--repetitions="))
            options.repetitions = std::max(1, value("--repetitions=").toInt());
        else if (argument.startsWith("--threads="))
            bench::setThreads(value("--threads=").toInt());
        else if (argument.startsWith("--cold-image="))
            options.coldImage = QDir(value("--cold-image=")).absolutePath();
        else if (argument.startsWith("--cold-mount="))
            options.coldMount = QDir(value("--cold-mount=")).absolutePath();
        else if (argument == "--only=history")
            options.historyOnly = true;
        else if (argument.startsWith("--cold-skipped="))
            options.coldSkipped = value("--cold-skipped=");
        else if (argument.startsWith("--tree="))
            bench::setProgramFolder(QDir(value("--tree=")).absolutePath());
        else
            rest.push_back(argv[i]);
    }
    gThreads = bench::threads();

    if (table) {
        QCoreApplication app(argc, argv);
        if (options.trees.isEmpty()) {
            std::fprintf(stderr, "hotel_bench --table needs --trees=FOLDER[,FOLDER...]\n");
            return 2;
        }
        if (options.coldImage.isEmpty() != options.coldMount.isEmpty()) {
            std::fprintf(stderr, "hotel_bench: --cold-image and --cold-mount go together\n");
            return 2;
        }
        for (QString& tree : options.trees)
            tree = QDir(tree).absolutePath();
        return Table(options).run();
    }

    if (bench::programFolder().isEmpty() ||
        !QFile::exists(bench::programFolder() + "/database/configuration/settings.ini")) {
        std::fprintf(stderr, "hotel_bench needs --tree=FOLDER, a tree made by hotel_gentree\n");
        return 2;
    }
    if (check) {
        QCoreApplication app(argc, argv);
        const int floorsDiffer = checkFloors();
        const int historyDiffers = bench::checkHistory();
        return floorsDiffer || historyDiffers ? 1 : 0;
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
