#pragma once
// Whole files and folders of the database tree. Failures are values: a read
// gives std::nullopt, a write a Written with its reason. Every write replaces the file atomically
// (a temporary file beside it, then a rename), keeps its permissions and
// refuses a read-only file.
//
// Below the program folder's database and locale folders, nothing is read,
// listed, found or written through a link that leads out of that folder: a
// read gives nothing, as for a missing file, a test or a listing sees
// nothing there, and a write says which link leads where (treeguard.h).
#include "store/written.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace store {

// The whole content, line ends included. Fails on a missing file, a folder,
// an unreadable file and an empty file (record files are never empty).
std::optional<QString> readAll(const QString& path);

// Replaces the content of an existing file with text, adding nothing.
// Fails on a missing file (nothing is created) and on a read-only one.
Written writeExisting(const QString& path, const QString& text);

// Creates the file empty, replacing an existing one. Fails in a missing
// folder, where a folder has the name, and on a read-only file.
Written createEmpty(const QString& path);

// Deletes the file. Fails on a missing file, a folder and a read-only file.
Written deleteFile(const QString& path);

// True for an existing file, hidden ones included; false for a folder.
bool isFile(const QString& path);

// True for an existing folder, also when the path ends with a separator.
bool isFolder(const QString& path);

// The start-up test of the settings file: an ordinary file only (not hidden,
// not a folder). Any error answers false.
bool FileExists(const QString& path);

// The names of the subfolders, in the order the file system gives them.
// Fails on a missing folder.
std::optional<QStringList> subFolderNames(const QString& folder);

// The names of the files, hidden ones included (a file named ".ini" too),
// in the order the file system gives them; a save's leftover temporary
// files are no files of the tree and are skipped. Fails on a missing folder.
std::optional<QStringList> fileNames(const QString& folder);

} // namespace store
