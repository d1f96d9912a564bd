#pragma once
// hoteldb: the hotel's tree from a shell. Every value the two programs edit,
// read and changed with the same rules and written with the same bytes.
// The entry point is a function, so that the tests can run it in the process
// (and reach the store's fault seam) as well as start the program.
#include <QString>
#include <QStringList>

class QIODevice;
class QTextStream;

namespace hoteldb {

// What the program was started with.
struct Invocation {
    QStringList arguments;      // without the program's name
    QString programFolder;      // the folder that holds the program
    QString environmentRoot;    // the value of HOTEL_ROOT, empty when not set
    QIODevice* input = nullptr; // the standard input, for a password
    bool inputIsTerminal = false;
};

// The exit codes, as --help and README.md tell them.
enum Exit {
    Done = 0,         // done, or nothing found
    Refused = 1,      // refused, failed, or findings (check)
    Usage = 2,        // the command line is not one hoteldb understands
    NoTree = 3,       // no tree at the folder, or it cannot be read
    LinkRefused = 4,  // the link guard refused a path that leads out of the tree
    KeptChanging = 5, // another writer kept changing the file
};

// Runs one command; what it prints goes to out, messages to err.
int run(const Invocation& invocation, QTextStream& out, QTextStream& err);

} // namespace hoteldb
