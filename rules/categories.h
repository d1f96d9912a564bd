#pragma once
// The ten room categories: a property each in room_categories\categories.ini
// (section categories, keyed by the category's code), a display name in the
// server's language file beside the program, and a marker file
// room_categories\allowtrade_{code}.txt whose presence allows trading.
#include <QString>
#include <QStringList>
#include <optional>

namespace categories {

inline constexpr int kCount = 10;

// The code that names row's category in the category files ("SL", "Q]"),
// rows 0 to 9 in their fixed order.
QString code(int row);

// The row of a code, letter case aside; -1 for no category's code.
int rowOfCode(const QString& code);

// The category's key in the language files: "categorie_" and row + 1.
QString nameKey(int row);

// The properties the panel offers: "0", "1", "2".
QStringList properties();

// The language file the names are saved to, relative to the program folder
// ("locale\en\locale.txt", or "locale\\locale.txt" for an empty language);
// nothing when the language would lead out of the locale folder.
std::optional<QString> languageFile(const QString& lang);

// The panel's words when the language is no plain folder name.
QString languageRefusal(const QString& lang);

} // namespace categories
