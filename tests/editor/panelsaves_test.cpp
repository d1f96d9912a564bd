// After a panel's save: the quiet note over the foot of the window (the note
// itself is tested in tests/ui/quietnote_test.cpp); and the panel keys
// (Ctrl+S saves the panel in view).
#include "editor/limitstab.h"
#include "support/drive.h"
#include "support/find.h"
#include "support/tree.h"
#include "ui/dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(QuietNote, APanelSaveThatShowsNoBoxLeavesANote)
{
    FixtureTree tree;
    tree.write("configuration/settings.ini", "[config]\r\nmaxpetsinroom=5\r\n");
    ui::DialogRecorder dialogs;
    LimitsTab tab(contextOf(tree));
    tab.show();
    tab.load();
    QTest::mouseClick(find<QPushButton>(tab, "limitsCommand1"), Qt::LeftButton);
    EXPECT_TRUE(dialogs.boxes.empty());
    auto* note = tab.window()->findChild<QLabel*>("quietNote");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().startsWith("Saved configuration/settings.ini at "))
        << note->text().toStdString();

    // A save that fails tells it in its box and leaves no note of success.
    tree.makeReadOnly("configuration/settings.ini");
    note->hide();
    QTest::mouseClick(find<QPushButton>(tab, "limitsCommand1"), Qt::LeftButton);
    EXPECT_FALSE(dialogs.boxes.empty());
    EXPECT_FALSE(note->isVisible());
}

} // namespace

namespace {

TEST(PanelKeys, CtrlSSavesThePanelInViewOnly)
{
    FixtureTree tree;
    tree.write("configuration/settings.ini", "[config]\r\nmaxpetsinroom=5\r\n");
    ui::DialogRecorder dialogs;
    QWidget window;
    window.resize(600, 400);
    const TabContext context = contextOf(tree);
    auto* shownTab = new LimitsTab(context, &window);
    auto* hiddenTab = new LimitsTab(context, &window);
    window.show();
    hiddenTab->hide();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    shownTab->load();
    hiddenTab->load();
    find<QLineEdit>(shownTab, "limitsText5")->setText("9");
    find<QLineEdit>(hiddenTab, "limitsText5")->setText("7");
    QWidget* focus = find<QLineEdit>(shownTab, "limitsText1");
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(tree.read("configuration/settings.ini").contains("maxpetsinroom=9"))
        << tree.read("configuration/settings.ini").toStdString();
}

} // namespace
