// The same edit made through a window and through hoteldb, on two copies of
// one tree, leaves the two trees byte for byte the same.
#include "cli_support.h"

#include "editor/categoriespanel.h"
#include "editor/clubtab.h"
#include "editor/guestroomstab.h"
#include "editor/limitstab.h"
#include "editor/maintab.h"
#include "editor/rankstab.h"
#include "editor/userstab.h"
#include "editor/wordfiltertab.h"
#include "rpeditor/boteditor.h"
#include "rpeditor/jobcreator.h"
#include "rpeditor/usereditor.h"
#include "support/find.h"
#include "ui/checkbox.h"
#include "ui/clickable.h"
#include "ui/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The two halves are kept equal by hand: a field changed in the closure has to appear in the
// arguments, or the trees will differ.
struct Case {
    const char* name;
    std::function<void(FixtureTree&)> window; // the edit, made through the window
    QStringList hoteldb;                      // the same edit, through hoteldb
    // Empty where the command reads nothing. Where an argument is "-", the value comes from here
    // instead, as "n3w-pass\n" does for a password.
    QByteArray input = {};                    // hoteldb's standard input
};

const std::vector<Case>& cases()
{
    static const std::vector<Case> list = {
        {"main settings: port, a switch, the welcome text",
         [](FixtureTree& tree) {
             MainTab tab(contextOf(tree));
             tab.show();
             tab.load();
             typeInto(find<QLineEdit>(tab, "mainText1"), "4000");
             click(find<ui::CheckBox>(tab, "mainCheck1"));
             typeInto(find<QLineEdit>(tab, "mainText3"), "Hello, all, and welcome");
             click(find<QPushButton>(tab, "mainCommand1"));
         },
         {"settings", "set", "port", "4000", "bobba_filter", "0", "welcome_text",
          "Hello, all, and welcome"}},
        {"main settings: the welcome message switched off",
         [](FixtureTree& tree) {
             MainTab tab(contextOf(tree));
             tab.show();
             tab.load();
             click(find<ui::CheckBox>(tab, "mainCheck4"));
             click(find<QPushButton>(tab, "mainCommand1"));
         },
         {"settings", "set", "welcome_message", "0"}},
        {"limits",
         [](FixtureTree& tree) {
             LimitsTab tab(contextOf(tree));
             tab.show();
             tab.load();
             typeInto(find<QLineEdit>(tab, "limitsText5"), "7");
             typeInto(find<QLineEdit>(tab, "limitsText1"), "twelve");
             click(find<QPushButton>(tab, "limitsCommand1"));
         },
         {"settings", "set", "maxpetsinroom", "7", "maxroomsperuser", "twelve"}},
        {"the filter's replacement",
         [](FixtureTree& tree) {
             WordFilterTab tab(contextOf(tree));
             tab.show();
             tab.load();
             typeInto(find<QLineEdit>(tab, "filterText1"), "#!#");
             click(find<QPushButton>(tab, "filterCommand1"));
         },
         {"settings", "set", "replacement", "#!#"}},
        {"a filter word added",
         [](FixtureTree& tree) {
             WordFilterTab tab(contextOf(tree));
             tab.show();
             tab.load();
             ui::DialogRecorder dialogs;
             dialogs.inputs.push_back("Bar Baz");
             click(find<ui::ClickableLabel>(tab, "filterImage1"));
         },
         {"filter", "add", "Bar Baz"}},
        {"a filter word removed",
         [](FixtureTree& tree) {
             WordFilterTab tab(contextOf(tree));
             tab.show();
             tab.load();
             ASSERT_TRUE(clickRow(find<QAbstractItemView>(tab, "filterList1"), "ass"));
             click(find<ui::ClickableLabel>(tab, "filterImage2"));
         },
         {"filter", "remove", "ass"}},
        {"a club present and a badge",
         [](FixtureTree& tree) {
             ClubTab tab(contextOf(tree));
             tab.show();
             tab.load();
             typeInto(find<QLineEdit>(tab, "hcpresent(2)"), "hc_desk;;hc_lamp;");
             typeInto(find<QLineEdit>(tab, "clubText1"), "VIP");
             click(find<QPushButton>(tab, "clubCommand1"));
         },
         {"settings", "set", "present3", "hc_desk;;hc_lamp;", "hcbadge", "VIP"}},
        {"a user's fields in the Editor",
         [](FixtureTree& tree) {
             UsersTab tab(contextOf(tree));
             tab.show();
             tab.load();
             ASSERT_TRUE(doubleClickRow(find<QAbstractItemView>(&tab, "habbosList1"), "Alice"));
             typeInto(find<QLineEdit>(&tab, "habbosText3"), "A new motto");
             typeInto(find<QLineEdit>(&tab, "habbosText5"), "ADM VIP");
             typeInto(find<QLineEdit>(&tab, "habbosText7"), "");
             typeInto(find<QComboBox>(&tab, "habbosCombo1"), "gold");
             typeInto(find<QLineEdit>(&tab, "habbosText2"), "n3w-pass");
             click(find<QPushButton>(&tab, "habbosCommand1"));
         },
         {"users", "set", "Alice", "mission", "A new motto", "badges", "ADM VIP", "tickets", "",
          "rank", "gold", "pass", "-"},
         "n3w-pass\n"},
        {"credits +500 in the Editor",
         [](FixtureTree& tree) {
             UsersTab tab(contextOf(tree));
             tab.show();
             tab.load();
             ASSERT_TRUE(doubleClickRow(find<QAbstractItemView>(&tab, "habbosList1"), "Bob"));
             typeInto(find<QLineEdit>(&tab, "habbosText6"), "600");
             click(find<QPushButton>(&tab, "habbosCommand1"));
         },
         {"users", "add", "Bob", "credits", "+500"}},
        {"a user's fields in Lorimen",
         [](FixtureTree& tree) {
             lorimen::UserEditor form(tree.programFolder());
             form.show();
             ui::DialogRecorder dialogs;
             chooseEntry(find<QComboBox>(form, "Combo1"), "Alice");
             typeInto(find<QLineEdit>(form, "Text4"), "2");
             typeInto(find<QLineEdit>(form, "Text7"), "9");
             typeInto(find<QLineEdit>(form, "Text5"), "150");
             typeInto(find<QComboBox>(form, "Combo2"), "Derod");
             click(find<QPushButton>(form, "Command1"));
             ASSERT_EQ(dialogs.texts().back(), "Information Saved!");
         },
         {"users", "set", "Alice", "job", "2", "strength", "9", "credits", "150", "rank", "Derod"}},
        {"a guest room",
         [](FixtureTree& tree) {
             GuestRoomsTab tab(contextOf(tree));
             tab.show();
             tab.load();
             ASSERT_TRUE(doubleClickRow(find<QAbstractItemView>(&tab, "guestroomList1"),
                                        "1) Name: Cafe # Owner: Alice"));
             typeInto(find<QLineEdit>(&tab, "guestroomText3"), "Sunny cafe");
             typeInto(find<QLineEdit>(&tab, "guestroomText4"), "");
             typeInto(find<QLineEdit>(&tab, "guestroomText5"), "0pen");
             click(find<QPushButton>(&tab, "guestroomCommand1"));
         },
         {"rooms", "set", "1", "name", "Sunny cafe", "description", "", "pass", "-"},
         "0pen\n"},
        {"room categories: a property, a name, trading on and off",
         [](FixtureTree& tree) {
             GuestRoomsTab tab(contextOf(tree));
             tab.show();
             tab.load();
             click(find<QWidget>(&tab, "guestLabel2"));
             ASSERT_TRUE(clickRow(find<QAbstractItemView>(&tab, "catprop(2)"), "0"));
             typeInto(find<QLineEdit>(&tab, "catname(5)"), "Silent corners");
             click(find<QWidget>(&tab, "allowtraden(0)")); // SL has its marker: off
             click(find<QWidget>(&tab, "allowtraden(3)")); // RQ has none: on
             click(find<QPushButton>(&tab, "guestcategoriesCommand1"));
         },
         {"categories", "set", "PR", "property", "0", "6", "name", "Silent corners", "SL", "trade",
          "off", "RQ", "trade", "on"}},
        {"a rank's lists and flags",
         [](FixtureTree& tree) {
             RanksTab tab(contextOf(tree));
             tab.show();
             tab.load();
             ui::DialogRecorder dialogs; // the moderation tool's five boxes
             pickFromList(find<QComboBox>(&tab, "ranksCombo1"), "admin");
             tickEntry(find<QListWidget>(tab, "ranksList1"), ":givebadge", true);
             tickEntry(find<QListWidget>(tab, "ranksList1"), ":kick", false);
             tickEntry(find<QListWidget>(tab, "ranksList2"), "Ban User", true);
             find<QPlainTextEdit>(tab, "ranksText1")->setPlainText("ADM\nMOD\nVIP");
             click(find<ui::CheckBox>(tab, "ranksCheck3"));
             typeInto(find<QLineEdit>(tab, "ranksText2"), "fuse_admin,fuse_x");
             click(find<QPushButton>(tab, "ranksCommand1"));
         },
         {"ranks", "set", "admin", "commands", "+givebadge", "commands", "-:kick", "tools", "+ban",
          "badges", "+VIP", "enter_any_room", "1", "fuse_rights", "fuse_admin,fuse_x"}},
        {"a rank created",
         [](FixtureTree& tree) {
             RanksTab tab(contextOf(tree));
             tab.show();
             tab.load();
             pickFromList(find<QComboBox>(&tab, "ranksCombo1"), "silver");
         },
         {"ranks", "create", "silver"}},
        {"a job",
         [](FixtureTree& tree) {
             lorimen::JobCreator form(tree.programFolder());
             form.show();
             ui::DialogRecorder dialogs;
             typeInto(find<QLineEdit>(form, "Text1"), "Chef");
             typeInto(find<QLineEdit>(form, "Text2"), "Cooks, and cleans");
             typeInto(find<QLineEdit>(form, "Text3"), "20");
             typeInto(find<QComboBox>(form, "Combo1"), "5 cooks");
             typeInto(find<QLineEdit>(form, "Text4"), "3");
             click(find<QCheckBox>(form, "Check1"));
             click(find<QCheckBox>(form, "Check5"));
             typeInto(find<QLineEdit>(form, "Text6"), "CHF");
             click(find<QPushButton>(form, "Command1"));
             ASSERT_EQ(dialogs.texts().back(), "Job Created");
         },
         {"jobs", "create", "Chef", "description", "Cooks, and cleans", "wage", "20", "positions",
          "5 cooks", "roomid", "3", "commands", "arrest,stun", "badge", "CHF"}},
        {"a bot",
         [](FixtureTree& tree) {
             lorimen::BotEditor form(tree.programFolder());
             form.show();
             ui::DialogRecorder dialogs;
             QTest::keyClicks(find<QLineEdit>(form, "Text5"), "1");
             typeInto(find<QLineEdit>(form, "Text1"), "Max");
             typeInto(find<QLineEdit>(form, "Text7"), "8");
             typeInto(find<QComboBox>(form, "Combo1"), "Disabled");
             click(find<QPushButton>(form, "Command1"));
             ASSERT_EQ(dialogs.texts().back(), "Bot Saved!");
         },
         {"bot", "set", "1", "name", "Max", "posy", "8", "enabled", "Disabled"}},
        {"a bot for a room without one",
         [](FixtureTree& tree) {
             lorimen::BotEditor form(tree.programFolder());
             form.show();
             ui::DialogRecorder dialogs;
             QTest::keyClicks(find<QLineEdit>(form, "Text5"), "2");
             typeInto(find<QLineEdit>(form, "Text1"), "Rosa");
             typeInto(find<QLineEdit>(form, "Text6"), "Hi!");
             click(find<QPushButton>(form, "Command1"));
             ASSERT_EQ(dialogs.texts().back(), "Bot Saved!");
         },
         {"bot", "set", "2", "name", "Rosa", "talk1", "Hi!"}},
    };
    return list;
}

// The parameter is an index into cases(), which is turned back into a Case in the test body.
class SameEdit : public ::testing::TestWithParam<size_t> {};

TEST_P(SameEdit, LeavesTheTreesByteForByteTheSame)
{
    const Case& edit = cases()[GetParam()];
    SCOPED_TRACE(edit.name);
    QCoreApplication::setApplicationName("Editor");
    FixtureTree throughWindow, throughHoteldb;
    writeHotel(throughWindow);
    writeHotel(throughHoteldb);
    const auto untouched = throughHoteldb.snapshot();

    {
        ui::DialogRecorder dialogs; // any box the window shows is answered
        edit.window(throughWindow);
    }
    // The edit changed the tree: a case that changes nothing proves nothing.
    ASSERT_NE(throughWindow.snapshot(), untouched);

    // A dry run first: it names the files the write changes, and changes none.
    const Ran dry = runHoteldb(throughHoteldb, edit.hoteldb + QStringList{"--dry-run"}, edit.input);
    ASSERT_EQ(dry.code, 0) << dry.err.toStdString();
    EXPECT_EQ(throughHoteldb.snapshot(), untouched);

    const Ran ran = runHoteldb(throughHoteldb, edit.hoteldb, edit.input);
    ASSERT_EQ(ran.code, 0) << ran.err.toStdString();
    EXPECT_EQ(differences(throughWindow, throughHoteldb), QStringList());

    // Every file the write changed was named by the dry run.
    for (const auto& [path, bytes] : throughHoteldb.snapshot()) {
        const auto before = untouched.find(path);
        if (before == untouched.end() || before->second != bytes) {
            EXPECT_TRUE(dry.out.contains(QStringLiteral(" %1\n").arg(path)))
                << path.toStdString() << "\n"
                << dry.out.toStdString();
        }
    }
}

// The end of Range is not included, so the last index is size() - 1.
INSTANTIATE_TEST_SUITE_P(EveryWindowEdit, SameEdit, ::testing::Range<size_t>(0, cases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             QString name = QString::fromLatin1(cases()[info.param].name);
                             // gtest allows only letters, digits and underscores in these names
                             // and needs them to be unique. "credits +500 in the Editor" becomes
                             // "credits_500_in_the_Editor", the space and plus sign together
                             // giving one underscore.
                             name.replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
                             return name.toStdString();
                         });

} // namespace
