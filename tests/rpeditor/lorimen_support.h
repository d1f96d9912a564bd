#pragma once
// What the Lorimen window tests share: finding controls by name and
// driving them as the operator does.
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "support/tree.h"
#include "ui/dialogs.h"

#include <vector>

// The control of the window with that object name; fails the test when the
// window has none of that kind.
template <class Control> Control* find(QWidget* window, const char* name)
{
    auto* control = window->findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << "no control " << name;
    return control;
}

// Chooses the entry of a combo box as the operator does with the arrow key
// (the combo reports it as activated).
inline void chooseEntry(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index - 1);
    QTest::keyClick(combo, Qt::Key_Down);
}

// Replaces the text of a box by typing, one key at a time.
inline void typeInto(QLineEdit* box, const QString& text)
{
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// Types into an editable combo box as the operator does: the window active,
// the box holding the focus, its old text gone, then one key at a time. (Keys
// sent to a box without the focus pass by what the box does for a typist,
// such as completing a typed beginning.)
inline void typeIntoCombo(QComboBox* combo, const QString& text)
{
    QWidget* window = combo->window();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    combo->setFocus();
    EXPECT_TRUE(combo->lineEdit()->hasFocus());
    combo->lineEdit()->clear();
    QTest::keyClicks(combo, text);
}

inline std::vector<QString> texts(const ui::DialogRecorder& dialogs)
{
    return dialogs.texts();
}
