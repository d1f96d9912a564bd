#pragma once
// Switches stored in the data as a check box's digit: "0" off, "1" on, "2"
// greyed (a state only a file gives; the operator's clicks only switch on
// and off).
#include <QString>
#include <Qt>
#include <optional>

namespace switches {

// The state a stored value gives a check box: the decimal number the value
// begins with after blanks (0 when it begins with none), rounded to the
// nearest whole number with halves to the even one. 0, 1 and 2 give a
// state; any other number gives none, and the box keeps the state it has.
std::optional<Qt::CheckState> stateFromText(const QString& value);

// The stored digit of a state: "0", "1" or "2" (greyed).
QString digit(Qt::CheckState state);

} // namespace switches
