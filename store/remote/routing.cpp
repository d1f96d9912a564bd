#include "store/remote/routing.h"

#include "store/remote/address.h"

#include <atomic>

namespace store::remote {
namespace {

// Set once at the program's start (or a test's), read on the reading
// threads of the store's parallel reads.
std::atomic<Tree*> attached{nullptr};

bool startsWithFolder(const QString& path, const QString& folder)
{
    return path.startsWith(folder) && (path.size() == folder.size() ||
                                       path[folder.size()] == u'\\' || path[folder.size()] == u'/');
}

} // namespace

Tree* treeOf(const QString& path)
{
    if (!isSshUrl(path))
        return nullptr;
    Tree* tree = attached.load();
    return tree && startsWithFolder(path, tree->folder()) ? tree : nullptr;
}

Tree* openTree()
{
    return attached.load();
}

Attached::Attached(Tree& tree)
{
    attached.store(&tree);
}

Attached::~Attached()
{
    attached.store(nullptr);
}

} // namespace store::remote
