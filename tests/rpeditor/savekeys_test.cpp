// Lorimen's keys of a save: Ctrl+S is the window's save button, and
// Ctrl+Alt+Z undoes the window's last save after asking, and shows what it
// put back.
#include "lorimen_support.h"
#include "rpeditor/usereditor.h"
#include "store/history.h"

#include <QApplication>
#include <QTemporaryDir>

namespace {

TEST(SaveKeys, CtrlSSavesTheUserAndCtrlAltZUndoesIt)
{
    QTemporaryDir historyDir;
    qputenv("HOTEL_HISTORY_DIR", historyDir.path().toUtf8());
    FixtureTree tree;
    tree.write("habbos/alice/name.txt", "alice");
    for (const char* file : {"pass.txt", "mission.txt", "job.txt", "rank.txt", "strength.txt"})
        tree.write(QString("habbos/alice/") + file, "1");
    tree.write("habbos/alice/credits.txt", "100");
    store::history::open(tree.programFolder(), "Lorimen", store::history::Limits{});
    ui::DialogRecorder dialogs;

    lorimen::UserEditor editor(tree.programFolder());
    editor.show();
    QApplication::setActiveWindow(&editor);
    chooseEntry(find<QComboBox>(editor, "Combo1"), 0);
    auto* credits = find<QLineEdit>(editor, "Text5");
    credits->setText("250");
    credits->setFocus();
    QTest::keyClick(credits, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(tree.read("habbos/alice/credits.txt"), "250");
    ASSERT_FALSE(dialogs.boxes.empty());
    EXPECT_EQ(dialogs.boxes.back().text, "Information Saved!");

    dialogs.answers = {ui::Answer::Yes};
    QTest::keyClick(credits, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(tree.read("habbos/alice/credits.txt"), "100");
    EXPECT_TRUE(dialogs.boxes.back().text.contains("User editor"))
        << dialogs.boxes.back().text.toStdString();
    // The window shows what the undo put back, and a save right after
    // writes that, not the undone value again.
    EXPECT_EQ(credits->text(), "100");
    QTest::keyClick(credits, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(tree.read("habbos/alice/credits.txt"), "100");

    store::history::close();
    qunsetenv("HOTEL_HISTORY_DIR");
}

} // namespace

#include "rpeditor/startmenu.h"

namespace {

// The start menu's undo control stands between the banner and the first
// button, over neither.
TEST(SaveKeys, TheStartMenusUndoControlHidesNothing)
{
    FixtureTree tree;
    lorimen::StartMenu menu(tree.programFolder());
    auto* undo = find<QWidget>(menu, "undoLastSave");
    ASSERT_NE(undo, nullptr);
    // Edges that merely touch pass; a single shared pixel fails.
    for (const char* name : {"Picture2", "Command1", "Command2", "Command3"})
        EXPECT_FALSE(find<QWidget>(menu, name)->geometry().intersects(undo->geometry())) << name;
}

} // namespace
