#pragma once
// Controls of the window designs: made with their name as object name and
// placed at their designed rectangle (twips), as every window builds them.
#include "ui/pictures.h"
#include "ui/twips.h"

#include <QPushButton>
#include <QString>

namespace ui {

template <class Control>
Control* control(QWidget* parent, const QString& name, int left, int top, int width, int height)
{
    auto* made = new Control(parent);
    made->setObjectName(name);
    place(made, left, top, width, height);
    return made;
}

// A command button that shows one of our pictures beside its caption; the
// caption is the button's name until a loader sets it.
inline QPushButton* pictureButton(QWidget* parent, const QString& name, const QString& picture,
                                  int left, int top, int width, int height)
{
    auto* button = control<QPushButton>(parent, name, left, top, width, height);
    button->setText(name);
    button->setIcon(pictureIcon(picture));
    return button;
}

} // namespace ui
