#pragma once
// The guest rooms: privaterooms\{id}, one folder per room, named by its
// number, holding one record file per value.
#include <QString>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace rooms {

// A guest room as the listing finds it.
struct ListedRoom {
    QString id;    // the room folder's own name
    QString name;  // name.txt whole
    QString owner; // owner.txt whole
};

// Every room of privaterooms, in the order the file system gives the
// folders, that holds no deleted.txt (empty or not) and whose name.txt and
// owner.txt read as text: an empty, missing or unreadable one leaves the
// room out. Each room folder is listed once, which tells whether deleted.txt
// is there and what name.txt and owner.txt are called (letter case aside,
// the exact name first); then those two are read. The rooms are shared over
// a pool of threads. Nothing when there is no privaterooms folder. done,
// when given, counts the rooms looked at, for a progress display on another
// thread.
std::optional<std::vector<ListedRoom>> listRooms(const QString& databasePath,
                                                 std::atomic<qsizetype>* done = nullptr);

// The same rooms as listRooms lists them, handed to each (on the calling
// thread) a batch at a time, in the listing's order: the rooms read so far,
// while the rest are read. False when there is no privaterooms folder.
bool listRoomsInBatches(const QString& databasePath,
                        const std::function<void(std::vector<ListedRoom>&)>& each);

// A room's line in the Editor's list: "12) Name: Lounge # Owner: bob".
QString roomLine(const QString& id, const QString& name, const QString& owner);

// The room id a list line names: the line without any ")", up to its
// first space. Empty unless that is a whole number.
QString roomIdOf(const QString& line);

// True for a room id: one or more digits, nothing else.
bool isRoomId(const QString& text);

// True when a pass.txt content means the room has no password: exactly
// "null", one space, or nothing. The panel changes a password a room has,
// but gives none to a room without one.
bool isNoPassword(const QString& pass);

// What a record file of a room gets for a field: the text, or one space for
// an empty one (the data's readers cannot read an empty record file back).
QString storedText(const QString& field);

} // namespace rooms
