#pragma once
// The history of saves: before any of our programs replaces, creates or
// deletes a file of the tree, the file's previous bytes (or that it was not
// there) are kept in a history outside the tree, one entry per save, so that
// a save can be undone. The server never sees it: it lives in the operator's
// state folder ($XDG_STATE_HOME/hotel-editors/history, or HOTEL_HISTORY_DIR),
// one history per tree.
//
// Writing the history never makes a save fail: when it cannot be written the
// save goes on, and warning() says so once for each history opened.
#include "store/written.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace store::history {

// How long entries are kept: the older ones go first once either is passed.
struct Limits {
    int days = 30;
    qint64 bytes = 200LL * 1024 * 1024;
};

// The limits in force: the defaults, or HOTEL_HISTORY_DAYS and
// HOTEL_HISTORY_MB where they are set.
Limits limitsFromEnvironment();

// Starts keeping the history of the tree in programFolder (the folder that
// holds database and locale) for this process, naming the program in each
// entry. Files outside that tree are not kept. Prunes old entries.
void open(const QString& programFolder, const QString& program,
          const Limits& limits = limitsFromEnvironment());
// Stops keeping it (tests, and a program pointed at another tree).
void close();

// One save: every file replaced while it lives goes into one entry that
// names what was saved ("Main settings", "user set credits"); a file written
// with the bytes it held stays out of it. Files
// replaced outside any save are grouped by the turn of the event loop that
// replaced them (one handler, one entry, named "save"); without an event
// loop each makes an entry of its own.
class Save {
public:
    explicit Save(const QString& what);
    ~Save();
    Save(const Save&) = delete;
    Save& operator=(const Save&) = delete;
};

// The id of the entry the last Save of this process made, once it ended;
// empty when it changed no file or its entry could not be written.
QString lastEntryId();

// For the store's disk layer: whether a change of hostFile goes into the
// history (a history is open and the file lies in its tree).
bool keeps(const QString& hostFile);

// For the store's disk layer, the journal: hostFile is about to be swapped
// for after (nullopt: deleted); before holds its bytes now (nullopt: not
// there). Called before the swap: the save's entry, marked pending, holds
// the file's old bytes and the digest of the new ones, synced, before the
// file changes. Called again when the swap is made again on another
// writer's bytes.
void recordBefore(const QString& hostFile, const std::optional<QByteArray>& before,
                  const std::optional<QByteArray>& after);

// For the store's disk layer: the swap of hostFile that recordBefore told
// of is done.
void swapped(const QString& hostFile);

// For the store's disk layer: a write of the save in progress failed. When
// the save ends, the files it already changed are put back and its entry
// goes: a save is all or nothing.
void writeFailed();

// The warning about a history that could not be written, once for each
// history opened; empty otherwise.
QString warning();

struct FileChange {
    QString path;         // relative to the program folder, with slashes
    bool existed = false; // before the save
    bool deleted = false; // by the save
    qint64 oldSize = 0;
    qint64 newSize = 0;
    QByteArray oldDigest; // of the bytes kept, to check the copy
    QByteArray newDigest; // of the bytes the save wrote, to see later changes
    int mode = -1;        // the file's permissions before the save (-1: not known)
    qint64 owner = -1;    // and its owner and group
    qint64 group = -1;
};

struct Entry {
    QString id; // sortable: time and a counter
    QDateTime time;
    QString program;
    QString what;
    std::vector<FileChange> files;
    bool pending = false; // a save still going on, or cut off before its end
    QString damage;       // why the entry cannot be trusted; empty when it can
};

// The entries of the tree in programFolder, newest first.
std::vector<Entry> entries(const QString& programFolder);
std::optional<Entry> entry(const QString& programFolder, const QString& id);

// The bytes a file held before the save of the entry (nullopt: it was not there).
std::optional<QByteArray> before(const QString& programFolder, const Entry& entry,
                                 const FileChange& file);

// What the save of the entry changed in file: the line diff from the bytes
// before it to what the file holds now (what the save wrote, unless it
// changed since); of a password file only that its password changed.
QString diff(const QString& programFolder, const Entry& entry, const FileChange& file);

// Files of the entry that changed since its save (they hold other bytes
// than the save wrote).
QStringList changedSince(const QString& programFolder, const Entry& entry);

// The id of the entry that entry undid, when it is an undo's ("undo ID");
// empty for any other save.
QString undoneId(const Entry& entry);

// Puts back the files of the entry, as one save of its own ("undo ID"), so
// that an undo can be undone. Refuses, changing nothing, when a file changed
// since that save (unless force), naming the files; and always for a
// damaged entry (a path out of the tree, a copy cut, changed or a link).
Written undo(const QString& programFolder, const Entry& entry, bool force);

} // namespace store::history
