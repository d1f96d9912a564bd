#include "rules/users.h"

#include "rules/textlines.h"
#include "store/codepage.h"
#include "store/diskio.h"
#include "store/files.h"
#include "store/parallel.h"
#include "store/paths.h"
#include "store/treelayout.h"

namespace users {

const std::array<Record, kEditorRecordCount>& editorRecords()
{
    // Change the list and kEditorRecordCount together: a record too many does not compile, while
    // one too few leaves a Record with null pointers at the end.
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
    // pass, mission, credits and rank are the same files the Editor's list names, so what one
    // program saves there the other reads.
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
    // Names in both lists have the same file in each, so the order of the two searches does not
    // change the result. "TICKETS" is found here as tickets.txt, "job" only in the second loop.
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
    const QString folder = store::lowerCase(name);
    if (!store::isPlainName(folder))
        return std::nullopt;
    return store::tree::userFolder(databasePath, folder);
}

namespace {

// The habbos folder listed, with every user's name file fetched with it (on
// a tree on another machine: in the one request that lists it).
store::Listing userFolders(const QString& databasePath)
{
    return store::Listing(store::tree::at(databasePath, store::tree::kUsers),
                          store::Listing::Kind::Folders,
                          {{store::tree::user::kName}, false, false});
}

// Every subfolder of habbos, in the order the file system gives them, with
// what entry makes of its name.txt (its bytes, or nothing when it is missing
// or cannot be read). The name files are read and made into entries on a
// pool of threads, each read relative to the open habbos folder, so that no
// folder's path is put together unless its name file must be found without
// regard to letter case.
template <class Entry, class Make>
std::optional<std::vector<Entry>> eachUser(const QString& databasePath,
                                           std::atomic<qsizetype>* done, const Make& entry)
{
    const store::Listing folders = userFolders(databasePath);
    if (!folders)
        return std::nullopt;
    std::vector<Entry> entries(size_t(folders.size()));
    store::forEachShared(
        folders.size(),
        [&](qsizetype i) {
            entries[size_t(i)] = entry(folders, i, folders.readBelow(i, store::tree::user::kName));
        },
        done);
    return entries;
}

} // namespace

std::optional<std::vector<ListedUser>> listUsers(const QString& databasePath,
                                                 std::atomic<qsizetype>* done)
{
    return eachUser<ListedUser>(
        databasePath, done,
        [](const store::Listing& folders, qsizetype i, const std::optional<QByteArray>& bytes) {
            // The decoded text is wrapped by hand because the two branches of the choice need a
            // common type.
            return ListedUser{folders.name(i),
                              bytes ? std::optional<QString>(store::decode(*bytes)) : std::nullopt};
        });
}

bool listUsersInBatches(const QString& databasePath,
                        const std::function<void(std::vector<ListedUser>&)>& each)
{
    const store::Listing folders = userFolders(databasePath);
    if (!folders)
        return false;
    std::vector<ListedUser> users(size_t(folders.size()));
    store::forEachInOrder(
        folders.size(),
        [&](qsizetype i) {
            const std::optional<QByteArray> bytes = folders.readBelow(i, store::tree::user::kName);
            users[size_t(i)] =
                ListedUser{folders.name(i),
                           bytes ? std::optional<QString>(store::decode(*bytes)) : std::nullopt};
        },
        [&](qsizetype begin, qsizetype end) {
            // Moved out, so that what is used is let go.
            std::vector<ListedUser> batch(std::make_move_iterator(users.begin() + begin),
                                          std::make_move_iterator(users.begin() + end));
            each(batch);
        });
    return true;
}

std::optional<QStringList> editorListNames(const QString& databasePath,
                                           std::atomic<qsizetype>* done)
{
    // Only the names are kept, each as it is read: no folder names, no bytes.
    std::optional<std::vector<QString>> read = eachUser<QString>(
        databasePath, done,
        [](const store::Listing&, qsizetype, const std::optional<QByteArray>& bytes) {
            // Missing, unreadable and empty files all become an empty text here; they need no
            // telling apart, since the loop below drops all three.
            return bytes && !bytes->isEmpty() ? store::decode(*bytes) : QString();
        });
    if (!read)
        return std::nullopt;
    QStringList names;
    names.reserve(qsizetype(read->size()));
    // The names are moved out, which leaves the entries of read without their text; read must not
    // be used after this loop.
    for (QString& name : *read)
        if (!name.isEmpty())
            names.append(std::move(name));
    return names;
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
    // The backslash is the separator of data paths, so the result is meant for the store's
    // functions; a Qt file class on a Unix host would take it for part of a name.
    return userFolder + '\\' + file;
}

bool exists(const QString& userFolder)
{
    return store::isFolder(userFolder);
}

QString readRecord(const QString& userFolder, const QString& file)
{
    // A failed read looks just like an empty file here. A caller that must know whether the file
    // is there asks hasRecord.
    return store::readAll(recordFile(userFolder, file)).value_or(QString());
}

bool hasRecord(const QString& userFolder, const QString& file)
{
    return store::isFile(recordFile(userFolder, file));
}

LoadedUser loadUser(const QString& userFolder, const QStringList& files)
{
    QStringList paths{userFolder};
    for (const QString& file : files)
        paths << recordFile(userFolder, file);
    std::vector<store::PathKind> kinds;
    const std::vector<std::optional<QByteArray>> read = store::readMany(paths, kinds);
    LoadedUser loaded;
    loaded.folder = kinds.front() == store::PathKind::Folder;
    for (size_t i = 1; i < read.size(); ++i)
        // An empty record reads as nothing, as readAll gives it.
        loaded.files.push_back(
            {read[i] && !read[i]->isEmpty() ? store::decode(*read[i]) : QString(),
             kinds[i] == store::PathKind::File});
    return loaded;
}

store::Written writeRecord(const QString& userFolder, const QString& file, const QString& text)
{
    return store::writeExisting(recordFile(userFolder, file), text);
}

std::optional<QStringList> lorimenListNames(const QString& databasePath,
                                            std::atomic<qsizetype>* done)
{
    // Two levels of optional: the outer one is empty when there is no habbos folder, the inner one
    // when a single folder has no name.txt.
    std::optional<std::vector<std::optional<QString>>> read = eachUser<std::optional<QString>>(
        databasePath, done,
        [&](const store::Listing& folders, qsizetype i,
            const std::optional<QByteArray>& bytes) -> std::optional<QString> {
            if (bytes)
                return store::decode(*bytes);
            // Only a name file that reads as nothing is asked whether it is there.
            if (hasRecord(store::tree::userFolder(databasePath, folders.name(i)),
                          store::tree::user::kName))
                return QString();
            // No entry at all, unlike the empty one above: three folders whose name.txt holds
            // "Ann", holds nothing and is missing list as "Ann" and "".
            return std::nullopt;
        });
    if (!read)
        return std::nullopt;
    QStringList names;
    names.reserve(qsizetype(read->size()));
    for (std::optional<QString>& name : *read)
        if (name)
            names.append(std::move(*name));
    return names;
}

std::optional<QString> lorimenUserFolder(const QString& databasePath, const QString& name)
{
    // The name is not lowered: "Ann" gives a path ending in Ann, where editorUserFolder gives ann.
    if (!store::isPlainName(name))
        return std::nullopt;
    return store::tree::userFolder(databasePath, name);
}

QString lorimenSaveRefusal(const QString& databasePath, const QString& name)
{
    // Each check relies on the one before it: without a folder all six files would be reported
    // missing, and a missing file would pass the read-only check, since isReadOnly is false for a
    // file that is not there.
    const std::optional<QString> folder = lorimenUserFolder(databasePath, name);
    if (!folder)
        return lorimenNotAName(name);
    if (!exists(*folder))
        return lorimenNoFolder(name);
    QStringList missing;
    for (const Record& record : lorimenRecords())
        if (!hasRecord(*folder, record.file))
            missing << record.file;
    if (!missing.isEmpty())
        return lorimenMissingFiles(name, missing);
    // The save stores all six files; one that refuses every write is found
    // before any is written, also when its field is unchanged.
    QStringList readOnly;
    // isReadOnly takes a host path, hence the resolving first. It looks only at the owner's write
    // permission, so a write may still fail later for another reason.
    for (const Record& record : lorimenRecords())
        if (store::diskio::isReadOnly(
                store::diskio::resolvedForWrite(recordFile(*folder, record.file))))
            readOnly << record.file;
    if (!readOnly.isEmpty())
        return lorimenReadOnlyFiles(name, readOnly);
    return {};
}

WholeWrite writeRecordsWhole(const QString& userFolder, const std::vector<RecordWrite>& writes)
{
    // A file the disk cannot take (no room left, a failing disk) is only
    // found out by writing.
    for (std::size_t i = 0; i < writes.size(); ++i) {
        // Stops at the first failure; the files after it are never touched.
        const store::Written written = writeRecord(userFolder, writes[i].file, writes[i].text);
        if (written)
            continue;
        // Only the files before the failed one are put back. With pass, mission and credits to
        // write and credits failing, i is 2, so pass and mission get their before text again; if
        // mission refuses, notRestored holds mission.txt alone. before must therefore be the
        // file's whole text as it was ahead of the save.
        WholeWrite failed{writes[i].file, written.reason, {}};
        for (std::size_t j = 0; j < i; ++j)
            if (!writeRecord(userFolder, writes[j].file, writes[j].before))
                failed.notRestored << writes[j].file;
        return failed;
    }
    // The empty failedFile is what makes the result true, so no RecordWrite may have an empty file
    // name. An empty list of writes also succeeds.
    return {};
}

QString lorimenNoUsersFolder()
{
    return QStringLiteral(
        "The folder habbos of the database does not exist, so no user can be listed.");
}

QString lorimenUserNotFound(const QString& name)
{
    return QString("The folder of the user \"%1\" was not found in habbos, so the fields are left "
                   "empty.")
        .arg(name);
}

QString lorimenMissingOnLoad(const QString& name, const QStringList& files)
{
    // Both values go in through one arg call: with two calls in a row, a "%2" within the user's
    // name would be replaced by the file list.
    return QString("These files of the user \"%1\" are missing, so their fields are left empty: "
                   "%2.")
        .arg(name, files.join(", "));
}

QString lorimenNotAName(const QString& name)
{
    return QString("\"%1\" is not a user name that names a folder (it is empty, \".\" or \"..\", "
                   "or holds a separator). Nothing was saved.")
        .arg(name);
}

QString lorimenNoFolder(const QString& name)
{
    // %1 stands twice, and the one arg fills both places.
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
    // Fits only when every file written earlier was put back, that is when notRestored is empty;
    // otherwise lorimenNotPutBack applies. The text has no full stop after %3, because sentence
    // supplies it: "No space left on device" is followed by ". Nothing was saved."
    return QString("The file %1 of the user \"%2\" could not be written: %3 Nothing was saved.")
        .arg(file, name, textlines::sentence(reason));
}

QString lorimenReadOnlyFiles(const QString& name, const QStringList& files)
{
    return QString("These files of the user \"%1\" are read-only: %2. Nothing was saved.")
        .arg(name, files.join(", "));
}

QString lorimenNotPutBack(const QString& file, const QString& name, const QString& reason,
                          const QStringList& notRestored)
{
    // Expects at least one name in notRestored; an empty list would leave nothing between the
    // colon and the full stop. It leaves out "Nothing was saved", since some files keep their new
    // text.
    return QString("The file %1 of the user \"%2\" could not be written: %3 These files already "
                   "saved could not be put back: %4.")
        .arg(file, name, textlines::sentence(reason), notRestored.join(", "));
}

QString lorimenSaved()
{
    return QStringLiteral("Information Saved!");
}

} // namespace users
