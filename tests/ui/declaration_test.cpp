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

const ui::Declared kSample[] = {
    {"nameLabel", Kind::Label, {120, 120, 1000, 255}, "Name:", 0, "nameBox"},
    {"nameBox", Kind::TextBox, {1200, 120, 2000, 285}, nullptr, 2},
    {"passLabel", Kind::Label, {120, 480, 1000, 255}, "Password:", 0, "passBox"},
    {"passBox", Kind::TextBox, {1200, 480, 2000, 285}, nullptr, 1},
    {"switches", Kind::Panel, {120, 900, 3000, 900}, nullptr, 3},
    {"switch(0)", Kind::CheckBox, {0, 0, 1500, 255}, "On", 2, nullptr, nullptr, "switches"},
    {"switch(1)", Kind::CheckBox, {0, 360, 1500, 255}, "Off", 1, nullptr, nullptr, "switches"},
    {"saveButton", Kind::PictureButton, {120, 2000, 1815, 615}, "Save", 4, nullptr, "floppy"},
};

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

} // namespace
