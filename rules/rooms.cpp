#include "rules/rooms.h"

#include "store/codepage.h"
#include "store/files.h"
#include "store/parallel.h"
#include "store/treelayout.h"

namespace rooms {

std::optional<std::vector<ListedRoom>> listRooms(const QString& databasePath,
                                                 std::atomic<qsizetype>* done)
{
    namespace tree = store::tree;
    const store::Listing ids(tree::at(databasePath, tree::kRooms), store::Listing::Kind::Folders);
    if (!ids)
        return std::nullopt;
    std::vector<std::optional<ListedRoom>> found(size_t(ids.size()));
    store::forEachShared(
        ids.size(),
        [&](qsizetype i) {
            // The room folder is opened where the listing found it and
            // listed once: that tells whether deleted.txt is there and what
            // name.txt and owner.txt are called; only those two are read.
            const store::Listing files(ids, i, store::Listing::Kind::Files);
            if (!files || files.find(tree::room::kDeleted) >= 0)
                return;
            const qsizetype nameFile = files.find(tree::room::kName);
            const qsizetype ownerFile = files.find(tree::room::kOwner);
            if (nameFile < 0 || ownerFile < 0)
                return;
            // An empty record reads as nothing, as readAll gives it.
            const std::optional<QByteArray> name = files.read(nameFile);
            if (!name || name->isEmpty())
                return;
            const std::optional<QByteArray> owner = files.read(ownerFile);
            if (!owner || owner->isEmpty())
                return;
            found[size_t(i)] = ListedRoom{ids.name(i), store::decode(*name), store::decode(*owner)};
        },
        done);

    std::vector<ListedRoom> listed;
    listed.reserve(found.size());
    for (std::optional<ListedRoom>& room : found)
        if (room)
            listed.push_back(std::move(*room));
    return listed;
}

QString roomLine(const QString& id, const QString& name, const QString& owner)
{
    return id + ") Name: " + name + " # Owner: " + owner;
}

QString roomIdOf(const QString& line)
{
    QString id = line;
    id.remove(')');
    const qsizetype space = id.indexOf(' ');
    if (space >= 0)
        id.truncate(space);
    return isRoomId(id) ? id : QString();
}

bool isRoomId(const QString& text)
{
    // Room folders are named by whole numbers: digits only, nothing else.
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool isNoPassword(const QString& pass)
{
    return pass.isEmpty() || pass == "null" || pass == " ";
}

QString storedText(const QString& field)
{
    return field.isEmpty() ? QStringLiteral(" ") : field;
}

} // namespace rooms
