// hoteldb serve: the server's end of a program's OpenSSH session (see
// store/remote/server.h), answering on the tree that --root names.
#include "cli/command.h"
#include "cli/lookups.h"
#include "cli/session.h"
#include "store/remote/server.h"
#include "store/tree.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

namespace hoteldb {
namespace {

void serve(Session& session, const QStringList& operands)
{
    expectOperands(operands, 0, "serve [--root DIR]");
    if (session.remote())
        usage("hoteldb serve answers on a tree of this machine: --root names a folder here.");
    // The frames come and go on the process's own descriptors, unbuffered:
    // a read waits for the bytes a frame wants and no more.
    QFile input, output;
    if (!input.open(STDIN_FILENO, QIODevice::ReadOnly | QIODevice::Unbuffered) ||
        !output.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered))
        refuse("The standard input and output cannot be opened.");
#ifdef Q_OS_UNIX
    // A link that drops ends the input, and the request under way is
    // finished: neither the hangup nor a write to a closed link ends it
    // halfway.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGHUP, SIG_IGN);
#endif
    store::LocalTree tree(session.folder);
    store::remote::Server server(tree);
    if (server.serve(input, output) != 0)
        refuse("A program sent what is not a message of the protocol; the connection was closed.");
}

} // namespace

std::vector<Command> serveCommands()
{
    return {
        {{"serve"},
         "serve",
         "answers the requests of Editor, Lorimen or hoteldb started with --root "
         "ssh://[USER@]HOST[:PORT]/DIR, on the standard input and output (started by their ssh)",
         {},
         false,
         {},
         {},
         serve,
         false},
    };
}

} // namespace hoteldb
