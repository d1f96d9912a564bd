#pragma once
// A window loads values, the operator edits some, and meanwhile the server
// may store new ones in the same files. A save writes back only what the
// operator saw or changed: this rule decides, field by field.
#include <QString>

namespace store {

enum class FieldSave {
    Write,      // the disk still holds what was loaded (or already what the window holds)
    KeepStored, // changed on disk, not edited: the disk's value stays and is shown
    Ask,        // changed on disk and edited too: the operator chooses
};

// loaded: the value as the window read it; shown: what the window holds
// now; stored: what the file holds now.
FieldSave fieldSave(const QString& loaded, const QString& shown, const QString& stored);

} // namespace store
