#pragma once
// The store's entry points (readBytes, isFile, Listing, updateAtomically, the
// history's saves, ...) serve a tree on another machine as they serve a local
// one: a program pointed at ssh://host/path opens the remote tree, and the
// data paths it builds start with its URL, so that every call of the store
// on such a path goes through that tree (store/tree.h), and the windows, the
// rules and hoteldb's commands do not know which kind they have. A path of
// any other form goes to the disk, as before.
#include "store/tree.h"

#include <QString>

namespace store::remote {

// The remote tree that path lies in; nullptr for a path of the disk. The
// test is one comparison of the path's first characters.
Tree* treeOf(const QString& path);

// The remote tree the program works on (one at a time), for the history's
// saves, which name no path; nullptr when it works on a local tree.
Tree* openTree();

// Makes tree the program's remote tree while it lives.
class Attached {
public:
    explicit Attached(Tree& tree);
    ~Attached();
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;
};

} // namespace store::remote
