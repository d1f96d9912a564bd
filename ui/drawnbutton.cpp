/*
 * Paints the whole button itself from a picture kept at the button's size, then lays translucent
 * shades over it for its states and draws the focus frame last.
 */
#include "ui/drawnbutton.h"

#include "ui/pictures.h"

#include <QPainter>

namespace ui {

DrawnButton::DrawnButton(const QString& picture, const QString& words, QWidget* parent)
    : QPushButton(parent), picture_(picture)
{
    setAccessibleName(words);
    setToolTip(words);
}

void DrawnButton::paintEvent(QPaintEvent*)
{
    // The face is measured in device pixels: 100 by 30 at ratio 1.5 is 150 by 45. A resize or a
    // screen of another ratio makes it anew.
    if (face_.isNull() || face_.size() != size() * devicePixelRatioF())
        face_ = picturePixmap(picture_, size(), devicePixelRatioF());
    QPainter painter(this);
    const int sink = isDown() ? 1 : 0;
    painter.drawPixmap(rect().translated(sink, sink), face_);
    if (isDown())
        painter.fillRect(rect(), QColor(0, 0, 0, 40));
    if (!isEnabled())
        painter.fillRect(rect(), QColor(128, 128, 128, 110));
    if (hasFocus()) {
        painter.setPen(QPen(QColor(255, 255, 255, 200), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(4, 4, -5, -5));
    }
}

} // namespace ui
