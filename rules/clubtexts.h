#pragma once
// The values of the club settings ([HC] of the settings file): presents as
// ";a;b" lists of club furniture, badges as ";code".
#include <QString>
#include <QStringList>
#include <optional>

namespace club {

inline constexpr int kPresentCount = 11;

// The form a present or badge box is saved in: ";" put in front when
// missing, one ";" dropped from the end, then three passes that fold ";;"
// into ";". The end rule comes first, so "a;;" keeps one at the end (";a;").
QString normalizeClubText(QString text);

// The item names of a normalized present, in order: the parts after each
// ";", empty ones left out, nothing trimmed.
QStringList presentItems(const QString& normalized);

// "present1" ... "present11" for the boxes 0 ... 10.
QString presentKey(int index);

// The first item of a normalized present that is no club furniture folder
// (buy_furni\club_furni\{item}) of the tree: a name that is not one plain
// name cannot be one. Nothing when every item is there.
std::optional<QString> missingFolder(const QString& databasePath, const QString& normalized);

// The club panel's words for it: the interface text folder_doesnt_exists
// (given) with every "%foldername%" replaced by the item.
QString missingFolderMessage(QString text, const QString& item);

} // namespace club
