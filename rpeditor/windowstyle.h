#pragma once
// What Lorimen's four windows share in their looks: a fixed window frame of
// the window's size, centred on its screen; the faces and the look of the
// labels; the background drawing; text boxes that take a long value whole.
#include "ui/declaration.h"

#include <QFont>
#include <QLineEdit>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace windowstyle {

// A fixed single border without minimize and maximize buttons, the client
// area of the given size in twips, and the window's title.
void setUpWindow(QWidget* window, const QString& objectName, const QString& caption, int widthTwips,
                 int heightTwips);

// "MS Sans Serif" at the given size, bold or not.
QFont sansSerif(qreal pointSize, bool bold);

// The bold 9.75 point face of the field labels.
QFont labelFont();

// The drawing ui/pictures/NAME.svg at the given logical size, sharp on the
// screen's pixel ratio.
QPixmap picture(const QString& name, QSize size);

// Builds the window's declaration and gives each of its labels Lorimen's
// look: transparent, the text from the top left and wrapped, in labelFont.
ui::Controls build(QWidget* window, ui::Declaration declaration);

// Once the controls are built and before they are filled: lifts the
// toolkit's 32767-character limit from every text box (a long stored value
// is shown and saved back whole), sets Tab and the names for assistive
// tools up (ui::setUpKeyboard) and puts the window in the middle of its
// screen's available area.
void finish(QWidget* window);

// Sets the text of a box and shows it from its beginning, as a loaded
// field is read.
void setBoxText(QLineEdit* box, const QString& text);

} // namespace windowstyle
