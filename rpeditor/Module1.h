#pragma once
// The shared routines of Lorimen: the job lookup and the two number
// conversions of the job counter.
#include <QString>

// The name of the job whose id equals the lowered text, from the job files of
// databasePath + "jobs" in the order the file system lists them (every file,
// whatever its extension; the first match wins). The comparison is exact and
// case-sensitive after lowering the text. Empty when no job has that id or
// the folder cannot be listed.
QString JobName(const QString& databasePath, const QString& jobId);

// The number a text begins with, after leading blanks: an optional sign,
// digits and an optional fraction after a point. 0 when the text does not
// begin with a number ("12abc" gives 12, "abc" and "" give 0).
double LeadingNumber(const QString& text);

// The shortest decimal writing of a number, with no leading blank, no plus
// sign and no point for a whole number ("5", "10", "0", "2.5").
QString NumberText(double number);
