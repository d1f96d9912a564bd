#pragma once
// The commands of hoteldb, one function each, and the lookups several of
// them share. Each reads its operands, stops with the windows' words where
// a window refuses, and prints its answer.
#include "cli/session.h"

#include <QString>
#include <QStringList>

namespace hoteldb {

// Reads.
void settingsList(Session& session, const QStringList& operands);
void settingsGet(Session& session, const QStringList& operands);
void filterList(Session& session, const QStringList& operands);
void usersList(Session& session, const QStringList& operands);
void usersShow(Session& session, const QStringList& operands);
void roomsList(Session& session, const QStringList& operands);
void roomsShow(Session& session, const QStringList& operands);
void categoriesList(Session& session, const QStringList& operands);
void ranksList(Session& session, const QStringList& operands);
void ranksShow(Session& session, const QStringList& operands);
void jobsList(Session& session, const QStringList& operands);
void jobsShow(Session& session, const QStringList& operands);
void botShow(Session& session, const QStringList& operands);

// Writes.
void settingsSet(Session& session, const QStringList& operands);
void filterAdd(Session& session, const QStringList& operands);
void filterRemove(Session& session, const QStringList& operands);
void usersSet(Session& session, const QStringList& operands);
void usersAdd(Session& session, const QStringList& operands);
void roomsSet(Session& session, const QStringList& operands);
void categoriesSet(Session& session, const QStringList& operands);
void ranksSet(Session& session, const QStringList& operands);
void ranksCreate(Session& session, const QStringList& operands);
void jobsCreate(Session& session, const QStringList& operands);
void botSet(Session& session, const QStringList& operands);

// The tree's check.
void check(Session& session, const QStringList& operands);

// The history of saves: the list, one save's diff, its undo.
void historyList(Session& session, const QStringList& operands);
void historyShow(Session& session, const QStringList& operands);
void historyUndo(Session& session, const QStringList& operands);

// The server's end of a program's OpenSSH session, on the standard input
// and output (cli/serve.cpp).
void serve(Session& session, const QStringList& operands);

// Lookups the reads and the writes share.

// The settings value as its panel shows it (a switch's digit, a badge
// without its ";", the welcome message's flag or text).
QString shownSetting(const QString& name, const QString& stored);

// The Editor's folder of a user name (lowered); stops with the users
// panel's "user_doesnt_exists" text when there is none.
QString editorUserFolder(Session& session, const QString& name);

// The rank file of a rank name; stops with the ranks panel's
// "rank_not_found" text when the name cannot name one or it is not there.
QString rankFile(Session& session, const QString& rank);

// The folder of a guest room the Editor's panel offers; stops when the id
// is no room number, names no room, or the room is deleted or not listed.
QString guestRoomFolder(Session& session, const QString& id);

// The value of a profile key, as a read gives it.
QString profileText(const QString& file, const QString& section, const QString& key);

// Stops with a usage error unless operands holds count operands.
void expectOperands(const QStringList& operands, qsizetype count, const QString& synopsis);

} // namespace hoteldb
