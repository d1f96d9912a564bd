#include "store/locale.h"

#include "store/profile.h"

namespace store {

QString localeText(const QString& programFolder, const QString& key)
{
    const QString value =
        readIni(QStringLiteral("locale"), key,
                programFolder + QStringLiteral("\\database\\configuration\\locale.ini"));
    return value.isEmpty() ? key : value;
}

} // namespace store
