#include "store/records.h"

#include "store/codepage.h"
#include "store/diskio.h"
#include "store/treeguard.h"

#include <QFileInfo>

namespace store {

Written updateRecord(const QString& path, const RecordDecision& decide)
{
    const QString host = diskio::resolvedForWrite(path);
    if (const std::optional<QString> refused = treeguard::refusalOf(host))
        return Written::failed(*refused);
    if (QFileInfo(host).isDir())
        return Written::failed(QStringLiteral("It is a folder."));
    // The file must be there when the swap finds it, not only a moment
    // before: one deleted meanwhile is not made anew.
    return updateDecided(host, [&](const std::optional<QByteArray>& current) -> diskio::Changed {
        if (!current)
            return diskio::Changed::refuse(QStringLiteral("No such file or directory"));
        const std::optional<QString> text = decide(decode(*current));
        if (!text)
            return diskio::Changed::leave();
        return encode(*text);
    });
}

Written updateDecided(const QString& hostFile, const diskio::Change& change)
{
    // A read-only file takes no write: a change that writes nothing gives
    // what it gives, only one that writes (even the bytes already there) is
    // refused, as a write always was.
    if (diskio::isReadOnly(hostFile)) {
        if (const std::optional<QByteArray> current = diskio::readBytes(hostFile)) {
            const diskio::Changed changed = change(current);
            if (changed.kind == diskio::Changed::Kind::Leave)
                return Written::done();
            if (changed.kind == diskio::Changed::Kind::Refuse)
                return Written::failed(changed.reason);
        }
        return diskio::updateAtomically(hostFile, change);
    }
    // Bytes the file already holds are not swapped in again: each swap is a
    // moment in which another writer's read of the file goes stale.
    return diskio::updateAtomically(hostFile, [&](const std::optional<QByteArray>& current) {
        diskio::Changed changed = change(current);
        if (changed.kind == diskio::Changed::Kind::Write && current && changed.bytes == *current)
            return diskio::Changed::leave();
        return changed;
    });
}

} // namespace store
