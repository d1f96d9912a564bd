#pragma once
// What the Lorimen window tests share: driving the controls as the operator
// does (with support/drive.h). Controls are found by name with
// find<T>(window, name).
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "support/drive.h"
#include "support/find.h"
#include "support/tree.h"
#include "ui/dialogs.h"

#include <vector>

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
