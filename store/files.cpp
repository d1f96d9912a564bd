#include "store/files.h"

#include "store/codepage.h"
#include "store/diskio.h"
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

bool writeExisting(const QString& path, const QString& text)
{
    const QString host = diskio::resolvedForWrite(path);
    if (!QFileInfo(host).isFile())
        return false;
    return diskio::replaceAtomically(host, encode(text));
}

bool createEmpty(const QString& path)
{
    const QString host = diskio::resolvedForWrite(path);
    const QFileInfo info(host);
    if (!info.absoluteDir().exists())
        return false;
    return diskio::replaceAtomically(host, QByteArray());
}

bool deleteFile(const QString& path)
{
    const QString host = diskio::resolvedForWrite(path);
    if (!QFileInfo(host).isFile() || diskio::isReadOnly(host))
        return false;
    return QFile::remove(host);
}

bool isFile(const QString& path) { return QFileInfo(hostPath(path)).isFile(); }

bool isFolder(const QString& path) { return QFileInfo(hostPath(path)).isDir(); }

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
        names.append(it.fileName());
    }
    return names;
}

}  // namespace

std::optional<QStringList> subFolderNames(const QString& folder)
{
    return entries(folder, QDir::Dirs);
}

std::optional<QStringList> fileNames(const QString& folder) { return entries(folder, QDir::Files); }

}  // namespace store
