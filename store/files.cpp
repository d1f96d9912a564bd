#include "store/files.h"

#include "store/codepage.h"
#include "store/diskio.h"
#include "store/history.h"
#include "store/hostfs.h"
#include "store/paths.h"
#include "store/treeguard.h"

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
    if (const std::optional<QString> refused = treeguard::refusalOf(host))
        return Written::failed(*refused);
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
    if (const std::optional<QString> refused = treeguard::refusalOf(host))
        return Written::failed(*refused);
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

namespace {

// What a data path names. Its exact name is tried first: when that is there
// it is the entry the case-blind path names too, and one look at the disk
// answers. Below the tree's folders, an entry that a link leading out of
// them reaches is nothing.
detail::HostKind kindOf(const QString& path)
{
    const treeguard::Root root(path);
    const auto kind = [&root](const QString& host, bool* refused = nullptr) {
        return root ? root.kindOf(host, refused) : detail::hostKind(host);
    };
    bool refused = false;
    const detail::HostKind exact = kind(diskio::mapped(path), &refused);
    if (exact != detail::HostKind::Nothing || refused)
        return exact;
#ifdef Q_OS_WIN
    return kind(hostPath(path));
#else
    const QString resolved = detail::hostPathOfMissing(path);
    return resolved.isEmpty() ? detail::HostKind::Nothing : kind(resolved);
#endif
}

} // namespace

bool isFile(const QString& path)
{
    return kindOf(path) == detail::HostKind::File;
}

bool isFolder(const QString& path)
{
    return kindOf(path) == detail::HostKind::Folder;
}

bool FileExists(const QString& path)
{
    const QString host = hostPath(path);
    const QFileInfo info(host);
    return info.isFile() && !info.isHidden() && !treeguard::leadsOut(path, host);
}

namespace {

std::optional<QStringList> entries(const QString& folder, QDir::Filters filters)
{
    // A folder reached through a link out of the tree lists nothing, and an
    // entry that is such a link is not listed.
    const treeguard::Root root(folder);
    const QString host = hostPath(folder);
    if (root ? root.kindOf(host) != detail::HostKind::Folder : !QFileInfo(host).isDir())
        return std::nullopt;
    QStringList names;
    QDirIterator it(host, filters | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        // A save cut by a kill may have left its temporary file: no data.
        if (diskio::isSaveLeftover(it.fileName()))
            continue;
        if (root && it.fileInfo().isSymLink() &&
            !root.holds(treeguard::realLocationOf(it.filePath())))
            continue;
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
