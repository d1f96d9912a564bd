#pragma once
// The users: habbos\{name}, one folder per user, named after the user's name
// in lower case, holding one record file per value. The Editor's users panel
// and Lorimen's user editor each edit some of the record files; both list,
// read and write them through this module.
#include "store/written.h"

#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace users {

// One record file and the field name hoteldb knows it by.
struct Record {
    const char* field;
    const char* file;
};

// The record files the Editor's users panel saves, in its order: pass,
// mission, consolemission, badges, credits, tickets, rank.
inline constexpr int kEditorRecordCount = 7;
const std::array<Record, kEditorRecordCount>& editorRecords();

// The record files Lorimen's user editor saves, in its order: pass,
// mission, job, credits, rank, strength.
inline constexpr int kLorimenRecordCount = 6;
const std::array<Record, kLorimenRecordCount>& lorimenRecords();

// The record of a field name of either program, letter case aside.
std::optional<Record> record(const QString& field);

// The ranks each program offers; both save any typed rank as well.
QStringList editorRankChoices();
QStringList lorimenRankChoices();

// The user folder (data form) the Editor loads for a listed name: the name
// lowered, under habbos. Nothing when the lowered name is no plain folder
// name (a separator, "." or "..", or nothing).
std::optional<QString> editorUserFolder(const QString& databasePath, const QString& name);

// One user folder as a listing finds it.
struct ListedUser {
    QString folder;              // the folder's own name under habbos
    std::optional<QString> name; // name.txt whole (empty for an empty file); nothing when it
                                 // is missing or cannot be read
};

// Every subfolder of habbos, in the order the file system gives them, each
// with its name.txt read (the reads shared over a pool of threads). Nothing
// when there is no habbos folder. done, when given, counts the name files
// read, for a progress display on another thread.
std::optional<std::vector<ListedUser>> listUsers(const QString& databasePath,
                                                 std::atomic<qsizetype>* done = nullptr);

// The same user folders as listUsers finds them, handed to each (on the
// calling thread) a batch at a time, in the listing's order: habbos is
// listed once and the name files read on the pool, relative to it; each
// gets the users read so far while the rest are read (hoteldb prints them
// meanwhile). False when there is no habbos folder.
bool listUsersInBatches(const QString& databasePath,
                        const std::function<void(std::vector<ListedUser>&)>& each);

// The entries of the Editor's users list, in the listing's order: each
// name.txt that reads as a text (an empty or unreadable one lists nothing).
QStringList editorListNames(const std::vector<ListedUser>& listed);

// The same entries straight from the habbos folder, as
// editorListNames(*listUsers(databasePath)) gives them, holding no more than
// the names meanwhile. Nothing when there is no habbos folder. done as for
// listUsers.
std::optional<QStringList> editorListNames(const QString& databasePath,
                                           std::atomic<qsizetype>* done = nullptr);

// A user folder (data form, as editorUserFolder gives it, or
// store::tree::userFolder) and one of its record files.
QString recordFile(const QString& userFolder, const QString& file);

// Whether the user folder is there.
bool exists(const QString& userFolder);

// A record file's whole content, line ends kept; a missing or empty file
// reads as empty, as both programs show it.
QString readRecord(const QString& userFolder, const QString& file);

// Whether the record file is there (an empty one too).
bool hasRecord(const QString& userFolder, const QString& file);

// A user's folder and record files looked at all at once (one request on a
// tree on another machine): whether the folder is there, and each file as
// readRecord reads it and whether hasRecord finds it, in the order of files.
struct LoadedUser {
    bool folder = false;
    struct File {
        QString text;
        bool there = false;
    };
    std::vector<File> files;
};
LoadedUser loadUser(const QString& userFolder, const QStringList& files);

// Replaces the content of an existing record file with text, adding
// nothing; a missing one is not created, a read-only one not forced.
store::Written writeRecord(const QString& userFolder, const QString& file, const QString& text);

// The entries of Lorimen's user list, in the order the file system lists
// the folders: each name.txt whole, an empty one as an empty entry, as is
// one that is there but cannot be read; a folder without name.txt lists
// nothing. Nothing when there is no habbos folder. done as for listUsers.
std::optional<QStringList> lorimenListNames(const QString& databasePath,
                                            std::atomic<qsizetype>* done = nullptr);

// The user folder (data form) Lorimen's user editor reads and writes for a
// name: the name as it stands under habbos (the folder's letter case aside).
// Nothing when the name is no plain folder name.
std::optional<QString> lorimenUserFolder(const QString& databasePath, const QString& name);

// Why Lorimen's user editor saves nothing for the user of that name, checked
// before it writes a file: the name names no folder, there is no such
// folder, one of the six record files is missing or read-only. Empty when
// the save may go on.
QString lorimenSaveRefusal(const QString& databasePath, const QString& name);

// One record file a save writes: the text for it, and the text it held
// before, which it gets back when a later file cannot be written.
struct RecordWrite {
    QString file;
    QString text;
    QString before;
};

// How writing a user's record files whole went: true when every file was
// written; else the first file that could not be, why, and those written
// before it that could not be put back.
struct WholeWrite {
    QString failedFile;
    QString reason;
    QStringList notRestored;
    explicit operator bool() const { return failedFile.isEmpty(); }
};

// Writes the record files in their order, all or none: when one cannot be
// written, the ones written before it get their earlier text back.
WholeWrite writeRecordsWhole(const QString& userFolder, const std::vector<RecordWrite>& writes);

// What Lorimen's user editor tells the operator when it loads.
QString lorimenNoUsersFolder();
QString lorimenUserNotFound(const QString& name);
QString lorimenMissingOnLoad(const QString& name, const QStringList& files);

// What Lorimen's user editor tells the operator when it saves.
QString lorimenNotAName(const QString& name);
QString lorimenNoFolder(const QString& name);
QString lorimenMissingFiles(const QString& name, const QStringList& files);
QString lorimenReadOnlyFiles(const QString& name, const QStringList& files);
QString lorimenNotWritten(const QString& file, const QString& name, const QString& reason);
QString lorimenNotPutBack(const QString& file, const QString& name, const QString& reason,
                          const QStringList& notRestored);
QString lorimenSaved(); // "Information Saved!"

} // namespace users
