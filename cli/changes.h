#pragma once
// The files one write of hoteldb changes, worked out before anything is
// written: --dry-run shows them with a line diff; otherwise they are written
// in order, and a file that cannot be written puts the ones already written
// back, so that a failed write changes nothing.
#include "cli/session.h"
#include "store/diskio.h"

#include <QByteArray>
#include <QJsonObject>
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
//
// A change that depends on what the file holds (a sum, a list with a word
// more, a rank's badges with one added) is made by make, on the bytes the
// file holds at the moment it is written: inside the store's swap, so that
// no other writer's change made since anything was read is lost, and made
// again on that writer's bytes when it comes in between (diskio.h). It must
// be a pure function of the bytes it is given. A preview makes it on what
// the file holds now.
struct FileChange {
    enum class Kind {
        Record,  // an existing record file gets its whole new text; none is created
        Whole,   // a file gets its whole new text, and is created when missing (a job file)
        Profile, // keys of a profile file set in order, as that many writeIni calls set them
        Create,  // made empty, or emptied (an allowtrade marker)
        Remove,  // deleted
    };
    Kind kind = Kind::Record;
    QString path;                   // data path
    QString name;                   // as the windows name it ("habbos\\alice\\pass.txt")
    QString text;                   // Record, Whole
    std::vector<ProfileSet> values; // Profile
    bool secret = false;            // a password: its diff is not shown
    // Record, Whole, Profile: when set, makes the file's new bytes (in place
    // of text or values), leaves it as it is, or refuses the command: the
    // refusal's reason is then the command's words, as they stand.
    store::diskio::Change make;
};

// The bytes of a profile file with the keys set in order, as that many
// writeIni calls would set them.
QByteArray withProfileValues(QByteArray bytes, const std::vector<ProfileSet>& values);

// Why a write failed: the file, the store's reason (or, when refused, the
// command's own words from the change's make), and the files already
// written that could not be put back (another program changed them since,
// or they cannot be written either).
struct Failure {
    FileChange change;
    QString reason;
    QStringList notRestored;
    bool refused = false; // make refused: reason is the command's words
};

class Changes {
public:
    void add(FileChange change);
    bool isEmpty() const { return changes_.empty(); }

    // What a preview prints first, once every change has been made on the
    // files as they are (the id a new job would get).
    void setPreviewNote(std::function<QString()> note) { previewNote_ = std::move(note); }

    // Keys the JSON answer gets besides what changed (the new job's id),
    // made once every change has been made.
    void setJsonExtra(std::function<QJsonObject()> extra) { jsonExtra_ = std::move(extra); }

    // Prints what would change, file by file, with a line diff; "No file
    // would change." when the write would leave every byte as it is. A file
    // that cannot be read, or a refusal of a change's make, is the failure
    // given (and nothing is printed).
    std::optional<Failure> preview(Session& session) const;

    // Writes the files that change, in order, as one save of the history
    // (what names it), each in one swap of the store: whether it changes,
    // and what it held before, are judged on the bytes the swap finds.
    // Prints each file written. On a failure the files already written get
    // the bytes they held back and the failure is given.
    std::optional<Failure> apply(Session& session, const QString& what) const;

    // Runs preview() under --dry-run, else apply(); a failure stops with
    // the words failed() gives for it, a refusal with its own words.
    // With --json, what changed is printed as JSON (README.md, "JSON"); a
    // write names the history entry it made.
    void carryOut(Session& session, const QString& what,
                  const std::function<QString(const Failure&)>& failed);

private:
    QString command_; // what, without "hoteldb "
    std::vector<FileChange> changes_;
    std::function<QString()> previewNote_;
    std::function<QJsonObject()> jsonExtra_;
    // json with the command's own keys (setJsonExtra) added.
    QJsonObject withExtra(QJsonObject json) const;
};

// The exit code of a failure of the store: the link guard's refusal, a
// file another writer kept changing, else a refusal.
int exitCodeOf(const QString& reason);

} // namespace hoteldb
