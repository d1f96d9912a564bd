#include "rules/categories.h"

#include "store/paths.h"

namespace categories {
namespace {

// The codes are used as they stand, brackets included.
const char* const kCodes[kCount] = {"SL", "RL", "PR", "RQ", "SV", "Q]", "R]", "PL", "RN", "RR"};

} // namespace

QString code(int row)
{
    return QString::fromLatin1(kCodes[row]);
}

int rowOfCode(const QString& wanted)
{
    for (int row = 0; row < kCount; ++row)
        if (wanted.compare(QLatin1String(kCodes[row]), Qt::CaseInsensitive) == 0)
            return row;
    return -1;
}

QString nameKey(int row)
{
    return QString("categorie_%1").arg(row + 1);
}

QStringList properties()
{
    return {"0", "1", "2"};
}

std::optional<QString> languageFile(const QString& lang)
{
    // The language names one folder under the program's locale folder; a
    // value that would lead elsewhere names no file.
    if (!lang.isEmpty() && !store::isPlainName(lang))
        return std::nullopt;
    return "locale\\" + lang + "\\locale.txt";
}

QString languageRefusal(const QString& lang)
{
    return "The category names were not saved: the language \"" + lang +
           "\" in settings.ini is not a plain folder name.";
}

} // namespace categories
