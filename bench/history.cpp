// The history of saves at length. Opening the history (at every start of
// the Editor, Lorimen and hoteldb) and the pruning after every save must
// cost nothing that grows with the number of entries kept.
//
// Each case runs on a small tree of its own (the generated tree's
// configuration copied) and a history of it laid out directly in the format
// the store writes (store/history.cpp): a folder per save holding its record
// (entry.json) and the bytes of settings.ini before it (before-0), and the
// index of the done entries. The long history holds 10,000 saves of
// settings.ini spread over the last week. Each case times the same with
// that history and with an empty one, taking turns:
//   History/open     history::open
//   History/start    the Editor's start up to its welcome window: the
//                    history opened, the settings file looked for, the
//                    welcome window built and shown, its events run
//   History/save     one save: store::writeIni of the port in a history::Save
//   History/prune    the same save with the history at its size limit, so
//                    that it drops the oldest entry (the short history: one
//                    entry at its limit)
//   History/hoteldb  "hoteldb settings set port P" run in the process (the
//                    history opened, the save, the history closed)
// Between two timed runs the history is put back as generated, untimed: the
// entries a save added go, the one it pruned comes back, the index gets its
// bytes again, everything written is synced to the disk, and the history is
// opened anew as at a program's start. Each put-back checks that the run
// before it added and dropped what it should, so a save that left no entry
// fails the case instead of timing nothing.
#include "bench/history.h"

#include "bench/harness.h"
#include "cli/hoteldb.h"
#include "editor/welcomewindow.h"
#include "store/files.h"
#include "store/history.h"
#include "store/paths.h"
#include "store/profile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bench {
namespace {

namespace history = store::history;
using Clock = std::chrono::steady_clock;

const QString kSettingsFile = QStringLiteral("database/configuration/settings.ini");

bool putFile(const QString& path, const QByteArray& bytes)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool whole = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && whole;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray hexDigest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The settings file with another port.
QByteArray withPort(const QByteArray& settings, int port)
{
    const qsizetype key = settings.indexOf("\nport=");
    if (key < 0)
        return settings + "port=" + QByteArray::number(port) + "\r\n";
    const qsizetype from = key + 6;
    qsizetype to = settings.indexOf('\n', from);
    if (to < 0)
        to = settings.size();
    if (to > from && settings[to - 1] == '\r')
        --to;
    QByteArray changed = settings;
    changed.replace(from, to - from, QByteArray::number(port));
    return changed;
}

// A small tree and its history, as the store would have written it after
// `count` saves of the settings file. Under a table run the histories are
// made once, in the folder BENCH_HISTORY_SCRATCH names (one for each count),
// and every case process after the first takes them as the last put them
// back: on this disk making 10,000 entries takes some 2 s and removing them
// some 15 s. Run alone, a case makes its own in a temporary folder.
class LongHistory {
public:
    // Makes (or takes, when shared) the tree and the history; the reason in
    // why() when it cannot.
    explicit LongHistory(int count, bool shared = true);

    bool ok() const { return why_.isEmpty(); }
    const QString& why() const { return why_; }
    const QString& tree() const { return tree_; }
    const QString& folder() const { return folder_; }
    int count() const { return int(ids_.size()); }
    const std::vector<QString>& ids() const { return ids_; }
    const QByteArray& index() const { return index_; }
    qint64 totalBytes() const { return totalBytes_; }
    qint64 firstBytes() const { return firstBytes_; }

    // Puts the tree's settings file and the history back as generated.
    // Returns the entries found that were not generated (added since) and
    // the generated ones missing (pruned since).
    struct Found {
        int added = 0;
        int missing = 0;
    };
    Found putBack();

    // Makes this history the one the programs keep (HOTEL_HISTORY_DIR).
    void use() const { qputenv("HOTEL_HISTORY_DIR", QFile::encodeName(base_)); }

private:
    bool generate(int count);
    bool take();
    // Reads the index lines: the ids, the bytes in all and of the first.
    void readIndexLines();
    // Writes entry i's folder; returns its index line.
    QByteArray writeEntry(int i) const;

    std::optional<QTemporaryDir> own_;
    QString root_, tree_, base_, folder_, why_;
    QByteArray settings_;
    int mode_ = 0600;
    qint64 owner_ = -1, group_ = -1;
    QDateTime first_;
    qint64 stepMs_ = 0;
    std::vector<QString> ids_; // oldest first
    QByteArray index_;
    qint64 totalBytes_ = 0, firstBytes_ = 0;
};

LongHistory::LongHistory(int count, bool shared)
{
    const QString scratch = shared ? qEnvironmentVariable("BENCH_HISTORY_SCRATCH") : QString();
    if (scratch.isEmpty()) {
        own_.emplace();
        if (!own_->isValid()) {
            why_ = "no temporary folder";
            return;
        }
        root_ = own_->path();
    } else {
        root_ = QStringLiteral("%1/%2").arg(scratch).arg(count);
    }
    tree_ = root_ + "/tree";
    base_ = root_ + "/history";
    use();
    qunsetenv("HOTEL_HISTORY_DAYS");
    qunsetenv("HOTEL_HISTORY_MB");
    if (QFile::exists(root_ + "/ready") ? take() : generate(count))
        return;
    if (why_.isEmpty())
        why_ = "the history could not be made";
}

bool LongHistory::generate(int count)
{
    QDir(root_).removeRecursively(); // what an interrupted making left
    const QString from = programFolder() + "/database/configuration/";
    const QString to = tree_ + "/database/configuration/";
    QDir().mkpath(to);
    for (const char* name : {"settings.ini", "locale.ini", "ranks.ini"})
        if (!QFile::copy(from + name, to + name)) {
            why_ = QStringLiteral("%1 could not be copied into the small tree").arg(name);
            return false;
        }
    settings_ = readFile(tree_ + '/' + kSettingsFile);
    struct stat info {};
    if (::stat(QFile::encodeName(tree_ + '/' + kSettingsFile).constData(), &info) == 0) {
        mode_ = int(info.st_mode & 07777);
        owner_ = info.st_uid;
        group_ = info.st_gid;
    }

    // The programs' own start makes the tree's history folder; the entries
    // then go into it.
    history::open(tree_, "Editor");
    history::close();
    const QStringList made = QDir(base_).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (made.size() != 1) {
        why_ = "history::open made no history folder";
        return false;
    }
    folder_ = base_ + '/' + made.first();

    // A save every minute or so over six days, the newest a day ago.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    first_ = QDateTime::fromMSecsSinceEpoch(now.addDays(-7).toMSecsSinceEpoch(), Qt::UTC);
    stepMs_ = count > 1 ? (6LL * 24 * 3600 * 1000) / (count - 1) : 0;
    for (int i = 0; i < count; ++i) {
        const QByteArray line = writeEntry(i);
        if (line.isEmpty()) {
            why_ = QStringLiteral("entry %1 could not be written").arg(i);
            return false;
        }
        index_ += line;
    }
    readIndexLines();
    const QByteArray record = QStringLiteral("first=%1\nstep=%2\nmode=%3\nowner=%4\ngroup=%5\n")
                                  .arg(first_.toMSecsSinceEpoch())
                                  .arg(stepMs_)
                                  .arg(mode_)
                                  .arg(owner_)
                                  .arg(group_)
                                  .toLatin1();
    // No save going on: the list of them empty, as the programs leave it.
    if (!putFile(folder_ + "/index", index_) || !putFile(folder_ + "/pending", {}) ||
        !putFile(root_ + "/index.generated", index_) ||
        !putFile(root_ + "/settings.generated", settings_) ||
        !putFile(root_ + "/generated.txt", record) || !putFile(root_ + "/ready", {})) {
        why_ = "the index could not be written";
        return false;
    }
    return true;
}

bool LongHistory::take()
{
    const QStringList made = QDir(base_).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (made.size() != 1) {
        why_ = "the history made before is gone";
        return false;
    }
    folder_ = base_ + '/' + made.first();
    index_ = readFile(root_ + "/index.generated");
    settings_ = readFile(root_ + "/settings.generated");
    std::map<QByteArray, qint64> values;
    for (const QByteArray& line : readFile(root_ + "/generated.txt").split('\n'))
        if (const qsizetype equals = line.indexOf('='); equals > 0)
            values[line.left(equals)] = line.mid(equals + 1).toLongLong();
    first_ = QDateTime::fromMSecsSinceEpoch(values["first"], Qt::UTC);
    stepMs_ = values["step"];
    mode_ = int(values["mode"]);
    owner_ = values["owner"];
    group_ = values["group"];
    readIndexLines();
    return true;
}

void LongHistory::readIndexLines()
{
    for (const QByteArray& line : index_.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 4)
            continue;
        ids_.push_back(QString::fromLatin1(fields[0]));
        const qint64 bytes = fields[2].toLongLong();
        totalBytes_ += bytes;
        if (ids_.size() == 1)
            firstBytes_ = bytes;
    }
}

QByteArray LongHistory::writeEntry(int i) const
{
    static const char* const kPrograms[] = {"Editor", "Lorimen", "hoteldb"};
    static const char* const kWhat[] = {"Main settings", "Main settings", "settings set port"};
    const QDateTime time = first_.addMSecs(stepMs_ * i);
    // As three programs that ran one after the other would have named them.
    const QString id = time.toString("yyyyMMdd-HHmmss-zzz") +
                       QStringLiteral("-%1-%2").arg(20000 + i % 3).arg(i / 3 + 1);
    const QByteArray before = withPort(settings_, 31000 + i);
    const QByteArray after = withPort(settings_, 31000 + i + 1);
    const QJsonObject file{{"path", kSettingsFile},
                           {"existed", true},
                           {"deleted", false},
                           {"oldSize", double(before.size())},
                           {"newSize", double(after.size())},
                           {"oldDigest", QString::fromLatin1(hexDigest(before))},
                           {"newDigest", QString::fromLatin1(hexDigest(after))},
                           {"mode", mode_},
                           {"owner", double(owner_)},
                           {"group", double(group_)}};
    const QJsonObject record{{"id", id},
                             {"time", time.toString(Qt::ISODateWithMs)},
                             {"program", kPrograms[i % 3]},
                             {"what", kWhat[i % 3]},
                             {"state", "done"},
                             {"files", QJsonArray{file}}};
    const QByteArray json = QJsonDocument(record).toJson();
    const QString dir = folder_ + '/' + id;
    if (::mkdir(QFile::encodeName(dir).constData(), 0700) != 0 ||
        !putFile(dir + "/entry.json", json) || !putFile(dir + "/before-0", before))
        return {};
    return id.toLatin1() + '\t' + QByteArray::number(time.toMSecsSinceEpoch()) + '\t' +
           QByteArray::number(json.size() + before.size()) + "\tdone\n";
}

LongHistory::Found LongHistory::putBack()
{
    Found found;
    const std::set<std::string> generated = [&] {
        std::set<std::string> names;
        for (const QString& id : ids_)
            names.insert(id.toStdString());
        return names;
    }();
    std::set<std::string> present;
    const QByteArray folder = QFile::encodeName(folder_);
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* each = ::readdir(dir)) {
            const std::string name = each->d_name;
            if (name == "." || name == ".." || name == "index" || name == "tree.txt" ||
                name == "pending")
                continue;
            if (generated.count(name)) {
                present.insert(name);
                continue;
            }
            // Anything else is the run's: an entry it added, or a
            // temporary file.
            const QByteArray path = folder + '/' + QByteArray::fromStdString(name);
            if (each->d_type == DT_DIR) {
                ++found.added;
                if (DIR* entry = ::opendir(path.constData())) {
                    while (const dirent* file = ::readdir(entry))
                        if (file->d_name[0] != '.' || std::strlen(file->d_name) > 2)
                            ::unlink((path + '/' + file->d_name).constData());
                    ::closedir(entry);
                }
                ::rmdir(path.constData());
            } else {
                ::unlink(path.constData());
            }
        }
        ::closedir(dir);
    }
    for (int i = 0; i < count(); ++i)
        if (!present.count(ids_[size_t(i)].toStdString())) {
            ++found.missing;
            writeEntry(i);
        }
    putFile(folder_ + "/index", index_);
    putFile(folder_ + "/pending", {});
    putFile(tree_ + '/' + kSettingsFile, settings_);
    // Nothing written here is left for the timed run's syncs to write out:
    // before a save the program finds its history long written.
    if (const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
    return found;
}

enum class Kind { Open, Start, Save, Prune, Hoteldb };

double medianMs(std::vector<double> seconds)
{
    if (seconds.empty())
        return 0;
    std::sort(seconds.begin(), seconds.end());
    const size_t middle = seconds.size() / 2;
    return 1000 *
           (seconds.size() % 2 ? seconds[middle] : (seconds[middle - 1] + seconds[middle]) / 2);
}

// One case: `kind` with the long history and with a short one (of
// `shortEntries`) taking turns in one process, the order swapped at each
// pair, so that the disk's own changes over time (its syncs take a few
// milliseconds and vary as much, with whatever else runs) weigh on both
// alike. Reports the median of each as short_ms and long_ms.
void historyCase(benchmark::State& state, Kind kind, int shortEntries)
{
    struct Side {
        explicit Side(int count) : history(count) {}
        LongHistory history;
        history::Limits limits;
        std::vector<double> seconds;
        bool first = true;
    };
    Side shortSide(shortEntries), longSide(kHistoryEntries);
    for (Side* side : {&shortSide, &longSide}) {
        if (!side->history.ok()) {
            state.SkipWithError(side->history.why().toUtf8().constData());
            return;
        }
        // At its size limit: one save more and the oldest goes. Otherwise
        // the limits of the programs, which the long history is well within.
        if (kind == Kind::Prune)
            side->limits.bytes = side->history.totalBytes() + side->history.firstBytes() / 2;
    }
    // What each run leaves: a save adds its entry, the pruning one drops one.
    const bool saves = kind == Kind::Save || kind == Kind::Prune || kind == Kind::Hoteldb;
    const int addedByRun = saves ? 1 : 0;
    const int droppedByRun = kind == Kind::Prune ? 1 : 0;

    QFile sink(QStringLiteral("/dev/null"));
    sink.open(QIODevice::WriteOnly);
    std::unique_ptr<WelcomeWindow> welcome;
    int port = 0;
    QString error;
    auto check = [&](const LongHistory::Found& found) {
        if (found.added != addedByRun || found.missing != droppedByRun)
            error = QStringLiteral("a run added %1 entries and dropped %2 (%3 and %4 expected)")
                        .arg(found.added)
                        .arg(found.missing)
                        .arg(addedByRun)
                        .arg(droppedByRun);
    };
    auto run = [&](Side& side) -> double {
        // Untimed: the history as generated, opened as at a program's start.
        welcome.reset();
        history::close();
        side.history.use();
        const LongHistory::Found found = side.history.putBack();
        if (!side.first)
            check(found);
        side.first = false;
        const QString tree = side.history.tree();
        const QString settings = store::settingsPath(tree);
        if (kind == Kind::Save || kind == Kind::Prune)
            history::open(tree, "Editor", side.limits);
        // A value the file does not hold: a write of the same bytes makes no entry.
        const QString value = QString::number(32000 + (++port % 2));

        const Clock::time_point start = Clock::now();
        switch (kind) {
        case Kind::Open: history::open(tree, "Editor", side.limits); break;
        case Kind::Start:
            // As the Editor's main starts, up to its welcome window shown.
            history::open(tree, "Editor");
            (void)store::fileExists(settings);
            welcome = std::make_unique<WelcomeWindow>(tree, std::chrono::milliseconds(0));
            welcome->show();
            settle();
            break;
        case Kind::Save:
        case Kind::Prune: {
            const history::Save save("Main settings");
            if (!store::writeIni("server", "port", value, settings))
                error = "WriteIni failed";
            break;
        }
        case Kind::Hoteldb: {
            hoteldb::Invocation invocation;
            invocation.arguments = {"--root", tree, "settings", "set", "port", value};
            invocation.programFolder = tree;
            QTextStream out(&sink), err(&sink);
            if (hoteldb::run(invocation, out, err) != 0)
                error = "hoteldb settings set failed";
            break;
        }
        }
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    if (!cold()) {
        // The caches warm, and the program's work done once per process.
        run(shortSide);
        run(longSide);
    }
    bool shortFirst = true;
    for (auto _ : state) {
        Side& one = shortFirst ? shortSide : longSide;
        Side& other = shortFirst ? longSide : shortSide;
        const double first = run(one), second = run(other);
        one.seconds.push_back(first);
        other.seconds.push_back(second);
        state.SetIterationTime(first + second);
        shortFirst = !shortFirst;
    }
    welcome.reset();
    history::close();
    for (Side* side : {&shortSide, &longSide}) {
        side->history.use();
        check(side->history.putBack());
    }
    if (!error.isEmpty())
        state.SkipWithError(error.toUtf8().constData());
    state.counters["short_ms"] = medianMs(shortSide.seconds);
    state.counters["long_ms"] = medianMs(longSide.seconds);
    state.counters["entries"] = kHistoryEntries;
    finish(state);
}

template <Kind kind, int shortEntries> void historyCase(benchmark::State& state)
{
    historyCase(state, kind, shortEntries);
}

// Pairs of runs a case makes: a pair of saves takes some 0.1 to 0.2 s with
// the long history put back between the two.
constexpr int kPairs = 40;

const bool registered = [] {
    registerCase("History/open", historyCase<Kind::Open, 0>, true, kPairs);
    registerCase("History/start", historyCase<Kind::Start, 0>, true, kPairs);
    registerCase("History/save", historyCase<Kind::Save, 0>, true, kPairs);
    registerCase("History/prune", historyCase<Kind::Prune, 1>, true, kPairs);
    registerCase("History/hoteldb", historyCase<Kind::Hoteldb, 0>, true, kPairs);
    return true;
}();

QStringList keysOf(const QJsonObject& object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

} // namespace

int checkHistory()
{
    int failures = 0;
    auto expect = [&](bool holds, const QString& what) {
        std::printf("history: %s: %s\n", what.toUtf8().constData(), holds ? "yes" : "NO");
        failures += holds ? 0 : 1;
    };
    LongHistory generated(kHistoryEntries, false);
    if (!generated.ok()) {
        std::printf("history: not generated: %s\n", generated.why().toUtf8().constData());
        return 1;
    }
    const QString tree = generated.tree();
    const int count = generated.count();

    const std::vector<history::Entry> listed = history::entries(tree);
    expect(int(listed.size()) == count,
           QStringLiteral("%1 entries listed of %2").arg(listed.size()).arg(count));
    const bool whole = std::all_of(listed.begin(), listed.end(), [](const history::Entry& e) {
        return e.damage.isEmpty() && !e.pending && e.files.size() == 1;
    });
    expect(whole, "every entry whole, done, its copy checked");
    expect(!listed.empty() && listed.front().id == generated.ids().back() &&
               listed.back().id == generated.ids().front(),
           "listed newest first");

    // The index the programs rebuild from the entry folders, when theirs
    // cannot be read (a link in its place), is the one generated.
    QFile::remove(generated.folder() + "/index");
    QFile::link("nowhere", generated.folder() + "/index");
    history::open(tree, "Editor");
    history::close();
    expect(readFile(generated.folder() + "/index") == generated.index(),
           "the index rebuilt from the entry folders is the one generated");

    // A real save beside them: appended to the index, nothing pruned, its
    // record shaped as the generated ones and counted in the index alike.
    history::open(tree, "Editor");
    {
        const history::Save save("Main settings");
        store::writeIni("server", "port", "32001", store::settingsPath(tree));
    }
    history::close();
    const QByteArray index = readFile(generated.folder() + "/index");
    const QList<QByteArray> lines = index.trimmed().split('\n');
    expect(index.startsWith(generated.index()) && lines.size() == count + 1,
           "a real save appended one line to the index, none dropped");
    const QList<QByteArray> fields = lines.last().split('\t');
    const QString realId = QString::fromLatin1(fields.value(0));
    const QString realFolder = generated.folder() + '/' + realId;
    const QByteArray realRecord = readFile(realFolder + "/entry.json");
    expect(fields.value(2).toLongLong() ==
               realRecord.size() + QFileInfo(realFolder + "/before-0").size(),
           "its index line counts its record and its copy, as the generated ones do");
    const QJsonObject real = QJsonDocument::fromJson(realRecord).object();
    const QJsonObject made =
        QJsonDocument::fromJson(
            readFile(generated.folder() + '/' + generated.ids().front() + "/entry.json"))
            .object();
    expect(keysOf(real) == keysOf(made) &&
               keysOf(real["files"].toArray().first().toObject()) ==
                   keysOf(made["files"].toArray().first().toObject()) &&
               real["files"].toArray().first().toObject()["path"] ==
                   made["files"].toArray().first().toObject()["path"],
           "its record has the generated records' fields and file path");
    std::printf("history: %s\n",
                failures ? "the generated history differs" : "the generated history holds");
    return failures ? 1 : 0;
}

} // namespace bench
