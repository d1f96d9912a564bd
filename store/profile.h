#pragma once
// Profile (INI) values, with the semantics the game server relies on:
// sections and keys are found without regard to letter case, the first match
// wins, blanks around names and values do not count, and a write changes
// exactly one line (or adds one key line, or one section with its key line)
// and leaves every other byte of the file as it was.
#include "store/written.h"

#include <QByteArray>
#include <QString>

namespace store {

// The longest value a read returns: the server's 100,000-character buffer
// less its terminating zero.
inline constexpr int kMaxProfileValue = 99999;

// The value of key in section of a profile file's bytes; empty when the
// section or the key is missing.
QString profileValue(const QByteArray& bytes, const QString& section, const QString& key);

// The bytes of a profile file with key in section set to value, changed as
// WriteIni changes the file: the key's line replaced in place, or one key
// line added at the end of its section, or the section and its key line
// added at the end; every other byte as it was.
QByteArray withProfileValue(QByteArray bytes, const QString& section, const QString& key,
                            const QString& value);

// The value of key in section of file; empty when the file, the section or
// the key is missing. Never creates anything.
QString ReadIni(const QString& section, const QString& key, const QString& file);

// Sets key in section of file to value: replaces the key's line in place,
// or adds the key at the end of its section, or adds the section at the end
// of the file, or creates the file in an existing folder. Writes nothing,
// and says why, when the folder is missing, the file is read-only or the
// new content cannot be stored whole. A change another writer makes to the
// file meanwhile is kept: the write is made again on the fresh content.
Written WriteIni(const QString& section, const QString& key, const QString& value,
                 const QString& file);

} // namespace store
