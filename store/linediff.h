#pragma once
// The line diff of a file: what a write would change, or what a save of the
// history changed, in the unified form (lines taken out with "-", put in
// with "+", two lines of context around each change). hoteldb prints it;
// the windows' history of saves shows it.
#include <QByteArray>
#include <QString>
#include <optional>

namespace store {

// A value as one line of text: control characters (a record file's line
// end, a tab) are written as \r, \n, \t or \xNN, so that they show.
QString oneLineShown(const QString& value);

// The changes from before to after (either may be absent: a file created or
// deleted), headed by the two names. Lines end at LF; a CR before it is part
// of the line end; a last line without a line end is marked so. Control
// characters inside a line show as \r, \t, \xNN.
QString lineDiff(const QString* before, const QString* after, const QString& name);

// The line diff of the file at path (relative to the tree's folder) from the
// bytes before to after (nothing: not there), decoded from the code page;
// of a password file only that it was created, changed or deleted, never
// its text ("would" in front when future).
QString fileDiff(const std::optional<QByteArray>& before, const std::optional<QByteArray>& after,
                 const QString& path, bool future = false);

} // namespace store
