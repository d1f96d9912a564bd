#pragma once
// The store's platform corner: raw bytes in and out of host files. Used by
// the profile and whole-file operations; windows never call it.
#include <QByteArray>
#include <QString>
#include <optional>

namespace store::diskio {

// A data path with its separators mapped, not yet resolved for letter case.
QString mapped(const QString& path);

// The bytes of an existing file; nullopt for a missing file, a folder or a
// file that cannot be read. The exact path is tried first; only when that
// fails are the components matched without regard to letter case.
std::optional<QByteArray> readBytes(const QString& path);

// The host path that a write to path goes to (existing entries matched
// without regard to letter case).
QString resolvedForWrite(const QString& path);

// True when the file exists and carries no write permission for its owner
// (the read-only attribute of the data's home platform).
bool isReadOnly(const QString& hostFile);

// Replaces (or creates) hostFile with bytes: written to a temporary file
// beside it, flushed, then renamed over it, so a kill leaves the old content
// or the new, never a torn file. An existing file keeps its permissions.
bool replaceAtomically(const QString& hostFile, const QByteArray& bytes);

}  // namespace store::diskio
