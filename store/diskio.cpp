#include "store/diskio.h"

#include "store/ownership.h"
#include "store/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace store::detail {
QString hostPathOfMissing(const QString& path);  // in paths.cpp

// What is at a host path: 0 nothing, 1 a file, 2 a folder, 3 something else
// (links followed), as QFileInfo tells it, from one look at the disk.
int hostKind(const QString& hostFile)
{
#ifdef Q_OS_UNIX
    if (hostFile.isEmpty() || hostFile.contains(QChar(0)))
        return 0;
    struct stat info {};
    if (::stat(QFile::encodeName(hostFile).constData(), &info) != 0)
        return 0;
    return S_ISREG(info.st_mode) ? 1 : S_ISDIR(info.st_mode) ? 2 : 3;
#else
    const QFileInfo info(hostFile);
    return info.isFile() ? 1 : info.isDir() ? 2 : info.exists() ? 3 : 0;
#endif
}
}  // namespace store::detail

namespace store::diskio {

QString mapped(const QString& path)
{
    QString host = path;
    host.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return host;
}

namespace {

#ifdef Q_OS_UNIX
// read() that goes on after a signal.
ssize_t readSome(int fd, char* into, size_t size)
{
    ssize_t got;
    do
        got = ::read(fd, into, size);
    while (got < 0 && errno == EINTR);
    return got;
}

// The whole file in as few calls as the disk needs: open, one read (a short
// read of a regular file is its end), close. The record files of a list of
// 100,000 users are read this way; a file larger than the first buffer is
// sized once and read on to its end. A folder fails at its first read.
std::optional<QByteArray> readHost(const QString& hostFile, bool* missing = nullptr)
{
    if (missing)
        *missing = false;
    if (hostFile.isEmpty() || hostFile.contains(QChar(0)))
        return std::nullopt;
    const QByteArray name = QFile::encodeName(hostFile);
    int fd;
    do
        // Not blocking: a pipe in the tree must not hold the program up at
        // its open; what follows refuses anything that is not a file.
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (missing)
            *missing = errno == ENOENT || errno == ENOTDIR;
        return std::nullopt;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    char first[16384];
    const ssize_t got = readSome(fd, first, sizeof first);
    if (got < 0)
        return std::nullopt;
    if (size_t(got) < sizeof first)
        return QByteArray(first, got);

    // Only a regular file has an end to read to: a device (a link to
    // /dev/zero) would be read until memory runs out.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    qsizetype capacity = 2 * qsizetype(sizeof first);
    if (info.st_size > got)
        capacity = qsizetype(info.st_size) + 1;  // room to see the end in the same call
    QByteArray bytes(capacity, Qt::Uninitialized);
    std::memcpy(bytes.data(), first, size_t(got));
    qsizetype size = got;
    for (;;) {
        if (size == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t more = readSome(fd, bytes.data() + size, size_t(bytes.size() - size));
        if (more < 0)
            return std::nullopt;
        if (more == 0)
            break;
        size += more;
    }
    bytes.truncate(size);
    return bytes;
}
#else
std::optional<QByteArray> readHost(const QString& hostFile)
{
    // Only a regular file: a pipe would block the open, a device never end.
    if (!QFileInfo(hostFile).isFile())
        return std::nullopt;
    QFile file(hostFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}
#endif

}  // namespace

std::optional<QByteArray> readBytes(const QString& path)
{
    const QString exact = mapped(path);
#ifdef Q_OS_UNIX
    bool missing = false;
    if (auto bytes = readHost(exact, &missing))
        return bytes;
    // Only a path that is not there under its exact name is looked up
    // without regard to letter case; one that is there but cannot be read
    // resolves to itself.
    const QString resolved = missing ? store::detail::hostPathOfMissing(path) : hostPath(path);
    if (resolved.isEmpty())
        return std::nullopt;
#else
    if (auto bytes = readHost(exact))
        return bytes;
    const QString resolved = hostPath(path);
#endif
    if (resolved == exact)
        return std::nullopt;
    return readHost(resolved);
}

QString resolvedForWrite(const QString& path) { return hostPath(path); }

bool isReadOnly(const QString& hostFile)
{
    QFileInfo info(hostFile);
    return info.exists() && !(info.permissions() & QFileDevice::WriteOwner);
}

bool replaceAtomically(const QString& hostFile, const QByteArray& bytes)
{
    QFileInfo info(hostFile);
    if (info.isDir() || isReadOnly(hostFile))
        return false;
    const bool existed = info.exists();
    // A pipe or a device where a file should be is no file of the tree: it
    // is left as it is, never replaced (through a link, that would replace
    // the system's device).
    if (existed && !info.isFile())
        return false;
    const QFileDevice::Permissions permissions = existed ? info.permissions() : QFileDevice::Permissions();
    QSaveFile file(hostFile);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    if (existed)
        file.setPermissions(permissions);
    const Ownership ownership = existed ? ownershipOf(hostFile) : Ownership{};
    if (!file.commit())
        return false;
    restoreOwnership(hostFile, ownership);
    return true;
}

}  // namespace store::diskio
