#include "rules/rooms.h"

#include "store/codepage.h"
#include "store/files.h"
#include "store/parallel.h"
#include "store/treelayout.h"

namespace rooms {

namespace {

// Room folder i of the listing, when it is a room the list shows. The room
// folder is opened where the listing found it and listed once: that tells
// whether deleted.txt is there and what name.txt and owner.txt are called;
// only those two are read.
std::optional<ListedRoom> listedRoom(const store::Listing& ids, qsizetype i)
{
    namespace tree = store::tree;
    const store::Listing files(ids, i, store::Listing::Kind::Files);
    if (!files || files.find(tree::room::kDeleted) >= 0)
        return std::nullopt;
    const qsizetype nameFile = files.find(tree::room::kName);
    const qsizetype ownerFile = files.find(tree::room::kOwner);
    if (nameFile < 0 || ownerFile < 0)
        return std::nullopt;
    // An empty record reads as nothing, as readAll gives it.
    const std::optional<QByteArray> name = files.read(nameFile);
    if (!name || name->isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> owner = files.read(ownerFile);
    if (!owner || owner->isEmpty())
        return std::nullopt;
    return ListedRoom{ids.name(i), store::decode(*name), store::decode(*owner)};
}

// The rooms found, in their order.
std::vector<ListedRoom> roomsOf(std::vector<std::optional<ListedRoom>>& found)
{
    std::vector<ListedRoom> listed;
    listed.reserve(found.size());
    for (std::optional<ListedRoom>& room : found)
        if (room)
            listed.push_back(std::move(*room));
    return listed;
}

// privaterooms listed, with each room folder's listing and its name and
// owner files fetched with it (on a tree on another machine: in the one
// request that lists it).
store::Listing roomFolders(const QString& databasePath)
{
    namespace tree = store::tree;
    return store::Listing(tree::at(databasePath, tree::kRooms), store::Listing::Kind::Folders,
                          {{tree::room::kName, tree::room::kOwner}, true, false});
}

} // namespace

std::optional<std::vector<ListedRoom>> listRooms(const QString& databasePath,
                                                 std::atomic<qsizetype>* done)
{
    const store::Listing ids = roomFolders(databasePath);
    if (!ids)
        return std::nullopt;
    std::vector<std::optional<ListedRoom>> found(size_t(ids.size()));
    store::forEachShared(
        ids.size(), [&](qsizetype i) { found[size_t(i)] = listedRoom(ids, i); }, done);
    return roomsOf(found);
}

bool listRoomsInBatches(const QString& databasePath,
                        const std::function<void(std::vector<ListedRoom>&)>& each)
{
    const store::Listing ids = roomFolders(databasePath);
    if (!ids)
        return false;
    std::vector<std::optional<ListedRoom>> found(size_t(ids.size()));
    store::forEachInOrder(
        ids.size(), [&](qsizetype i) { found[size_t(i)] = listedRoom(ids, i); },
        [&](qsizetype begin, qsizetype end) {
            std::vector<std::optional<ListedRoom>> range(
                std::make_move_iterator(found.begin() + begin),
                std::make_move_iterator(found.begin() + end));
            std::vector<ListedRoom> batch = roomsOf(range);
            each(batch);
        });
    return true;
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
