#include "store/files.h"

#include "store/codepage.h"
#include "store/diskio.h"
#include "store/history.h"
#include "store/paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace store {

std::optional<QString> readAll(const QString& path)
{
    std::optional<QByteArray> bytes = diskio::readBytes(path);
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    return decode(*bytes);
}

namespace {
QString noSuchFile()
{
    return QStringLiteral("No such file or directory");
}
} // namespace

Written writeExisting(const QString& path, const QString& text)
{
    const QString host = diskio::resolvedForWrite(path);
    if (!QFileInfo(host).isFile())
        return Written::failed(QFileInfo(host).isDir() ? QStringLiteral("It is a folder.")
                                                       : noSuchFile());
    return diskio::replaceAtomically(host, encode(text));
}

Written createEmpty(const QString& path)
{
    const QString host = diskio::resolvedForWrite(path);
    return diskio::replaceAtomically(host, QByteArray());
}

Written deleteFile(const QString& path)
{
    const QString host = diskio::resolvedForWrite(path);
    const QFileInfo info(host);
    if (!info.isFile())
        return Written::failed(info.isDir() ? QStringLiteral("It is a folder.") : noSuchFile());
    if (diskio::isReadOnly(host))
        return Written::failed(QStringLiteral("The file is read-only."));
    if (history::keeps(host))
        history::recordBefore(host, diskio::readBytes(host), std::nullopt);
    QFile file(host);
    if (!file.remove())
        return Written::failed(file.errorString());
    return Written::done();
}

namespace detail {
QString hostPathOfMissing(const QString& path); // in paths.cpp
// What is at a host path: 0 nothing, 1 a file, 2 a folder, 3 something else
// (links followed), from one look at the disk. In diskio.cpp.
int hostKind(const QString& hostFile);
} // namespace detail

namespace {

// What a data path names. Its exact name is tried first: when that is there
// it is the entry the case-blind path names too, and one look at the disk
// answers.
int kindOf(const QString& path)
{
    const int exact = detail::hostKind(diskio::mapped(path));
    if (exact != 0)
        return exact;
#ifdef Q_OS_WIN
    return detail::hostKind(hostPath(path));
#else
    const QString resolved = detail::hostPathOfMissing(path);
    return resolved.isEmpty() ? 0 : detail::hostKind(resolved);
#endif
}

} // namespace

bool isFile(const QString& path)
{
    return kindOf(path) == 1;
}

bool isFolder(const QString& path)
{
    return kindOf(path) == 2;
}

bool FileExists(const QString& path)
{
    const QFileInfo info(hostPath(path));
    return info.isFile() && !info.isHidden();
}

namespace {

std::optional<QStringList> entries(const QString& folder, QDir::Filters filters)
{
    const QString host = hostPath(folder);
    if (!QFileInfo(host).isDir())
        return std::nullopt;
    QStringList names;
    QDirIterator it(host, filters | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        // A save cut by a kill may have left its temporary file: no data.
        if (!diskio::isSaveLeftover(it.fileName()))
            names.append(it.fileName());
    }
    return names;
}

} // namespace

std::optional<QStringList> subFolderNames(const QString& folder)
{
    return entries(folder, QDir::Dirs);
}

std::optional<QStringList> fileNames(const QString& folder)
{
    return entries(folder, QDir::Files);
}

} // namespace store
