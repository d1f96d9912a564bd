#include "rules/users.h"

#include "rules/textlines.h"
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
