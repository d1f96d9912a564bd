#pragma once
// The files one write of hoteldb changes, worked out before anything is
// written: --dry-run shows them with a line diff; otherwise they are written
// in order, and a file that cannot be written puts the ones already written
// back, so that a failed write changes nothing.
#include "cli/session.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace hoteldb {

// A key of a profile file and the value it gets.
struct ProfileSet {
    QString section;
    QString key;
    QString value;
};

// One file a write changes.
struct FileChange {
    enum class Kind {
        Record,  // an existing record file gets its whole new text; none is created
        Whole,   // a file gets its whole new text, and is created when missing (a job file)
        Profile, // keys of a profile file set in order, as that many WriteIni calls set them
        Create,  // made empty, or emptied (an allowtrade marker)
        Remove,  // deleted
    };
    Kind kind = Kind::Record;
    QString path;                   // data path
    QString name;                   // as the windows name it ("habbos\\alice\\pass.txt")
    QString text;                   // Record, Whole
    std::vector<ProfileSet> values; // Profile
    bool secret = false;            // a password: its diff is not shown
};

// Why a write failed: the file, the store's reason, and the files already
// written that could not be put back (another program changed them since,
// or they cannot be written either).
struct Failure {
    FileChange change;
    QString reason;
    QStringList notRestored;
};

class Changes {
public:
    void add(FileChange change);
    bool isEmpty() const { return changes_.empty(); }

    // Prints what would change, file by file, with a line diff; "No file
    // would change." when the write would leave every byte as it is.
    void preview(Session& session) const;

    // Writes the files that change, in order, as one save of the history
    // (what names it). Prints each file written. On a failure the files
    // already written get their bytes back and the failure is given.
    std::optional<Failure> apply(Session& session, const QString& what) const;

    // Runs preview() under --dry-run, else apply(); a failure stops with
    // the words failed() gives for it.
    void carryOut(Session& session, const QString& what,
                  const std::function<QString(const Failure&)>& failed) const;

private:
    std::vector<FileChange> changes_;
};

// The bytes a file holds now; nothing when it is not there.
std::optional<QByteArray> bytesOf(const QString& path);

// The bytes a change leaves in its file, given what it holds before.
std::optional<QByteArray> bytesAfter(const FileChange& change,
                                     const std::optional<QByteArray>& before);

} // namespace hoteldb
