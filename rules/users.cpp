#include "rules/users.h"

#include "rules/textlines.h"
#include "store/codepage.h"
#include "store/files.h"
#include "store/parallel.h"
#include "store/paths.h"
#include "store/treelayout.h"

namespace users {

const std::array<Record, kEditorRecordCount>& editorRecords()
{
    static const std::array<Record, kEditorRecordCount> list = {{
        {"pass", "pass.txt"},
        {"mission", "mission.txt"},
        {"consolemission", "consolemission.txt"},
        {"badges", "badges.txt"},
        {"credits", "credits.txt"},
        {"tickets", "tickets.txt"},
        {"rank", "rank.txt"},
    }};
    return list;
}

const std::array<Record, kLorimenRecordCount>& lorimenRecords()
{
    static const std::array<Record, kLorimenRecordCount> list = {{
        {"pass", "pass.txt"},
        {"mission", "mission.txt"},
        {"job", "job.txt"},
        {"credits", "credits.txt"},
        {"rank", "rank.txt"},
        {"strength", "strength.txt"},
    }};
    return list;
}

std::optional<Record> record(const QString& field)
{
    for (const Record& candidate : editorRecords())
        if (field.compare(QLatin1String(candidate.field), Qt::CaseInsensitive) == 0)
            return candidate;
    for (const Record& candidate : lorimenRecords())
        if (field.compare(QLatin1String(candidate.field), Qt::CaseInsensitive) == 0)
            return candidate;
    return std::nullopt;
}

QStringList editorRankChoices()
{
    return {"derod", "habbox", "silver", "gold", "moderator", "admin"};
}

QStringList lorimenRankChoices()
{
    return {"admin", "moderator", "Derod"};
}

std::optional<QString> editorUserFolder(const QString& databasePath, const QString& name)
{
    // Only a plain folder name names a user: a name holding a separator, or
    // "." or "..", would reach outside the user's own folder.
    const QString folder = store::LowerCase(name);
    if (!store::isPlainName(folder))
        return std::nullopt;
    return store::tree::userFolder(databasePath, folder);
}

std::optional<std::vector<ListedUser>> listUsers(const QString& databasePath,
                                                 std::atomic<qsizetype>* done)
{
    const std::optional<QStringList> folders =
        store::subFolderNames(store::tree::at(databasePath, store::tree::kUsers));
    if (!folders)
        return std::nullopt;
    QStringList nameFiles;
    nameFiles.reserve(folders->size());
    for (const QString& folder : *folders)
        nameFiles.append(store::tree::userRecord(databasePath, folder, store::tree::user::kName));
    std::vector<std::optional<QByteArray>> names = store::readMany(nameFiles, done);

    std::vector<ListedUser> listed;
    listed.reserve(size_t(folders->size()));
    for (qsizetype i = 0; i < folders->size(); ++i) {
        std::optional<QByteArray>& bytes = names[size_t(i)];
        listed.push_back(
            {folders->at(i), bytes ? std::optional<QString>(store::decode(*bytes)) : std::nullopt});
        bytes.reset(); // the bytes of 100,000 names are not held twice
    }
    return listed;
}

QStringList editorListNames(const std::vector<ListedUser>& listed)
{
    QStringList names;
    names.reserve(qsizetype(listed.size()));
    for (const ListedUser& user : listed)
        if (user.name && !user.name->isEmpty())
            names.append(*user.name);
    return names;
}

QString recordFile(const QString& userFolder, const QString& file)
{
    return userFolder + '\\' + file;
}

bool exists(const QString& userFolder)
{
    return store::isFolder(userFolder);
}

QString readRecord(const QString& userFolder, const QString& file)
{
    return store::readAll(recordFile(userFolder, file)).value_or(QString());
}

bool hasRecord(const QString& userFolder, const QString& file)
{
    return store::isFile(recordFile(userFolder, file));
}

store::Written writeRecord(const QString& userFolder, const QString& file, const QString& text)
{
    return store::writeExisting(recordFile(userFolder, file), text);
}

QString lorimenNotAName(const QString& name)
{
    return QString("\"%1\" is not a user name that names a folder (it is empty, \".\" or \"..\", "
                   "or holds a separator). Nothing was saved.")
        .arg(name);
}

QString lorimenNoFolder(const QString& name)
{
    return QString("There is no user \"%1\": the folder habbos\\%1 does not exist. Nothing was "
                   "saved.")
        .arg(name);
}

QString lorimenMissingFiles(const QString& name, const QStringList& files)
{
    return QString("These files of the user \"%1\" are missing: %2. Nothing was saved.")
        .arg(name, files.join(", "));
}

QString lorimenNotWritten(const QString& file, const QString& name, const QString& reason)
{
    return QString("The file %1 of the user \"%2\" could not be written: %3 Nothing was saved.")
        .arg(file, name, textlines::sentence(reason));
}

QString lorimenSaved()
{
    return QStringLiteral("Information Saved!");
}

} // namespace users
