#include "store/history.h"

#include "store/diskio.h"
#include "store/linediff.h"
#include "store/remote/routing.h"
#include "store/treeguard.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QThread>
#include <QTimeZone>
#include <QTimer>
#include <algorithm>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// The history lives in one folder per tree, private to the operator (0700,
// every file 0600 or stricter):
//   tree.txt          the tree's folder
//   index             a line per entry and state: id, time, bytes, state
//   ID/entry.json     what was saved, its files, and whether it is pending
//   ID/before-N       the bytes file N held before the save
// Nothing in it is reached through a link: every file is opened relative to
// its folder, following none. Every file is written as the tree is: a
// temporary file, synced, renamed into place, so a kill or a full disk
// leaves a whole file or none.
namespace store::history {
namespace {

// -- the history's own files ------------------------------------------------

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A folder held open, so that its files are reached relative to it.
class Folder {
public:
    Folder() = default;
    explicit Folder(int fd) : fd_(fd) {}
    ~Folder() { reset(); }
    Folder(Folder&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Folder& operator=(Folder&& other) noexcept
    {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    explicit operator bool() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    void reset()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

// Opens the folder name below parent (AT_FDCWD: a path), following no link
// at its last step; made first (0700) when make is set.
Folder openFolder(int parent, const QByteArray& name, bool make)
{
    if (make && ::mkdirat(parent, name.constData(), 0700) != 0 && errno != EEXIST)
        return Folder();
    return Folder(
        ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The bytes of the file name below folder, a plain file reached through no
// link; nothing otherwise.
std::optional<QByteArray> readIn(int folder, const QByteArray& name)
{
    const int fd =
        ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        bytes.append(buffer, got);
    }
    ::close(fd);
    return bytes;
}

// Writes bytes to name below folder as the tree's files are written: a
// temporary file, synced, renamed over it, the folder synced. mode is at
// most 0600.
Written writeIn(int folder, const QByteArray& name, const QByteArray& bytes, mode_t mode = 0600)
{
    const QByteArray temp = ".tmp-" + name + '-' + QByteArray::number(::getpid());
    const int fd = ::openat(folder, temp.constData(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode & 0600);
    if (fd < 0)
        return Written::failed(systemError(errno));
    ::fchmod(fd, mode & 0600);
    qint64 written = 0;
    int error = 0;
    while (written < bytes.size()) {
        const ssize_t put =
            ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            error = put < 0 ? errno : ENOSPC;
            break;
        }
        written += put;
    }
    if (!error && ::fsync(fd) != 0)
        error = errno;
    ::close(fd);
    if (!error && ::renameat(folder, temp.constData(), folder, name.constData()) != 0)
        error = errno;
    if (error) {
        ::unlinkat(folder, temp.constData(), 0);
        return Written::failed(systemError(error));
    }
    ::fsync(folder);
    return Written::done();
}

// Appends one line to name below folder, synced.
Written appendIn(int folder, const QByteArray& name, const QByteArray& line)
{
    const int fd = ::openat(folder, name.constData(),
                            O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return Written::failed(systemError(errno));
    const ssize_t put = ::write(fd, line.constData(), size_t(line.size()));
    const int error = put != line.size() ? (put < 0 ? errno : ENOSPC)
                      : ::fsync(fd) != 0 ? errno
                                         : 0;
    ::close(fd);
    return error ? Written::failed(systemError(error)) : Written::done();
}

// The names an entry's folder may hold: what is removed with it.
bool isEntryFile(const char* name)
{
    return std::strcmp(name, "entry.json") == 0 || std::strncmp(name, "before-", 7) == 0 ||
           std::strncmp(name, ".tmp-", 5) == 0;
}

// The names of entries, their ids: the time of the save to the
// millisecond, the process and its count (digits: 8, 6, 3, then any twice,
// each group after the first behind a '-').
template <class Text> bool isEntryIdIn(const Text& name)
{
    constexpr int kGroups[] = {8, 6, 3, 0, 0}; // 0: one digit or more
    qsizetype at = 0;
    for (std::size_t group = 0; group < std::size(kGroups); ++group) {
        if (group > 0 && (at >= name.size() || name[at++] != '-'))
            return false;
        const qsizetype start = at;
        while (at < name.size() && name[at] >= '0' && name[at] <= '9')
            ++at;
        const qsizetype digits = at - start;
        if (kGroups[group] ? digits != kGroups[group] : digits == 0)
            return false;
    }
    return at == name.size();
}

bool isEntryId(const QString& name)
{
    return isEntryIdIn(name);
}

// Removes the entry folder id below the history folder: only the files an
// entry holds, and the folder; nothing a link there leads to.
void removeEntry(int history, const QString& id)
{
    const QByteArray name = id.toLatin1();
    const int fd =
        ::openat(history, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        ::unlinkat(history, name.constData(), 0); // a link or a file in its place goes
        return;
    }
    if (DIR* dir = ::fdopendir(::dup(fd))) {
        while (const dirent* each = ::readdir(dir))
            if (isEntryFile(each->d_name))
                ::unlinkat(fd, each->d_name, 0);
        ::closedir(dir);
    }
    ::close(fd);
    ::unlinkat(history, name.constData(), AT_REMOVEDIR);
}

// -- the session ------------------------------------------------------------

// The history being kept by this process, if any.
struct Session {
    QString programFolder; // as the program names it, without a separator at the end
    QString folder;        // the tree's history
    QString program;
    Limits limits;
    Folder dir; // the tree's history, held open; closed: none is kept
};
std::optional<Session> session;

// One line of the index.
struct Indexed {
    QString id;
    qint64 time = 0; // ms since the epoch
    qint64 bytes = 0;
    qsizetype lineBytes = 0; // its line's length in the index
};
std::vector<Indexed> indexed; // the done entries, oldest first

// The index's state when this program last read or wrote it: another
// program of ours changed it since when its size or time differs.
struct IndexState {
    off_t size = -2; // -1: no index (made again from the entries); -2: not read yet
    qint64 stamp = 0;
    bool operator==(const IndexState&) const = default;
};
IndexState indexSeen;
off_t indexStart = 0; // where its first entry not pruned begins; 0: it has no start line

IndexState stateOfIndex(int history)
{
    struct stat info {};
    if (::fstatat(history, "index", &info, AT_SYMLINK_NOFOLLOW) != 0)
        return {-1, 0};
    return {info.st_size, qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

// Our programs change the index in turns: a lock on the history's folder.
// (The folder is opened anew for it: a lock belongs to an open folder, and
// the session's own stays open.)
class IndexTurn {
public:
    explicit IndexTurn(int history)
        : fd_(::openat(history, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~IndexTurn()
    {
        if (fd_ >= 0)
            ::close(fd_); // and the lock with it
    }
    IndexTurn(const IndexTurn&) = delete;
    IndexTurn& operator=(const IndexTurn&) = delete;

private:
    int fd_;
};

// -- the saves going on -----------------------------------------------------

// The file "pending" lists the entries of the saves going on, an id a line:
// a kill may cut one off, and the next program to open the tree finds it
// there without listing the whole history. Changed in turns (IndexTurn).
QStringList readPending(int history, bool* missing = nullptr)
{
    const std::optional<QByteArray> bytes = readIn(history, "pending");
    if (missing)
        *missing = !bytes;
    QStringList ids;
    if (bytes)
        for (const QByteArray& line : bytes->split('\n'))
            if (isEntryIdIn(QByteArrayView(line)))
                ids << QString::fromLatin1(line);
    return ids;
}

Written writePending(int history, const QStringList& ids)
{
    QByteArray bytes;
    for (const QString& id : ids)
        bytes += id.toLatin1() + '\n';
    return writeIn(history, "pending", bytes);
}

Written listPending(int history, const QString& id)
{
    const IndexTurn turn(history);
    QStringList ids = readPending(history);
    ids << id;
    return writePending(history, ids);
}

void unlistPending(int history, const QStringList& gone)
{
    const IndexTurn turn(history);
    QStringList ids = readPending(history);
    const qsizetype before = ids.size();
    ids.removeIf([&](const QString& id) { return gone.contains(id); });
    if (ids.size() != before)
        writePending(history, ids);
}

// The entry of the save in progress.
struct Current {
    Folder dir;
    Entry entry;
    std::vector<bool> swapped; // per file: its swap is done
    bool listed = false;       // in the list of saves going on
    bool kept = true;          // false once it could not be written
    pid_t maker = ::getpid();  // a child made by fork never ends its parent's save
};
int saveDepth = 0;
QString saveWhat;
// On a tree on another machine: the save under way in its history, and the
// warning its end gave.
std::unique_ptr<Tree::Save> remoteSave;
QString remoteWarning;
std::optional<Current> current;
int entriesMade = 0;
QString lastMade; // the id of the entry the last Save made

QString problem; // what the operator is to be told, until told
bool warned = false;

QString historyBase()
{
    const QString asked = qEnvironmentVariable("HOTEL_HISTORY_DIR");
    if (!asked.isEmpty())
        return asked;
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty())
        state = QDir::homePath() + "/.local/state";
    return state + "/hotel-editors/history";
}

QString withoutTrailingSeparator(QString folder)
{
    folder.replace('\\', '/');
    while (folder.size() > 1 && folder.endsWith('/'))
        folder.chop(1);
    return folder;
}

QString canonical(const QString& path)
{
    const QFileInfo info(path);
    return info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
}

// The name of a tree's history: found again from any path that leads to
// the same folder.
QString treeKey(const QString& programFolder)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(canonical(withoutTrailingSeparator(programFolder)).toUtf8(),
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(16));
}

QString treeFolder(const QString& programFolder)
{
    return historyBase() + '/' + treeKey(programFolder);
}

// The tree's history folder, opened following no link at its last step.
Folder openTreeFolder(const QString& programFolder, bool make)
{
    const QString base = historyBase();
    if (make && !QDir().mkpath(base))
        return Folder();
    const Folder parent(
        ::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent)
        return Folder();
    return openFolder(parent.fd(), treeKey(programFolder).toLatin1(), make);
}

QByteArray digest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

void tell(const QString& what)
{
    if (problem.isEmpty() && !warned)
        problem = what;
}

void fail(const QString& why)
{
    tell(why + "\nThe saves go on without a history.");
}

// A file of the history that could not be written.
void notWritten(const QString& file, const QString& reason)
{
    fail(QString("The history of saves could not be written (%1): %2").arg(file, reason));
}

QJsonObject toJson(const Entry& entry)
{
    QJsonArray files;
    for (const FileChange& file : entry.files)
        files.append(QJsonObject{{"path", file.path},
                                 {"existed", file.existed},
                                 {"deleted", file.deleted},
                                 {"oldSize", double(file.oldSize)},
                                 {"newSize", double(file.newSize)},
                                 {"oldDigest", QString::fromLatin1(file.oldDigest)},
                                 {"newDigest", QString::fromLatin1(file.newDigest)},
                                 {"mode", file.mode},
                                 {"owner", double(file.owner)},
                                 {"group", double(file.group)}});
    return {{"id", entry.id},
            {"time", entry.time.toString(Qt::ISODateWithMs)},
            {"program", entry.program},
            {"what", entry.what},
            {"state", entry.pending ? "pending" : "done"},
            {"files", files}};
}

// Why a path kept in an entry is no file of the tree a save could change:
// empty when it is one.
QString pathDamage(const QString& path)
{
    const QStringList parts = path.split('/');
    if (!path.startsWith("database/") && !path.startsWith("locale/"))
        return QStringLiteral("%1 is no file of the tree").arg(path);
    for (const QString& part : parts)
        if (part.isEmpty() || part == "." || part == ".." || part.contains('\\') ||
            part.contains(QChar(0)))
            return QStringLiteral("%1 is no file of the tree").arg(path);
    return {};
}

// The entry an entry.json holds; damage tells what is wrong with it.
Entry fromJson(const QString& id, const std::optional<QByteArray>& bytes)
{
    Entry entry;
    entry.id = id;
    // The id starts with the save's time, which tells where a damaged
    // entry belongs in the list.
    entry.time = QDateTime::fromString(id.left(19), "yyyyMMdd-HHmmss-zzz");
    entry.time.setTimeSpec(Qt::UTC);
    const QJsonDocument document = bytes ? QJsonDocument::fromJson(*bytes) : QJsonDocument();
    if (!document.isObject()) {
        entry.damage = bytes ? QStringLiteral("its record cannot be read")
                             : QStringLiteral("its record is missing or is no plain file");
        return entry;
    }
    const QJsonObject object = document.object();
    if (object["id"].toString() != id)
        entry.damage = QStringLiteral("its record names another save");
    const QDateTime time = QDateTime::fromString(object["time"].toString(), Qt::ISODateWithMs);
    if (time.isValid())
        entry.time = time;
    entry.program = object["program"].toString();
    entry.what = object["what"].toString();
    entry.pending = object["state"].toString() == "pending";
    for (const QJsonValue& value : object["files"].toArray()) {
        const QJsonObject file = value.toObject();
        FileChange change;
        change.path = file["path"].toString();
        change.existed = file["existed"].toBool();
        change.deleted = file["deleted"].toBool();
        change.oldSize = qint64(file["oldSize"].toDouble());
        change.newSize = qint64(file["newSize"].toDouble());
        change.oldDigest = file["oldDigest"].toString().toLatin1();
        change.newDigest = file["newDigest"].toString().toLatin1();
        change.mode = file["mode"].toInt(-1);
        change.owner = qint64(file["owner"].toDouble(-1));
        change.group = qint64(file["group"].toDouble(-1));
        if (entry.damage.isEmpty())
            entry.damage = pathDamage(change.path);
        entry.files.push_back(change);
    }
    return entry;
}

QByteArray beforeName(std::size_t index)
{
    return "before-" + QByteArray::number(qulonglong(index));
}

// The copy of file N of an entry, checked: a plain file, of the recorded
// size and digest. Nothing, with why, otherwise.
std::optional<QByteArray> checkedCopy(int entryFolder, const FileChange& file, std::size_t index,
                                      QString& damage)
{
    const std::optional<QByteArray> kept = readIn(entryFolder, beforeName(index));
    if (!kept) {
        damage = QStringLiteral("the copy of %1 is missing or is no plain file").arg(file.path);
        return std::nullopt;
    }
    if (kept->size() != file.oldSize ||
        (!file.oldDigest.isEmpty() && digest(*kept) != file.oldDigest)) {
        damage = QStringLiteral("the copy of %1 is not the one kept").arg(file.path);
        return std::nullopt;
    }
    return kept;
}

// Reads entry id of the history folder, with its copies checked.
// A list of entries looks at each copy without reading it (a plain file of
// the recorded size); one entry, read to be shown or undone, has its copies
// read and their digests checked too.
enum class Check { Listing, Whole };

Entry readEntry(int history, const QString& id, Check check)
{
    const Folder dir = openFolder(history, id.toLatin1(), false);
    if (!dir) {
        Entry entry = fromJson(id, std::nullopt);
        entry.damage = QStringLiteral("it is no folder of the history");
        return entry;
    }
    Entry entry = fromJson(id, readIn(dir.fd(), "entry.json"));
    for (std::size_t i = 0; i < entry.files.size() && entry.damage.isEmpty(); ++i) {
        const FileChange& file = entry.files[i];
        if (!file.existed)
            continue;
        if (check == Check::Whole) {
            checkedCopy(dir.fd(), file, i, entry.damage);
            continue;
        }
        struct stat info {};
        if (::fstatat(dir.fd(), beforeName(i).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode))
            entry.damage =
                QStringLiteral("the copy of %1 is missing or is no plain file").arg(file.path);
        else if (info.st_size != file.oldSize)
            entry.damage = QStringLiteral("the copy of %1 is not the one kept").arg(file.path);
    }
    return entry;
}

// The ids of every entry folder, oldest first.
QStringList entryIds(int history)
{
    QStringList ids;
    if (DIR* dir = ::fdopendir(::dup(history))) {
        while (const dirent* each = ::readdir(dir)) {
            const QString name = QString::fromLatin1(each->d_name);
            if (isEntryId(name))
                ids << name;
        }
        ::closedir(dir);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

qint64 entryBytes(const Entry& entry)
{
    qint64 bytes = QJsonDocument(toJson(entry)).toJson().size(); // its record
    for (const FileChange& file : entry.files)
        bytes += file.oldSize;
    return bytes;
}

QByteArray indexLine(const Indexed& entry)
{
    return entry.id.toLatin1() + '\t' + QByteArray::number(entry.time) + '\t' +
           QByteArray::number(entry.bytes) + "\tdone\n";
}

// The index: a start line, then a line for each entry done, oldest first
// ("ID TIME BYTES done", a tab between). The start line tells where the
// first entry not pruned begins: pruning drops entries from the oldest end
// by writing that line again in place, and the index is written again whole
// only once most of it is pruned entries. (An index without a start line,
// of a history kept before it had one, begins with its first entry.)
constexpr qsizetype kStartLine = 23; // "start " and 16 digits, a line end

QByteArray startLine(off_t start)
{
    return "start " + QByteArray::number(qint64(start)).rightJustified(16, '0') + '\n';
}

// Where the first entry begins, as the start line at the head of bytes
// tells; 0 without one.
off_t startIn(QByteArrayView head, qsizetype fileSize)
{
    if (head.size() < kStartLine || !head.startsWith("start ") || head[kStartLine - 1] != '\n')
        return 0;
    bool ok = false;
    const qint64 start = head.sliced(6, 16).toLongLong(&ok);
    return ok && start >= kStartLine ? off_t(std::min<qint64>(start, fileSize)) : kStartLine;
}

// The entry a line of the index names, if it is one.
std::optional<Indexed> indexedIn(QByteArrayView line)
{
    QByteArrayView fields[4];
    qsizetype count = 0, start = 0;
    for (qsizetype i = 0; i <= line.size() && count < 4; ++i) {
        if (i == line.size() || line[i] == '\t') {
            fields[count++] = line.sliced(start, i - start);
            start = i + 1;
        }
    }
    if (count != 4 || start <= line.size() || fields[3] != "done" || !isEntryIdIn(fields[0]))
        return std::nullopt;
    return Indexed{QString::fromLatin1(fields[0]), fields[1].toLongLong(), fields[2].toLongLong(),
                   line.size() + 1};
}

// Calls each for the entries listed from byte from on, in order, while it
// returns true; a last line cut off by a kill is no line.
void forEachIndexed(QByteArrayView bytes, qsizetype from,
                    const std::function<bool(Indexed&&)>& each)
{
    const char* const begin = bytes.data();
    const char* at = begin + from;
    const char* const end = begin + bytes.size();
    while (at < end) {
        const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
        if (!lineEnd)
            break;
        const QByteArrayView line(at, lineEnd - at);
        at = lineEnd + 1;
        if (std::optional<Indexed> entry = indexedIn(line); entry && !each(std::move(*entry)))
            break;
    }
}

void writeIndex(int history);

// The done entries as the index lists them, oldest first; rebuilt from the
// entry folders when there is no index yet (a history kept before it had
// one) or it cannot be read.
void readIndex(int history)
{
    indexed.clear();
    if (const std::optional<QByteArray> bytes = readIn(history, "index")) {
        indexStart = startIn(*bytes, bytes->size());
        forEachIndexed(*bytes, indexStart, [](Indexed&& entry) {
            indexed.push_back(std::move(entry));
            return true;
        });
        indexSeen = stateOfIndex(history);
        return;
    }
    for (const QString& id : entryIds(history)) {
        const Entry entry = readEntry(history, id, Check::Listing);
        if (!entry.pending)
            indexed.push_back({id, entry.time.toMSecsSinceEpoch(), entryBytes(entry)});
    }
    writeIndex(history);
}

void writeIndex(int history)
{
    QByteArray bytes = startLine(kStartLine);
    for (Indexed& entry : indexed) {
        const QByteArray line = indexLine(entry);
        entry.lineBytes = line.size();
        bytes += line;
    }
    writeIn(history, "index", bytes);
    indexStart = kStartLine;
    indexSeen = stateOfIndex(history);
}

// The index as it is now: read again only when another program of ours
// changed it since.
void refreshIndex(int history)
{
    if (stateOfIndex(history) != indexSeen)
        readIndex(history);
}

// Drops the oldest count entries from the index (their folders are gone).
void dropOldest(int history, std::size_t count)
{
    off_t start = indexStart;
    for (std::size_t i = 0; i < count; ++i)
        start += off_t(indexed[i].lineBytes);
    indexed.erase(indexed.begin(), indexed.begin() + qsizetype(count));
    qint64 live = 0;
    for (const Indexed& entry : indexed)
        live += entry.lineBytes;
    if (indexStart == 0 || start - kStartLine > live + 65536) {
        writeIndex(history);
        return;
    }
    const int fd = ::openat(history, "index", O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    const QByteArray line = startLine(start);
    const bool written =
        fd >= 0 && ::pwrite(fd, line.constData(), size_t(line.size()), 0) == ssize_t(line.size()) &&
        ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!written) {
        writeIndex(history); // a whole index, or the next reader makes it again
        return;
    }
    indexStart = start;
    indexSeen = stateOfIndex(history);
}

// Removes the entries past the limits, oldest first; the newest stays,
// however large. Reads nothing but what the index holds.
void prune(Session& kept, bool justWritten)
{
    if (!kept.dir)
        return;
    const IndexTurn turn(kept.dir.fd());
    refreshIndex(kept.dir.fd());
    if (indexed.empty())
        return;
    const qint64 oldest =
        QDateTime::currentDateTimeUtc().addDays(-kept.limits.days).toMSecsSinceEpoch();
    qint64 total = 0;
    for (const Indexed& entry : indexed)
        total += entry.bytes;
    // The entry just written stays whatever the limits; otherwise the
    // newest goes only for its age.
    const std::size_t keep = justWritten ? 1 : 0;
    std::size_t drop = 0;
    while (drop + keep < indexed.size() && indexed[drop].time < oldest)
        total -= indexed[drop++].bytes;
    while (drop + 1 < indexed.size() && total > kept.limits.bytes)
        total -= indexed[drop++].bytes;
    if (drop == 0)
        return;
    for (std::size_t i = 0; i < drop; ++i)
        removeEntry(kept.dir.fd(), indexed[i].id);
    if (justWritten && drop + 1 == indexed.size() && indexed.back().bytes > kept.limits.bytes)
        tell(QStringLiteral("The last save is larger than the history's limit of %1 MB: it is kept "
                            "alone, and the older saves were dropped for it.")
                 .arg(kept.limits.bytes / (1024 * 1024)));
    dropOldest(kept.dir.fd(), drop);
}

// At opening: whether the oldest entry is past the days kept, read from
// the index's head only (the prune then reads the whole index).
bool oldestHasAged(const Session& opened)
{
    const int fd = ::openat(opened.dir.fd(), "index", O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return true; // no index: the prune makes it again
    const auto readAt = [fd](off_t at) {
        QByteArray bytes(8192, Qt::Uninitialized);
        const ssize_t got = ::pread(fd, bytes.data(), size_t(bytes.size()), at);
        bytes.truncate(std::max<ssize_t>(got, 0));
        return bytes;
    };
    struct stat info {};
    QByteArray head = ::fstat(fd, &info) == 0 ? readAt(0) : QByteArray();
    const off_t start = startIn(head, info.st_size);
    if (start > 0)
        head = readAt(start);
    ::close(fd);
    std::optional<qint64> first;
    forEachIndexed(head, 0, [&](Indexed&& entry) {
        first = entry.time;
        return false;
    });
    if (!first) // none, or the head holds no whole line: the prune looks
        return start + head.size() < info.st_size;
    return *first <
           QDateTime::currentDateTimeUtc().addDays(-opened.limits.days).toMSecsSinceEpoch();
}

QString newEntryId()
{
    return QDateTime::currentDateTimeUtc().toString("yyyyMMdd-HHmmss-zzz") + '-' +
           QString::number(QCoreApplication::applicationPid()) + '-' +
           QString::number(++entriesMade);
}

Written writeRecord(const Current& entry)
{
    return writeIn(entry.dir.fd(), "entry.json", QJsonDocument(toJson(entry.entry)).toJson());
}

// Puts the files of an entry back to their old bytes where they hold the
// new ones (kept: the copies, read beforehand), and tells how many were.
struct PutBack {
    int restored = 0; // files put back
    int failed = 0;   // files that hold the new bytes still
};
PutBack putBack(const QString& programFolder, const Entry& entry,
                const std::vector<std::optional<QByteArray>>& kept);

bool rollingBack = false; // the files written now are no save's
bool saveFailed = false;  // a write of the save in progress failed

void finishEntry()
{
    const bool failed = std::exchange(saveFailed, false);
    if (!current)
        return;
    Current done = std::move(*current);
    current.reset();
    if (!session || !session->dir || !done.kept || done.maker != ::getpid())
        return;
    if (failed) {
        // All or nothing: what the save already changed is put back, and
        // the save leaves no entry.
        std::vector<std::optional<QByteArray>> kept;
        for (std::size_t i = 0; i < done.entry.files.size(); ++i) {
            QString damage;
            kept.push_back(done.entry.files[i].existed
                               ? checkedCopy(done.dir.fd(), done.entry.files[i], i, damage)
                               : std::nullopt);
        }
        const PutBack back = putBack(session->programFolder, done.entry, kept);
        done.dir.reset(); // its lock goes
        if (back.failed == 0) {
            removeEntry(session->dir.fd(), done.entry.id);
            if (done.listed)
                unlistPending(session->dir.fd(), {done.entry.id});
            return;
        }
        // What could not be put back now (the disk is still full) is put
        // back by the next program that opens the tree: the entry stays
        // pending.
        tell(QStringLiteral("A save that failed could not put back %1 of the files it had "
                            "changed; they are put back when the tree is next opened.")
                 .arg(back.failed));
        return;
    }
    done.entry.pending = false;
    if (Written written = writeRecord(done); !written) {
        notWritten(session->folder + '/' + done.entry.id, written.reason);
        return;
    }
    {
        const IndexTurn turn(session->dir.fd());
        refreshIndex(session->dir.fd());
        indexed.push_back(
            {done.entry.id, done.entry.time.toMSecsSinceEpoch(), entryBytes(done.entry)});
        const QByteArray line = indexLine(indexed.back());
        indexed.back().lineBytes = line.size();
        if (Written written = appendIn(session->dir.fd(), "index", line); !written)
            notWritten(session->folder + "/index", written.reason);
        indexSeen = stateOfIndex(session->dir.fd());
    }
    if (done.listed)
        unlistPending(session->dir.fd(), {done.entry.id});
    done.dir.reset(); // its lock goes: the entry is done
    lastMade = done.entry.id;
    prune(*session, true);
}

// A write outside any Save: in a program with an event loop, the writes of
// one handler (one turn of the loop) are one save, as the operator made
// them with one click; elsewhere each write is a save of its own.
void endWithThisTurn()
{
    static bool scheduled = false;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread()) {
        finishEntry();
        return;
    }
    if (scheduled)
        return;
    scheduled = true;
    QTimer::singleShot(0, application, [] {
        scheduled = false;
        if (saveDepth == 0)
            finishEntry();
    });
}

QString relativeInTree(const QString& hostFile)
{
    if (!session)
        return {};
    const QString file = QString(hostFile).replace('\\', '/');
    for (const char* root : {"/database/", "/locale/"}) {
        const QString prefix = session->programFolder + QLatin1String(root);
        if (file.startsWith(prefix, Qt::CaseSensitive))
            return file.mid(session->programFolder.size() + 1);
    }
    return {};
}

QString hostOf(const QString& programFolder, const FileChange& file)
{
    return withoutTrailingSeparator(programFolder) + '/' + file.path;
}

// The file as a path of the tree (the program folder, a backslash, then the
// path in it), so that reading and putting it back go through the tree's
// boundary: a link put there since the save does not lead the undo out.
QString treePathOf(const QString& programFolder, const FileChange& file)
{
    return withoutTrailingSeparator(programFolder) + '\\' + file.path;
}

// Gives a file put back the owner and permissions it had.
void restoreOwnerAndMode(const QString& host, const FileChange& file)
{
    const QByteArray name = QFile::encodeName(host);
    if (file.owner >= 0 || file.group >= 0)
        (void)!::lchown(name.constData(), uid_t(file.owner), gid_t(file.group));
    if (file.mode >= 0)
        ::chmod(name.constData(), mode_t(file.mode) & 07777);
}

PutBack putBack(const QString& programFolder, const Entry& entry,
                const std::vector<std::optional<QByteArray>>& kept)
{
    rollingBack = true;
    PutBack back;
    for (std::size_t i = entry.files.size(); i-- > 0;) {
        const FileChange& file = entry.files[i];
        const QString host = hostOf(programFolder, file);
        if (treeguard::leadsOut(treePathOf(programFolder, file), host))
            continue;
        const std::optional<QByteArray> now = diskio::readBytes(treePathOf(programFolder, file));
        const bool holdsNew =
            file.deleted ? !now && !QFileInfo::exists(host) : now && digest(*now) == file.newDigest;
        if (!holdsNew)
            continue; // not changed yet, or changed since by another writer
        Written written = Written::failed({});
        if (file.existed && kept[i]) {
            written = diskio::replaceAtomically(host, *kept[i]);
            if (written && file.deleted)
                restoreOwnerAndMode(host, file);
        } else if (!file.existed) {
            written = diskio::removeAtomically(host);
        }
        written ? ++back.restored : ++back.failed;
    }
    rollingBack = false;
    return back;
}

// Finishes the saves that a kill cut off: an entry still pending whose
// program is gone (its lock is free) has its files put back where they
// hold the new bytes, and goes. Said once.
void finishCutOff(Session& opened)
{
    bool unlisted = false;
    QStringList ids = readPending(opened.dir.fd(), &unlisted);
    if (unlisted) {
        // A history kept before the list of saves going on: its entries are
        // looked through once, and the list made.
        refreshIndex(opened.dir.fd());
        QSet<QString> done;
        for (const Indexed& entry : indexed)
            done.insert(entry.id);
        ids.clear();
        for (const QString& id : entryIds(opened.dir.fd()))
            if (!done.contains(id))
                ids << id;
    }
    QStringList ended; // listed, and no save going on any more
    for (const QString& id : std::as_const(ids)) {
        const Folder dir = openFolder(opened.dir.fd(), id.toLatin1(), false);
        if (!dir) {
            ended << id;
            continue;
        }
        if (::flock(dir.fd(), LOCK_EX | LOCK_NB) != 0)
            continue; // a save going on now
        const Entry entry = fromJson(id, readIn(dir.fd(), "entry.json"));
        if (!entry.pending && entry.damage.isEmpty())
            ended << id; // done, though still listed (a kill right after)
        if (!entry.pending || !entry.damage.isEmpty())
            continue;
        std::vector<std::optional<QByteArray>> kept;
        bool whole = true;
        for (std::size_t i = 0; i < entry.files.size(); ++i) {
            QString damage;
            kept.push_back(entry.files[i].existed ? checkedCopy(dir.fd(), entry.files[i], i, damage)
                                                  : std::nullopt);
            whole = whole && (!entry.files[i].existed || kept.back());
        }
        if (!whole)
            continue; // listed as damaged; nothing is put back from it
        const PutBack back = putBack(opened.programFolder, entry, kept);
        if (back.failed > 0)
            continue; // tried again at the next start
        const int restored = back.restored;
        removeEntry(opened.dir.fd(), id);
        ended << id;
        QString what = entry.what;
        if (!what.isEmpty())
            what[0] = what[0].toLower();
        tell(QStringLiteral("A save of %1's %2 at %3 was cut off; %4 put back.")
                 .arg(entry.program, what, entry.time.toLocalTime().toString("HH:mm"),
                      restored == 1 ? QStringLiteral("its 1 file was")
                                    : QStringLiteral("its %1 files were").arg(restored)));
    }
    if (unlisted) {
        const IndexTurn turn(opened.dir.fd());
        bool stillUnlisted = false;
        readPending(opened.dir.fd(), &stillUnlisted);
        if (stillUnlisted) {
            ids.removeIf([&](const QString& id) { return ended.contains(id); });
            writePending(opened.dir.fd(), ids);
            return;
        }
    }
    if (!ended.isEmpty())
        unlistPending(opened.dir.fd(), ended);
}

// Makes a history kept before it was private so: the folder 0700, every
// file in it 0600.
void makePrivate(const Folder& history)
{
    struct stat info {};
    if (::fstat(history.fd(), &info) != 0 || (info.st_mode & 077) == 0)
        return;
    for (const QString& id : entryIds(history.fd())) {
        const Folder dir = openFolder(history.fd(), id.toLatin1(), false);
        if (!dir)
            continue;
        ::fchmod(dir.fd(), 0700);
        if (DIR* list = ::fdopendir(::dup(dir.fd()))) {
            while (const dirent* each = ::readdir(list))
                if (isEntryFile(each->d_name))
                    ::fchmodat(dir.fd(), each->d_name, 0600, 0);
            ::closedir(list);
        }
    }
    for (const char* file : {"tree.txt", "index", "pending"})
        ::fchmodat(history.fd(), file, 0600, 0);
    ::fchmod(history.fd(), 0700);
}

// Whether a history folder lies inside the tree (where the server, and
// every save, would reach it).
bool insideTree(const QString& historyFolder, const QString& programFolder)
{
    const QString history = canonical(historyFolder) + '/';
    for (const char* root : {"/database", "/locale"}) {
        const QString tree = canonical(programFolder + QLatin1String(root)) + '/';
        if (history.startsWith(tree))
            return true;
    }
    return false;
}

} // namespace

Limits limitsFromEnvironment()
{
    Limits limits;
    bool ok = false;
    const int days = qEnvironmentVariableIntValue("HOTEL_HISTORY_DAYS", &ok);
    if (ok && days > 0)
        limits.days = days;
    const int megabytes = qEnvironmentVariableIntValue("HOTEL_HISTORY_MB", &ok);
    if (ok && megabytes > 0)
        limits.bytes = qint64(megabytes) * 1024 * 1024;
    return limits;
}

void open(const QString& programFolder, const QString& program, const Limits& limits)
{
    close();
    problem.clear(); // a history opened anew is told about once of its own
    warned = false;
    Session opened{withoutTrailingSeparator(programFolder), treeFolder(programFolder), program,
                   limits, Folder()};
    if (insideTree(historyBase(), opened.programFolder)) {
        fail(QString("The history of saves is not kept inside the tree: %1 lies in it.")
                 .arg(historyBase()));
    } else if (!(opened.dir = openTreeFolder(programFolder, true))) {
        fail(QString("The history of saves could not be written: the folder %1 cannot be made "
                     "or is a link.")
                 .arg(opened.folder));
    } else {
        makePrivate(opened.dir);
        const QByteArray tree = opened.programFolder.toUtf8() + '\n';
        if (Written written = readIn(opened.dir.fd(), "tree.txt") == tree
                                  ? Written::done()
                                  : writeIn(opened.dir.fd(), "tree.txt", tree);
            !written) {
            notWritten(opened.folder + "/tree.txt", written.reason);
            opened.dir.reset();
        }
    }
    session = std::move(opened);
    indexed.clear();
    indexSeen = IndexState();
    if (session->dir) {
        finishCutOff(*session);
        // The whole index is read when the oldest entry is past the days
        // kept, or at the first save: an opening costs the same whatever the
        // history's length.
        if (oldestHasAged(*session))
            prune(*session, false);
    }
}

void close()
{
    finishEntry(); // a save still open ends here
    current.reset();
    session.reset();
    indexed.clear();
    saveDepth = 0;
}

Save::Save(const QString& what)
{
    if (saveDepth == 0)
        if (Tree* remote = remote::openTree())
            remoteSave = remote->save(what); // kept in the server's history
    if (saveDepth++ == 0) {
        finishEntry(); // the writes before this save are a save of their own
        saveWhat = what;
        lastMade.clear();
    }
}

QString lastEntryId()
{
    return lastMade;
}

Save::~Save()
{
    if (--saveDepth == 0)
        finishEntry();
    if (saveDepth == 0 && remoteSave) {
        remoteWarning = remoteSave->warning();
        lastMade = remoteSave->entryId();
        remoteSave.reset();
    }
}

bool keeps(const QString& hostFile)
{
    return !rollingBack && !relativeInTree(hostFile).isEmpty();
}

namespace {

// The save in progress keeps no entry: its history could not be written.
void dropCurrent(const QString& reason)
{
    notWritten(session->folder + '/' + current->entry.id, reason);
    current->kept = false;
    removeEntry(session->dir.fd(), current->entry.id);
    if (current->listed)
        unlistPending(session->dir.fd(), {current->entry.id});
    current->listed = false;
}

} // namespace

void recordBefore(const QString& hostFile, const std::optional<QByteArray>& before,
                  const std::optional<QByteArray>& after)
{
    if (rollingBack || !session || !session->dir)
        return;
    const QString relative = relativeInTree(hostFile);
    if (relative.isEmpty())
        return;
    // A write that leaves a file's bytes as they were has nothing to undo:
    // the file stays out of the save's entry (so that an undo never puts it
    // back over what another program stored there since).
    const auto inEntry = [&] {
        return current &&
               std::any_of(current->entry.files.begin(), current->entry.files.end(),
                           [&](const FileChange& change) { return change.path == relative; });
    };
    if (before && after && *before == *after && !inEntry())
        return;
    if (!current) {
        Current made;
        made.entry.id = newEntryId();
        made.entry.time = QDateTime::currentDateTimeUtc();
        made.entry.program = session->program;
        made.entry.what = saveDepth > 0 ? saveWhat : QStringLiteral("save");
        made.entry.pending = true;
        made.dir = openFolder(session->dir.fd(), made.entry.id.toLatin1(), true);
        // Held locked while the save goes on: a pending entry whose lock is
        // free was cut off.
        if (!made.dir || ::flock(made.dir.fd(), LOCK_EX) != 0) {
            fail(QString("The history of saves could not be written: the folder %1 cannot be made.")
                     .arg(session->folder + '/' + made.entry.id));
            made.kept = false;
        }
        current = std::move(made);
        if (saveDepth == 0)
            endWithThisTurn();
    }
    if (!current->kept)
        return;
    Entry& entry = current->entry;
    auto file = std::find_if(entry.files.begin(), entry.files.end(),
                             [&](const FileChange& change) { return change.path == relative; });
    const std::size_t index = std::size_t(file - entry.files.begin());
    // The first change of a file in a save keeps its bytes from before the
    // save (made again when its swap is made again on another writer's
    // bytes); later ones only move what the save left.
    if (file == entry.files.end() || !current->swapped[index]) {
        FileChange change;
        change.path = relative;
        change.existed = bool(before);
        change.oldSize = before ? before->size() : 0;
        change.oldDigest = before ? digest(*before) : QByteArray();
        struct stat info {};
        if (before && ::stat(QFile::encodeName(hostFile).constData(), &info) == 0) {
            change.mode = int(info.st_mode & 07777);
            change.owner = info.st_uid;
            change.group = info.st_gid;
        }
        if (before) {
            const mode_t copyMode = change.mode >= 0 ? mode_t(change.mode) & 0600 : 0600;
            if (Written written = writeIn(current->dir.fd(), beforeName(index), *before, copyMode);
                !written) {
                dropCurrent(written.reason);
                return;
            }
        }
        if (file == entry.files.end()) {
            entry.files.push_back(change);
            current->swapped.push_back(false);
            file = entry.files.end() - 1;
        } else {
            *file = change;
        }
    }
    file->deleted = !after;
    file->newSize = after ? after->size() : 0;
    file->newDigest = after ? digest(*after) : QByteArray();
    Written written = writeRecord(*current);
    if (written && !current->listed) {
        // Listed before its first file changes: the journal holds it then.
        written = listPending(session->dir.fd(), entry.id);
        current->listed = bool(written);
    }
    if (!written)
        dropCurrent(written.reason);
}

void swapped(const QString& hostFile)
{
    if (rollingBack || !current)
        return;
    const QString relative = relativeInTree(hostFile);
    for (std::size_t i = 0; i < current->entry.files.size(); ++i)
        if (current->entry.files[i].path == relative)
            current->swapped[i] = true;
}

void writeFailed()
{
    if (rollingBack || !session)
        return;
    saveFailed = true;
    if (saveDepth == 0)
        endWithThisTurn(); // the save this write belongs to ends with its turn
}

QString warning()
{
    if (!remoteWarning.isEmpty())
        return std::exchange(remoteWarning, QString());
    if (warned || problem.isEmpty())
        return {};
    warned = true;
    return problem;
}

std::vector<Entry> entries(const QString& programFolder)
{
    if (Tree* remote = remote::treeOf(programFolder))
        return remote->history();
    std::vector<Entry> found;
    const Folder history = openTreeFolder(programFolder, false);
    if (!history)
        return found;
    for (const QString& id : entryIds(history.fd()))
        found.push_back(readEntry(history.fd(), id, Check::Listing));
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
        return a.time != b.time ? a.time > b.time : a.id > b.id;
    });
    return found;
}

std::optional<Entry> entry(const QString& programFolder, const QString& id)
{
    if (!isEntryId(id))
        return std::nullopt;
    const Folder history = openTreeFolder(programFolder, false);
    if (!history)
        return std::nullopt;
    Entry found = readEntry(history.fd(), id, Check::Whole);
    if (found.damage == QStringLiteral("it is no folder of the history"))
        return std::nullopt;
    return found;
}

std::optional<QByteArray> before(const QString& programFolder, const Entry& entry,
                                 const FileChange& file)
{
    if (!file.existed || !isEntryId(entry.id))
        return std::nullopt;
    const Folder history = openTreeFolder(programFolder, false);
    const Folder dir = history ? openFolder(history.fd(), entry.id.toLatin1(), false) : Folder();
    if (!dir)
        return std::nullopt;
    for (std::size_t i = 0; i < entry.files.size(); ++i) {
        if (entry.files[i].path != file.path)
            continue;
        QString damage;
        return checkedCopy(dir.fd(), entry.files[i], i, damage);
    }
    return std::nullopt;
}

QString diff(const QString& programFolder, const Entry& entry, const FileChange& file)
{
    const std::optional<QByteArray> now =
        file.deleted ? std::nullopt : diskio::readBytes(treePathOf(programFolder, file));
    return fileDiff(before(programFolder, entry, file), now, file.path);
}

QStringList changedSince(const QString& programFolder, const Entry& entry)
{
    QStringList changed;
    for (const FileChange& file : entry.files) {
        const std::optional<QByteArray> now = diskio::readBytes(treePathOf(programFolder, file));
        const bool same = file.deleted ? !now && !QFileInfo::exists(hostOf(programFolder, file))
                                       : now && digest(*now) == file.newDigest;
        if (!same)
            changed << file.path;
    }
    return changed;
}

namespace {
// What an undo's entry saved: the word, then the id of the entry it undid.
const QString kUndo = QStringLiteral("undo ");
} // namespace

QString undoneId(const Entry& entry)
{
    return entry.what.startsWith(kUndo) ? entry.what.mid(kUndo.size()) : QString();
}

Written undo(const QString& programFolder, const Entry& entry, bool force)
{
    if (!entry.damage.isEmpty())
        return Written::failed(
            QString("The history's entry %1 is damaged (%2), so it is not undone.")
                .arg(entry.id, entry.damage));
    if (!force) {
        const QStringList changed = changedSince(programFolder, entry);
        if (!changed.isEmpty())
            return Written::failed(
                QString("These files changed since that save, so it is not undone: %1")
                    .arg(changed.join(", ")));
    }
    // Every kept copy is read, and checked, before the first file is put back.
    std::vector<std::optional<QByteArray>> kept;
    for (const FileChange& file : entry.files) {
        kept.push_back(before(programFolder, entry, file));
        if (file.existed && !kept.back())
            return Written::failed(
                QString("The history's entry %1 is damaged (the copy of %2 is missing or not "
                        "the one kept), so it is not undone.")
                    .arg(entry.id, file.path));
    }
    const Save save(kUndo + entry.id);
    QStringList failed;
    for (std::size_t i = 0; i < entry.files.size(); ++i) {
        const FileChange& file = entry.files[i];
        const QString host = hostOf(programFolder, file);
        if (const auto out = treeguard::leadsOut(treePathOf(programFolder, file), host)) {
            failed << file.path + ": " + *out;
        } else if (file.existed) {
            const bool wasDeleted = !QFileInfo::exists(host);
            if (Written written = diskio::replaceAtomically(host, *kept[i]); !written)
                failed << file.path + ": " + written.reason;
            else if (wasDeleted)
                restoreOwnerAndMode(host, file);
        } else if (QFileInfo::exists(host)) {
            if (Written removed = diskio::removeAtomically(host); !removed)
                failed << file.path + ": " + removed.reason;
        }
    }
    if (!failed.isEmpty())
        return Written::failed("These files could not be put back: " + failed.join("; "));
    return Written::done();
}

} // namespace store::history
