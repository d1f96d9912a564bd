#include "store/diskio.h"

#include "store/faults.h"
#include "store/history.h"
#include "store/hostfs.h"
#include "store/paths.h"
#include "store/remote/routing.h"
#include "store/treeguard.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#if defined(Q_OS_LINUX) && __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#define HOTEL_HAVE_OPENAT2 1
#endif

namespace store::detail {

HostKind hostKind(const QString& hostFile)
{
    if (hostFile.isEmpty() || hostFile.contains(QChar(0)))
        return HostKind::Nothing;
    struct stat info {};
    if (::stat(QFile::encodeName(hostFile).constData(), &info) != 0)
        return HostKind::Nothing;
    return S_ISREG(info.st_mode)   ? HostKind::File
           : S_ISDIR(info.st_mode) ? HostKind::Folder
                                   : HostKind::Other;
}
} // namespace store::detail

namespace store::diskio {

namespace {

// The test seam's plan (see faults.h); the programs leave it empty.
FaultPlan faultPlan;

// The fault this replacement meets, counting it against the plan's passes.
Fault faultForThisReplacement()
{
    if (faultPlan.fault == Fault::None)
        return Fault::None;
    if (faultPlan.passing > 0) {
        --faultPlan.passing;
        return Fault::None;
    }
    return faultPlan.fault;
}

// The start of every temporary file's name. A function, not a constant:
// saves may run before main(), while constants of other units are not set up.
QString leftoverMark()
{
    return QStringLiteral(".~saving~");
}

// How often a change is made again on a file that another writer replaced
// meanwhile.
constexpr int kUpdateAttempts = 20;

QString keptChanging()
{
    return QStringLiteral("The file kept changing while it was read.");
}

} // namespace

void setFaultPlan(const FaultPlan& plan)
{
    faultPlan = plan;
}

QString mapped(const QString& path)
{
    QString host = path;
    host.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return host;
}

bool isSaveLeftover(const QString& fileName)
{
    return fileName.startsWith(leftoverMark());
}

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// How every read of the store opens a file.
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;

// read() that goes on after a signal.
ssize_t readSome(int fd, char* into, size_t size)
{
    ssize_t got;
    do
        got = ::read(fd, into, size);
    while (got < 0 && errno == EINTR);
    return got;
}

bool sameTime(const struct stat& a, const struct stat& b)
{
    return a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Opens a host file to read it, going on after a signal. Not blocking: a
// pipe in the tree must not hold the program up at its open; the reads that
// follow refuse anything that is not a file.
int openToRead(const QByteArray& name)
{
    int fd;
    do
        fd = ::open(name.constData(), kReadFlags);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// What one read of an open file gave: its bytes, or that it failed, or that
// the file moved under the read (its size or time changed meanwhile).
enum class ReadOutcome { Read, Failed, Moved };

// The whole file in as few calls as the disk needs: one read (a short read
// of a regular file is its end) and one look at its size to see that the
// file did not change under it. The record files of a list of 100,000 users
// are read this way; a file larger than the first buffer is sized once and
// read on to its end. A folder fails at its first read. seen is the file's
// state after the read.
ReadOutcome readOpenFile(int fd, QByteArray& out, struct stat& seen)
{
    char first[16384];
    const ssize_t got = readSome(fd, first, sizeof first);
    if (got < 0)
        return ReadOutcome::Failed;
    struct stat before {};
    if (::fstat(fd, &before) != 0)
        return ReadOutcome::Failed;
    seen = before;
    if (size_t(got) < sizeof first) {
        // A file rewritten in place while it was read is longer or shorter
        // than what the read gave.
        if (S_ISREG(before.st_mode) && before.st_size != got)
            return ReadOutcome::Moved;
        out = QByteArray(first, got);
        return ReadOutcome::Read;
    }

    // Only a regular file has an end to read to: a device (a link to
    // /dev/zero) would be read until memory runs out.
    if (!S_ISREG(before.st_mode)) {
        errno = EINVAL;
        return ReadOutcome::Failed;
    }
    qsizetype capacity = 2 * qsizetype(sizeof first);
    if (before.st_size > got)
        capacity = qsizetype(before.st_size) + 1; // room to see the end in the same call
    QByteArray bytes(capacity, Qt::Uninitialized);
    std::memcpy(bytes.data(), first, size_t(got));
    qsizetype size = got;
    for (;;) {
        if (size == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t more = readSome(fd, bytes.data() + size, size_t(bytes.size() - size));
        if (more < 0)
            return ReadOutcome::Failed;
        if (more == 0)
            break;
        size += more;
    }
    struct stat after {};
    if (::fstat(fd, &after) != 0)
        return ReadOutcome::Failed;
    seen = after;
    if (after.st_size != size || !sameTime(before, after))
        return ReadOutcome::Moved;
    bytes.truncate(size);
    out = std::move(bytes);
    return ReadOutcome::Read;
}

qint64 nanoseconds(const struct timespec& at)
{
    return qint64(at.tv_sec) * 1000000000 + at.tv_nsec;
}

qint64 nowNanoseconds()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

// How far the file system's time stamps may lag behind the clock: they are
// taken from a coarse clock.
qint64 stampLag()
{
    static const qint64 lag = [] {
        struct timespec resolution {};
        if (::clock_getres(CLOCK_REALTIME_COARSE, &resolution) != 0)
            return qint64(10000000);
        return nanoseconds(resolution);
    }();
    return lag;
}

void pauseFor(qint64 nanosecondsToWait)
{
    struct timespec pause {};
    pause.tv_sec = time_t(nanosecondsToWait / 1000000000);
    pause.tv_nsec = long(nanosecondsToWait % 1000000000);
    while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

// Whether another program has the file open for writing right now, as a
// read lease tells (granted only while no one has): a rewrite in place is
// still going on while it has. Where no lease can be taken (a file of
// another owner, a file system without leases) nothing is told.
enum class Writers { None, Some, Unknown };

Writers writersOf(int fd)
{
#if defined(F_SETLEASE) && defined(F_SETSIG)
    // A writer that opens the file while the lease is held waits for it to
    // be given back, a moment later; the notice sent meanwhile is a signal
    // that is ignored unless caught (SIGIO would end the program).
    if (::fcntl(fd, F_SETSIG, SIGURG) != 0)
        return Writers::Unknown;
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        return Writers::None;
    }
    return errno == EAGAIN ? Writers::Some : Writers::Unknown;
#else
    Q_UNUSED(fd);
    return Writers::Unknown;
#endif
}

// A file is taken as whole only once it holds still. Another program may be
// rewriting it in place (truncate, then write): a read in between sees it
// empty or half written, and nothing else tells. So a file whose time stamp
// is younger than a quiet spell is read again after one, and taken when
// both reads agree on bytes, size and time; an older one has held still
// that long already. An empty file must hold still longer: a rewrite in
// place leaves the file empty for a moment, and a record file is never
// empty of its own.
class Settling {
public:
    enum class Verdict { Whole, Again, Busy, GaveUp };

    // busyAllowed: the caller holds a lock on the file that a writer may be
    // waiting for, and lets go of it when told Busy.
    explicit Settling(bool busyAllowed = false) : busyAllowed_(busyAllowed) {}

    // Whether a file in the state seen may still be being written: its
    // time stamp is that recent.
    static bool writtenJustNow(const struct stat& seen)
    {
        return nowNanoseconds() - nanoseconds(seen.st_mtim) < kWriting + stampLag();
    }

    // Judges one read (bytes nullptr: the file moved under it) and, when it
    // is to be read again, pauses first.
    Verdict judge(const QByteArray* bytes, const struct stat& seen, Writers writers)
    {
        const qint64 now = nowNanoseconds();
        if (started_ == 0)
            started_ = now;
        if (bytes && writers == Writers::None)
            return Verdict::Whole; // read whole, and no one is writing it
        // A file another program has open for writing, empty or written a
        // moment ago, is being rewritten in place however long that takes
        // (a slow or busy server): it is not taken while that lasts.
        if (bytes && writers == Writers::Some &&
            (bytes->isEmpty() || now - nanoseconds(seen.st_mtim) < kWriting)) {
            earlier_.reset();
            if (now - started_ > kPatience)
                return Verdict::GaveUp;
            if (busyAllowed_)
                return Verdict::Busy;
            pauseFor(kQuiet);
            return Verdict::Again;
        }
        // Otherwise a writer that has it open may as well be waiting for a
        // lock on it: the time tells then, as where no lease is told.
        if (bytes) {
            const qint64 quiet = bytes->isEmpty() ? kQuietEmpty : kQuiet;
            const qint64 age = now - nanoseconds(seen.st_mtim);
            if (age >= quiet + stampLag())
                return Verdict::Whole;
            const bool asEarlier = earlier_ && earlier_->bytes == *bytes &&
                                   earlier_->size == seen.st_size &&
                                   earlier_->stamp == nanoseconds(seen.st_mtim);
            if (asEarlier && now - earlier_->at >= quiet)
                return Verdict::Whole;
            if (!asEarlier)
                earlier_ = Read{*bytes, seen.st_size, nanoseconds(seen.st_mtim), now};
        } else {
            earlier_.reset();
        }
        if (now - started_ > kPatience)
            return Verdict::GaveUp;
        const qint64 wait =
            earlier_ ? (earlier_->bytes.isEmpty() ? kQuietEmpty : kQuiet) - (now - earlier_->at)
                     : kQuiet / 4;
        pauseFor(std::max<qint64>(wait, 100000));
        return Verdict::Again;
    }

private:
    // Two reads this far apart that agree, or a time stamp this old.
    static constexpr qint64 kQuiet = 2000000;       // 2 ms
    static constexpr qint64 kQuietEmpty = 20000000; // 20 ms
    // How long a file may keep changing before the read gives up.
    static constexpr qint64 kPatience = 3000000000; // 3 s
    // A file written this recently, and open for writing, is still being
    // written.
    static constexpr qint64 kWriting = 500000000; // 0.5 s

    struct Read {
        QByteArray bytes;
        off_t size;
        qint64 stamp;
        qint64 at;
    };
    std::optional<Read> earlier_;
    qint64 started_ = 0;
    bool busyAllowed_;
};

// The bytes of the file that open opens (a descriptor, or -1 with errno
// set), read until it holds still. openError is the open's errno when it
// failed (0 when it opened); reason tells why nothing was read.
std::optional<QByteArray> readStill(const std::function<int()>& open, int& openError,
                                    QString* reason, Settling& settling)
{
    openError = 0;
    for (;;) {
        const int fd = open();
        if (fd < 0) {
            openError = errno;
            if (reason)
                *reason = systemError(errno);
            return std::nullopt;
        }
        QByteArray bytes;
        struct stat seen {};
        const ReadOutcome outcome = readOpenFile(fd, bytes, seen);
        const int readError = errno;
        const Writers writers = outcome == ReadOutcome::Read && S_ISREG(seen.st_mode)
                                    ? writersOf(fd)
                                    : Writers::Unknown;
        // No writer now, but one may have written and closed the file
        // between the read and the look at its writers (a rewrite in place
        // that the read caught empty): the file is then no longer what was
        // read.
        bool changedSince = false;
        if (writers == Writers::None && Settling::writtenJustNow(seen)) {
            struct stat now {};
            changedSince =
                ::fstat(fd, &now) != 0 || now.st_size != seen.st_size || !sameTime(now, seen);
        }
        ::close(fd);
        if (outcome == ReadOutcome::Failed) {
            if (reason)
                *reason = systemError(readError);
            return std::nullopt;
        }
        const bool read = outcome == ReadOutcome::Read && !changedSince;
        switch (settling.judge(read ? &bytes : nullptr, seen, writers)) {
        case Settling::Verdict::Whole: return bytes;
        case Settling::Verdict::Again: break;
        case Settling::Verdict::Busy: return std::nullopt;
        case Settling::Verdict::GaveUp:
            if (reason)
                *reason = keptChanging();
            return std::nullopt;
        }
    }
}

// The bytes of a host file. With a root, a file that the path reaches
// through a link leading out of it is not read.
std::optional<QByteArray> readHost(const QString& hostFile, bool* missing = nullptr,
                                   QString* reason = nullptr, const treeguard::Root* root = nullptr)
{
    if (missing)
        *missing = false;
    if (hostFile.isEmpty() || hostFile.contains(QChar(0)))
        return std::nullopt;
    const QByteArray name = QFile::encodeName(hostFile);
    QString refused;
    const auto open = [&] {
        if (!root)
            return openToRead(name);
        int fd;
        do
            fd = root->open(hostFile, name, kReadFlags, &refused);
        while (fd < 0 && errno == EINTR);
        return fd;
    };
    int openError = 0;
    Settling settling;
    std::optional<QByteArray> bytes = readStill(open, openError, reason, settling);
    if (!refused.isEmpty()) {
        if (reason)
            *reason = refused;
        return std::nullopt;
    }
    if (!bytes && missing)
        *missing = openError == ENOENT || openError == ENOTDIR;
    return bytes;
}

} // namespace

int openBelow(int folder, const char* relative, int flags)
{
#ifdef HOTEL_HAVE_OPENAT2
    struct open_how how {};
    how.flags = std::uint64_t(unsigned(flags));
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    int fd;
    do
        fd = int(::syscall(SYS_openat2, folder, relative, &how, sizeof how));
    while (fd < 0 && errno == EINTR);
    return fd;
#else
    Q_UNUSED(folder);
    Q_UNUSED(relative);
    Q_UNUSED(flags);
    errno = ENOSYS;
    return -1;
#endif
}

std::optional<QByteArray> readBelow(int folder, const char* relative, bool& answered,
                                    QString* reason)
{
    answered = false;
    // Not blocking, as readHost: what follows refuses anything that is not
    // a file.
    const auto open = [&] { return openBelow(folder, relative, kReadFlags); };
    int openError = 0;
    Settling settling;
    std::optional<QByteArray> bytes = readStill(open, openError, reason, settling);
    answered = openError == 0; // otherwise the path's way decides
    return bytes;
}

std::optional<QByteArray> readBytes(const QString& path, QString* reason)
{
    if (Tree* remote = remote::treeOf(path))
        return remote->readBytes(path, reason);
    const QString exact = mapped(path);
    // Nothing is read through a link that leads out of the tree.
    const treeguard::Root treeRoot(path);
    const treeguard::Root* root = treeRoot ? &treeRoot : nullptr;
    bool missing = false;
    if (auto bytes = readHost(exact, &missing, reason, root))
        return bytes;
    if (!missing)
        return std::nullopt; // there, but not readable: it resolves to itself
    // Only a path that is not there under its exact name is looked up
    // without regard to letter case.
    const QString resolved = store::detail::hostPathOfMissing(path);
    if (resolved.isEmpty() || resolved == exact)
        return std::nullopt;
    return readHost(resolved, nullptr, reason, root);
}

QString resolvedForWrite(const QString& path)
{
    if (remote::treeOf(path))
        return path; // resolved on the server
    const QString host = hostPath(path);
    if (const std::optional<QString> out = treeguard::leadsOut(path, host))
        return treeguard::refusedTarget(*out);
    return host;
}

bool isReadOnly(const QString& hostFile)
{
    QFileInfo info(hostFile);
    return info.exists() && !(info.permissions() & QFileDevice::WriteOwner);
}

namespace {

// Why hostFile cannot be replaced at all, or an empty text when it can.
QString refusal(const QFileInfo& info)
{
    if (info.isDir())
        return QStringLiteral("It is a folder.");
    if (!info.absoluteDir().exists())
        return QStringLiteral("Its folder does not exist.");
    if (!info.exists())
        return {};
    // A pipe or a device where a file should be is no file of the tree: it
    // is left as it is, never replaced (through a link, that would replace
    // the system's device).
    if (!info.isFile())
        return QStringLiteral("It is not a regular file.");
    if (!(info.permissions() & QFileDevice::WriteOwner))
        return QStringLiteral("The file is read-only.");
    return {};
}

// The host file a temporary file replaces, split for the calls below.
struct Target {
    explicit Target(const QString& hostFile)
        : file(QFile::encodeName(hostFile)),
          folder(QFile::encodeName(QFileInfo(hostFile).absolutePath())),
          name(QFileInfo(hostFile).fileName())
    {
    }
    QByteArray file;
    QByteArray folder;
    QString name;
};

// Removes the leftovers of earlier saves of this file that were cut by a
// kill. A leftover that is still being written is locked by its writer and
// stays.
void removeStaleLeftovers(const Target& target)
{
    DIR* dir = ::opendir(target.folder.constData());
    if (!dir)
        return;
    const QString prefix = leftoverMark() + target.name + QLatin1Char('~');
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.')
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        if (!name.startsWith(prefix))
            continue;
        const QByteArray path = target.folder + '/' + entry->d_name;
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
    ::closedir(dir);
}

// A temporary file beside the target, open for writing and locked, so that
// another save can tell it from a leftover. Its path is empty while it has
// no name.
struct TempFile {
    int fd = -1;
    QByteArray path;

    ~TempFile() { discard(); }
    void discard()
    {
        if (fd < 0)
            return;
        if (!path.isEmpty())
            ::unlink(path.constData());
        ::close(fd);
        fd = -1;
    }
    // After the rename the temporary file is the target itself.
    void release()
    {
        ::close(fd);
        fd = -1;
    }
};

// A name for a temporary file beside the target, not taken yet when made.
QByteArray tempName(const Target& target)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray suffix;
    for (int i = 0; i < 6; ++i)
        suffix += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
    return target.folder + '/' +
           QFile::encodeName(leftoverMark() + target.name + QLatin1Char('~')) + suffix;
}

// Opens the temporary file, locked. Where the file system can, it has no
// name until it is complete (a kill while it is written leaves nothing).
Written openTemp(const Target& target, TempFile& temp)
{
#ifdef O_TMPFILE
    const int anonymous = ::open(target.folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (anonymous >= 0) {
        temp.fd = anonymous;
        ::flock(anonymous, LOCK_EX);
        return Written::done();
    }
#endif
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray path = tempName(target);
        const int fd =
            ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            if (errno == EEXIST || errno == EINTR)
                continue;
            return Written::failed(systemError(errno));
        }
        temp.fd = fd;
        temp.path = path;
        ::flock(fd, LOCK_EX);
        return Written::done();
    }
    return Written::failed(systemError(EEXIST));
}

// Gives a complete temporary file that has no name yet its name beside the
// target, so that it can be renamed over it.
Written nameTemp(const Target& target, TempFile& temp)
{
    if (!temp.path.isEmpty())
        return Written::done();
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(temp.fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray path = tempName(target);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW) ==
            0) {
            temp.path = path;
            return Written::done();
        }
        if (errno != EEXIST)
            return Written::failed(systemError(errno));
    }
    return Written::failed(systemError(EEXIST));
}

// Writes every byte, going on after short writes; fails with the system's
// reason (a full disk gives "No space left on device").
Written writeAll(int fd, const QByteArray& bytes, Fault fault)
{
    qint64 written = 0;
    const qint64 size = bytes.size();
    while (written < size) {
        qint64 chunk = size - written;
        if (fault == Fault::NoSpace) {
            chunk = std::min(chunk, faultPlan.afterBytes - written);
            if (chunk <= 0)
                return Written::failed(systemError(ENOSPC));
        }
        const ssize_t put = ::write(fd, bytes.constData() + written, size_t(chunk));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return Written::failed(systemError(errno));
        }
        if (put == 0)
            return Written::failed(systemError(ENOSPC));
        written += put;
    }
    return Written::done();
}

// Our own writers of one folder take turns: from the read of a file to its
// swap no other change of ours comes in between (a lock on the folder,
// which every change of our programs takes).
class FolderLock {
public:
    explicit FolderLock(const QByteArray& folder)
        : fd_(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (fd_ < 0)
            return;
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

// A shared lock on the file a change is made on, held from its read to the
// swap: a server that locks its files while it writes them (an exclusive
// flock, or an fcntl write lock, classic or per open file) waits for the
// swap, and the swap for it, a few seconds at most. Such a server finds
// afterwards that the file it waited for was replaced, as it would after
// any writer's rename.
class SharedLock {
public:
    SharedLock() = default;
    ~SharedLock() { release(); }
    SharedLock(const SharedLock&) = delete;
    SharedLock& operator=(const SharedLock&) = delete;

    // Locks the file at path; a file that is not there, or cannot be opened
    // to lock, has nothing to wait for.
    Written take(const QByteArray& path)
    {
        release();
        fd_ = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd_ < 0)
            return Written::done();
        const qint64 giveUpAt = nowNanoseconds() + 5000000000LL;
        for (;;) {
            if (tryLock())
                return Written::done();
            if (nowNanoseconds() >= giveUpAt)
                break;
            pauseFor(1000000);
        }
        release();
        return Written::failed(QStringLiteral(
            "Another program kept the file locked; nothing was written. Try again in a moment."));
    }

    void release()
    {
        if (fd_ >= 0)
            ::close(fd_); // the locks go with it
        fd_ = -1;
    }

private:
    bool tryLock()
    {
        if (::flock(fd_, LOCK_SH | LOCK_NB) != 0)
            return errno != EWOULDBLOCK && errno != EINTR;
#ifdef F_OFD_SETLK
        struct flock whole {};
        whole.l_type = F_RDLCK;
        whole.l_whence = SEEK_SET;
        if (::fcntl(fd_, F_OFD_SETLK, &whole) != 0 && (errno == EAGAIN || errno == EACCES)) {
            ::flock(fd_, LOCK_UN);
            return false;
        }
#endif
        return true;
    }

    int fd_ = -1;
};

// What a file holds now, read as a change reads it: once it holds still,
// and locked (see SharedLock). Missing: nullopt and done.
Written readForChange(const QByteArray& file, std::optional<QByteArray>& bytes, SharedLock& lock)
{
    const auto open = [&] { return openToRead(file); };
    int openError = 0;
    QString why;
    Settling settling(true);
    for (;;) {
        if (Written free = lock.take(file); !free)
            return free;
        bytes = readStill(open, openError, &why, settling);
        if (bytes || openError || !why.isEmpty())
            break;
        // Busy: a writer has it open and is still writing it, or waits for
        // our lock to do so; it is let go of for a moment.
        lock.release();
        pauseFor(2000000);
    }
    if (!bytes && openError != ENOENT)
        return Written::failed(why.isEmpty() ? QStringLiteral("The file cannot be read.") : why);
    return Written::done();
}

// The file at path as one read finds it: the bytes that came out of a swap,
// looked at at once. Nothing when it cannot be read whole in one go. (Its
// bytes tell whether another writer came in; a rewrite with the same bytes
// changes nothing a change was made on.)
std::optional<QByteArray> glance(const QByteArray& path, struct stat* state = nullptr)
{
    const int fd = openToRead(path);
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes;
    struct stat seen {};
    const ReadOutcome outcome = readOpenFile(fd, bytes, seen);
    if (state)
        *state = seen;
    ::close(fd);
    if (outcome != ReadOutcome::Read)
        return std::nullopt;
    return bytes;
}

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif
#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

int renameWith(const QByteArray& from, const QByteArray& to, unsigned flags)
{
#ifdef SYS_renameat2
    return int(
        ::syscall(SYS_renameat2, AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), flags));
#else
    Q_UNUSED(from);
    Q_UNUSED(to);
    Q_UNUSED(flags);
    errno = ENOSYS;
    return -1;
#endif
}

// Whether a rename's error says the file system cannot do it this way.
bool cannotSwap(int error)
{
    return error == EINVAL || error == ENOSYS || error == ENOTSUP;
}

void syncFolder(const QByteArray& folder)
{
    // The swap itself is kept by the folder: sync it too, so that a power
    // cut right after the save does not bring the old file back.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes bytes into a complete, synced, named temporary file beside the
// target, with the permissions, owner and group of like (the file it is to
// replace), when there is one.
Written prepare(const Target& target, const QByteArray& bytes, const struct stat* like, Fault fault,
                TempFile& temp)
{
    Written step = openTemp(target, temp);
    if (step)
        step = writeAll(temp.fd, bytes, fault);
    if (!step)
        return step;
    if (like) {
        // The new file is the old one's in all but content: its permissions,
        // and its owner and group where the operator may give them (the
        // server may run as another user, and must still write its files).
        ::fchmod(temp.fd, like->st_mode & 07777);
        if (::fchown(temp.fd, like->st_uid, like->st_gid) != 0)
            (void)!::fchown(temp.fd, static_cast<uid_t>(-1), like->st_gid);
    }
    if (fault == Fault::SyncFails || ::fsync(temp.fd) != 0)
        return Written::failed(systemError(fault == Fault::SyncFails ? EIO : errno));
    struct stat stored {};
    if (::fstat(temp.fd, &stored) != 0 || stored.st_size != bytes.size())
        return Written::failed(QStringLiteral("Only %1 of %2 bytes could be stored.")
                                   .arg(qint64(stored.st_size))
                                   .arg(bytes.size()));
    return nameTemp(target, temp);
}

// The file a change of hostFile is made on: hostFile itself, or the file a
// link there leads to (the link stays a link). Only a file of the tree
// reaches this far: a link leading out of it was refused before.
QString writtenThrough(const QString& hostFile)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(hostFile).constData(), &info) != 0 || !S_ISLNK(info.st_mode))
        return hostFile;
    const QString real = QFileInfo(hostFile).canonicalFilePath();
    return real.isEmpty() ? hostFile : real;
}

// The change of one file, swapped in (see updateAtomically); hostFile names
// it for the history, target is where it is made.
Written swapIn(const QString& hostFile, const Target& target, const Change& change)
{
    removeStaleLeftovers(target);
    const Fault fault = faultForThisReplacement();

    // The bytes the change is made on, and the state of the file they came
    // from: the file is still that one when both are as they were.
    std::optional<QByteArray> base;
    SharedLock lock;
    if (Written read = readForChange(target.file, base, lock); !read)
        return read;
    for (int round = 0; round < kUpdateAttempts; ++round) {
        const Changed changed = change(base);
        if (changed.kind == Changed::Kind::Refuse)
            return Written::failed(changed.reason);
        if (changed.kind == Changed::Kind::Leave)
            return Written::done();
        struct stat like {};
        const bool existing = ::stat(target.file.constData(), &like) == 0;
        TempFile temp;
        if (Written made = prepare(target, changed.bytes, existing ? &like : nullptr,
                                   round == 0 ? fault : Fault::None, temp);
            !made)
            return made;
        // The journal: the save's entry holds the old bytes, synced, before
        // the file changes.
        if (history::keeps(hostFile))
            history::recordBefore(hostFile, base, changed.bytes);
        const auto done = [&] {
            temp.release();
            syncFolder(target.folder);
            history::swapped(hostFile);
            return Written::done();
        };

        const bool exchange = bool(base);
        // A last look just before the swap: a file another writer changed
        // since the read is read again, and nothing of ours shows meanwhile.
        // The file looked at is the one the swap is to take out.
        struct stat looked {};
        if (exchange) {
            const auto now = glance(target.file, &looked);
            if (now != base) {
                if (Written read = readForChange(target.file, base, lock); !read)
                    return read;
                continue;
            }
        }
        int swapped;
        if (round == 0 && (fault == Fault::RenameFails || fault == Fault::NoExchange)) {
            swapped = -1;
            errno = fault == Fault::RenameFails ? EIO : EINVAL;
        } else {
            swapped =
                renameWith(temp.path, target.file, exchange ? RENAME_EXCHANGE : RENAME_NOREPLACE);
        }
        if (swapped != 0 && cannotSwap(errno)) {
            // This file system cannot exchange: a plain rename right after
            // a last look that the file is still the one read.
            const auto now = glance(target.file);
            const bool same =
                base ? now == base : !now && !QFileInfo::exists(QFile::decodeName(target.file));
            if (!same) {
                if (Written read = readForChange(target.file, base, lock); !read)
                    return read;
                continue;
            }
            if (::rename(temp.path.constData(), target.file.constData()) != 0)
                return Written::failed(systemError(errno));
            return done();
        }
        if (swapped != 0) {
            const int error = errno;
            if ((exchange && error == ENOENT) || (!exchange && error == EEXIST)) {
                // Deleted or made meanwhile: the change is made on what is
                // there now.
                if (Written read = readForChange(target.file, base, lock); !read)
                    return read;
                continue;
            }
            return Written::failed(systemError(error));
        }
        if (!exchange)
            return done();
        // What came out is at the temporary file's name now, and is looked
        // at at once: the file that was looked at, untouched, or another
        // writer's newer one (or one it is still writing in place). Another
        // file there is told by one look at its name, so that a writer that
        // replaced the file meanwhile has its file back within microseconds
        // (a writer taking no lock that read ours meanwhile would build on
        // it); only the file looked at is read again, for a rewrite in place.
        struct stat out {};
        const bool sameFile = ::lstat(temp.path.constData(), &out) == 0 &&
                              out.st_ino == looked.st_ino && out.st_dev == looked.st_dev;
        if (sameFile && glance(temp.path) == base) {
            ::unlink(temp.path.constData());
            return done();
        }
        // Another writer came in between: its file goes back at once, and
        // the change is made again on it, once it holds still.
        if (renameWith(temp.path, target.file, RENAME_EXCHANGE) != 0) {
            const int error = errno;
            ::unlink(temp.path.constData());
            temp.release();
            return Written::failed(systemError(error));
        }
        const auto back = glance(temp.path);
        if (back != changed.bytes)
            // A third writer replaced ours meanwhile: its file is the newest.
            renameWith(temp.path, target.file, RENAME_EXCHANGE);
        ::unlink(temp.path.constData());
        temp.release();
        if (Written read = readForChange(target.file, base, lock); !read)
            return read;
    }
    return Written::failed(
        QStringLiteral("Another program kept changing the file while it was saved."));
}

// Why a change of hostFile is refused before anything is read: a mark of a
// path leading out of the tree, or no file that can be replaced.
std::optional<QString> refusedChange(const QString& hostFile)
{
    if (const std::optional<QString> refused = treeguard::refusalOf(hostFile))
        return refused;
    const QString why = refusal(QFileInfo(hostFile));
    if (!why.isEmpty())
        return why;
    return std::nullopt;
}

} // namespace

Written replaceAtomically(const QString& hostFile, const QByteArray& bytes)
{
    return updateAtomically(hostFile, [&](const std::optional<QByteArray>&) { return bytes; });
}

namespace {

Written updateHere(const QString& hostFile, const Change& change)
{
    if (const std::optional<QString> refused = treeguard::refusalOf(hostFile))
        return Written::failed(*refused);
    const QString real = writtenThrough(hostFile);
    const Target target(real);
    const FolderLock turn(target.folder);
    if (const std::optional<QString> refused = refusedChange(real))
        return Written::failed(*refused);
    return swapIn(hostFile, target, change);
}

Written removeHere(const QString& hostFile)
{
    if (const std::optional<QString> refused = treeguard::refusalOf(hostFile))
        return Written::failed(*refused);
    const Target target(hostFile);
    const FolderLock turn(target.folder);
    const QFileInfo info(hostFile);
    if (!info.exists())
        return Written::failed(QStringLiteral("No such file or directory"));
    if (const QString refused = refusal(info); !refused.isEmpty())
        return Written::failed(refused);
    removeStaleLeftovers(target);
    SharedLock lock;
    std::optional<QByteArray> base;
    if (Written read = readForChange(target.file, base, lock); !read)
        return read;
    const bool kept = history::keeps(hostFile);
    if (kept)
        history::recordBefore(hostFile, base, std::nullopt);
    // Renamed out of the way in one step, then read there: what it held at
    // that moment is what the history keeps.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray aside = tempName(target);
        if (renameWith(target.file, aside, RENAME_NOREPLACE) != 0) {
            if (errno == EEXIST)
                continue;
            if (!cannotSwap(errno) || ::rename(target.file.constData(), aside.constData()) != 0)
                return Written::failed(systemError(errno));
        }
        std::optional<QByteArray> removed;
        SharedLock unused;
        readForChange(aside, removed, unused);
        if (kept && removed != base)
            history::recordBefore(hostFile, removed, std::nullopt);
        ::unlink(aside.constData());
        syncFolder(target.folder);
        history::swapped(hostFile);
        return Written::done();
    }
    return Written::failed(systemError(EEXIST));
}

} // namespace

// A write that fails within a save makes the save put back what it already
// changed (see history::writeFailed).
Written updateAtomically(const QString& hostFile, const Change& change)
{
    if (Tree* remote = remote::treeOf(hostFile))
        return remote->update(hostFile, change);
    Written written = updateHere(hostFile, change);
    if (!written)
        history::writeFailed();
    return written;
}

Written removeAtomically(const QString& hostFile)
{
    if (Tree* remote = remote::treeOf(hostFile))
        return remote->deleteFile(hostFile);
    Written written = removeHere(hostFile);
    if (!written)
        history::writeFailed();
    return written;
}

} // namespace store::diskio
