#pragma once
// A guest room's bot: section bot of privaterooms\{id}\data.ini, edited by
// Lorimen's bot editor.
#include "store/written.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace bots {

// One key of the bot and the caption of the box that edits it.
struct Field {
    const char* key;
    const char* caption;
};
inline constexpr int kFieldCount = 8;

// The keys in the order a save writes them (and the line-break check names
// the boxes): name, mission, figure, posx, posy, talk1, talk2, enabled.
const std::array<Field, kFieldCount>& fields();

// The field of a key, letter case aside; nothing for a key that is none.
std::optional<Field> field(const QString& key);

// The choices the enabled box offers; any other typed text is saved too.
QStringList enabledChoices();

// The room's folder (data form) when the number names an existing room
// folder: a plain folder name under privaterooms, nothing else.
std::optional<QString> roomFolder(const QString& databasePath, const QString& room);

// One key a save writes into the bot section, with the value to write. For
// a key the operator left as loaded, untouched holds what the file held
// when the save compared it: should another writer change the key again
// before the replacement, it stays as that writer left it.
struct KeyWrite {
    const char* key;
    QString value;
    std::optional<QString> untouched;
};

// Writes the keys into the section bot of the file in one replacement, in
// their order, each as a writeIni of its own would write it: a file that
// cannot take them all keeps every byte. When another writer changes the
// file in between, the change is made again on its content.
store::Written writeKeys(const QString& botFile, const std::vector<KeyWrite>& keys);

// What the bot editor tells the operator.
QString roomMissing(); // "Room doesnt Exist", titled "Error!!"
QString lineBreakRefusal(const QString& caption);
QString notSaved(const QString& room, const QString& reason);
QString saved(); // "Bot Saved!"

} // namespace bots
