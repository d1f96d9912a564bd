#pragma once
// The one way tests reach a window's controls: by the objectName each
// control carries (the data's name, such as "habbosText2" or "catname(3)"),
// as assistive tools and screenshots find them. A control that is not there,
// or not of the asked type, fails the running test.
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

template <class Control> Control* find(const QWidget* window, const QString& name)
{
    Control* found = window->findChild<Control*>(name);
    if (!found)
        ADD_FAILURE() << "no control " << name.toStdString() << " of that type in "
                      << window->objectName().toStdString();
    return found;
}

template <class Control> Control* find(const QWidget& window, const QString& name)
{
    return find<Control>(&window, name);
}

// A window a test holds in a std::unique_ptr.
template <class Control, class Window>
Control* find(const std::unique_ptr<Window>& window, const QString& name)
{
    return find<Control>(window.get(), name);
}
