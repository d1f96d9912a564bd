#include "store/diskio.h"

#include "store/ownership.h"
#include "store/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace store::diskio {

QString mapped(const QString& path)
{
    QString host = path;
    host.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return host;
}

namespace {

std::optional<QByteArray> readHost(const QString& hostFile)
{
    QFile file(hostFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<QByteArray> readBytes(const QString& path)
{
    const QString exact = mapped(path);
    if (auto bytes = readHost(exact))
        return bytes;
    const QString resolved = hostPath(path);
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
