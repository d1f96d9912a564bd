#include "support/tree.h"

#include "store/paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace {

QString slashes(QString path)
{
    return path.replace('\\', '/');
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // QFile::open creates the file but not its folders, so they have to exist first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("fixture: cannot write " + path.toStdString());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads the same as an empty one; exists() tells a missing one
    // apart.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

FixtureTree::FixtureTree()
{
    if (!dir_.isValid())
        throw std::runtime_error("fixture: no temporary folder");
    QDir(dir_.path()).mkpath("database/configuration");
}

QString FixtureTree::programFolder() const
{
    return dir_.path();
}

QString FixtureTree::databasePath() const
{
    return store::databasePath(programFolder());
}

QString FixtureTree::settingsPath() const
{
    return store::settingsPath(programFolder());
}

QString FixtureTree::besidePath(const QString& relative) const
{
    return dir_.path() + '/' + slashes(relative);
}

QString FixtureTree::hostPath(const QString& relative) const
{
    // For example, a\b.txt ends up as database/a/b.txt under the program folder.
    return besidePath("database/" + relative);
}

void FixtureTree::write(const QString& relative, const QByteArray& bytes)
{
    writeFile(hostPath(relative), bytes);
}

void FixtureTree::writeBeside(const QString& relative, const QByteArray& bytes)
{
    writeFile(besidePath(relative), bytes);
}

void FixtureTree::makeFolder(const QString& relative)
{
    QDir().mkpath(hostPath(relative));
}

void FixtureTree::makeReadOnly(const QString& relative)
{
    QFile::setPermissions(hostPath(relative),
                          QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

bool FixtureTree::exists(const QString& relative) const
{
    return QFileInfo::exists(hostPath(relative));
}

QByteArray FixtureTree::read(const QString& relative) const
{
    return readFile(hostPath(relative));
}

QByteArray FixtureTree::readBeside(const QString& relative) const
{
    return readFile(besidePath(relative));
}

std::map<QString, QByteArray> FixtureTree::snapshot() const
{
    std::map<QString, QByteArray> entries;
    QDir root(dir_.path());
    QDirIterator it(dir_.path(),
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString path = it.next();
        QFileInfo info(path);
        QString relative = root.relativeFilePath(path);
        // The trailing slash keeps an empty folder "a/" apart from an empty file "a", as both map
        // to empty bytes.
        if (info.isDir())
            entries[relative + '/'] = {};
        else
            entries[relative] = readFile(path);
    }
    return entries;
}
