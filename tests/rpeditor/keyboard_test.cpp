// Lorimen from the keyboard: Tab walks each window in reading order, every
// control carries a name, Space and Enter press the picture buttons, and
// Space ticks a check box.
#include "rpeditor/boteditor.h"
#include "rpeditor/jobcreator.h"
#include "rpeditor/startmenu.h"
#include "rpeditor/usereditor.h"

#include "lorimen_support.h"
#include "support/captions.h"
#include "ui/fonts.h"
#include "ui/keyboard.h"
#include "ui/pictures.h"
#include "ui/twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace {

// Opens the four Lorimen windows on a small hotel written to disk and drives them with simulated
// keys. The parameterized tests share one fixture: each case opens a window and lists the Tab
// order expected of it, which is then compared with the order really walked. Single tests cover
// control names and key presses. The last pair works across processes: a parent starts this same
// program at a given scale factor, the child saves pictures of its windows, and the parent
// compares them.
const QByteArray kBot = "[bot]\r\nname=Barkeep\r\nmission=Serving drinks\r\nfigure=hd-180-1\r\n"
                        "posx=3\r\nposy=4\r\ntalk1=Hello!\r\ntalk2=Bye!\r\nenabled=Enabled\r\n";

// Writes one user, one job and one bot. The bot sits in room 7, the number the BotEditorWithARoom
// case types in.
void layOutHotel(FixtureTree& tree)
{
    for (const char* file :
         {"pass.txt", "mission.txt", "job.txt", "credits.txt", "rank.txt", "strength.txt"})
        tree.write(QString("habbos/ada/") + file, "1");
    tree.write("habbos/ada/name.txt", "ada");
    tree.write("jobs/1.ini", "[job]\r\nid=1\r\nname=Barista\r\n");
    tree.write("privaterooms/7/data.ini", kBot);
}

// Comparing the orders as one string makes a failed test print both in full.
std::string joined(const QStringList& names)
{
    return names.join(' ').toStdString();
}

// The controls the focus visits, pressing Tab (or Shift+Tab) from start
// until it comes back there.
QStringList walk(QWidget* start, bool backwards = false)
{
    start->setFocus(Qt::TabFocusReason);
    QStringList visited;
    // The limit ends a walk that gets caught in a loop without start in it. The longest order
    // expected here has 14 controls, so 100 leaves ample room.
    for (int i = 0; i < 100; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            return visited << "(no focus)";
        // On the first pass the focus is still on start itself, so only a later meeting means the
        // round is complete.
        if (i > 0 && focus == start)
            return visited;
        visited << focus->objectName();
        // The key goes to the control that has the focus now, so each step continues from where
        // the last one ended.
        QTest::keyClick(focus, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
    }
    return visited << "(never back at the start)";
}

struct WindowCase {
    // GoogleTest finds this by argument-dependent lookup and prints the case by its name instead
    // of as raw bytes.
    friend void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    // A function rather than a finished window, because the cases are built when the tests are
    // registered, while a window needs the files that SetUp writes first.
    std::function<std::unique_ptr<QWidget>(const QString& programFolder)> open;
    QStringList order; // from the first control in reading order
};

// The orders follow the places of the controls in the window, not their numbers: in JobCreator
// Check4 comes before Check3. The two BotEditor cases differ because Tab reaches most of its
// fields only once a room has been entered.
std::vector<WindowCase> windowCases()
{
    return {
        {"StartMenu",
         [](const QString& f) { return std::make_unique<lorimen::StartMenu>(f); },
         {"Command2", "Command1", "Command3"}},
        {"UserEditor",
         [](const QString& f) { return std::make_unique<lorimen::UserEditor>(f); },
         {"Combo1", "Text1", "Text2", "Text3", "Text4", "Text5", "Combo2", "Text7", "Command1"}},
        {"JobCreator",
         [](const QString& f) { return std::make_unique<lorimen::JobCreator>(f); },
         {"Text1", "Text2", "Text3", "Combo1", "Text4", "Check1", "Check2", "Check4", "Check3",
          "Check5", "Check6", "Check7", "Text6", "Command1"}},
        {"BotEditorIdle",
         [](const QString& f) { return std::make_unique<lorimen::BotEditor>(f); },
         {"Text5", "Combo1", "Command1"}},
        {"BotEditorWithARoom",
         [](const QString& f) {
             auto form = std::make_unique<lorimen::BotEditor>(f);
             QTest::keyClicks(find<QLineEdit>(*form, "Text5"), "7");
             return form;
         },
         {"Text5", "Text1", "Text2", "Text3", "Combo1", "Text4", "Text7", "Text6", "Text8",
          "Command1"}},
    };
}

class WindowKeyboard : public ::testing::TestWithParam<WindowCase> {
protected:
    void SetUp() override
    {
        QCoreApplication::setApplicationName("Lorimen");
        ui::installFontSubstitutes();
        layOutHotel(tree);
        // The hotel must be on disk by now, since opening a window may already read it and one
        // case types a room number before returning.
        window = GetParam().open(tree.programFolder());
        window->show();
        // QApplication reports a focus widget only for the active window. Without this, walk would
        // stop at once with "(no focus)".
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
    }

    // Members are destroyed in reverse order, so the window goes first, while the tree and the
    // dialog recorder still exist.
    FixtureTree tree;
    ui::DialogRecorder dialogs;
    std::unique_ptr<QWidget> window;
};

TEST_P(WindowKeyboard, TabWalksTheControlsInReadingOrder)
{
    const QStringList& expected = GetParam().order;
    auto* first = window->findChild<QWidget*>(expected.front());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(joined(walk(first)), joined(expected));

    QStringList backwards = walk(first, true);
    ASSERT_FALSE(backwards.isEmpty());
    // Walking A, B, C backwards from A gives A, C, B. Moving A to the end gives C, B, A, which
    // reversed is the forward order again.
    backwards.append(backwards.takeFirst());
    std::reverse(backwards.begin(), backwards.end());
    EXPECT_EQ(joined(backwards), joined(expected));
}

TEST_P(WindowKeyboard, EveryControlCarriesAName)
{
    walk(window->findChild<QWidget*>(GetParam().order.front()));
    const QList<QWidget*> controls = ui::readingOrder(window.get());
    // The reading order may hold more controls than Tab visits, but not fewer. This also keeps the
    // loop below from passing on an empty list.
    EXPECT_GE(controls.size(), GetParam().order.size());
    for (QWidget* control : controls)
        EXPECT_FALSE(ui::accessibleNameOf(control).isEmpty())
            << control->objectName().toStdString() << " has no name";
}

TEST_P(WindowKeyboard, EveryTabStopIsDeclared)
{
    EXPECT_EQ(joined(undeclaredTabStops(window.get())), "");
}

TEST_P(WindowKeyboard, CaptionsFitTheirControlsWithTheInstalledFonts)
{
    // Joining the list puts the captions that were cut into the failure message.
    EXPECT_EQ(cutCaptions(window.get()).join(", ").toStdString(), "");
}

// The case name becomes the last part of the test name, so it must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Keyboard, WindowKeyboard, ::testing::ValuesIn(windowCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyboardNames, FieldsAreNamedByTheLabelsBesideThem)
{
    FixtureTree tree;
    layOutHotel(tree);
    ui::DialogRecorder dialogs;
    // The windows are never shown and no room is typed, so the bot fields must have their names
    // even while Tab would skip them.
    lorimen::UserEditor users(tree.programFolder());
    lorimen::JobCreator jobs(tree.programFolder());
    lorimen::BotEditor bots(tree.programFolder());
    const struct {
        QWidget* control;
        const char* name;
    } cases[] = {
        {find<QComboBox>(users, "Combo1"),
         "Select a name:"}, // a wide label box whose text stops short of the box
        {find<QLineEdit>(users, "Text2"), "Pass:"},
        {find<QComboBox>(users, "Combo2"), "Rank:"},
        {find<QComboBox>(jobs, "Combo1"), "Positions"},
        {find<QLineEdit>(jobs, "Text6"), "Badge:"},
        {find<QLineEdit>(bots, "Text4"), "X"},
        {find<QLineEdit>(bots, "Text7"), "Y"},
        {find<QLineEdit>(bots, "Text8"), "Speech 2:"},
        {find<QPushButton>(bots, "Command1"), "CREATE BOT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::accessibleNameOf(c.control), c.name) << c.control->objectName().toStdString();
}

TEST(KeyboardKeys, SpaceAndEnterOpenTheEditorsFromTheMenu)
{
    FixtureTree tree;
    layOutHotel(tree);
    ui::DialogRecorder dialogs;
    lorimen::StartMenu menu(tree.programFolder());
    menu.show();
    QApplication::setActiveWindow(&menu);

    find<QPushButton>(menu, "Command2")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(find<QPushButton>(menu, "Command2"), Qt::Key_Space);
    // The menu returns null for an editor that has not been opened, so this must hold before the
    // next line uses the pointer.
    ASSERT_NE(menu.userEditor(), nullptr);
    EXPECT_TRUE(menu.userEditor()->isVisible());

    // The user editor is open now and may have become the active window, so the menu is activated
    // again before its next button gets the focus.
    QApplication::setActiveWindow(&menu);
    find<QPushButton>(menu, "Command3")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(find<QPushButton>(menu, "Command3"), Qt::Key_Return);
    ASSERT_NE(menu.botEditor(), nullptr);
    EXPECT_TRUE(menu.botEditor()->isVisible());
    EXPECT_EQ(menu.jobCreator(), nullptr); // Enter went to the focused button
}

TEST(KeyboardKeys, SpaceTicksACommandOfTheJobCreator)
{
    FixtureTree tree;
    ui::DialogRecorder dialogs;
    lorimen::JobCreator jobs(tree.programFolder());
    jobs.show();
    QApplication::setActiveWindow(&jobs);
    auto* arrest = jobs.findChild<QCheckBox*>("Check1");
    ASSERT_NE(arrest, nullptr);
    // The box must start unticked, or the check after the key press would prove nothing.
    ASSERT_FALSE(arrest->isChecked());
    arrest->setFocus(Qt::TabFocusReason);
    QTest::keyClick(arrest, Qt::Key_Space);
    EXPECT_TRUE(arrest->isChecked());
}

// --- High-dpi ----------------------------------------------------------------

const char* const kPictureFolder = "LORIMEN_PICTURE_DUMP";

// Run as a child at a scale factor: writes each window as the screen shows
// it, and the background drawing rendered straight at the screen's ratio.
TEST(HighDpiChild, WritesTheWindows)
{
    const QString out = qEnvironmentVariable(kPictureFolder);
    // The variable is both the output folder and the switch: in an ordinary run it is not set and
    // the test skips itself.
    if (out.isEmpty())
        GTEST_SKIP() << "run by HighDpi.TheBackgroundsAreDrawnForTheScreensPixels";
    FixtureTree tree;
    layOutHotel(tree);
    ui::DialogRecorder dialogs;
    lorimen::StartMenu menu(tree.programFolder());
    lorimen::UserEditor users(tree.programFolder());
    lorimen::JobCreator jobs(tree.programFolder());
    lorimen::BotEditor bots(tree.programFolder());
    for (QWidget* window : std::initializer_list<QWidget*>{&menu, &users, &jobs, &bots}) {
        window->show();
        QApplication::processEvents();
        ASSERT_TRUE(window->grab().save(out + '/' + window->objectName() + ".png"));
        const QString background =
            window == &menu ? "lorimen_menu_background" : "lorimen_background";
        ASSERT_TRUE(ui::picturePixmap(background,
                                      window == &menu ? ui::twipsRect(0, 0, 4710, 4095).size()
                                                      : window->size(),
                                      qApp->devicePixelRatio())
                        .save(out + '/' + window->objectName() + "-drawing.png"));
        // The saved picture counts device pixels, so the logical size goes into a text file beside
        // it for the parent to scale.
        const QSize logical = window->size();
        QFile sizes(out + '/' + window->objectName() + ".txt");
        ASSERT_TRUE(sizes.open(QIODevice::WriteOnly));
        sizes.write(QString("%1x%2").arg(logical.width()).arg(logical.height()).toUtf8());
    }
}

TEST(HighDpi, TheBackgroundsAreDrawnForTheScreensPixels)
{
    for (const char* scale : {"1.5", "2"}) {
        // A fresh folder for each scale keeps pictures of the 1.5 run from being taken for those
        // of the 2 run.
        QTemporaryDir dir;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Qt reads the scale factor while the application starts, so each scale needs a process of
        // its own.
        env.insert("QT_SCALE_FACTOR", scale);
        env.insert(kPictureFolder, dir.path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=HighDpiChild.WritesTheWindows"});
        ASSERT_TRUE(child.waitForFinished(60000));
        // A failed assertion in the child gives a nonzero exit code, and its output then becomes
        // the message here. A skipped test exits with zero, which is why the pictures are checked
        // for existence as well.
        ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
        const double ratio = QString(scale).toDouble();
        for (const char* form : {"Form3", "Form1", "Form2", "Form4"}) {
            const QImage shown(dir.filePath(QString(form) + ".png"));
            const QImage drawing(dir.filePath(QString(form) + "-drawing.png"));
            ASSERT_FALSE(shown.isNull()) << form;
            QFile sizes(dir.filePath(QString(form) + ".txt"));
            ASSERT_TRUE(sizes.open(QIODevice::ReadOnly));
            // The text has the form "301x200". At scale 1.5 a width of 301 must be shown as 451.5
            // rounded, which is 452 pixels.
            const QStringList logical = QString(sizes.readAll()).split('x');
            // Laid out in the same logical pixels, shown with the screen's pixels.
            EXPECT_EQ(shown.width(), qRound(logical[0].toInt() * ratio)) << form << " at " << scale;
            // The corner, where no control stands, shows the drawing pixel for
            // pixel: it was rendered for the screen, not scaled up from a
            // smaller picture.
            int differing = 0;
            // These are device pixels at any scale. Each comparison adds 0 or 1, so the sum counts
            // the differing pixels among 256.
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    differing += shown.pixel(x, y) != drawing.pixel(x, y);
            EXPECT_EQ(differing, 0) << form << " at " << scale;
        }
    }
}

} // namespace
