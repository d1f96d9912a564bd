#pragma once
// The server's end of the protocol (protocol.h): the requests of a program at
// the other end of an OpenSSH session answered on a tree of this machine,
// through the same store as the local programs, so that the tree's guard,
// its names and every check hold here. Paths come relative to the tree and
// are refused otherwise; the history of saves is kept here, so that every
// operator's saves are in one history.
#include "store/remote/protocol.h"
#include "store/tree.h"

#include <QIODevice>
#include <memory>

namespace store::remote {

class Server {
public:
    // Answers on tree, whose folder is the tree's folder on this machine.
    explicit Server(Tree& tree) : tree_(tree) {}

    // The answer to one message, in its frame.
    QByteArray answer(const QCborMap& message);

    // Answers the frames read from input on output, one at a time, until
    // input ends or output cannot be written (0), or input breaks the
    // framing (1, after a last answer saying why). A save under way when the
    // link ends is all or nothing: the files it changed are put back and its
    // entry goes.
    int serve(QIODevice& input, QIODevice& output);

private:
    Reply answer(const Request& request);
    void dropSave();
    QString dataPath(const QString& treePath) const;

    Tree& tree_;
    std::unique_ptr<Tree::Save> save_;
};

} // namespace store::remote
