#pragma once
// Text boxes whose text is saved as one value of a profile (INI) line.
#include <QLineEdit>

namespace ui {

// Keeps the box's text fit for one profile line: a line break that a paste
// or a drop brings in becomes a blank, so a saved value can never split its
// line and add lines or sections of its own to the file; and the box holds
// as much text as a profile read can give, so nothing read is cut on a save.
void makeProfileTextBox(QLineEdit* box);

} // namespace ui
