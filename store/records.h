#pragma once
// A record file (a user's credits.txt, a room's name.txt, the word list)
// changed by a decision made on what it holds in the very bytes the change
// replaces, so that no other writer's change comes between the text the
// decision saw and the write.
#include "store/diskio.h"
#include "store/written.h"

#include <QString>
#include <functional>
#include <optional>

namespace store {

// The text to store, decided on the text the file holds when the swap reads
// it (decoded from the code page; empty for an empty file), or nothing to
// leave the file as it is. It may be asked more than once, on the newer
// bytes of another writer, so it only looks at what it is given.
using RecordDecision = std::function<std::optional<QString>(const QString& stored)>;

// Replaces the content of an existing file with the text decide makes of
// it, as writeExisting replaces it: fails on a missing file (nothing is
// created, decide is not asked), a folder and, when decide gives a text, a
// read-only file; a file that cannot be read is a failure, never an empty
// text. A text the file already holds, byte for byte, is not written again.
Written updateRecord(const QString& path, const RecordDecision& decide);

// Changes hostFile as diskio::updateAtomically does, but bytes the file
// already holds are not swapped in again. A read-only file, which takes no
// write, is read and the change made on it all the same: a change that
// leaves it as it is gives done, one that refuses its refusal, and one that
// writes (even the bytes already there) fails as the file is read-only.
Written updateDecided(const QString& hostFile, const diskio::Change& change);

} // namespace store
