/*
 * Turns a semicolon-separated list of presents into one standard form and checks that each item
 * has a folder. presentItems and missingFolder expect text that normalizeClubText has already
 * treated, since the part before the first semicolon is discarded.
 */
#include "rules/clubtexts.h"

#include "store/files.h"
#include "store/paths.h"
#include "store/treelayout.h"

namespace club {

QString normalizeClubText(QString text)
{
    if (!text.startsWith(';'))
        text.prepend(';');
    if (text.endsWith(';'))
        text.chop(1);
    // Each pass halves a run, rounding up: eight semicolons become four, two, one. Empty parts
    // left by longer runs are dropped in presentItems.
    for (int pass = 0; pass < 3; ++pass)
        text.replace(QStringLiteral(";;"), QStringLiteral(";"));
    return text;
}

QStringList presentItems(const QString& normalized)
{
    QStringList parts = normalized.split(';');
    // The part before the leading ";" is not an item.
    if (!parts.isEmpty())
        parts.removeFirst();
    parts.removeAll(QString());
    return parts;
}

QString presentKey(int index)
{
    return QStringLiteral("present%1").arg(index + 1);
}

std::optional<QString> missingFolder(const QString& databasePath, const QString& normalized)
{
    for (const QString& item : presentItems(normalized))
        if (!store::isPlainName(item) ||
            !store::isFolder(store::tree::clubFurnitureFolder(databasePath, item)))
            return item;
    return std::nullopt;
}

QString missingFolderMessage(QString text, const QString& item)
{
    return text.replace(QStringLiteral("%foldername%"), item);
}

} // namespace club
