// Every control of the four windows stands where its window's declaration
// puts it (twips, in its parent), in the declared parent, showing its
// caption; and each declaration holds the window's controls, no more.
#include "rpeditor/boteditor.h"
#include "rpeditor/jobcreator.h"
#include "rpeditor/startmenu.h"
#include "rpeditor/usereditor.h"

#include "lorimen_support.h"
#include "ui/drawnbutton.h"
#include "ui/twips.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <memory>

namespace {

// A control the window holds and the caption it shows; nullptr where it
// shows no fixed caption.
struct Expected {
    // Object name, as findChild() looks it up. The order of the entries counts too: the names are
    // compared with the declaration as ordered lists.
    const char* name;
    const char* caption;
};

// Works in two passes: the declaration's rows supply the names, places and parents, the expected
// list supplies the captions. The ASSERTs leave this function only, so a caller goes on with its
// own checks after a control was not found.
void expectLayout(QWidget* window, ui::Declaration declaration,
                  std::initializer_list<Expected> expected)
{
    QStringList declaredNames;
    for (const ui::Declared& row : declaration)
        declaredNames << row.name;
    QStringList expectedNames;
    for (const Expected& e : expected)
        expectedNames << e.name;
    // Fails for a control missing, added or moved within the declaration, but does not stop, so
    // the passes below still report on the single controls.
    EXPECT_EQ(declaredNames, expectedNames);

    for (const ui::Declared& row : declaration) {
        auto* control = window->findChild<QWidget*>(row.name);
        ASSERT_NE(control, nullptr) << row.name;
        // geometry() is relative to the parent widget, so this check means something only together
        // with the parent check below it.
        EXPECT_EQ(control->geometry(),
                  ui::twipsRect(row.at.left, row.at.top, row.at.width, row.at.height))
            << row.name;
        // A row without a parent belongs to the window itself. A named parent that is not found
        // gives nullptr, which then fails the comparison, because a control found inside the
        // window has a parent.
        QWidget* parent = row.parent ? window->findChild<QWidget*>(row.parent) : window;
        EXPECT_EQ(control->parentWidget(), parent) << row.name;
    }
    for (const Expected& d : expected) {
        auto* control = window->findChild<QWidget*>(d.name);
        // Looked up again because the name comparison above does not stop the function: an
        // expected name may be absent from the declaration.
        ASSERT_NE(control, nullptr) << d.name;
        if (!d.caption)
            continue;
        // The order of the casts matters. A drawn button is a QAbstractButton too, so the general
        // branch must come last, or its empty text() would be compared with the caption. Text and
        // combo boxes carry nullptr in the lists below and never get here.
        if (auto* label = qobject_cast<QLabel*>(control)) {
            EXPECT_EQ(label->text(), d.caption) << d.name;
        } else if (qobject_cast<ui::DrawnButton*>(control)) {
            // The picture shows the words; they name the button.
            EXPECT_EQ(static_cast<QAbstractButton*>(control)->text(), "") << d.name;
            EXPECT_EQ(control->accessibleName(), d.caption) << d.name;
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            EXPECT_EQ(button->text(), d.caption) << d.name;
        }
    }
}

TEST(Layout, StartMenu)
{
    FixtureTree tree;
    lorimen::StartMenu form(tree.programFolder());
    // The entries follow the declaration's order, not the numbers in the names: Command2 comes
    // before Command1.
    expectLayout(&form, lorimen::StartMenu::declaration(),
                 {
                     {"Picture1", nullptr},
                     {"Picture2", nullptr},
                     {"Command2", "USER EDITOR"},
                     {"Command1", "JOB CREATOR"},
                     {"Command3", "BOT EDITOR"},
                 });
}

TEST(Layout, UserEditor)
{
    FixtureTree tree;
    // Set up before the window, because opening a user editor can already show a box, as it does
    // where the users folder is missing.
    ui::DialogRecorder dialogs;
    lorimen::UserEditor form(tree.programFolder());
    EXPECT_EQ(form.size(), QSize(ui::twips(4725), ui::twips(4860)));
    expectLayout(
        &form, lorimen::UserEditor::declaration(),
        {
            {"Picture1", nullptr},     {"Label9", "Select a name:"}, {"Combo1", nullptr},
            {"Label2", "Name:"},       {"Text1", nullptr},           {"Label6", "Pass:"},
            {"Text2", nullptr},        {"Label5", "Mission:"},       {"Text3", nullptr},
            {"Label4", "Job:"},        {"Text4", nullptr},           {"Label1", "User Editor"},
            {"Label3", "Credits:"},    {"Text5", nullptr},           {"Label7", "Rank:"},
            {"Combo2", nullptr},       {"Label8", "Strength:"},      {"Text7", nullptr},
            {"Command1", "EDIT USER"},
        });
    EXPECT_TRUE(find<QLabel>(form, "Label2")->font().bold());
    // A font whose size was set in pixels reports -1 here, so this also requires a size given in
    // points.
    EXPECT_DOUBLE_EQ(find<QLabel>(form, "Label2")->font().pointSizeF(), 9.75);
    EXPECT_FALSE(find<QLabel>(form, "Label1")->font().bold());
}

TEST(Layout, JobCreator)
{
    FixtureTree tree;
    lorimen::JobCreator form(tree.programFolder());
    EXPECT_EQ(form.size(), QSize(ui::twips(4695), ui::twips(7065)));
    // Check4 stands before Check3, and its caption begins with a small letter; order and captions
    // are compared exactly.
    expectLayout(&form, lorimen::JobCreator::declaration(),
                 {
                     {"Picture1", nullptr},   {"Label2", "ID:"},       {"Label1", nullptr},
                     {"Label3", "Name:"},     {"Text1", nullptr},      {"Label4", "Description:"},
                     {"Text2", nullptr},      {"Label5", "Wage:"},     {"Text3", nullptr},
                     {"Label6", "Positions"}, {"Combo1", nullptr},     {"Label7", "RoomID:"},
                     {"Text4", nullptr},      {"Label9", "Commands:"}, {"Check1", "Arrest"},
                     {"Check2", "Release"},   {"Check4", "backup"},    {"Check3", "Get 911 calls"},
                     {"Check5", "Stun"},      {"Check6", "Unstun"},    {"Check7", "Healuser"},
                     {"Label10", "Badge:"},   {"Text6", nullptr},      {"Command1", "CREATE JOB"},
                 });
    auto* arrest = find<QCheckBox>(form, "Check1");
    // The colour is read through the box's own background role, so the check holds whichever
    // palette role the box uses for its background.
    EXPECT_EQ(arrest->palette().color(arrest->backgroundRole()), QColor(0x65, 0xA4, 0xC8));
    // The palette colour alone is not enough: without this flag Qt does not fill the widget's
    // background with it before painting.
    EXPECT_TRUE(arrest->autoFillBackground());
}

TEST(Layout, BotEditor)
{
    FixtureTree tree;
    lorimen::BotEditor form(tree.programFolder());
    EXPECT_EQ(form.size(), QSize(ui::twips(4710), ui::twips(6060)));
    expectLayout(&form, lorimen::BotEditor::declaration(),
                 {
                     {"Picture1", nullptr},   {"Label2", "ID:"},        {"Text5", nullptr},
                     {"Label3", "Name:"},     {"Text1", nullptr},       {"Label4", "Mission:"},
                     {"Text2", nullptr},      {"Label5", "Figure:"},    {"Text3", nullptr},
                     {"Label6", "Enabled"},   {"Combo1", nullptr},      {"Label7", "Position:"},
                     {"Label1", "X"},         {"Text4", nullptr},       {"Label8", "Y"},
                     {"Text7", nullptr},      {"Label10", "Speech 1:"}, {"Text6", nullptr},
                     {"Label9", "Speech 2:"}, {"Text8", nullptr},       {"Command1", "CREATE BOT"},
                 });
    // This window's Label1 is the small X beside a position box, while the user editor's Label1 is
    // its heading; the same name has a different font in each.
    EXPECT_DOUBLE_EQ(find<QLabel>(form, "Label1")->font().pointSizeF(), 8.25);
    EXPECT_TRUE(find<QLabel>(form, "Label1")->font().bold());
}

} // namespace
