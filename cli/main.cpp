// hoteldb: the hotel's tree from a shell (see cli/hoteldb.h). No window
// system is needed: the program runs over a remote shell.
#include "cli/hoteldb.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#endif

int main(int argc, char** argv)
{
    // The application object has to exist first, since arguments() and applicationDirPath() below
    // depend on it.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("hoteldb");

    // Declared before the streams, so that the files outlive the streams that write through them.
    QFile output, errors, input;
    output.open(stdout, QIODevice::WriteOnly);
    errors.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    input.open(stdin, QIODevice::ReadOnly);
    QTextStream out(&output);
    QTextStream err(&errors);

    hoteldb::Invocation invocation;
    // Drops the program's own name: "hoteldb users list" passes on "users" and "list".
    invocation.arguments = QCoreApplication::arguments().mid(1);
    invocation.programFolder = QCoreApplication::applicationDirPath();
    invocation.environmentRoot = qEnvironmentVariable("HOTEL_ROOT");
    invocation.input = &input;
#ifdef Q_OS_UNIX
    invocation.inputIsTerminal = ::isatty(STDIN_FILENO) != 0;
#elif defined(Q_OS_WIN)
    invocation.inputIsTerminal = ::_isatty(0) != 0;
#endif
    const int code = hoteldb::run(invocation, out, err);
    // A QTextStream keeps text in its own buffer, err too, although its file is unbuffered.
    out.flush();
    err.flush();
    return code;
}
