#pragma once
// What the four windows of Lorimen share in their looks: the fixed window
// frame, the designed fonts, picture boxes and picture buttons drawn from our
// own pictures.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <initializer_list>
#include <utility>

#include "ui/controls.h"

namespace look {

// A fixed single border without minimize and maximize buttons, the client
// area of the designed size in twips, and the window's title.
void setUpWindow(QWidget* window, const QString& objectName, const QString& caption, int widthTwips,
                 int heightTwips);

// Puts the window in the middle of its screen's available area.
void centreOnScreen(QWidget* window);

// "MS Sans Serif" at the given size, bold or not.
QFont sansSerif(qreal pointSize, bool bold);

// The drawing ui/pictures/NAME.svg at the given logical size, sharp on the
// screen's pixel ratio.
QPixmap picture(const QString& name, QSize size);

// A label with the given caption, transparent, at its designed place.
QLabel* label(QWidget* parent, const QString& name, const QString& caption, int left, int top,
              int width, int height, const QFont& font);

// A picture box without border showing the drawing ui/pictures/PICTURE.svg
// over its whole area.
QLabel* pictureBox(QWidget* parent, const QString& name, const QString& picture, int left, int top,
                   int width, int height);

// A command button that shows a picture in place of a caption; words are
// what the picture shows, for the accessibility tools.
QPushButton* pictureButton(QWidget* parent, const QString& name, const QString& picture,
                           const QString& words, int left, int top, int width, int height);

// Lifts the toolkit's 32767-character limit from every text box of the
// window, so that a long stored value is shown and saved back whole.
void unlimitTextBoxes(QWidget* window);

// The caption of the first of the boxes whose text holds a line break,
// which a line of a profile file cannot hold (a pasted text can bring one);
// empty when none does.
QString boxWithLineBreak(std::initializer_list<std::pair<const char*, QString>> boxes);

// Sets the text of a box and shows it from its beginning, as a loaded
// field is read.
void setBoxText(QLineEdit* box, const QString& text);

} // namespace look
