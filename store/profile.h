#pragma once
// Profile (INI) values, with the semantics the game server relies on:
// sections and keys are found without regard to letter case, the first match
// wins, blanks around names and values do not count, and a write changes
// exactly one line (or adds one key line, or one section with its key line)
// and leaves every other byte of the file as it was.
#include "store/written.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace store {

// The longest value a read returns: the server's 100,000-character buffer
// less its terminating zero.
inline constexpr int kMaxProfileValue = 99999;

// The value of key in section of a profile file's bytes; empty when the
// section or the key is missing.
QString profileValue(const QByteArray& bytes, const QString& section, const QString& key);

// The bytes of a profile file with key in section set to value, changed as
// writeIni changes the file: the key's line replaced in place, or one key
// line added at the end of its section, or the section and its key line
// added at the end; every other byte as it was.
QByteArray withProfileValue(QByteArray bytes, const QString& section, const QString& key,
                            const QString& value);

// The value of key in section of file; empty when the file, the section or
// the key is missing. Never creates anything.
QString readIni(const QString& section, const QString& key, const QString& file);

// The value of key in section of file as readIni gives it, but nothing
// when the file is there and cannot be read (it kept changing, or it is not
// readable): a value not read is not an empty one.
std::optional<QString> readIniValue(const QString& section, const QString& key,
                                    const QString& file);

// Sets key in section of file to value: replaces the key's line in place,
// or adds the key at the end of its section, or adds the section at the end
// of the file, or creates the file in an existing folder. Writes nothing,
// and says why, when the folder is missing, the file is read-only or the
// new content cannot be stored whole. A change another writer makes to the
// file meanwhile is kept: the write is made again on the fresh content.
Written writeIni(const QString& section, const QString& key, const QString& value,
                 const QString& file);

// A value decided on what a key holds when the swap reads the file (empty
// for a missing file, section or key): the value to store, or nothing to
// leave the file as it is. It may be asked more than once, on the newer
// bytes of another writer, so it only looks at what it is given.
using ValueDecision = std::function<std::optional<QString>(const QString& stored)>;

// Sets key in section of file, as writeIni does, to the value decide makes
// of what the key holds in the very bytes the write replaces: no other
// writer's change comes between the value decide saw and the write. Bytes
// the file already holds are not written again; a read-only file fails
// only when decide gives a value.
Written updateIni(const QString& section, const QString& key, const QString& file,
                  const ValueDecision& decide);

// The values of several keys of one section decided together on the bytes
// the swap read (in the order of keys): for each key its new value or
// nothing (that key stays), or nothing at all (the file stays as it is).
using ValuesDecision =
    std::function<std::optional<std::vector<std::optional<QString>>>(const QStringList& stored)>;

// Sets the keys of section of file in one replacement, each as writeIni
// would set it, in their order, to what decide makes of what they hold in
// the bytes the write replaces. A file that cannot take them all keeps
// every byte.
Written updateIni(const QString& section, const QStringList& keys, const QString& file,
                  const ValuesDecision& decide);

} // namespace store
