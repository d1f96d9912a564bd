#include "store/diskio.h"

#include "store/faults.h"
#include "store/history.h"
#include "store/hostfs.h"
#include "store/paths.h"
#include "store/treeguard.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(Q_OS_LINUX) && __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#include <sys/syscall.h>
#define HOTEL_HAVE_OPENAT2 1
#endif
#endif

namespace store::detail {

HostKind hostKind(const QString& hostFile)
{
#ifdef Q_OS_UNIX
    if (hostFile.isEmpty() || hostFile.contains(QChar(0)))
        return HostKind::Nothing;
    struct stat info {};
    if (::stat(QFile::encodeName(hostFile).constData(), &info) != 0)
        return HostKind::Nothing;
    return S_ISREG(info.st_mode)   ? HostKind::File
           : S_ISDIR(info.st_mode) ? HostKind::Folder
                                   : HostKind::Other;
#else
    const QFileInfo info(hostFile);
    return info.isFile()   ? HostKind::File
           : info.isDir()  ? HostKind::Folder
           : info.exists() ? HostKind::Other
                           : HostKind::Nothing;
#endif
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

// How often a file that moves under a read is read again, and how often a
// change is made again on a file that another writer replaced meanwhile.
constexpr int kReadAttempts = 8;
constexpr int kUpdateAttempts = 8;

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

#ifdef Q_OS_UNIX
QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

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

// What one read of an open file gave: its bytes, or that it failed, or that
// the file moved under the read (its size or time changed meanwhile).
enum class ReadOutcome { Read, Failed, Moved };

// The whole file in as few calls as the disk needs: one read (a short read
// of a regular file is its end) and one look at its size to see that the
// file did not change under it. The record files of a list of 100,000 users
// are read this way; a file larger than the first buffer is sized once and
// read on to its end. A folder fails at its first read.
ReadOutcome readOpenFile(int fd, QByteArray& out)
{
    char first[16384];
    const ssize_t got = readSome(fd, first, sizeof first);
    if (got < 0)
        return ReadOutcome::Failed;
    struct stat before {};
    if (::fstat(fd, &before) != 0)
        return ReadOutcome::Failed;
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
    if (!S_ISREG(before.st_mode))
        return ReadOutcome::Failed;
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
    if (after.st_size != size || !sameTime(before, after))
        return ReadOutcome::Moved;
    bytes.truncate(size);
    out = std::move(bytes);
    return ReadOutcome::Read;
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
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        // Not blocking: a pipe in the tree must not hold the program up at
        // its open; what follows refuses anything that is not a file.
        constexpr int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
        QString refused;
        int fd;
        do
            fd = root ? root->open(hostFile, name, flags, &refused)
                      : ::open(name.constData(), flags);
        while (fd < 0 && errno == EINTR);
        if (fd < 0 && !refused.isEmpty()) {
            if (reason)
                *reason = refused;
            return std::nullopt;
        }
        if (fd < 0) {
            if (missing)
                *missing = errno == ENOENT || errno == ENOTDIR;
            if (reason)
                *reason = systemError(errno);
            return std::nullopt;
        }
        QByteArray bytes;
        const ReadOutcome outcome = readOpenFile(fd, bytes);
        ::close(fd);
        if (outcome == ReadOutcome::Read)
            return bytes;
        if (outcome == ReadOutcome::Failed)
            return std::nullopt;
    }
    if (reason)
        *reason = keptChanging();
    return std::nullopt;
}
#else
std::optional<QByteArray> readHost(const QString& hostFile, bool* missing = nullptr,
                                   QString* reason = nullptr, const treeguard::Root* root = nullptr)
{
    if (missing)
        *missing = !QFileInfo::exists(hostFile);
    // Only a regular file: a pipe would block the open, a device never end.
    if (!QFileInfo(hostFile).isFile())
        return std::nullopt;
    if (root) {
        const QByteArray real = treeguard::realLocationOf(hostFile);
        if (!root->holds(real)) {
            if (reason)
                *reason = root->refusal(hostFile, real);
            return std::nullopt;
        }
    }
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        QFile file(hostFile);
        if (!file.open(QIODevice::ReadOnly)) {
            if (reason)
                *reason = file.errorString();
            return std::nullopt;
        }
        const QDateTime before = QFileInfo(hostFile).lastModified();
        QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return std::nullopt;
        const QFileInfo after(hostFile);
        if (after.size() == bytes.size() && after.lastModified() == before)
            return bytes;
    }
    if (reason)
        *reason = keptChanging();
    return std::nullopt;
}
#endif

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
#ifdef Q_OS_UNIX
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        // Not blocking, as readHost: what follows refuses anything that is
        // not a file.
        const int fd = openBelow(folder, relative, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return std::nullopt; // the path's way decides
        answered = true;
        QByteArray bytes;
        const ReadOutcome outcome = readOpenFile(fd, bytes);
        ::close(fd);
        if (outcome == ReadOutcome::Read)
            return bytes;
        if (outcome == ReadOutcome::Failed)
            return std::nullopt;
    }
    if (reason)
        *reason = keptChanging();
#else
    Q_UNUSED(folder);
    Q_UNUSED(relative);
    Q_UNUSED(reason);
#endif
    return std::nullopt;
}

std::optional<QByteArray> readBytes(const QString& path, QString* reason)
{
    const QString exact = mapped(path);
    // Nothing is read through a link that leads out of the tree.
    const treeguard::Root treeRoot(path);
    const treeguard::Root* root = treeRoot ? &treeRoot : nullptr;
#ifdef Q_OS_UNIX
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
#else
    if (auto bytes = readHost(exact, nullptr, reason, root))
        return bytes;
    const QString resolved = hostPath(path);
    if (resolved == exact)
        return std::nullopt;
    return readHost(resolved, nullptr, reason, root);
#endif
}

QString resolvedForWrite(const QString& path)
{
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

#ifdef Q_OS_UNIX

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

// Our own writers of one folder take turns: from the read of a file to the
// rename of its new version no other save of ours comes in between (a lock
// on the folder, which every save of our programs takes). Another program's
// write is caught by the check before the rename.
class FolderLock {
public:
    explicit FolderLock(const QString& hostFile)
        : fd_(::open(QFile::encodeName(QFileInfo(hostFile).absolutePath()).constData(),
                     O_RDONLY | O_DIRECTORY | O_CLOEXEC))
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

enum class Commit { Done, Failed, Stale };

// Writes bytes into a temporary file beside the target and renames it over
// the target, once stillCurrent (when given) confirms that the target is
// the one the bytes were made from.
Commit replaceHost(const QString& hostFile, const QByteArray& bytes,
                   const std::function<bool()>& stillCurrent, QString& reason)
{
    const QFileInfo info(hostFile);
    reason = refusal(info);
    if (!reason.isEmpty())
        return Commit::Failed;
    const Target target(hostFile);
    removeStaleLeftovers(target);

    struct stat existing {};
    const bool existed = ::stat(target.file.constData(), &existing) == 0;

    const Fault fault = faultForThisReplacement();
    TempFile temp;
    Written step = openTemp(target, temp);
    if (step)
        step = writeAll(temp.fd, bytes, fault);
    if (!step) {
        reason = step.reason;
        return Commit::Failed;
    }
    if (existed) {
        // The new file is the old one's in all but content: its permissions,
        // and its owner and group where the operator may give them (the
        // server may run as another user, and must still write its files).
        ::fchmod(temp.fd, existing.st_mode & 07777);
        if (::fchown(temp.fd, existing.st_uid, existing.st_gid) != 0)
            (void)!::fchown(temp.fd, static_cast<uid_t>(-1), existing.st_gid);
    }
    if (fault == Fault::SyncFails || ::fsync(temp.fd) != 0) {
        reason = systemError(fault == Fault::SyncFails ? EIO : errno);
        return Commit::Failed;
    }
    struct stat stored {};
    if (::fstat(temp.fd, &stored) != 0 || stored.st_size != bytes.size()) {
        reason = QStringLiteral("Only %1 of %2 bytes could be stored.")
                     .arg(qint64(stored.st_size))
                     .arg(bytes.size());
        return Commit::Failed;
    }
    if (stillCurrent && !stillCurrent())
        return Commit::Stale;
    if (Written named = nameTemp(target, temp); !named) {
        reason = named.reason;
        return Commit::Failed;
    }
    if (history::keeps(hostFile))
        history::recordBefore(hostFile, existed ? readHost(hostFile) : std::nullopt, bytes);
    if (fault == Fault::RenameFails ||
        ::rename(temp.path.constData(), target.file.constData()) != 0) {
        reason = systemError(fault == Fault::RenameFails ? EIO : errno);
        return Commit::Failed;
    }
    temp.release();
    // The rename itself is kept by the folder: sync it too, so that a power
    // cut right after the save does not bring the old file back.
    const int folder = ::open(target.folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return Commit::Done;
}

#else

// Where files cannot be locked this way, saves do not take turns.
struct FolderLock {
    explicit FolderLock(const QString&) {}
};

enum class Commit { Done, Failed, Stale };

Commit replaceHost(const QString& hostFile, const QByteArray& bytes,
                   const std::function<bool()>& stillCurrent, QString& reason)
{
    const QFileInfo info(hostFile);
    reason = refusal(info);
    if (!reason.isEmpty())
        return Commit::Failed;
    const bool existed = info.exists();
    const QFileDevice::Permissions permissions =
        existed ? info.permissions() : QFileDevice::Permissions();
    QSaveFile file(hostFile);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        reason = file.errorString();
        file.cancelWriting();
        return Commit::Failed;
    }
    if (existed)
        file.setPermissions(permissions);
    if (stillCurrent && !stillCurrent()) {
        file.cancelWriting();
        return Commit::Stale;
    }
    if (history::keeps(hostFile))
        history::recordBefore(hostFile, existed ? readHost(hostFile) : std::nullopt, bytes);
    if (!file.commit()) {
        reason = file.errorString();
        return Commit::Failed;
    }
    return Commit::Done;
}

#endif

} // namespace

Written replaceAtomically(const QString& hostFile, const QByteArray& bytes)
{
    if (const std::optional<QString> refused = treeguard::refusalOf(hostFile))
        return Written::failed(*refused);
    const FolderLock turn(hostFile);
    QString reason;
    if (replaceHost(hostFile, bytes, {}, reason) == Commit::Done)
        return Written::done();
    return Written::failed(reason);
}

Written updateAtomically(const QString& hostFile, const Change& change)
{
    if (const std::optional<QString> refused = treeguard::refusalOf(hostFile))
        return Written::failed(*refused);
    const FolderLock turn(hostFile);
    for (int attempt = 0; attempt < kUpdateAttempts; ++attempt) {
        const QFileInfo info(hostFile);
        const QString refused = refusal(info);
        if (!refused.isEmpty())
            return Written::failed(refused);
        std::optional<QByteArray> current;
        if (info.exists()) {
            QString why;
            current = readHost(hostFile, nullptr, &why);
            if (!current)
                return Written::failed(why.isEmpty() ? QStringLiteral("The file cannot be read.")
                                                     : why);
        }
        const QByteArray updated = change(current);
        // The file is still the one read when it holds the same bytes. (Its
        // identity would not tell: a replaced file's inode number comes back
        // for the next one, and its time moves in steps of milliseconds.)
        const auto stillCurrent = [&] {
            const std::optional<QByteArray> now = readHost(hostFile);
            if (!now)
                return !current && !QFileInfo::exists(hostFile);
            return current && *now == *current;
        };
        QString reason;
        switch (replaceHost(hostFile, updated, stillCurrent, reason)) {
        case Commit::Done: return Written::done();
        case Commit::Failed: return Written::failed(reason);
        case Commit::Stale:
            continue; // another writer came in between: make the change on its content
        }
    }
    return Written::failed(
        QStringLiteral("Another program kept changing the file while it was saved."));
}

} // namespace store::diskio
