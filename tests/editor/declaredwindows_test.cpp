// The Editor's windows and panels against their declarations: every declared
// control is built once, of its kind, under its name, where the table puts
// it, and Tab visits a panel's controls in the order the table gives them.
#include "editor/clubtab.h"
#include "editor/limitstab.h"
#include "editor/maintab.h"
#include "editor/mainwindow.h"
#include "editor/rankstab.h"
#include "editor/welcomewindow.h"
#include "editor/wordfiltertab.h"
#include "support/drive.h"
#include "support/find.h"
#include "support/mainwindow.h"
#include "support/tree.h"
#include "ui/checkbox.h"
#include "ui/clickable.h"
#include "ui/dialogs.h"
#include "ui/twips.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

using ui::Kind;

// Whether the widget is of the class its declared kind builds.
bool isOfKind(const QWidget* widget, Kind kind)
{
    // qobject_cast gives null for another class, which turns into false; an object of a derived
    // class passes as well.
    switch (kind) {
    case Kind::Label: return qobject_cast<const QLabel*>(widget);
    case Kind::ClickableLabel: return qobject_cast<const ui::ClickableLabel*>(widget);
    case Kind::Picture: return qobject_cast<const QLabel*>(widget);
    case Kind::TextBox: return qobject_cast<const QLineEdit*>(widget);
    case Kind::TextArea: return qobject_cast<const QPlainTextEdit*>(widget);
    case Kind::CheckBox: return qobject_cast<const ui::CheckBox*>(widget);
    case Kind::ComboBox: return qobject_cast<const QComboBox*>(widget);
    case Kind::ListBox: return qobject_cast<const QListWidget*>(widget);
    case Kind::Button:
    case Kind::PictureButton: return qobject_cast<const QPushButton*>(widget);
    // Kinds without a class of their own in this list, such as Panel, only need to exist.
    default: return widget != nullptr;
    }
}

struct DeclaredCase {
    friend void PrintTo(const DeclaredCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    std::function<std::unique_ptr<QWidget>(const FixtureTree&)> make;
    ui::Declaration declaration;
    // Controls that size themselves to their caption about the declared place.
    QStringList sizedToText{};
};

std::vector<DeclaredCase> declaredCases()
{
    // Each entry pairs a factory with the declaration of the same class. The optional last list
    // names the controls whose width follows their caption.
    return {
        {"MainTab", [](const FixtureTree& t) { return std::make_unique<MainTab>(contextOf(t)); },
         MainTab::declaration()},
        {"LimitsTab",
         [](const FixtureTree& t) { return std::make_unique<LimitsTab>(contextOf(t)); },
         LimitsTab::declaration()},
        {"WordFilterTab",
         [](const FixtureTree& t) { return std::make_unique<WordFilterTab>(contextOf(t)); },
         WordFilterTab::declaration(),
         {"filterLabel1", "filterLabel2", "filterLabel3"}},
        {"RanksTab", [](const FixtureTree& t) { return std::make_unique<RanksTab>(contextOf(t)); },
         RanksTab::declaration()},
        {"ClubTab", [](const FixtureTree& t) { return std::make_unique<ClubTab>(contextOf(t)); },
         ClubTab::declaration()},
        {"MainWindow",
         [](const FixtureTree& t) { return std::make_unique<MainWindow>(t.programFolder()); },
         MainWindow::declaration(),
         {"title"}},
        {"WelcomeWindow",
         [](const FixtureTree& t) {
             return std::make_unique<WelcomeWindow>(t.programFolder(),
                                                    std::chrono::milliseconds(0));
         },
         WelcomeWindow::declaration()},
    };
}

class Declared : public ::testing::TestWithParam<DeclaredCase> {};

TEST_P(Declared, EveryRowIsBuiltOnceOfItsKindWhereTheTableSays)
{
    FixtureTree tree;
    tree.write("configuration/settings.ini", "[server]\r\nport=1\r\n");
    const std::unique_ptr<QWidget> window = GetParam().make(tree);
    for (const ui::Declared& row : GetParam().declaration) {
        SCOPED_TRACE(row.name);
        const QList<QWidget*> named = window->findChildren<QWidget*>(row.name);
        ASSERT_EQ(named.size(), 1);
        EXPECT_TRUE(isOfKind(named[0], row.kind));
        const QRect declared = ui::twipsRect(row.at.left, row.at.top, row.at.width, row.at.height);
        if (GetParam().sizedToText.contains(row.name)) {
            EXPECT_EQ(named[0]->geometry().top(), declared.top());
        } else if (!QString(row.name).startsWith("Pictab_")) { // placed by the main window
            EXPECT_EQ(named[0]->geometry(), declared);
        }
        if (row.names) {
            EXPECT_NE(window->findChild<QWidget*>(row.names), nullptr) << row.names;
        }
    }
}

// The generated names become part of the test names, so they have to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Editor, Declared, ::testing::ValuesIn(declaredCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Tab follows the table ---------------------------------------------------

struct TabCase {
    friend void PrintTo(const TabCase& c, std::ostream* os) { *os << c.label; }
    const char* label; // the navigation label that opens the panel
    ui::Declaration declaration;
    // May be empty when the panel needs no preparation; the test checks that before calling it.
    std::function<void(MainWindow&)> prepare; // brings every control into play
};

// The declared Tab stops that take the focus now, in the table's order.
QStringList declaredOrder(const QWidget& window, ui::Declaration declaration)
{
    // The map sorts by Tab number, so the rows may stand in the table in another order. Its key is
    // that number, and a second row with the same one would replace the first.
    std::map<int, QString> stops;
    for (const ui::Declared& row : declaration) {
        const QWidget* control = window.findChild<QWidget*>(row.name);
        // Skips what Tab would pass over at this moment: rows without a Tab number and controls
        // that are disabled, hidden or not focusable by Tab. The result therefore depends on the
        // state of the window when it is called.
        if (row.tab > 0 && control && control->isEnabled() && control->isVisibleTo(&window) &&
            (control->focusPolicy() & Qt::TabFocus))
            stops[row.tab] = row.name;
    }
    QStringList order;
    for (const auto& [tab, name] : stops)
        order << name;
    return order;
}

class DeclaredTab : public ::testing::TestWithParam<TabCase> {};

TEST_P(DeclaredTab, VisitsThePanelsControlsInTheDeclaredOrder)
{
    FixtureTree tree;
    // Port, version, welcome message, filter word and rank give the panels something to load. The
    // rank needs both its line in ranks.ini and a file of its own.
    tree.write("configuration/settings.ini",
               "[server]\r\nport=30000\r\nupdate=3.2\r\n[config]\r\nwelcome_message=1,Hi\r\n");
    tree.write("configuration/bobbafilter.ini", "bobba\r\n");
    tree.write("configuration/ranks.ini", "admin\r\n");
    tree.write("ranks/admin.ini", "[rank]\r\n");
    // Stands ahead of the window so that message boxes raised while it loads are recorded too.
    ui::DialogRecorder recorder;
    MainWindow window(tree.programFolder());
    ASSERT_TRUE(window.load());
    window.show();
    // Keyboard focus belongs to the active window; without one, focusWidget() below would be null.
    QApplication::setActiveWindow(&window);
    // Opens the panel the way a user does, through its navigation label.
    find<ui::ClickableLabel>(window, GetParam().label)->click();
    if (GetParam().prepare)
        GetParam().prepare(window);
    // Lets pending events run first, so that the expected order is worked out from the settled
    // state.
    QApplication::processEvents();

    const QStringList expected = declaredOrder(window, GetParam().declaration);
    // With an empty list the loop would compare nothing and there would be no first control to
    // focus.
    ASSERT_FALSE(expected.isEmpty());
    QWidget* first = window.findChild<QWidget*>(expected.first());
    first->setFocus(Qt::TabFocusReason);
    QStringList visited;
    // Notes the focus before each Tab press, so the starting control counts as visited. The last
    // press moves on from the final stop, and where it lands is not checked.
    for (int i = 0; i < expected.size(); ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        visited << focus->objectName();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    // Compared as one joined text, so a failure shows both orders in full.
    EXPECT_EQ(visited.join(' ').toStdString(), expected.join(' ').toStdString());
}

INSTANTIATE_TEST_SUITE_P(Editor, DeclaredTab,
                         ::testing::Values(TabCase{"Label1", MainTab::declaration(), {}},
                                           TabCase{"Label2", LimitsTab::declaration(), {}},
                                           TabCase{
                                               "Label3", WordFilterTab::declaration(),
                                               [](MainWindow& w) {
                                                   // The box is filled before the expected order is
                                                   // taken, because a control that is disabled at that
                                                   // moment does not count as a stop.
                                                   find<QLineEdit>(w, "filterText1")->setText("##");
                                               }},
                                           TabCase{"Label7", RanksTab::declaration(),
                                                   [](MainWindow& w) {
                                                       auto* ranks =
                                                           find<QComboBox>(w, "ranksCombo1");
                                                       ranks->setCurrentIndex(0);
                                                       // Setting the index from code does not emit
                                                       // activated, which Qt reserves for a choice by the
                                                       // user, so the signal is sent by hand.
                                                       emit ranks->activated(0);
                                                   }},
                                           TabCase{"Label8", ClubTab::declaration(), {}}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
