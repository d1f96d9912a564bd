#pragma once
// The store's platform corner: raw bytes in and out of host files. Used by
// the profile and whole-file operations; windows never call it.
#include "store/written.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace store::diskio {

// A data path with its separators mapped, not yet resolved for letter case.
QString mapped(const QString& path);

// The bytes of an existing file; nullopt for a missing file, a folder or a
// file that cannot be read (why in reason). The exact path is tried first;
// only when that fails are the components matched without regard to letter
// case. A file is taken as whole only once it holds still: when its time
// stamp is younger than a few milliseconds (another program may be writing
// it in place), two reads that far apart must give the same bytes, size
// and time (an empty file, which a rewrite in place leaves for a moment,
// must hold still longer). One that never settles gives nullopt, with why
// in reason. A path of the tree
// that reaches the file through a link leading out of it reads nothing
// (see treeguard.h).
std::optional<QByteArray> readBytes(const QString& path, QString* reason = nullptr);

// Reads relative to a folder held open (store/listing.h), on the host's
// descriptors. openBelow opens relative (host form: its components joined
// by '/', none empty, "." or "..") below the open folder by its exact name,
// following no link on the way, as ::open(path, flags) would; -1 with errno
// set when it cannot (ELOOP for a link on the way, ENOSYS where the system
// has no such open). Everything found this way lies inside the open folder.
int openBelow(int folder, const char* relative, int flags);

// The bytes of the file at relative below the open folder, found as
// openBelow finds it and read as readBytes reads. answered is false when it
// cannot be opened so (not there under that exact name, a link on the way,
// no such open): the caller then reads it by its path, with readBytes.
std::optional<QByteArray> readBelow(int folder, const char* relative, bool& answered,
                                    QString* reason = nullptr);

// The host path that a write to path goes to (existing entries matched
// without regard to letter case). For a path of the tree that leads out of
// it through a link, a mark that names no file and that replaceAtomically
// and updateAtomically refuse with the reason (treeguard::refusedTarget).
QString resolvedForWrite(const QString& path);

// True when the file exists and carries no write permission for its owner
// (the read-only attribute of the data's home platform).
bool isReadOnly(const QString& hostFile);

// True for the name of a save's temporary file (".~saving~" and the name
// of the file it replaces): a save cut by a kill can leave one beside the
// file, and it is never data. Listings of "every file" skip these.
bool isSaveLeftover(const QString& fileName);

// What a change makes of a file's bytes: its new bytes, or nothing to
// write (the file stays as it is), or a refusal with its reason (nothing is
// written, and the write fails with that reason).
struct Changed {
    enum class Kind { Write, Leave, Refuse };
    Changed(QByteArray written) : bytes(std::move(written)) {}
    static Changed leave() { return Changed(Kind::Leave, {}); }
    static Changed refuse(QString why) { return Changed(Kind::Refuse, std::move(why)); }

    Kind kind = Kind::Write;
    QByteArray bytes; // Write
    QString reason;   // Refuse

private:
    Changed(Kind how, QString why) : kind(how), reason(std::move(why)) {}
};

// The new content of a file made from its current one (nullopt when the
// file is not there yet). It may run more than once: it is made again on
// another writer's newer bytes.
using Change = std::function<Changed(const std::optional<QByteArray>& current)>;

// Read, change, swap: every change of a file of ours is one atomic step
// against any other writer.
//  - Our own writers of a folder take turns: a lock on the folder is held
//    from the read to the swap.
//  - A lock another program holds on the file (flock or fcntl) is waited
//    for, a few seconds at most.
//  - The file is read as readBytes reads it: only once it holds still. A
//    file that cannot be read is a failure, never an empty value.
//  - The change is made on those bytes; the new bytes go to a temporary
//    file beside it, synced and checked for their size, which is then
//    exchanged with the file in one step. What came out is compared with
//    what was read: when another writer replaced or rewrote the file in
//    between, what came out is its newer file, so the change is made again
//    on those bytes and exchanged again at once, a few times at most. Where
//    the file system cannot exchange, a plain rename follows a last check.
//  - A kill or a full disk leaves the old content or the new, never a torn
//    file; an existing file keeps its permissions, owner and group; the
//    history of saves keeps exactly what came out.
//  - hostFile may be a link to another file of the tree: the change is made
//    on that file, and the link stays.
Written updateAtomically(const QString& hostFile, const Change& change);

// Replaces (or creates) hostFile with bytes, as updateAtomically does.
Written replaceAtomically(const QString& hostFile, const QByteArray& bytes);

// Deletes hostFile in one step (it is renamed out of the way, then
// removed), keeping what it held in the history of saves.
Written removeAtomically(const QString& hostFile);

} // namespace store::diskio
