#pragma once
// A small, complete hotel for the hostile-tree tests, laid out three folders
// deep inside a fixture folder, so that a path that climbs out of the
// program folder with ".." still lands where the before-and-after snapshot
// sees it. Paths are relative to the program folder ("database/habbos/...",
// "locale/en/locale.txt").
#include <QTemporaryDir>

#include <QByteArray>
#include <QString>
#include <map>

namespace reliability {

class Hotel {
public:
    // In memory where the system has such a folder: the cases write many
    // large files, and a disk would make the table slow.
    Hotel();

    // The program folder the windows are pointed at (host form).
    QString program() const;
    // The host path of a path relative to the program folder.
    QString host(const QString& relative) const;

    void write(const QString& relative, const QByteArray& bytes);
    QByteArray read(const QString& relative) const;
    bool exists(const QString& relative) const;
    bool isFolder(const QString& relative) const;
    // Removes a file, or a folder with everything in it.
    void remove(const QString& relative);
    void makeFolder(const QString& relative);
    // Takes the owner's write permission away (the read-only attribute).
    void makeReadOnly(const QString& relative);
    // Puts a named pipe where the file is (nothing ever writes into it).
    void makePipe(const QString& relative);

    // Every file and folder of the whole fixture folder, keyed by its path
    // relative to the program folder (entries above it start with "../").
    std::map<QString, QByteArray> snapshot() const;
    // Permissions that the snapshot cannot see: the paths that are read-only.
    QStringList readOnlyPaths() const;

    // The fixture folder that holds everything (host form).
    QString root() const { return root_.path(); }

private:
    QTemporaryDir root_;
};

} // namespace reliability
