#pragma once
// Window designs are measured in twips; at 96 dpi a logical pixel is 15
// twips. Qt's device pixel ratio takes care of high-dpi screens.
#include <QRect>
#include <QWidget>

namespace ui {

inline constexpr int kTwipsPerPixel = 15;

// Twips to logical pixels, rounded to the nearest pixel.
constexpr int twips(int t)
{
    return (t + (t >= 0 ? 7 : -7)) / kTwipsPerPixel;
}

inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

// Places a control at a rectangle given in twips (left, top, width, height).
inline void place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(twipsRect(left, top, width, height));
}

} // namespace ui
