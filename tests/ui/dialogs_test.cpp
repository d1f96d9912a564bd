// The real input box and message box from the keyboard: Enter takes the
// answer, Escape gives up.
#include "ui/dialogs.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Once the box is up: types text (if any) into its focused box, then presses key.
void answerNextBox(const QString& typed, Qt::Key key)
{
    QTimer::singleShot(0, [typed, key] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        QWidget* focus = box->focusWidget() ? box->focusWidget() : box;
        if (!typed.isEmpty())
            QTest::keyClicks(focus, typed);
        QTest::keyClick(focus, key);
    });
}

TEST(DialogKeys, TheInputBoxTakesEnterAndEscape)
{
    answerNextBox("bobba", Qt::Key_Return);
    EXPECT_EQ(ui::inputBox(nullptr, "Type the word", "Add a word"), "bobba");

    answerNextBox("bobba", Qt::Key_Enter);
    EXPECT_EQ(ui::inputBox(nullptr, "Type the word", "Add a word"), "bobba");

    // Escape gives up, whatever was typed.
    answerNextBox("bobba", Qt::Key_Escape);
    EXPECT_EQ(ui::inputBox(nullptr, "Type the word", "Add a word"), "");
}

TEST(DialogKeys, AMessageBoxTakesEnterAndEscape)
{
    answerNextBox({}, Qt::Key_Return);
    EXPECT_EQ(
        ui::messageBox(nullptr, "Go on?", "Server", ui::Icon::Question, ui::Buttons::OkCancel),
        ui::Answer::Ok);
    answerNextBox({}, Qt::Key_Escape);
    EXPECT_EQ(
        ui::messageBox(nullptr, "Go on?", "Server", ui::Icon::Question, ui::Buttons::OkCancel),
        ui::Answer::Cancel);
}

} // namespace
