#pragma once
// The tree a program's windows work on, opened as its start options name
// it: a tree on another machine (ssh://...) is connected first, and its
// history of saves is kept there; a tree on this machine has its history
// opened here. Why it cannot start goes to the standard error. Where it
// connects goes there too, and shows in a window of its own while it
// connects (with a progress note past half a second), which also tells why
// no connection could be made.
#include "store/remote/start.h"

#include <QString>
#include <memory>

namespace ui {

struct OpenedTree {
    std::unique_ptr<store::remote::RemoteStart> remote; // held while the program runs
    QString folder;                                     // the program folder of the tree
    bool ok = false;                                    // false: the program ends (exit 1)
};

// root: the --root option as given (empty: HOTEL_ROOT, then the folder
// that holds the program); program: "Editor" or "Lorimen".
OpenedTree openTree(const QString& root, const QString& program);

// Writes text to stream at once.
void print(std::FILE* stream, const QString& text);

} // namespace ui
