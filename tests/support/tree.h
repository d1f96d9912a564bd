#pragma once
// A small database tree in a temporary folder, laid out as a program folder:
// <folder>/database/... and <folder>/locale/... . Paths are given relative to
// the database root (write) or to the program folder (writeBeside), with
// slashes or backslashes.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <map>

class FixtureTree {
public:
    FixtureTree();

    // The program folder (host form) that the windows are pointed at.
    QString programFolder() const;
    // The database root in the data's form, as the store's databasePath gives it.
    QString databasePath() const;
    QString settingsPath() const;

    // Writes bytes to a file under the database root, creating its folders.
    void write(const QString& relative, const QByteArray& bytes);
    // The same, relative to the program folder (for locale\{lang}\locale.txt).
    void writeBeside(const QString& relative, const QByteArray& bytes);
    void makeFolder(const QString& relative);
    void makeReadOnly(const QString& relative);

    bool exists(const QString& relative) const;
    QByteArray read(const QString& relative) const;
    QByteArray readBeside(const QString& relative) const;

    // Every file under the program folder with its bytes, and every folder
    // (as "path/" with empty content): for before-and-after comparisons.
    std::map<QString, QByteArray> snapshot() const;

    // Host path of a path relative to the database root.
    QString hostPath(const QString& relative) const;

private:
    QString besidePath(const QString& relative) const;
    QTemporaryDir dir_;
};
