#pragma once
// The line diff --dry-run prints: what a write would change in a file, in
// the unified form (lines taken out with "-", put in with "+", two lines
// of context around each change).
#include <QString>

namespace hoteldb {

// The changes from before to after (either may be absent: a file created or
// deleted), headed by the two names. Lines end at LF; a CR before it is part
// of the line end; a last line without a line end is marked so. Control
// characters inside a line show as \r, \t, \xNN.
QString lineDiff(const QString* before, const QString* after, const QString& name);

} // namespace hoteldb
