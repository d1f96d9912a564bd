// The start menu and the windows it opens: independent, not modal, one of
// each, the program ending with its last window.
#include "rpeditor/startmenu.h"

#include "lorimen_support.h"
#include "ui/twips.h"

#include <QApplication>
#include <QTimer>

namespace {

class StartMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        QCoreApplication::setApplicationName("Lorimen");
        // Exactly one user: the tests below count 1 entry in the user list, and 2 once bob is
        // added and the list is read anew.
        tree.write("habbos/alice/name.txt", "Alice");
        tree.makeFolder("jobs");
        tree.makeFolder("privaterooms");
        menu = std::make_unique<lorimen::StartMenu>(tree.programFolder());
        menu->show();
        // A fatal failure in SetUp() skips the test body, so no test clicks on a menu that never
        // appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
    }

    FixtureTree tree;
    ui::DialogRecorder dialogs;
    // Declared last and so destroyed first, while the recorder and the tree still exist.
    std::unique_ptr<lorimen::StartMenu> menu;
};

TEST_F(StartMenu, ShowsThreePictureButtonsAtTheirDesignedPlaces)
{
    EXPECT_EQ(menu->windowTitle(), "Corvalle - Lorimen");
    EXPECT_EQ(menu->size(), QSize(ui::twips(4680), ui::twips(4095)));
    // Command1 is a child of the menu, the other two are children of Picture1; each rectangle is
    // relative to the parent named beside it.
    const struct {
        QPushButton* button;
        QWidget* parent;
        QRect rect;
        const char* words;
    } cases[] = {
        {find<QPushButton>(*menu, "Command2"), find<QLabel>(*menu, "Picture1"),
         ui::twipsRect(1080, 1440, 2775, 735), "USER EDITOR"},
        {find<QPushButton>(*menu, "Command1"), menu.get(), ui::twipsRect(1080, 2280, 2775, 735),
         "JOB CREATOR"},
        {find<QPushButton>(*menu, "Command3"), find<QLabel>(*menu, "Picture1"),
         ui::twipsRect(1080, 3120, 2775, 735), "BOT EDITOR"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.button->parentWidget(), c.parent) << c.words;
        EXPECT_EQ(c.button->geometry(), c.rect) << c.words;
        EXPECT_EQ(c.button->text(), "") << c.words; // the picture shows the words
        EXPECT_EQ(c.button->accessibleName(), c.words);
    }
    // The default button is the one Enter presses; EnterOpensTheJobCreator depends on it.
    EXPECT_TRUE(find<QPushButton>(*menu, "Command1")->isDefault());
    EXPECT_EQ(find<QLabel>(*menu, "Picture2")->parentWidget(), find<QLabel>(*menu, "Picture1"));
    EXPECT_FALSE(find<QLabel>(*menu, "Picture1")->pixmap().isNull());
}

TEST_F(StartMenu, EachButtonOpensItsEditorBesideTheMenu)
{
    // Were an editor run in a modal loop, this click would not return until it was closed, and the
    // next two would not be reached.
    click(find<QPushButton>(*menu, "Command2"));
    click(find<QPushButton>(*menu, "Command1"));
    click(find<QPushButton>(*menu, "Command3"));
    const struct {
        QWidget* window;
        const char* name;
        const char* caption;
        QSize size;
    } cases[] = {
        {menu->userEditor(), "Form1", "Form1", {ui::twips(4725), ui::twips(4860)}},
        {menu->jobCreator(), "Form2", "Job Creator", {ui::twips(4695), ui::twips(7065)}},
        {menu->botEditor(), "Form4", "Bot Editor", {ui::twips(4710), ui::twips(6060)}},
    };
    for (const auto& c : cases) {
        // The menu gives nullptr for an editor that is not open, so a button without effect stops
        // here instead of crashing below.
        ASSERT_NE(c.window, nullptr) << c.name;
        EXPECT_EQ(c.window->objectName(), c.name);
        EXPECT_EQ(c.window->windowTitle(), c.caption);
        EXPECT_TRUE(c.window->isVisible()) << c.name;
        EXPECT_TRUE(c.window->isWindow()) << c.name;
        // Qt keeps a window with a parent above that parent and destroys it along with it; without
        // one the editor can outlive the menu.
        EXPECT_EQ(c.window->parentWidget(), nullptr) << c.name;
        EXPECT_FALSE(c.window->isModal()) << c.name;
        EXPECT_EQ(c.window->size(), c.size) << c.name;
        EXPECT_FALSE(c.window->windowFlags() & Qt::WindowMinimizeButtonHint) << c.name;
        EXPECT_FALSE(c.window->windowFlags() & Qt::WindowMaximizeButtonHint) << c.name;
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(menu->isVisible()); // opening an editor neither hides nor closes the menu
}

TEST_F(StartMenu, EnterOpensTheJobCreator)
{
    // Sent to the menu and not to a button, so it is the default button that answers.
    QTest::keyClick(menu.get(), Qt::Key_Return);
    ASSERT_NE(menu->jobCreator(), nullptr);
    EXPECT_TRUE(menu->jobCreator()->isVisible());
    EXPECT_EQ(menu->userEditor(), nullptr);
    EXPECT_EQ(menu->botEditor(), nullptr);
}

TEST_F(StartMenu, ASecondClickBringsTheOpenWindowToTheFrontUnchanged)
{
    click(find<QPushButton>(*menu, "Command2"));
    lorimen::UserEditor* first = menu->userEditor();
    ASSERT_NE(first, nullptr);
    find<QLineEdit>(*first, "Text3")->setText("unsaved mission");
    tree.write("habbos/bob/name.txt", "Bob"); // a load would list him

    click(find<QPushButton>(*menu, "Command2"));

    EXPECT_EQ(menu->userEditor(), first);
    EXPECT_EQ(find<QLineEdit>(*first, "Text3")->text(), "unsaved mission");
    // Still 1: bob was written after the window had read its users. A reload would give 2.
    EXPECT_EQ(find<QComboBox>(*first, "Combo1")->count(), 1);
}

TEST_F(StartMenu, AClosedEditorOpensAfreshAndLoadsAgain)
{
    click(find<QPushButton>(*menu, "Command2"));
    // A QPointer turns null when the window is deleted; a plain pointer would be left dangling and
    // could not be tested.
    QPointer<lorimen::UserEditor> first = menu->userEditor();
    find<QLineEdit>(*first, "Text3")->setText("unsaved mission");
    tree.write("habbos/bob/name.txt", "Bob");
    first->close();
    // The deletion is a posted event that waits for an event loop. None runs here, so the event is
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()); // closing discards the window with its contents
    EXPECT_EQ(menu->userEditor(), nullptr);

    click(find<QPushButton>(*menu, "Command2"));

    ASSERT_NE(menu->userEditor(), nullptr);
    EXPECT_EQ(find<QLineEdit>(*menu->userEditor(), "Text3")->text(), "");
    // Alice and bob: the new window has read the folders again.
    EXPECT_EQ(find<QComboBox>(*menu->userEditor(), "Combo1")->count(), 2);
}

TEST_F(StartMenu, TheProgramEndsWithItsLastWindowNotWithTheMenu)
{
    click(find<QPushButton>(*menu, "Command2"));
    click(find<QPushButton>(*menu, "Command3"));
    QPointer<lorimen::UserEditor> users = menu->userEditor();
    QPointer<lorimen::BotEditor> bots = menu->botEditor();
    // Both flags start false and are set from inside the event loop, so a loop that ends too early
    // leaves them false.
    bool runningAfterMenuClosed = false;
    bool runningAfterBotsClosed = false;

    // The program's own event loop, with the windows closed one by one.
    QTimer::singleShot(0, [&] {
        menu->close();
        QTimer::singleShot(50, [&] {
            // Runs 50 ms after the menu was closed. Had that ended the loop, this timer would not
            // fire. The pointers are tested first because a closed editor is deleted.
            runningAfterMenuClosed = users && users->isVisible() && bots && bots->isVisible();
            bots->close();
            QTimer::singleShot(50, [&] {
                runningAfterBotsClosed = true;
                users->close();
            });
        });
    });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    // Exit code 2 tells this way out from the normal end, which returns 0. The steps above need
    // about 100 ms, far below the 5000 allowed.
    QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(2); });
    giveUp.start(5000);

    const int exitCode = QApplication::exec();
    giveUp.stop();

    EXPECT_TRUE(runningAfterMenuClosed);
    EXPECT_TRUE(runningAfterBotsClosed);
    EXPECT_EQ(exitCode, 0); // not ended by the safety timer
}

} // namespace
