#pragma once
// The messages between a program and `hoteldb serve` on the server, over the
// standard input and output of an OpenSSH session. Each message is one frame:
// four bytes of length (big-endian), then that many bytes of CBOR holding a
// map. Both sides read what the other sends as hostile input: a frame longer
// than kMaxFrame, CBOR that does not parse whole, a kind that is not known,
// a field of the wrong type or a list longer than kMaxItems is refused, and
// the connection is then given up (its stream can no longer be trusted).
//
// A request is the store's operation, not a system call's: a whole folder
// listed with the chosen files of every entry read, many files read at once,
// one change of a file swapped on the server. Paths are relative to the tree
// (see isTreePath), never absolute. The answers come in the order of the
// requests, so a program sends its first request right behind the hello, in
// the same round trip.
#include "store/history.h"

#include <QByteArray>
#include <QCborMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace store::remote {

// The version both sides speak; the server answers a hello of another with a
// refusal.
inline constexpr int kVersion = 2;

// The largest frame either side takes: a list of 100,000 users with their
// names is a few MB; a single record file is small.
inline constexpr qsizetype kMaxFrame = 256LL * 1024 * 1024;

// The most entries in one list of a message (paths, names, files).
inline constexpr qsizetype kMaxItems = 4 * 1024 * 1024;

// What a request asks.
enum class Kind {
    Hello,  // program: who saves; after: the server of the session the link lost, whose
            // end is waited for; answers version and its own process (server)
    Stat,   // paths: what each is (none, file, folder)
    List,   // folder, folders: subfolders or files; files: read below each entry; names:
            // each entry's files listed too, and files read as that listing finds them;
            // contents: of files, each read
    Read,   // paths: the bytes of each (null: missing or unreadable)
    Update, // path, expected (null: not there), bytes: swapped when the file still holds expected
    Create, // path: made empty, replacing one there
    Remove, // path, expected: deleted when it still holds expected
    // (a write may carry save: what the save it begins is, whose files until
    // SaveEnd make one entry of the history)
    SaveEnd, // answers the id of the entry the save made, and the history's warning
    History, // the entries of the tree's history, newest first, as CBOR maps
};

// The kind's name on the wire; nothing for a name that is none.
QString kindName(Kind kind);
std::optional<Kind> kindOf(const QString& name);

// The state of a path, as Stat answers it.
enum class PathState { None = 0, File = 1, Folder = 2 };

struct Request {
    qint64 id = 0;
    Kind kind = Kind::Hello;
    QString program;                    // Hello
    int version = kVersion;             // Hello
    qint64 after = 0;                   // Hello: the server of a session whose link was lost
    QString path;                       // List (the folder), Update, Create, Remove
    QStringList paths;                  // Stat, Read
    bool folders = true;                // List: subfolders, else files
    QStringList files;                  // List: the files read in each subfolder
    bool names = false;                 // List: the names of each subfolder's files too
    bool contents = false;              // List of files: each file's bytes too
    std::optional<QByteArray> expected; // Update, Remove
    QByteArray bytes;                   // Update
    std::optional<QString> save;        // Update, Create, Remove: a save begun with the write
};

// One entry of a List answer: its name and the files asked, in their order,
// and, when asked, the names of its files (nothing: it could not be listed).
struct ListedEntry {
    QString name;
    std::vector<std::optional<QByteArray>> files;
    bool named = false; // names was answered
    std::optional<QStringList> names = std::nullopt;
};

struct Reply {
    qint64 id = 0;
    bool ok = true;
    QString error;                                   // when not ok: why, in the store's words
    bool conflict = false;                           // Update, Remove: the file held other bytes
    std::optional<QByteArray> current;               // ... and these are what it held
    int version = 0;                                 // Hello
    qint64 server = 0;                               // Hello: the server's process
    std::vector<PathState> states;                   // Stat; Read, when a file was not read
    std::vector<ListedEntry> entries;                // List
    std::vector<std::optional<QByteArray>> contents; // Read
    QString warning;                                 // SaveEnd
    QString entry;                                   // SaveEnd: the entry made, when one was
    std::vector<history::Entry> history;             // History
};

// A message in its frame; a reply in its frame.
QByteArray frame(const QCborMap& message);
QCborMap toCbor(const Request& request);
QByteArray frame(const Reply& reply);

// The request or reply a message holds; nothing, with why in error, for one
// that is not well formed.
std::optional<Request> requestOf(const QCborMap& message, QString* error = nullptr);
std::optional<Reply> replyOf(const QByteArray& body, Kind asked, QString* error = nullptr);
std::optional<Reply> replyOf(const QCborMap& message, Kind asked, QString* error = nullptr);

// Cuts frames out of a stream as its bytes come in.
class FrameReader {
public:
    // Adds bytes read from the stream.
    void append(const QByteArray& bytes);

    // The next whole message, once it is all there; nothing while more bytes
    // are needed, and nothing with failed() true once the stream broke the
    // framing (too long, or not a CBOR map), after which it gives nothing.
    std::optional<QCborMap> next();
    // The next whole message's bytes, as they came (a reply: replyOf reads
    // them as they stream in, and judges them).
    std::optional<QByteArray> nextBody();

    // The bytes still wanted before next() can give the message under way
    // (its length first, then its body), for a reader that blocks.
    qsizetype wanted() const;

    bool failed() const { return !error_.isEmpty(); }
    const QString& error() const { return error_; }

private:
    QByteArray buffer_;
    QString error_;
};

// Whether path may name a file of the tree: relative, its components joined
// by '/', each a plain name (isPlainName: no backslash, no NUL, not "." nor
// ".."), the first "database" or "locale" (letter case aside).
bool isTreePath(const QString& path);

} // namespace store::remote
