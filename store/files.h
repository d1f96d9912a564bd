#pragma once
// Whole files and folders of the database tree. Failures are values: a read
// gives std::nullopt, a write a Written with its reason. Every write replaces the file atomically
// (a temporary file beside it, then a rename), keeps its permissions and
// refuses a read-only file.
//
// Below the program folder's database and locale folders, nothing is read,
// listed, found or written through a link that leads out of that folder: a
// read gives nothing, as for a missing file, a test or a listing sees
// nothing there, and a write says which link leads where (treeguard.h).
#include "store/written.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace store {

// The whole content, line ends included. Fails on a missing file, a folder,
// an unreadable file and an empty file (record files are never empty).
std::optional<QString> readAll(const QString& path);

// Replaces the content of an existing file with text, adding nothing.
// Fails on a missing file (nothing is created) and on a read-only one.
Written writeExisting(const QString& path, const QString& text);

// Creates the file empty, replacing an existing one. Fails in a missing
// folder, where a folder has the name, and on a read-only file.
Written createEmpty(const QString& path);

// Deletes the file. Fails on a missing file, a folder and a read-only file.
Written deleteFile(const QString& path);

// True for an existing file, hidden ones included; false for a folder.
bool isFile(const QString& path);

// True for an existing folder, also when the path ends with a separator.
bool isFolder(const QString& path);

// The start-up test of the settings file: an ordinary file only (not hidden,
// not a folder). Any error answers false.
bool fileExists(const QString& path);

// The names of the subfolders, in the order the file system gives them.
// Fails on a missing folder.
std::optional<QStringList> subFolderNames(const QString& folder);

// The names of the files, hidden ones included (a file named ".ini" too),
// in the order the file system gives them; a save's leftover temporary
// files are no files of the tree and are skipped. Fails on a missing folder.
std::optional<QStringList> fileNames(const QString& folder);

// A folder of the tree listed once and kept open, for the long lists: the
// habbos folder of 100,000 users, privaterooms and its room folders, jobs.
//
// The listing reads the folder's entries in one pass and tells folders from
// files by what the listing itself says of each entry; only an entry that is
// a link (or of a kind the file system does not tell) is looked at on its
// own. The files below its entries are then opened relative to the open
// folder by their exact names, with no link followed on the way; a file
// that is not there under its exact name, or that a link leads to, is read
// by its path as every other read of the store (letter case aside, links
// judged by the tree's boundary), so what is read is what
// diskio::readBytes of the same path gives.
//
// Its entries are what subFolderNames and fileNames give (they list through
// it), in the order the file system keeps them. A listing may be read on
// several threads at once.
class Listing {
public:
    // What a listing keeps: the subfolders, or the files (hidden ones
    // included; a save's leftover temporary files are no entries).
    enum class Kind { Folders, Files };

    // Lists folder, a data path ("...\database\habbos"), found without
    // regard to letter case. Fails (false) on a missing folder, a file, and
    // a folder that a link leading out of the tree reaches.
    Listing(const QString& folder, Kind kind);

    // What a listing on a tree on another machine fetches in the one
    // request that lists it (a listing of this machine's tree ignores it and
    // reads as it is asked). Of a listing of folders: the files named read
    // below every entry, for readBelow; with names, each entry's own listing
    // of files instead, with those files read as it finds them, for the
    // Listing(parent, i, Files) of each entry. Of a listing of files: with
    // contents, every file's bytes, for read. Anything else asked goes
    // through the link when it is asked.
    struct Fetch {
        QStringList files;
        bool names;
        bool contents;
    };
    Listing(const QString& folder, Kind kind, const Fetch& fetch);

    // Entry i of parent (a listing of folders) listed: as
    // Listing(parent.path(i), kind), opened relative to parent, which must
    // outlive it.
    Listing(const Listing& parent, qsizetype i, Kind kind);

    ~Listing();
    Listing(Listing&& other) noexcept;
    Listing& operator=(Listing&& other) noexcept;
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;

    explicit operator bool() const { return listed_; }

    qsizetype size() const { return qsizetype(begins_.size()); }

    // Entry i's name, as the host's file names decode.
    QString name(qsizetype i) const;

    // Every entry's name, in the listing's order.
    QStringList names() const;

    // The data path of entry i: the folder, a backslash, its name.
    QString path(qsizetype i) const;

    // The first entry named wanted (a plain name): its exact name first,
    // else the first that differs from it only in letter case; -1 when none.
    qsizetype find(const QString& wanted) const;

    // The bytes of entry i (a listing of files), as
    // diskio::readBytes(path(i)) gives them.
    std::optional<QByteArray> read(qsizetype i) const;

    // The bytes of the file named file (a plain name) in entry i (a listing
    // of folders), as diskio::readBytes(path(i) + '\\' + file) gives them.
    std::optional<QByteArray> readBelow(qsizetype i, const QString& file) const;

private:
    void list(Kind kind);
    const char* rawName(qsizetype i) const { return names_.constData() + begins_[size_t(i)]; }
    // Whether entry i's name in host form may open it below the open folder:
    // it encodes back from its decoded name to itself, so that the data
    // path names the same entry.
    bool usableRaw(qsizetype i) const;

    QString folder() const;     // the data path
    QString hostFolder() const; // the folder's host path

    QString folder_; // as given (empty for an entry of a parent)
    QString host_;   // its host path (likewise)
    // On a tree on another machine: what the listing fetched with it, and
    // each other file name asked below the entries, read for all of them at
    // the first ask, in one request.
    struct RemoteReads;
    std::shared_ptr<RemoteReads> remote_;
    std::optional<QByteArray> readRemote(qsizetype i, const QString& file) const;
    void listFetched(const Listing& parent, qsizetype i);
    const Listing* parent_ = nullptr; // for an entry of a parent listing: the parent
    qsizetype index_ = -1;            // and the entry's place in it
    int fd_ = -1;                     // the folder, open while entries are read relative to it
    QByteArray names_;                // the names in host form, each ended by a NUL
    std::vector<qsizetype> begins_;   // where each name starts in names_
    bool listed_ = false;
};

} // namespace store
