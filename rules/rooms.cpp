#include "rules/rooms.h"

#include "store/files.h"
#include "store/parallel.h"
#include "store/treelayout.h"

namespace rooms {
namespace {

// The file of a room folder's listing that a record's name names: the
// exact name, else the first that differs only in letter case; empty when
// none does.
QString fileNamed(const QStringList& files, const QString& wanted)
{
    QString found;
    for (const QString& file : files) {
        if (file == wanted)
            return file;
        if (found.isEmpty() && file.compare(wanted, Qt::CaseInsensitive) == 0)
            found = file;
    }
    return found;
}

} // namespace

std::optional<std::vector<ListedRoom>> listRooms(const QString& databasePath,
                                                 std::atomic<qsizetype>* done)
{
    namespace tree = store::tree;
    const std::optional<QStringList> ids =
        store::subFolderNames(tree::at(databasePath, tree::kRooms));
    if (!ids)
        return std::nullopt;
    std::vector<std::optional<ListedRoom>> found(size_t(ids->size()));
    store::forEachShared(
        ids->size(),
        [&](qsizetype i) {
            const QString& id = ids->at(i);
            const QString folder = tree::roomFolder(databasePath, id);
            const std::optional<QStringList> files = store::fileNames(folder);
            if (!files || !fileNamed(*files, tree::room::kDeleted).isEmpty())
                return;
            const QString nameFile = fileNamed(*files, tree::room::kName);
            const QString ownerFile = fileNamed(*files, tree::room::kOwner);
            if (nameFile.isEmpty() || ownerFile.isEmpty())
                return;
            std::optional<QString> name = store::readAll(folder + '\\' + nameFile);
            if (!name)
                return;
            std::optional<QString> owner = store::readAll(folder + '\\' + ownerFile);
            if (!owner)
                return;
            found[size_t(i)] = ListedRoom{id, std::move(*name), std::move(*owner)};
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
