/*
 * Looks up one interface text through ReadIni, falling back to the key whenever the value comes
 * back empty.
 */
#include "store/locale.h"

#include "store/profile.h"

namespace store {

QString LocaleText(const QString& programFolder, const QString& key)
{
    const QString value =
        ReadIni(QStringLiteral("locale"), key,
                programFolder + QStringLiteral("\\database\\configuration\\locale.ini"));
    return value.isEmpty() ? key : value;
}

} // namespace store
