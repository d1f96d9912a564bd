#pragma once
// Where each file and folder of the hotel's tree lies, in the data's form
// (backslashes, relative to the database root unless said otherwise), and
// the full paths made from them.
//
//   configuration\settings.ini        the server's settings (also the job counter)
//   configuration\locale.ini          the Editor's interface texts
//   configuration\bobbafilter.ini     the chat word filter
//   configuration\ranks.ini           the list of ranks
//   ranks\{rank}.ini                  one rank's commands, tools, badges and rights
//   habbos\{user}\{record}.txt        a user's record files (name, pass, ...)
//   privaterooms\{id}\{record}.txt    a guest room's record files, and data.ini (its bot)
//   room_categories\categories.ini    the room categories
//   room_categories\allowtrade_{code}.txt  a category allows trading (its presence)
//   buy_furni\club_furni\{name}       the club's furniture, one folder each
//   jobs\{name}.ini                   one job each
//   locale\{lang}\locale.txt          beside database: the server's language file
#include <QDir>
#include <QString>
#include <QStringList>

namespace store::tree {

// Folders and files of the database root. Folders end without a separator.
inline const QString kConfiguration = QStringLiteral("configuration");
inline const QString kSettings = QStringLiteral("configuration\\settings.ini");
inline const QString kInterfaceTexts = QStringLiteral("configuration\\locale.ini");
inline const QString kWordList = QStringLiteral("configuration\\bobbafilter.ini");
inline const QString kRankList = QStringLiteral("configuration\\ranks.ini");
inline const QString kRanks = QStringLiteral("ranks");
inline const QString kUsers = QStringLiteral("habbos");
inline const QString kRooms = QStringLiteral("privaterooms");
inline const QString kCategories = QStringLiteral("room_categories\\categories.ini");
inline const QString kCategoryFolder = QStringLiteral("room_categories");
inline const QString kClubFurniture = QStringLiteral("buy_furni\\club_furni");
inline const QString kJobs = QStringLiteral("jobs");
// Beside the database root, in the program folder.
inline const QString kLanguages = QStringLiteral("locale");

// A user's record files.
namespace user {
inline const QString kName = QStringLiteral("name.txt");
inline const QString kPassword = QStringLiteral("pass.txt");
inline const QString kMission = QStringLiteral("mission.txt");
inline const QString kConsoleMission = QStringLiteral("consolemission.txt");
inline const QString kBadges = QStringLiteral("badges.txt");
inline const QString kCredits = QStringLiteral("credits.txt");
inline const QString kTickets = QStringLiteral("tickets.txt");
inline const QString kRank = QStringLiteral("rank.txt");
inline const QString kJob = QStringLiteral("job.txt");
inline const QString kStrength = QStringLiteral("strength.txt");
} // namespace user

// A guest room's files.
namespace room {
inline const QString kName = QStringLiteral("name.txt");
inline const QString kOwner = QStringLiteral("owner.txt");
inline const QString kDescription = QStringLiteral("description.txt");
inline const QString kPassword = QStringLiteral("pass.txt");
inline const QString kDeleted = QStringLiteral("deleted.txt");
inline const QString kBot = QStringLiteral("data.ini");
} // namespace room

// Full paths, from the database root (which ends with a backslash, as
// store::databasePath gives it) or from the program folder.
inline QString at(const QString& databasePath, const QString& relative)
{
    return databasePath + relative;
}
// A file or folder inside one of the tree's folders (a full data path, or
// one relative to the database root).
inline QString within(const QString& folder, const QString& name)
{
    return folder + '\\' + name;
}
inline QString userFolder(const QString& databasePath, const QString& folderName)
{
    return databasePath + kUsers + '\\' + folderName;
}
inline QString userRecord(const QString& databasePath, const QString& folderName,
                          const QString& record)
{
    return userFolder(databasePath, folderName) + '\\' + record;
}
inline QString roomFolder(const QString& databasePath, const QString& id)
{
    return databasePath + kRooms + '\\' + id;
}
inline QString roomFile(const QString& databasePath, const QString& id, const QString& file)
{
    return roomFolder(databasePath, id) + '\\' + file;
}
inline QString rankFile(const QString& databasePath, const QString& rank)
{
    return databasePath + kRanks + '\\' + rank + ".ini";
}
inline QString jobFile(const QString& databasePath, const QString& name)
{
    return databasePath + kJobs + '\\' + name + ".ini";
}
inline QString allowTradeFile(const QString& databasePath, const QString& code)
{
    return databasePath + kCategoryFolder + "\\allowtrade_" + code + ".txt";
}
inline QString clubFurnitureFolder(const QString& databasePath, const QString& name)
{
    return databasePath + kClubFurniture + '\\' + name;
}
inline QString languageFolder(const QString& programFolder, const QString& lang)
{
    return programFolder + '\\' + kLanguages + '\\' + lang;
}
inline QString languageFile(const QString& programFolder, const QString& lang)
{
    return languageFolder(programFolder, lang) + "\\locale.txt";
}

// True for a file that holds a password: a user's pass.txt or a guest
// room's. path is relative to the database root or to the program folder
// (then starting with database), with either separator; names compare
// letter case aside, as the tree's paths resolve. Wherever a change of such
// a file is shown (the history, an undo's preview) it is only named, with
// kPasswordChanged in place of its text and its sizes.
inline bool isPasswordFile(const QString& path)
{
    QStringList parts =
        QDir::cleanPath(QString(path).replace('\\', '/')).split('/', Qt::SkipEmptyParts);
    if (parts.size() == 4 && parts.front().compare("database", Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    if (parts.size() != 3)
        return false;
    const auto is = [](const QString& name, const QString& expected) {
        return name.compare(expected, Qt::CaseInsensitive) == 0;
    };
    return (is(parts[0], kUsers) && is(parts[2], user::kPassword)) ||
           (is(parts[0], kRooms) && is(parts[2], room::kPassword));
}
inline const QString kPasswordChanged = QStringLiteral("password changed: its text is not shown");

} // namespace store::tree
