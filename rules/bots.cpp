/*
 * Finds a room's folder, writes its bot's keys and words the outcome for the operator. roomFolder
 * yields a path only for a folder that exists, while writeKeys takes the path of the file itself
 * and turns a whole list of keys into one replacement. No state is kept between calls.
 */
#include "rules/bots.h"

#include "rules/textlines.h"
#include "store/diskio.h"
#include "store/files.h"
#include "store/paths.h"
#include "store/profile.h"
#include "store/treelayout.h"

#include <utility>

namespace bots {

const std::array<Field, kFieldCount>& fields()
{
    static const std::array<Field, kFieldCount> list = {{
        {"name", "Name"},
        {"mission", "Mission"},
        {"figure", "Figure"},
        {"posx", "X"},
        {"posy", "Y"},
        {"talk1", "Speech 1"},
        {"talk2", "Speech 2"},
        {"enabled", "Enabled"},
    }};
    return list;
}

std::optional<Field> field(const QString& key)
{
    for (const Field& candidate : fields())
        if (key.compare(QLatin1String(candidate.key), Qt::CaseInsensitive) == 0)
            return candidate;
    return std::nullopt;
}

QStringList enabledChoices()
{
    return {QStringLiteral("Enabled"), QStringLiteral("Disabled")};
}

std::optional<QString> roomFolder(const QString& databasePath, const QString& room)
{
    // A number that is not one plain folder name names no room; it never
    // becomes part of a path.
    if (!store::isPlainName(room))
        return std::nullopt;
    // Reached only with a plain name, so the path built here stays below the folder the layout
    // assigns to rooms.
    const QString folder = store::tree::roomFolder(databasePath, room);
    if (!store::isFolder(folder))
        return std::nullopt;
    return folder;
}

store::Written writeKeys(const QString& botFile, const std::vector<KeyWrite>& keys)
{
    return store::diskio::updateAtomically(
        store::diskio::resolvedForWrite(botFile), [&](const std::optional<QByteArray>& current) {
            // A missing file counts as empty, so the keys are then added to nothing. Each key
            // builds on the bytes the previous one left.
            QByteArray bytes = current.value_or(QByteArray());
            for (const KeyWrite& key : keys) {
                // With untouched "5" and "7" now in the file, the key is skipped and "7" stays; if
                // the file still holds "5", value is written.
                if (key.untouched && store::profileValue(bytes, "bot", key.key) != *key.untouched)
                    continue;
                bytes = store::withProfileValue(std::move(bytes), "bot", key.key, key.value);
            }
            return bytes;
        });
}

QString roomMissing()
{
    return QStringLiteral("Room doesnt Exist");
}

QString lineBreakRefusal(const QString& caption)
{
    return QString("The %1 box holds a line break, which a line of the bot file cannot hold. "
                   "The bot was not saved.")
        .arg(caption);
}

QString notSaved(const QString& room, const QString& reason)
{
    // Both %1 marks take the room. Passing the two arguments in one call keeps a "%2" inside the
    // room from being replaced by the reason.
    return QString("The bot of room %1 could not be saved: its file privaterooms\\%1\\data.ini "
                   "could not be written: %2")
        .arg(room, textlines::sentence(reason));
}

QString saved()
{
    return QStringLiteral("Bot Saved!");
}

} // namespace bots
