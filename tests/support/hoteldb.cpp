// The in-process hoteldb runner of support/drive.h, in a file of its own so
// that only the programs that run hoteldb link it.
#include "cli/hoteldb.h"
#include "support/drive.h"

#include <QBuffer>
#include <QDir>
#include <QTextStream>

Ran runHoteldb(const QString& programFolder, const QStringList& arguments, const QByteArray& input)
{
    QByteArray inputBytes = input;
    QBuffer in(&inputBytes);
    in.open(QIODevice::ReadOnly);
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    hoteldb::Invocation invocation;
    invocation.arguments = QStringList{"--root", programFolder} + arguments;
    invocation.programFolder = QDir::tempPath() + "/no-tree-here";
    invocation.input = &in;
    Ran ran;
    ran.code = hoteldb::run(invocation, outStream, errStream);
    outStream.flush();
    errStream.flush();
    ran.out = out;
    ran.err = err;
    return ran;
}
