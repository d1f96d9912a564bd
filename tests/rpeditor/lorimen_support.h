#pragma once
// What the Lorimen window tests share: driving the controls as the operator
// does. Controls are found by name with find<T>(window, name).
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "support/find.h"
#include "support/tree.h"
#include "ui/dialogs.h"

#include <vector>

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
