// A window built from its declaration: every control where the table puts
// it, with its name and caption, Tab in the declared order (also into a
// panel), and each box named after the label that the table ties to it.
#include "ui/checkbox.h"
#include "ui/declaration.h"
#include "ui/keyboard.h"
#include "ui/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using ui::Kind;

// clang-format off
const ui::Declared kSample[] = {
    {.name = "nameLabel",  .kind = Kind::Label,         .at = {120, 120, 1000, 255},  .caption = "Name:",               .names = "nameBox"},
    {.name = "nameBox",    .kind = Kind::TextBox,       .at = {1200, 120, 2000, 285},                         .tab = 2},
    {.name = "passLabel",  .kind = Kind::Label,         .at = {120, 480, 1000, 255},  .caption = "Password:",           .names = "passBox"},
    {.name = "passBox",    .kind = Kind::TextBox,       .at = {1200, 480, 2000, 285},                         .tab = 1},
    {.name = "switches",   .kind = Kind::Panel,         .at = {120, 900, 3000, 900},                          .tab = 3},
    {.name = "switch(0)",  .kind = Kind::CheckBox,      .at = {0, 0, 1500, 255},      .caption = "On",        .tab = 2,                                          .parent = "switches"},
    {.name = "switch(1)",  .kind = Kind::CheckBox,      .at = {0, 360, 1500, 255},    .caption = "Off",       .tab = 1,                                          .parent = "switches"},
    {.name = "saveButton", .kind = Kind::PictureButton, .at = {120, 2000, 1815, 615}, .caption = "Save",      .tab = 4,                     .picture = "floppy"},
};
// clang-format on

TEST(Declaration, BuildsTheTableOnceAndEverythingFollowsFromIt)
{
    QWidget window;
    const ui::Controls controls = ui::build(&window, kSample);

    for (const ui::Declared& row : kSample) {
        QWidget* widget = controls.widget(row.name);
        ASSERT_NE(widget, nullptr) << row.name;
        EXPECT_EQ(widget->objectName(), row.name);
        EXPECT_EQ(widget->geometry(),
                  ui::twipsRect(row.at.left, row.at.top, row.at.width, row.at.height))
            << row.name;
    }
    EXPECT_EQ(controls.get<QLabel>("nameLabel")->text(), "Name:");
    EXPECT_EQ(controls.get<ui::CheckBox>("switch(0)")->parentWidget(), controls.widget("switches"));
    EXPECT_FALSE(controls.get<QPushButton>("saveButton")->icon().isNull());

    ui::setUpKeyboard(&window);
    const QList<QWidget*> order = ui::readingOrder(&window);
    const QList<QWidget*> declared = {controls.widget("passBox"), controls.widget("nameBox"),
                                      controls.widget("switch(1)"), controls.widget("switch(0)"),
                                      controls.widget("saveButton")};
    EXPECT_EQ(order, declared);

    EXPECT_EQ(ui::accessibleNameOf(controls.widget("passBox")), "Password:");
    EXPECT_EQ(controls.get<QLabel>("passLabel")->buddy(), controls.widget("passBox"));
    // A loader sets the caption later: the name follows it once it shows.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    controls.get<QLabel>("passLabel")->setText("Secret:");
    controls.get<QLabel>("passLabel")->repaint();
    EXPECT_EQ(ui::accessibleNameOf(controls.widget("passBox")), "Secret:");
}

// A heading over a column names each control of its array, with its row's
// number; it is the buddy of none of them.
TEST(Declaration, AHeadingNamesEveryControlOfItsArrayWithItsNumber)
{
    // clang-format off
    const ui::Declared column[] = {
        {.name = "tradeHeading", .kind = Kind::Label,    .at = {0, 0, 1000, 255},   .caption = "Trade", .names = "trade(*)"},
        {.name = "trade(0)",     .kind = Kind::CheckBox, .at = {0, 300, 255, 255},  .tab = 1},
        {.name = "trade(1)",     .kind = Kind::CheckBox, .at = {0, 600, 255, 255},  .tab = 2},
        {.name = "trade(2)",     .kind = Kind::CheckBox, .at = {0, 900, 255, 255},  .tab = 3},
    };
    // clang-format on
    QWidget window;
    const ui::Controls controls = ui::build(&window, column);
    EXPECT_EQ(ui::accessibleNameOf(controls.widget("trade(0)")), "Trade 1");
    EXPECT_EQ(ui::accessibleNameOf(controls.widget("trade(2)")), "Trade 3");
    EXPECT_EQ(controls.get<QLabel>("tradeHeading")->buddy(), nullptr);
}

// A control the window names and its table does not hold (a misspelt name),
// or two controls at one Tab position, end the program with a message naming
// them, in every build type: no window is ever built half, or with a box its
// code cannot reach.
TEST(DeclarationDeathTest, AMisspeltNameEndsTheProgramNamingIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ui::Declared namesAMisspeltBox[] = {
        {.name = "nameLabel",
         .kind = Kind::Label,
         .at = {0, 0, 1000, 255},
         .caption = "Name:",
         .names = "nameBx"},
        {.name = "nameBox", .kind = Kind::TextBox, .at = {1200, 0, 2000, 285}, .tab = 1},
    };
    const ui::Declared standsInAMisspeltPanel[] = {
        {.name = "switches", .kind = Kind::Panel, .at = {0, 0, 3000, 900}, .tab = 1},
        {.name = "switch(0)",
         .kind = Kind::CheckBox,
         .at = {0, 0, 1500, 255},
         .tab = 1,
         .parent = "switchs"},
    };
    const ui::Declared twoAtOnePosition[] = {
        {.name = "nameBox", .kind = Kind::TextBox, .at = {0, 0, 2000, 285}, .tab = 1},
        {.name = "passBox", .kind = Kind::TextBox, .at = {0, 300, 2000, 285}, .tab = 1},
    };
    const ui::Declared aMissingPart[] = {
        {.name = "Pictab_none", .kind = Kind::Part, .at = {0, 0, 3000, 900}, .tab = 1},
    };
    const struct {
        ui::Declaration declaration;
        const char* named; // in the message
    } tables[] = {
        {namesAMisspeltBox, "nameBx"},
        {standsInAMisspeltPanel, "switchs"},
        {aMissingPart, "Pictab_none"},
        {twoAtOnePosition, "nameBox.*passBox"},
    };
    for (const auto& table : tables)
        EXPECT_DEATH(
            {
                QWidget window;
                ui::build(&window, table.declaration);
            },
            table.named);
    EXPECT_DEATH(
        {
            QWidget window;
            ui::build(&window, kSample).get<QLineEdit>("passBx");
        },
        "passBx");
    EXPECT_DEATH(
        {
            QWidget window;
            ui::build(&window, kSample).get<QLineEdit>("passLabel"); // a label, not a box
        },
        "passLabel");
}

} // namespace
