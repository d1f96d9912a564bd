#pragma once
// Values that must stay on one line of a file: a profile value or a filter
// word whose line break would start new lines (or sections) of its own.
#include <QString>
#include <utility>
#include <vector>

namespace textlines {

// The text on one line: every run of CR and LF (a paste, a drop, a typed
// operand) becomes one blank, so a saved value never splits its line.
QString oneLine(const QString& text);

// True when the text holds a CR or an LF.
bool holdsLineBreak(const QString& text);

// The caption of the first of the boxes whose text holds a line break;
// empty when none does. Lorimen refuses such a save and names that box.
QString firstWithLineBreak(const std::vector<std::pair<QString, QString>>& boxes);

// A reason the store gives (the system's words, "No space left on device",
// or ours) as a sentence: with a full stop at its end.
QString sentence(const QString& reason);

} // namespace textlines
