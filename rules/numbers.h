#pragma once
// The two number conversions of the roleplay data (the job counter, a job's
// positions, a user's credits): the number a text begins with, and the
// shortest writing of a number.
#include <QString>

// The number a text begins with, after leading blanks: an optional sign,
// digits and an optional fraction after a point. 0 when the text does not
// begin with a number ("12abc" gives 12, "abc" and "" give 0).
double leadingNumber(const QString& text);

// The shortest decimal writing of a number, with no leading blank, no plus
// sign and no point for a whole number ("5", "10", "0", "2.5").
QString numberText(double number);
