#pragma once
// A program's start on a tree on another machine: the --root or HOTEL_ROOT
// that is an ssh:// URL, connected with the environment's HOTEL_SSH and
// HOTEL_REMOTE_HOTELDB, and made the program's remote tree (routing.h) for
// as long as it lives, so that every path built on its folder() goes there.
#include "store/remote/remotetree.h"
#include "store/remote/routing.h"

#include <memory>

namespace store::remote {

class RemoteStart {
public:
    // Nothing when root is no ssh:// URL. Otherwise the tree connected, or,
    // with why in error, nothing: a URL that names no tree safely, or no
    // connection. program names the saves in the server's history.
    static std::unique_ptr<RemoteStart> open(const QString& root, const QString& program,
                                             QString& error);

    QString folder() const { return tree_.folder(); }
    RemoteTree& tree() { return tree_; }

private:
    RemoteStart(const SshAddress& address, const QString& program);

    RemoteTree tree_;
    Attached attached_;
};

} // namespace store::remote
