#include "remote_support.h"

#include "cli/hoteldb.h"
#include "store/remote/address.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

QString scripts()
{
    return qEnvironmentVariable("TEST_SOURCE_DIR") + "/tests/remote";
}

} // namespace

void copySample(FixtureTree& tree)
{
    const QString sample = qEnvironmentVariable("TEST_SOURCE_DIR") + "/sample";
    QDirIterator it(sample, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = QDir(sample).relativeFilePath(file);
        if (!relative.startsWith("database/") && !relative.startsWith("locale/"))
            continue;
        QFile in(file);
        in.open(QIODevice::ReadOnly);
        tree.writeBeside(relative, in.readAll());
    }
}

QString urlOf(const FixtureTree& tree)
{
    return "ssh://testhost" + tree.programFolder();
}

QString directSsh()
{
    return "sh " + store::remote::shellQuoted(scripts() + "/direct-ssh.sh");
}

QString cutSsh(const char* side, qsizetype bytes)
{
    return "sh " + store::remote::shellQuoted(scripts() + "/cut-ssh.sh") + ' ' + side + ' ' +
           QString::number(bytes);
}

void useDirectSsh()
{
    static QTemporaryDir history;
    qputenv("HOTEL_HISTORY_DIR", history.path().toLocal8Bit());
    qputenv(store::remote::kSshVariable, directSsh().toLocal8Bit());
    qputenv(store::remote::kRemoteHoteldbVariable, HOTELDB_PROGRAM);
}

Ran runHoteldb(const QString& root, const QStringList& arguments, const QByteArray& input)
{
    QByteArray inputBytes = input;
    QBuffer in(&inputBytes);
    in.open(QIODevice::ReadOnly);
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    hoteldb::Invocation invocation;
    invocation.arguments = QStringList{"--root", root} + arguments;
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
