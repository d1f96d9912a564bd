// The Editor from the keyboard: Tab walks every panel of the main window in
// reading order, every control carries a name, Space and Enter work the
// buttons, check boxes and clickable labels, the input box takes Enter and
// Escape, and the windows keep their layout at every device pixel ratio.
#include "editor/clubtab.h"
#include "editor/guestroomstab.h"
#include "editor/limitstab.h"
#include "editor/maintab.h"
#include "editor/mainwindow.h"
#include "editor/rankstab.h"
#include "editor/userstab.h"
#include "editor/welcomewindow.h"
#include "editor/wordfiltertab.h"
#include "support/captions.h"
#include "support/drive.h"
#include "support/find.h"
#include "support/mainwindow.h"
#include "support/tree.h"
#include "ui/checkbox.h"
#include "ui/clickable.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"
#include "ui/keyboard.h"
#include "ui/twips.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Captions in the form of configuration/locale.ini. ControlName compares accessible names with
// these values, so mainLabel2=Server port: is what mainText1 must be called, and the tab_ lines
// also serve as titles, such as Limits. Changing a value here means changing the matching
// NameCase.
const QByteArray kLocale = "[locale]\r\n"
                           "tab_main=Main\r\ntab_limits=Limits\r\ntab_filter=Word filter\r\n"
                           "tab_habbos=Users\r\ntab_guestrooms=Guest rooms\r\n"
                           "tab_publicrooms=Public rooms\r\ntab_ranks=Ranks\r\ntab_club=Club\r\n"
                           "tab_console=Console\r\n"
                           "savebutton=Save\r\nrestorebutton=Restore\r\n"
                           "mainLabel2=Server port:\r\nmainCheck1=Word filter on\r\n"
                           "mainCheck4=Show this welcome message:\r\n"
                           "limitslabel3=Favourite rooms:\r\n"
                           "filterLabel1=Add\r\nfilterLabel3=Replacement\r\n"
                           "enter_bobba_word=Type the word\r\n"
                           "habbosLabel2=Password:\r\nhabbosLabel8=Rank:\r\nhabbosLabel9=Users:\r\n"
                           "guestroomLabel6=Rooms:\r\n"
                           "guestcategoriesLabel2=Category name\r\nguestcategoriesLabel3=Trade\r\n"
                           "ranksLabel1=Commands:\r\nranksLabel4=Rights\r\n"
                           "clubLabel2=Club badge:\r\n";

// bobba_filter=1 makes mainCheck1 start checked. The Space test asserts that first, then expects
// one key press and a save to turn the stored value into bobba_filter=0.
const QByteArray kSettings = "[server]\r\nport=30000\r\nupdate=3.2\r\n"
                             "[config]\r\nbobba_filter=1\r\nwelcome_message=1,Hello\r\n";

// A hotel with one of everything a panel lists.
void layOutHotel(FixtureTree& tree)
{
    // The files must lie in the tree before a MainWindow loads it, so EditorWindow calls this
    // first.
    tree.write("configuration/locale.ini", kLocale);
    tree.write("configuration/settings.ini", kSettings);
    tree.write("configuration/bobbafilter.ini", "[bobba]\r\nbobba\r\n");
    tree.write("configuration/ranks.ini", "admin\r\n");
    tree.write("ranks/admin.ini", "[rank]\r\nspeech_cmd=,alert\r\n");
    // One user, ada: name.txt holds the name and the other seven files hold 1. The name is
    // compared through QByteArray because file is a plain char pointer, and == on two such
    // pointers would compare addresses, not text.
    for (const char* file : {"name.txt", "pass.txt", "mission.txt", "consolemission.txt",
                             "badges.txt", "credits.txt", "tickets.txt", "rank.txt"})
        tree.write(QString("habbos/ada/") + file, file == QByteArray("name.txt") ? "ada" : "1");
    // The one guest room belongs to the one user, so both lists have a row.
    tree.write("privaterooms/1/name.txt", "Lobby");
    tree.write("privaterooms/1/owner.txt", "ada");
    tree.write("room_categories/categories.ini", "[categories]\r\n");
}

// The main window over the hotel, loaded and shown as the start-up leaves
// it, and the active window, so the keyboard reaches it.
struct EditorWindow {
    EditorWindow()
    {
        layOutHotel(tree);
        window = std::make_unique<MainWindow>(tree.programFolder());
        window->load();
        window->show();
        QApplication::setActiveWindow(window.get());
        // Delivers the pending show and activation events before a test sets the focus or presses
        // a key.
        QApplication::processEvents();
    }
    // The order of these members matters: the window is declared last and so destroyed first,
    // while its folder and the dialog recorder still exist. The recorder is also in place before
    // the constructor body loads the window.
    ui::DialogRecorder recorder;
    FixtureTree tree;
    std::unique_ptr<MainWindow> window;
};

// The controls the focus visits, pressing Tab (or Shift+Tab) from start
// until it comes back there.
QStringList walk(QWidget* start, bool backwards = false)
{
    // Each round notes the widget that holds the focus and sends Tab to it, so the next round sees
    // where the focus went. Trouble is returned as a text in the list, which then shows up in the
    // caller's comparison.
    start->setFocus(Qt::TabFocusReason);
    QStringList visited;
    // The limit ends a walk whose ring never closes on start. The longest ring expected here is
    // RoomCategories with 7 + 34 = 41 stops, far below 200.
    for (int i = 0; i < 200; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            return visited << "(no focus)";
        // In round 0 the focus is on start itself, so only a later meeting means that the ring is
        // closed. Start is therefore listed once.
        if (i > 0 && focus == start)
            return visited;
        visited << focus->objectName();
        QTest::keyClick(focus, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
    }
    return visited << "(never back at the start)";
}

// Numbers from 0: rows("hcpresent(%1)", 11) gives hcpresent(0) to hcpresent(10).
QStringList rows(const QString& pattern, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << pattern.arg(i);
    return names;
}

// One std::string for the whole order lets gtest print both walks side by side when they differ.
std::string joined(const QStringList& names)
{
    return names.join(' ').toStdString();
}

// One panel in one state. gtest finds PrintTo by argument-dependent lookup and prints the name
// instead of the bytes of the struct.
struct PanelCase {
    friend void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.name; }
    // Also the suffix of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // Brings a freshly loaded window to the state whose Tab order is given, using the clicks an
    // operator would make where it can.
    std::function<void(MainWindow&)> open;
    QStringList order; // after the navigation column
};

// Label6 and Label9 are left out because their focus policy is NoFocus, so Tab passes them by.
const QStringList kNavigation{"Label1", "Label2", "Label3", "Label4", "Label5", "Label7", "Label8"};

std::vector<PanelCase> panelCases()
{
    return {
        {"Main",
         [](MainWindow& w) { find<ui::ClickableLabel>(w, "Label1")->click(); },
         {"mainText1", "mainCheck5", "mainCheck1", "mainCheck2", "mainCheck4", "mainText3",
          "mainCommand1", "mainCommand2"}},
        {"Limits",
         [](MainWindow& w) { find<ui::ClickableLabel>(w, "Label2")->click(); },
         {"limitsText1", "limitsText2", "limitsText3", "limitsText4", "limitsText5",
          "limitsCommand1", "limitsCommand2"}},
        {"Filter",
         [](MainWindow& w) { find<ui::ClickableLabel>(w, "Label3")->click(); },
         {"filterSearch", "filterList1", "filterLabel1", "filterLabel2", "filterText1"}},
        {"FilterEdited",
         [](MainWindow& w) {
             find<ui::ClickableLabel>(w, "Label3")->click();
             find<QLineEdit>(w, "filterText1")->setText("##");
         },
         {"filterSearch", "filterList1", "filterLabel1", "filterLabel2", "filterText1",
          "filterCommand1"}},
        {"Users",
         [](MainWindow& w) { find<ui::ClickableLabel>(w, "Label4")->click(); },
         {"habbosSearch", "habbosList1", "habbosCommand1", "habbosCommand2"}},
        {"UserChosen",
         [](MainWindow& w) {
             find<ui::ClickableLabel>(w, "Label4")->click();
             doubleClickRow(find<QAbstractItemView>(w, "habbosList1"), 0);
         },
         {"habbosSearch", "habbosList1", "habbosText2", "habbosText3", "habbosText4", "habbosText5",
          "habbosText6", "habbosText7", "habbosCombo1", "habbosCommand1", "habbosCommand2"}},
        {"GuestRooms",
         [](MainWindow& w) { find<ui::ClickableLabel>(w, "Label5")->click(); },
         {"guestLabel1", "guestLabel2", "guestroomSearch", "guestroomList1", "guestroomCommand1",
          "guestroomCommand2"}},
        {"RoomCategories",
         [](MainWindow& w) {
             find<ui::ClickableLabel>(w, "Label5")->click();
             find<ui::ClickableLabel>(w, "guestLabel2")->click();
         },
         [] {
             QStringList order{"guestLabel1", "guestLabel2"};
             for (int i = 0; i < 10; ++i)
                 order << QString("catprop(%1)").arg(i) << QString("catname(%1)").arg(i)
                       << QString("allowtraden(%1)").arg(i);
             return order << "guestcategoriesCommand1"
                          << "guestcategoriesCommand2";
         }()},
        {"Ranks",
         [](MainWindow& w) { find<ui::ClickableLabel>(w, "Label7")->click(); },
         {"ranksCombo1", "ranksCommand1", "ranksCommand2"}},
        {"RankChosen",
         [](MainWindow& w) {
             find<ui::ClickableLabel>(w, "Label7")->click();
             QComboBox* ranks = find<QComboBox>(w, "ranksCombo1");
             ranks->setCurrentIndex(0);
             emit ranks->activated(0);
         },
         {"ranksCombo1", "ranksList1", "ranksText1", "ranksList2", "ranksCheck1", "ranksCheck2",
          "ranksCheck3", "ranksCheck4", "ranksCheck5", "ranksText2", "ranksCommand1",
          "ranksCommand2"}},
        {"Club", [](MainWindow& w) { find<ui::ClickableLabel>(w, "Label8")->click(); },
         rows("hcpresent(%1)", 11) +
             QStringList{"clubText1", "clubText2", "clubCommand1", "clubCommand2"}},
    };
}

// Holds no state: each test builds its own EditorWindow, so nothing typed or chosen in one case
// reaches the next.
class PanelKeyboard : public ::testing::TestWithParam<PanelCase> {};

TEST_P(PanelKeyboard, TabWalksTheNavigationThenThePanelInReadingOrder)
{
    EditorWindow editor;
    GetParam().open(*editor.window);

    // The walk starts on Label1, so the seven navigation labels come first and the panel's own
    // stops follow.
    const QStringList expected = kNavigation + GetParam().order;
    EXPECT_EQ(joined(walk(find<ui::ClickableLabel>(editor.window, "Label1"))), joined(expected));

    // Shift+Tab walks the same ring the other way.
    QStringList backwards = walk(find<ui::ClickableLabel>(editor.window, "Label1"), true);
    // takeFirst needs a list that isn't empty.
    ASSERT_FALSE(backwards.isEmpty());
    // The backward walk also lists its start first. A ring A B C walked backwards from A reads A C
    // B; moving A to the end gives C B A, and reversing that gives A B C, which can be compared
    // with the forward order.
    backwards.append(backwards.takeFirst());
    std::reverse(backwards.begin(), backwards.end());
    EXPECT_EQ(joined(backwards), joined(expected));
}

TEST_P(PanelKeyboard, EveryControlOfThePanelCarriesAName)
{
    EditorWindow editor;
    GetParam().open(*editor.window);
    // Gives every stop of the ring the focus once before the names are read.
    walk(find<ui::ClickableLabel>(editor.window, "Label1"));
    QApplication::processEvents();

    // Disabled controls too: a screen reader lists them.
    int named = 0;
    for (QWidget* control : ui::readingOrder(editor.window.get())) {
        // The window also holds the panels of the other tabs. Asking for visibility relative to
        // the window leaves those hidden panels out.
        if (!control->isVisibleTo(editor.window.get()))
            continue;
        EXPECT_FALSE(ui::accessibleNameOf(control).isEmpty())
            << control->objectName().toStdString() << " has no name";
        ++named;
    }
    // Without this count the test would pass when the loop finds no control at all.
    EXPECT_GT(named, kNavigation.size());
}

// The case's name replaces gtest's running number, so a failure reads, for instance,
// Keyboard/PanelKeyboard.EveryControlOfThePanelCarriesAName/UserChosen.
INSTANTIATE_TEST_SUITE_P(Keyboard, PanelKeyboard, ::testing::ValuesIn(panelCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyboardOrder, EveryTabStopOfEveryWindowIsDeclared)
{
    EditorWindow editor; // every panel is built, the one in view and the hidden ones
    EXPECT_EQ(joined(undeclaredTabStops(editor.window.get())), "");
    EXPECT_GT(ui::readingOrder(editor.window.get()).size(), 100);
    WelcomeWindow welcome(editor.tree.programFolder(), std::chrono::milliseconds(0));
    EXPECT_EQ(joined(undeclaredTabStops(&welcome)), "");
    EXPECT_EQ(ui::readingOrder(&welcome).size(), 1);
}

// --- Which caption names which control --------------------------------------

struct NameCase {
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.control; }
    const char* panel; // the navigation label that opens it
    const char* control;
    // The whole expected name. Where a column heading serves several rows, the row number counts
    // from 1, so catname(2) is "Category name 3".
    const char* name;
};

class ControlName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ControlName, IsTheCaptionOfTheLabelThatNamesIt)
{
    EditorWindow editor;
    MainWindow& w = *editor.window;
    w.findChild<ui::ClickableLabel*>(GetParam().panel)->click();
    if (QString(GetParam().control).startsWith("habbosText") ||
        QString(GetParam().control) == "habbosCombo1")
        doubleClickRow(find<QAbstractItemView>(w, "habbosList1"), 0);
    if (QString(GetParam().control).startsWith("cat") ||
        QString(GetParam().control).startsWith("allowtraden"))
        find<ui::ClickableLabel>(w, "guestLabel2")->click();
    QApplication::processEvents();

    auto* control = w.findChild<QWidget*>(GetParam().control);
    ASSERT_NE(control, nullptr);
    control->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(ui::accessibleNameOf(control), GetParam().name);
}

// The groups follow the source of the name: the control's own caption, a label to the left or
// above, a column heading with its row, and last the check box or tab title. Indexes count from 0
// and captions from 1, so hcpresent(2) is called 3 and allowtraden(0) is "Trade 1". The search box
// names don't come from kLocale.
INSTANTIATE_TEST_SUITE_P(
    Keyboard, ControlName,
    ::testing::Values(
        // its own caption
        NameCase{"Label1", "Label7", "Ranks"}, NameCase{"Label1", "mainCommand1", "Save"},
        NameCase{"Label1", "mainCheck1", "Word filter on"},
        NameCase{"Label3", "filterLabel1", "Add"},
        // the label to its left
        NameCase{"Label1", "mainText1", "Server port:"},
        NameCase{"Label2", "limitsText3", "Favourite rooms:"},
        NameCase{"Label4", "habbosText2", "Password:"}, NameCase{"Label4", "habbosCombo1", "Rank:"},
        NameCase{"Label8", "hcpresent(2)", "3"},
        // the label above it
        NameCase{"Label3", "filterText1", "Replacement"},
        NameCase{"Label4", "habbosList1", "Users:"}, NameCase{"Label5", "guestroomList1", "Rooms:"},
        // a search box over a list
        NameCase{"Label4", "habbosSearch", "Search the users"},
        NameCase{"Label5", "guestroomSearch", "Search the guest rooms"},
        NameCase{"Label3", "filterSearch", "Search the words"},
        NameCase{"Label7", "ranksList1", "Commands:"}, NameCase{"Label7", "ranksText2", "Rights"},
        NameCase{"Label8", "clubText1", "Club badge:"},
        // a column heading, with the row
        NameCase{"Label5", "catname(2)", "Category name 3"},
        NameCase{"Label5", "allowtraden(0)", "Trade 1"},
        // no label: the check box over it, the tab's title
        NameCase{"Label1", "mainText3", "Show this welcome message:"},
        NameCase{"Label3", "filterList1", "Word filter"},
        NameCase{"Label7", "ranksCombo1", "Ranks"}),
    [](const auto& info) {
        // gtest allows no brackets in a test name, so hcpresent(2) becomes hcpresent2. The control
        // alone makes the name, so a control can have only one case in the list.
        QString name = QString(info.param.control).remove('(').remove(')');
        return name.toStdString();
    });

// --- Space and Enter ---------------------------------------------------------

TEST(KeyboardKeys, SpaceTicksACheckBoxAndSpaceOrEnterClicksAButton)
{
    // Only the button gets the varying key; the check box gets Space in each round. A new window
    // over a new tree every time brings the box back to checked and the file back to
    // bobba_filter=1.
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        EditorWindow editor;
        MainTab* main = find<MainTab>(editor.window, "Pictab_main");
        // Makes sure that Unchecked below is the result of the key and not the starting state.
        ASSERT_EQ(find<ui::CheckBox>(main, "mainCheck1")->checkState(), Qt::Checked);

        find<ui::CheckBox>(main, "mainCheck1")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(find<ui::CheckBox>(main, "mainCheck1"), Qt::Key_Space);
        EXPECT_EQ(find<ui::CheckBox>(main, "mainCheck1")->checkState(), Qt::Unchecked);

        find<QPushButton>(main, "mainCommand1")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(find<QPushButton>(main, "mainCommand1"), key);
        // The saved file proves both steps at once: the changed tick was taken over, and the key
        // really clicked the button.
        EXPECT_TRUE(editor.tree.read("configuration/settings.ini").contains("bobba_filter=0\r\n"))
            << "key " << key << " did not save";
    }
}

// Space opens one tab and the keypad's Enter another, so each key has its own visible result. The
// title must follow as well, with the caption from tab_limits.
TEST(KeyboardKeys, SpaceOrEnterOnANavigationLabelOpensItsTab)
{
    EditorWindow editor;
    MainWindow& w = *editor.window;

    find<ui::ClickableLabel>(w, "Label2")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(find<ui::ClickableLabel>(w, "Label2"), Qt::Key_Space);
    EXPECT_TRUE(find<LimitsTab>(w, "Pictab_limits")->isVisible());
    EXPECT_EQ(find<QLabel>(w, "title")->text(), "Limits");

    find<ui::ClickableLabel>(w, "Label8")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(find<ui::ClickableLabel>(w, "Label8"), Qt::Key_Enter);
    EXPECT_TRUE(find<ClubTab>(w, "Pictab_club")->isVisible());

    // The two labels that lead nowhere are no stops of the Tab key.
    EXPECT_EQ(find<ui::ClickableLabel>(w, "Label6")->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(find<ui::ClickableLabel>(w, "Label9")->focusPolicy(), Qt::NoFocus);
}

TEST(KeyboardKeys, SpaceOnTheAddCaptionAsksForAWord)
{
    EditorWindow editor;
    MainWindow& w = *editor.window;
    find<ui::ClickableLabel>(w, "Label3")->click();

    find<ui::ClickableLabel>(w, "filterLabel1")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(find<ui::ClickableLabel>(w, "filterLabel1"), Qt::Key_Space);
    // The recorder keeps the request instead of leaving a box open for an answer. The assertion
    // comes first because boxes[0] may only be read when there is an entry.
    ASSERT_GE(editor.recorder.boxes.size(), 1u);
    EXPECT_TRUE(editor.recorder.boxes[0].isInput);
    // The prompt is the enter_bobba_word line of kLocale.
    EXPECT_EQ(editor.recorder.boxes[0].text, "Type the word");
}

TEST(KeyboardKeys, AClickableLabelShowsItselfAsAButtonToAssistiveTools)
{
    EditorWindow editor;
    QAccessibleInterface* face =
        QAccessible::queryAccessibleInterface(find<ui::ClickableLabel>(editor.window, "Label2"));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Button);
    EXPECT_EQ(face->text(QAccessible::Name), "Limits");
    // The action interface is what a screen reader uses to press a control, so a label without one
    // could be read out but not worked.
    ASSERT_NE(face->actionInterface(), nullptr);
    // Presses the label without any mouse or key event; the tab must open just as it does for a
    // click.
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(find<LimitsTab>(editor.window, "Pictab_limits")->isVisible());
}

// --- Captions with the installed fonts ---------------------------------------

// The demo tree's captions, which are the longest the operator sees first.
void copyDemoTree(FixtureTree& tree)
{
    const QString sample = qEnvironmentVariable("TEST_SOURCE_DIR") + "/sample";
    QDirIterator it(sample, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        // The path relative to the sample folder is kept, so a file in a subfolder lands in the
        // same subfolder of the tree.
        tree.writeBeside(QDir(sample).relativeFilePath(path), file.readAll());
    }
}

TEST(Captions, FitTheirControlsInEveryPanelOverTheDemoTree)
{
    if (qEnvironmentVariableIsEmpty("TEST_SOURCE_DIR"))
        GTEST_SKIP() << "TEST_SOURCE_DIR names the source folder with the demo tree";
    ui::installFontSubstitutes();
    FixtureTree tree;
    copyDemoTree(tree);
    ui::DialogRecorder recorder;
    MainWindow w(tree.programFolder());
    ASSERT_TRUE(w.load());
    w.show();
    WelcomeWindow welcome(tree.programFolder(), std::chrono::milliseconds(0));
    welcome.show();
    EXPECT_EQ(cutCaptions(&welcome).join(", ").toStdString(), "");

    const std::vector<std::pair<const char*, std::function<void()>>> views{
        {"main", [&] { find<ui::ClickableLabel>(w, "Label1")->click(); }},
        {"limits", [&] { find<ui::ClickableLabel>(w, "Label2")->click(); }},
        {"filter", [&] { find<ui::ClickableLabel>(w, "Label3")->click(); }},
        {"users",
         [&] {
             find<ui::ClickableLabel>(w, "Label4")->click();
             doubleClickRow(find<QAbstractItemView>(w, "habbosList1"), 0);
         }},
        {"rooms", [&] { find<ui::ClickableLabel>(w, "Label5")->click(); }},
        {"categories", [&] { find<ui::ClickableLabel>(w, "guestLabel2")->click(); }},
        {"ranks", [&] { find<ui::ClickableLabel>(w, "Label7")->click(); }},
        {"club", [&] { find<ui::ClickableLabel>(w, "Label8")->click(); }},
    };
    for (const auto& [name, open] : views) {
        open();
        QApplication::processEvents();
        EXPECT_EQ(cutCaptions(&w).join(", ").toStdString(), "") << "on the " << name << " tab";
    }
}

// --- High-dpi ----------------------------------------------------------------

const char* const kDumpVariable = "EDITOR_LAYOUT_DUMP";

// Every widget of the window with its logical geometry, one per line.
QStringList layoutOf(QWidget* window)
{
    QStringList lines;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Widgets without a name, and Qt's own helpers with names in qt_, can't be matched by name
        // between two runs.
        if (widget->objectName().isEmpty() || widget->objectName().startsWith("qt_"))
            continue;
        const QRect r = widget->geometry();
        // A box at 200,32 that is 169 wide and 19 high gives "limitsText1 200,32 169x19". The
        // numbers are logical pixels, which should be the same at every scale.
        lines << QString("%1 %2,%3 %4x%5")
                     .arg(widget->objectName())
                     .arg(r.x())
                     .arg(r.y())
                     .arg(r.width())
                     .arg(r.height());
    }
    // The parent process compares line by line, so the result must not hang on the order in which
    // children were created.
    lines.sort();
    return lines;
}

// Run as a child at a scale factor: writes the layout of both windows and
// how the hotel picture was rendered.
TEST(HighDpiChild, WritesTheLayout)
{
    // In an ordinary run the variable is unset and the test is skipped. childLayout sets it to the
    // path of the file to write.
    const QString out = qEnvironmentVariable(kDumpVariable);
    if (out.isEmpty())
        GTEST_SKIP() << "run by HighDpi.TheWindowsKeepTheirLayoutAndDrawPicturesSharp";
    ui::installFontSubstitutes();
    EditorWindow editor;
    WelcomeWindow welcome(editor.tree.programFolder(), std::chrono::milliseconds(0));
    QStringList lines = layoutOf(&welcome);
    // Each tab after its loader: captions that size themselves are set then.
    for (ui::ClickableLabel* label : navigationLabels(editor.window)) {
        label->click();
        for (const QString& line : layoutOf(editor.window.get()))
            lines << label->objectName() + ": " + line;
    }
    const QPixmap picture = find<ui::ClickableLabel>(editor.window, "Image3")->pixmap();
    // The number is written in its short form, "ratio 1.5" or "ratio 2", and the parent builds its
    // expected line in the same way.
    lines << QString("ratio %1").arg(qApp->devicePixelRatio());
    lines << QString("Image3 pixmap ratio %1 pixels %2x%3")
                 .arg(picture.devicePixelRatio())
                 .arg(picture.width())
                 .arg(picture.height());
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines.join('\n').toUtf8());
}

// Qt reads QT_SCALE_FACTOR when the application starts, so one process can't show several scales.
// This starts the test program again for each scale and returns the lines the child wrote.
QStringList childLayout(const QString& scale, const QString& out)
{
    QProcess child;
    // Starts from the parent's environment, so settings such as the platform plugin hold for the
    // child too.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_SCALE_FACTOR", scale);
    env.insert(kDumpVariable, out);
    child.setProcessEnvironment(env);
    // The filter limits the child to the one test that writes the file, so it doesn't start
    // children of its own.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=HighDpiChild.WritesTheLayout"});
    EXPECT_TRUE(child.waitForFinished(60000));
    // The child's output is added to the message, since its failed checks would otherwise not be
    // seen here.
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    QFile file(out);
    // The empty list returned for an unreadable file fails the caller's size checks.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n');
}

TEST(HighDpi, TheWindowsKeepTheirLayoutAndDrawPicturesSharp)
{
    QTemporaryDir dir;
    // The layout at scale 1 is the yardstick for the other two.
    const QStringList atOne = childLayout("1", dir.filePath("1.txt"));
    // Two nearly empty dumps would agree with each other, so the yardstick must have a real number
    // of lines.
    ASSERT_GT(atOne.size(), 100);
    for (const char* scale : {"1.5", "2"}) {
        const QStringList scaled = childLayout(scale, dir.filePath(QString(scale) + ".txt"));
        // Stops the test on unequal lengths, which also keeps scaled[i] within its range in the
        // loop below.
        ASSERT_EQ(scaled.size(), atOne.size()) << scale;
        for (qsizetype i = 0; i < atOne.size(); ++i) {
            // These two lines are meant to change with the scale and are checked on their own
            // below.
            if (atOne[i].startsWith("ratio") || atOne[i].startsWith("Image3 pixmap"))
                continue;
            EXPECT_EQ(scaled[i], atOne[i]) << "at scale " << scale;
        }
        // The hotel picture is drawn for the screen's pixels, not scaled up.
        const double ratio = QString(scale).toDouble();
        EXPECT_TRUE(scaled.contains(QString("ratio %1").arg(ratio))) << scale;
        // The picture's logical size times the ratio gives the pixels it needs: twice each side at
        // 2. At 1.5 an odd side ends in a half, which qRound settles. A picture merely stretched
        // would still report ratio 1.
        const QSize logical(ui::twips(1095), ui::twips(1065));
        EXPECT_TRUE(scaled.contains(QString("Image3 pixmap ratio %1 pixels %2x%3")
                                        .arg(ratio)
                                        .arg(qRound(logical.width() * ratio))
                                        .arg(qRound(logical.height() * ratio))))
            << scaled.filter("Image3 pixmap").join(' ').toStdString();
    }
}

} // namespace

namespace {

// Up and Down move between the navigation labels that take the focus (the
// public rooms and console labels lead nowhere and are passed over); at
// either end the focus stays.
TEST(NavigationKeys, UpAndDownMoveBetweenTheLabels)
{
    EditorWindow editor;
    const auto labels = navigationLabels(*editor.window);
    struct Case {
        int from;
        Qt::Key key;
        int to;
    };
    // Indexes count from 0, so 0 is Label1. Down from 4 (Label5) lands on 6 (Label7), past Label6,
    // and Up from 6 goes back the same way. Down from 7 (Label8) stays, because only Label9
    // follows and it takes no focus.
    const Case cases[] = {{0, Qt::Key_Down, 1}, {4, Qt::Key_Down, 6}, {6, Qt::Key_Up, 4},
                          {7, Qt::Key_Down, 7}, {0, Qt::Key_Up, 0},   {2, Qt::Key_Up, 1}};
    for (const Case& c : cases) {
        // Every case sets its own starting point, so none depends on where the one before ended.
        labels[size_t(c.from)]->setFocus();
        QTest::keyClick(labels[size_t(c.from)], c.key);
        EXPECT_EQ(QApplication::focusWidget(), labels[size_t(c.to)])
            << "from Label" << c.from + 1 << " with " << (c.key == Qt::Key_Down ? "Down" : "Up");
    }
}

// The undo control stands under the hotel picture, over no other control.
TEST(NavigationKeys, TheUndoControlHidesNothing)
{
    EditorWindow editor;
    auto* undo = find<QWidget>(*editor.window, "undoLastSave");
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(undo->isVisible());
    for (QWidget* other :
         editor.window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (other != undo && other->isVisible()) {
            EXPECT_FALSE(other->geometry().intersects(undo->geometry()))
                << other->objectName().toStdString();
        }
}

} // namespace
