#pragma once
// After a save that shows no message box, a quiet note over the foot of the
// window says what was saved and when ("Saved configuration/settings.ini at
// 11:32") and goes after a few seconds. It takes no click and no focus.
#include <QStringList>
#include <QTime>

class QWidget;

namespace ui {

// The note's text for the files saved (relative to the database root).
QString savedNote(const QStringList& files, const QTime& at);

// The note's text for a file that cannot be written, so that its saves will
// fail: "configuration/settings.ini is read-only: saves will fail", or the
// store's reason for anything else ("configuration/settings.ini could not be
// written (No space left on device): saves will fail").
QString unwritableNote(const QString& file, const QString& reason);

// Shows text over the foot of window for milliseconds (objectName "quietNote");
// a text wider than the window is wrapped onto more lines.
void showQuietNote(QWidget* window, const QString& text, int milliseconds = 4000);

} // namespace ui
