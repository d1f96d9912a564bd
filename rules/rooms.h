#pragma once
// The guest rooms: privaterooms\{id}, one folder per room, named by its
// number, holding one record file per value.
#include <QString>

namespace rooms {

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
