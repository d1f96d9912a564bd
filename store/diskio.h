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
// file that cannot be read. The exact path is tried first; only when that
// fails are the components matched without regard to letter case. A file
// that changes while it is read (its size or time moved) is read again; one
// that never settles gives nullopt, with why in reason. A path of the tree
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

// Replaces (or creates) hostFile with bytes: written to a temporary file
// beside it, synced, checked for its size, then renamed over it, so a kill
// or a full disk leaves the old content or the new, never a torn file. An
// existing file keeps its permissions, owner and group. On any failure the
// file is untouched, the temporary file is gone and the reason is given.
Written replaceAtomically(const QString& hostFile, const QByteArray& bytes);

// The new content of a file made from its current one (nullopt when the
// file is not there yet).
using Change = std::function<QByteArray(const std::optional<QByteArray>& current)>;

// Read, change, replace: as replaceAtomically, and just before the rename
// the file is checked to be still the one that was read. When another
// writer changed it meanwhile, the change is made again on the fresh
// content, a few times, before the save gives up and says so. The change
// may run more than once.
Written updateAtomically(const QString& hostFile, const Change& change);

} // namespace store::diskio
