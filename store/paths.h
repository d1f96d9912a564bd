#pragma once
// Paths of the database tree. The tree comes from a system whose paths use
// backslashes ("habbos\alice\pass.txt") and ignore letter case; the store
// maps them onto the host and finds each component without regard to
// letter case, so that a name stored as "Alice" finds the folder "alice".
#include <QString>

namespace store {

// Replaces every pair of backslashes by one, scanning from the left.
QString collapseDoubledBackslashes(const QString& path);

// The database root: the program folder, "\database\", collapsed. Ends with a backslash.
QString databasePath(const QString& programFolder);

// The settings file: the program folder, "\database\configuration\settings.ini", collapsed.
QString settingsPath(const QString& programFolder);

// Lowers every letter; other characters stay.
QString lowerCase(const QString& text);

// True when the text can stand as one component of a path: not empty,
// no separator (slash or backslash), no NUL, and not "." or "..".
bool isPlainName(const QString& name);

// The host path of a data path: backslashes become the host's separator,
// doubled separators fold into one, and every component that does not
// exist under its exact name is matched against its folder's entries without
// regard to letter case (exact name first). Components that match nothing
// are kept as given, so a path to a file that is still to be created resolves
// its existing folders.
QString hostPath(const QString& path);

} // namespace store
