/*
 * Takes a file's owner and group as a value that can be reapplied later by path, without reporting
 * failure.
 */
#include "store/ownership.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace store::diskio {

Ownership ownershipOf(const QString& hostFile)
{
    const QFileInfo info(hostFile);
    // The default result has known false, which makes restoreOwnership return at once.
    if (!info.exists())
        return {};
    return {true, info.ownerId(), info.groupId()};
}

void restoreOwnership(const QString& hostFile, const Ownership& ownership)
{
#ifdef Q_OS_UNIX
    if (!ownership.known)
        return;
    const QFileInfo now(hostFile);
    if (now.ownerId() == ownership.owner && now.groupId() == ownership.group)
        return;
    const QByteArray path = QFile::encodeName(hostFile);
    // If setting both fails, tries the group alone: an owner of -1 leaves the owner unchanged.
    if (::chown(path.constData(), ownership.owner, ownership.group) != 0)
        (void)!::chown(path.constData(), static_cast<uid_t>(-1), ownership.group);
#else
    Q_UNUSED(hostFile);
    Q_UNUSED(ownership);
#endif
}

}  // namespace store::diskio
