#pragma once
// Who owns a file of the tree. A save replaces a file with a new one, which
// belongs to whoever saved it; the store gives the new file the old one's
// owner and group, so that the game server, which may run as another user
// than the operator, can still write its own files after an edit.
#include <QString>

namespace store::diskio {

struct Ownership {
    bool known = false;
    unsigned owner = 0;
    unsigned group = 0;
};

// The owner and group of an existing file (links followed).
Ownership ownershipOf(const QString& hostFile);

// Gives hostFile the owner and group it had. Only the superuser may give a
// file away; anyone may give it a group they belong to, so the group is
// kept where the owner cannot be. Does nothing where files have no owners
// of this kind.
void restoreOwnership(const QString& hostFile, const Ownership& ownership);

}  // namespace store::diskio
