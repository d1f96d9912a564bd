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

// The exit codes, as --help tells them.
enum Exit { Done = 0, Refused = 1, Usage = 2 };

// Runs one command; what it prints goes to out, messages to err.
int run(const Invocation& invocation, QTextStream& out, QTextStream& err);

} // namespace hoteldb
