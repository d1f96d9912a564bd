// The ranks panel against small fixture trees: what a choice shows and
// writes back, and the bytes a save leaves in the rank file.
#include "editor/rankstab.h"
#include "rules/ranklists.h"
#include "support/find.h"
#include "support/tree.h"
#include "ui/dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The speech_cmd value with every command ticked. Each of the 38 tokens brings its own comma in
// front, so the value starts with one, and the tokens stand in row order: alert is row 0 and
// whosonline is row 37.
const QByteArray kAllTokens =
    ",alert,ban,changemission,changepassword,cleanhand,closeroom,closeserver,credits,deleteroom,"
    "diving,drink,givebadge,giverank,hotelalert,infobus,invisible,ipcheck,kick,lockhotel,offline,"
    "openroom,refresh,registration,restartserver,roomshutup,roomunmute,shutup,superban,takebadge,"
    "takecredits,teleport,unban,unlock,unmute,userdata,userlockhelp,voucher,whosonline";

// Tests write ranks.ini and the rank files first, then call open(), then act through the controls.
// The tree is declared before the tab and so outlives it.
class RanksTabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The boxes shown during a save take their title from the application name, and one test
        // compares it.
        QCoreApplication::setApplicationName("Editor");
        tree.write("configuration/settings.ini", "[server]\r\nport=1\r\n");
        tree.makeFolder("ranks");
    }

    // Builds a new tab and loads it. A second call destroys the previous tab, so control pointers
    // taken before it are no longer valid.
    RanksTab& open()
    {
        TabContext context{tree.programFolder(), tree.databasePath(), tree.settingsPath(),
                           [this] { ++activations; }};
        tab = std::make_unique<RanksTab>(context);
        tab->load();
        return *tab;
    }

    template <typename T> T* control(const char* name)
    {
        return find<T>(tab, QString::fromLatin1(name));
    }

    // Picks a rank from the drop-down list with the mouse.
    void choose(int row)
    {
        // The click goes through the popup because a rank is loaded when the user picks it; typing
        // its name loads nothing.
        auto* combo = control<QComboBox>("ranksCombo1");
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        QRect rect = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        // A popup still open means the click missed the row. The assertion leaves this helper, not
        // the test that called it.
        ASSERT_FALSE(view->isVisible());
    }

    void typeRank(const QString& name)
    {
        // Types into the line edit of the picker, which changes its text without choosing a list
        // entry.
        QLineEdit* edit = control<QComboBox>("ranksCombo1")->lineEdit();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, name);
    }

    void tick(const char* list, int row, bool on = true)
    {
        // Sets the state directly, so it also works while the list is disabled and needs no row
        // position.
        control<QListWidget>(list)->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }

    void save() { QTest::mouseClick(control<QPushButton>("ranksCommand1"), Qt::LeftButton); }

    QByteArray rankFile(const char* name)
    {
        return tree.read(QStringLiteral("ranks/%1.ini").arg(name));
    }

    FixtureTree tree;
    std::unique_ptr<RanksTab> tab;
    int activations = 0;
};

TEST_F(RanksTabTest, EnteringListsTheRanksAndClearsTheDisabledEditors)
{
    // The list is split at CRLF and empty lines are dropped. Blanks around a name and repeated
    // names are kept, because the name is used as it stands to find the file.
    tree.write("configuration/ranks.ini", "habbo\r\n\r\n silver \r\ngold\r\ngold\r\n");
    tree.write(
        "configuration/locale.ini",
        "[locale]\r\nranksLabel1=Commands\r\nranksCheck3=Enter any room\r\nsavebutton=Save\r\n");
    open();
    EXPECT_EQ(activations, 1);

    auto* combo = control<QComboBox>("ranksCombo1");
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    EXPECT_EQ(items, (QStringList{"habbo", " silver ", "gold", "gold"}));
    // Placeholder text, not an entry. A save at this point would look for a rank of that name.
    EXPECT_EQ(combo->currentText(), "Ranks");
    EXPECT_TRUE(combo->isEnabled());

    EXPECT_EQ(control<QLabel>("ranksLabel1")->text(), "Commands");
    EXPECT_EQ(control<QLabel>("ranksLabel2")->text(), "ranksLabel2");
    EXPECT_EQ(control<QCheckBox>("ranksCheck3")->text(), "Enter any room");
    EXPECT_EQ(control<QPushButton>("ranksCommand1")->text(), "Save");
    EXPECT_EQ(control<QPushButton>("ranksCommand2")->text(), "restorebutton");

    auto* commands = control<QListWidget>("ranksList1");
    ASSERT_EQ(commands->count(), 38);
    EXPECT_EQ(commands->item(0)->text(), ":alert");
    EXPECT_EQ(commands->item(37)->text(), ":whosonline");
    auto* tools = control<QListWidget>("ranksList2");
    ASSERT_EQ(tools->count(), 5);
    EXPECT_EQ(tools->item(0)->text(), "Alert User");
    EXPECT_EQ(tools->item(4)->text(), "Room Kick");
    for (QListWidget* list : {commands, tools})
        for (int i = 0; i < list->count(); ++i)
            EXPECT_EQ(list->item(i)->checkState(), Qt::Unchecked);

    // There is no rank to edit yet, so the editors are closed. The two buttons stay open.
    for (const char* name :
         {"ranksList1", "ranksList2", "ranksText1", "ranksText2", "ranksCheck1", "ranksCheck5"})
        EXPECT_FALSE(control<QWidget>(name)->isEnabled()) << name;
    EXPECT_TRUE(control<QPushButton>("ranksCommand1")->isEnabled());
    EXPECT_TRUE(control<QPushButton>("ranksCommand2")->isEnabled());
}

TEST_F(RanksTabTest, ChoosingARankShowsItAndWritesItsBadgesBackNormalized)
{
    tree.write("configuration/ranks.ini", "habbo\r\nmoderator\r\n");
    // Each value is a trap for one rule: unknown commands, a token inside a longer word, a capital
    // letter, doubled semicolons, and flags that are no valid state.
    tree.write("ranks/moderator.ini",
               "[rank]\r\nspeech_cmd=,kick,foo,alert,banana,Unban\r\nmod_tool=,roomkick,ban\r\n"
               "badges=;A;;B;\r\nadmin_catalogue=1\r\nsee_room_owner=2\r\nenter_any_room=x\r\n"
               "recrieve_cfh=7\r\nfuse_rights=fuse_a fuse_b\r\n");
    open();
    choose(1);

    // Tokens anywhere in the value tick; ",banana" holds ",ban"; case counts.
    auto* commands = control<QListWidget>("ranksList1");
    QStringList ticked;
    for (int i = 0; i < commands->count(); ++i)
        if (commands->item(i)->checkState() == Qt::Checked)
            ticked << commands->item(i)->text();
    // The search is for a comma followed by the command's name. That is why "banana" ticks :ban,
    // while "Unban" does not tick :unban.
    EXPECT_EQ(ticked, (QStringList{":alert", ":ban", ":kick"}));
    auto* tools = control<QListWidget>("ranksList2");
    EXPECT_EQ(tools->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(tools->item(4)->checkState(), Qt::Checked);
    EXPECT_EQ(tools->item(0)->checkState(), Qt::Unchecked);

    // ";A;;B;" holds two badges: the doubled and the trailing semicolon give no empty lines.
    EXPECT_EQ(control<QPlainTextEdit>("ranksText1")->toPlainText(), "A\nB");
    EXPECT_EQ(control<QCheckBox>("ranksCheck1")->checkState(), Qt::Checked);
    EXPECT_EQ(control<QCheckBox>("ranksCheck2")->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(control<QCheckBox>("ranksCheck3")->checkState(), Qt::Unchecked); // not a number
    EXPECT_EQ(control<QCheckBox>("ranksCheck4")->checkState(), Qt::Unchecked); // out of range
    EXPECT_EQ(control<QCheckBox>("ranksCheck5")->checkState(), Qt::Unchecked); // missing
    EXPECT_EQ(control<QLineEdit>("ranksText2")->text(), "fuse_a fuse_b");
    for (const char* name : {"ranksList1", "ranksList2", "ranksText1", "ranksText2", "ranksCheck5"})
        EXPECT_TRUE(control<QWidget>(name)->isEnabled()) << name;

    // Only the badges line changed.
    EXPECT_EQ(rankFile("moderator"),
              "[rank]\r\nspeech_cmd=,kick,foo,alert,banana,Unban\r\nmod_tool=,roomkick,ban\r\n"
              "badges=;A;B\r\nadmin_catalogue=1\r\nsee_room_owner=2\r\nenter_any_room=x\r\n"
              "recrieve_cfh=7\r\nfuse_rights=fuse_a fuse_b\r\n");
}

TEST_F(RanksTabTest, TheArrowKeyChoosesTheFirstRankRightAfterEntering)
{
    tree.write("configuration/ranks.ini", "habbo\r\ngold\r\n");
    tree.write("ranks/habbo.ini", "[rank]\r\nfuse_rights=first\r\n");
    tree.write("ranks/gold.ini", "[rank]\r\nfuse_rights=second\r\n");
    open();
    auto* combo = control<QComboBox>("ranksCombo1");
    // "Ranks" is no rank of the list: no entry is chosen yet.
    EXPECT_EQ(combo->currentIndex(), -1);
    // With no entry chosen, Down moves from -1 to 0. If the picker stood on entry 0 behind its
    // placeholder, this key would skip habbo and load gold.
    QTest::keyClick(combo->lineEdit(), Qt::Key_Down);
    EXPECT_EQ(combo->currentText(), "habbo");
    EXPECT_EQ(control<QLineEdit>("ranksText2")->text(), "first");
    QTest::keyClick(combo->lineEdit(), Qt::Key_Down);
    EXPECT_EQ(control<QLineEdit>("ranksText2")->text(), "second");
}

// Choosing is enough to rewrite the badges; no save is made here. The list gets one semicolon in
// front, loses those at its end, and repeated ones inside it shrink.
TEST_F(RanksTabTest, StoredBadgesAreShownOneALineAndRewrittenOnChoice)
{
    struct Case {
        QByteArray stored;
        QByteArray rewritten;
        QString shown;
    };
    const Case cases[] = {
        {";A;;B;", ";A;B", "A\nB"}, {"A;B", ";A;B", "A\nB"},      {"", "", ""}, {";", "", ""},
        {";;;;;;;;X", ";X", "X"},   {";;;;;;;;;X", ";;X", "\nX"}, // nine only shrink to two
    };
    tree.write("configuration/ranks.ini", "gold\r\n");
    for (const Case& c : cases) {
        tree.write("ranks/gold.ini", "[rank]\r\nbadges=" + c.stored + "\r\n");
        // A new tab for each case, so the file just written is read afresh.
        open();
        choose(0);
        EXPECT_EQ(rankFile("gold"), "[rank]\r\nbadges=" + c.rewritten + "\r\n") << c.stored.data();
        EXPECT_EQ(control<QPlainTextEdit>("ranksText1")->toPlainText(), c.shown) << c.stored.data();
    }
}

// A valid name without a file is created by choosing it, which makes the editors usable at once.
// Saving under such a name without choosing it creates nothing.
TEST_F(RanksTabTest, ChoosingARankWithoutAFileCreatesItWithItsBadgesKey)
{
    tree.write("configuration/ranks.ini", "silver\r\n");
    open();
    choose(0);
    EXPECT_EQ(rankFile("silver"), "[rank]\r\nbadges=\r\n");
    EXPECT_TRUE(control<QWidget>("ranksList1")->isEnabled());
}

TEST_F(RanksTabTest, SavingWritesEveryKeyInItsOrder)
{
    tree.write("configuration/ranks.ini", "gold\r\n");
    tree.write("ranks/gold.ini", "[rank]\r\n");
    open();
    choose(0);
    for (int row = 0; row < 38; ++row)
        tick("ranksList1", row);
    tick("ranksList2", 2);
    control<QPlainTextEdit>("ranksText1")->setPlainText("HC1\nADM");
    // From unticked to ticked, so see_room_owner is saved as 1 while the untouched flags are saved
    // as 0.
    QTest::mouseClick(control<QCheckBox>("ranksCheck2"), Qt::LeftButton);
    QTest::keyClicks(control<QLineEdit>("ranksText2"), "fuse_x");
    {
        // The recorder lives in its own block so that it is gone before the second one below is
        // set up.
        ui::DialogRecorder boxes;
        save();
        // One box for each of the five moderation tools, ticked or not.
        EXPECT_EQ(boxes.boxes.size(), 5u);
    }
    // The badges come first because the choice had already added that key; the save updates it in
    // place. The keys still missing are then appended in the order they are written.
    EXPECT_EQ(rankFile("gold"),
              "[rank]\r\nbadges=;HC1;ADM\r\nspeech_cmd=" + kAllTokens +
                  "\r\nmod_tool=,kick\r\nadmin_catalogue=0\r\nsee_room_owner=1\r\n"
                  "enter_any_room=0\r\nrecrieve_cfh=0\r\nrights_in_any_room=0\r\n"
                  "fuse_rights=fuse_x\r\n");
    // The box keeps what was typed.
    EXPECT_EQ(control<QPlainTextEdit>("ranksText1")->toPlainText(), "HC1\nADM");

    // Nothing ticked: a single comma.
    for (int row = 0; row < 38; ++row)
        tick("ranksList1", row, false);
    ui::DialogRecorder boxes;
    save();
    EXPECT_TRUE(rankFile("gold").contains("\r\nspeech_cmd=,\r\n"));
}

// The save walks the five tools in row order, adds a token for each ticked one, and shows the
// value so far after every row. Here row 0 gives "", row 1 gives ",ban", rows 2 and 3 add nothing,
// and row 4 gives ",ban,roomkick".
TEST_F(RanksTabTest, TheModerationToolValueIsShownFiveTimesAsItGrows)
{
    tree.write("configuration/ranks.ini", "mod\r\n");
    tree.write("ranks/mod.ini", "[rank]\r\nmod_tool=,alert\r\n");
    open();
    choose(0);
    tick("ranksList2", 0, false);
    tick("ranksList2", 1);
    tick("ranksList2", 4);
    ui::DialogRecorder boxes;
    save();
    EXPECT_EQ(boxes.texts(), (std::vector<QString>{"", ",ban", ",ban", ",ban", ",ban,roomkick"}));
    for (const ui::DialogRecorder::Box& box : boxes.boxes) {
        EXPECT_EQ(box.title, "Editor");
        EXPECT_EQ(box.icon, ui::Icon::None);
        EXPECT_EQ(box.buttons, ui::Buttons::Ok);
    }
    EXPECT_TRUE(rankFile("mod").contains("\r\nmod_tool=,ban,roomkick\r\n"));

    // None ticked: five empty boxes and an empty value.
    tick("ranksList2", 1, false);
    tick("ranksList2", 4, false);
    // The recorder goes on collecting, so the five boxes of the first save must go before the next
    // are counted.
    boxes.boxes.clear();
    save();
    EXPECT_EQ(boxes.texts(), std::vector<QString>(5, QString()));
    // With nothing ticked this value is empty, unlike speech_cmd, which is then a single comma.
    EXPECT_TRUE(rankFile("mod").contains("\r\nmod_tool=\r\n"));
}

// The value is built anew from the ticked rows, not edited. So foo, bar, the empty entry and KICK,
// none of which has a row, are lost with the first save, and whosonline moves behind alert and
// kick.
TEST_F(RanksTabTest, AStoredCommandListIsRewrittenInCatalogueOrderWithoutUnlistedCommands)
{
    tree.write("configuration/ranks.ini", "admin\r\n");
    tree.write("ranks/admin.ini", "[rank]\r\nspeech_cmd=,whosonline,foo,alert,,kick,KICK,bar\r\n");
    open();
    choose(0);
    ui::DialogRecorder boxes;
    save();
    EXPECT_TRUE(rankFile("admin").startsWith("[rank]\r\nspeech_cmd=,alert,kick,whosonline\r\n"));
}

// Each line break becomes a semicolon and the result is normalized like a stored list. Eight
// breaks between A and B shrink to one semicolon; nine leave two, which is one empty entry.
TEST_F(RanksTabTest, BadgeLinesAreSavedAsOneList)
{
    struct Case {
        QString typed;
        QByteArray stored;
    };
    const Case cases[] = {
        {"A\nB", ";A;B"},
        {"A\nB\n", ";A;B"},
        {"\nA", ";A"},
        {"A" + QString(8, '\n') + "B", ";A;B"},   // seven empty lines
        {"A" + QString(9, '\n') + "B", ";A;;B"},  // eight empty lines leave one empty entry
        {"A" + QString(16, '\n') + "B", ";A;;B"}, // fifteen
        {"", ""},
        {"\n", ""},
    };
    tree.write("configuration/ranks.ini", "gold\r\n");
    tree.write("ranks/gold.ini", "[rank]\r\n");
    open();
    choose(0);
    // The same tab serves all cases: a save does not put the normalized list back into the box, so
    // each case sets its text anew.
    for (const Case& c : cases) {
        control<QPlainTextEdit>("ranksText1")->setPlainText(c.typed);
        ui::DialogRecorder boxes;
        save();
        EXPECT_TRUE(rankFile("gold").contains("\r\nbadges=" + c.stored + "\r\n"))
            << c.typed.toStdString() << " -> " << rankFile("gold").toStdString();
    }
}

TEST_F(RanksTabTest, AGreyedFlagIsKeptUntilClickedAndThenOnlyTicks)
{
    tree.write("configuration/ranks.ini", "gold\r\n");
    tree.write("ranks/gold.ini", "[rank]\r\nenter_any_room=2\r\n");
    open();
    choose(0);
    auto* flag = control<QCheckBox>("ranksCheck3");
    EXPECT_EQ(flag->checkState(), Qt::PartiallyChecked);
    ui::DialogRecorder boxes;
    save();
    // The line ends on both sides make this match the whole line, so a value such as 21 would not
    // pass.
    EXPECT_TRUE(rankFile("gold").contains("\r\nenter_any_room=2\r\n"));

    QTest::mouseClick(flag, Qt::LeftButton);
    // Once clicked, the box has two states left, so a 2 that was overwritten cannot be brought
    // back by clicking.
    EXPECT_EQ(flag->checkState(), Qt::Checked);
    QTest::mouseClick(flag, Qt::LeftButton);
    EXPECT_EQ(flag->checkState(), Qt::Unchecked);
    QTest::mouseClick(flag, Qt::LeftButton);
    EXPECT_EQ(flag->checkState(), Qt::Checked);
    save();
    EXPECT_TRUE(rankFile("gold").contains("\r\nenter_any_room=1\r\n"));
}

// Here a number outside 0 to 2 unticks the box, unlike on the main tab, where it keeps the state.
// Keeping it would show gold's flags for silver, and the next save would store them there.
TEST_F(RanksTabTest, AFlagThatIsNoCheckBoxStateShowsUntickedNotThePreviousRanks)
{
    tree.write("configuration/ranks.ini", "gold\r\nsilver\r\n");
    tree.write("ranks/gold.ini", "[rank]\r\nadmin_catalogue=1\r\nsee_room_owner=2\r\n");
    tree.write("ranks/silver.ini", "[rank]\r\nadmin_catalogue=7\r\nsee_room_owner=-1\r\n");
    open();
    choose(0);
    choose(1);
    EXPECT_EQ(control<QCheckBox>("ranksCheck1")->checkState(), Qt::Unchecked);
    EXPECT_EQ(control<QCheckBox>("ranksCheck2")->checkState(), Qt::Unchecked);
}

// Only CRLF separates entries, so a list with bare line feeds becomes a single name that contains
// line breaks. Such a name is refused as a file name, and no file is created for it.
TEST_F(RanksTabTest, ARankListWithLfLineEndsIsOneEntryThatNamesNoFile)
{
    tree.write("configuration/ranks.ini", "habbo\nsilver\ngold\n");
    open();
    auto* combo = control<QComboBox>("ranksCombo1");
    ASSERT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0), "habbo\nsilver\ngold\n");

    auto before = tree.snapshot();
    choose(0);
    EXPECT_EQ(tree.snapshot(), before);
    EXPECT_FALSE(control<QWidget>("ranksList1")->isEnabled());
}

TEST_F(RanksTabTest, ARankNameThatIsNoPlainFileNameLoadsAndSavesNothing)
{
    // A rank file the names would reach if they became paths.
    tree.write("configuration/ranks.ini", "..\\configuration\\settings\r\n..\r\nsub/x\r\n");
    // The doubled semicolon is bait: if this file were loaded, its badges would be rewritten to
    // ";A" and the snapshot would differ.
    tree.write("ranks/sub/x.ini", "[rank]\r\nbadges=;;A\r\n");
    // This is the file that the name ".." gives once ".ini" is added.
    tree.write("ranks/...ini", "[rank]\r\n");
    open();
    auto before = tree.snapshot();
    for (int row = 0; row < 3; ++row) {
        choose(row);
        EXPECT_EQ(tree.snapshot(), before) << row;
        EXPECT_FALSE(control<QWidget>("ranksList1")->isEnabled());

        ui::DialogRecorder boxes;
        save();
        // A single box means the save stopped before the moderation tools, which would have shown
        // five.
        ASSERT_EQ(boxes.boxes.size(), 1u);
        // There is no locale file in this tree, so the message is its own key.
        EXPECT_EQ(boxes.boxes[0].text, "rank_not_found");
        EXPECT_EQ(tree.snapshot(), before) << row;
    }
}

TEST_F(RanksTabTest, SavingARankWithoutAFileSaysSoAndWritesNothing)
{
    tree.write("configuration/ranks.ini", "gold\r\n");
    tree.write("configuration/locale.ini", "[locale]\r\nrank_not_found=No such rank.\r\n");
    open();
    auto before = tree.snapshot();
    {
        // Right after entering, the picker reads "Ranks".
        ui::DialogRecorder boxes;
        // The placeholder is taken as a rank name, and no file of that name exists.
        save();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, "No such rank.");
        // This box has a fixed title and does not use the application name, as the moderation
        // boxes do.
        EXPECT_EQ(boxes.boxes[0].title, "Server");
        EXPECT_EQ(boxes.boxes[0].icon, ui::Icon::Critical);
    }
    typeRank("platinum");
    ui::DialogRecorder boxes;
    save();
    EXPECT_EQ(boxes.texts(), std::vector<QString>{"No such rank."});
    // A save needs an existing file. It does not create one, so a mistyped name leaves no stray
    // rank behind.
    EXPECT_EQ(tree.snapshot(), before);
    EXPECT_TRUE(control<QPushButton>("ranksCommand1")->isEnabled());
    EXPECT_TRUE(control<QPushButton>("ranksCommand2")->isEnabled());
}

// A save takes the name from the picker and the values from the editors, whatever was loaded.
// Typing an existing rank therefore overwrites it with the cleared panel: the stored alert, badge
// X and flag are all gone.
TEST_F(RanksTabTest, TypingARankRightAfterEnteringAndSavingWritesTheClearedPanel)
{
    tree.write("configuration/ranks.ini", "gold\r\n");
    tree.write("ranks/gold.ini",
               "[rank]\r\nspeech_cmd=,alert\r\nbadges=;X\r\nadmin_catalogue=1\r\n");
    open();
    typeRank("gold");
    // Typing loads nothing, not even with Enter.
    QTest::keyClick(control<QComboBox>("ranksCombo1")->lineEdit(), Qt::Key_Return);
    EXPECT_FALSE(control<QWidget>("ranksList1")->isEnabled());
    ui::DialogRecorder boxes;
    save();
    // The three keys already in the file keep their places, badges after speech_cmd, and the
    // missing ones follow in save order.
    EXPECT_EQ(rankFile("gold"), "[rank]\r\nspeech_cmd=,\r\nbadges=\r\nadmin_catalogue=0\r\n"
                                "mod_tool=\r\nsee_room_owner=0\r\nenter_any_room=0\r\n"
                                "recrieve_cfh=0\r\nrights_in_any_room=0\r\nfuse_rights=\r\n");
}

TEST_F(RanksTabTest, TypingARankLoadsNothingAlsoWhenTheFocusLeaves)
{
    tree.write("configuration/ranks.ini", "gold\r\n");
    tree.write("ranks/gold.ini", "[rank]\r\nfuse_rights=kept\r\nadmin_catalogue=1\r\n");
    open();
    tab->show();
    // setFocus has no effect on focusWidget() while the window is inactive, so the tab is shown
    // and made active first. The assertion below confirms it worked.
    QApplication::setActiveWindow(tab.get());
    auto* combo = control<QComboBox>("ranksCombo1");
    combo->setFocus();
    // The combo box is the focus widget although typing happens in its line edit, which passes its
    // focus to the box.
    ASSERT_EQ(QApplication::focusWidget(), combo);
    typeRank("gold");
    QTest::keyClick(combo, Qt::Key_Return);
    QTest::keyClick(combo, Qt::Key_Enter);
    EXPECT_EQ(control<QCheckBox>("ranksCheck1")->checkState(), Qt::Unchecked);
    // The focus moves on to the rights box: still nothing is loaded.
    control<QLineEdit>("ranksText2")->setEnabled(true);
    // The field was enabled just before because a disabled widget cannot take the focus, and with
    // no rank loaded it would be disabled.
    control<QLineEdit>("ranksText2")->setFocus();
    ASSERT_NE(QApplication::focusWidget(), combo);
    EXPECT_EQ(control<QLineEdit>("ranksText2")->text(), "");
    EXPECT_EQ(control<QCheckBox>("ranksCheck1")->checkState(), Qt::Unchecked);
    control<QLineEdit>("ranksText2")->setEnabled(false);

    ui::DialogRecorder boxes;
    save();
    EXPECT_TRUE(rankFile("gold").contains("\r\nfuse_rights=\r\n"));
    EXPECT_TRUE(rankFile("gold").contains("\r\nadmin_catalogue=0\r\n"));
}

// Restore loads the panel again, so it forgets the chosen rank as well as the edits. The user has
// to pick the rank again to see its stored values.
TEST_F(RanksTabTest, RestoreDropsTheEditsAndReturnsToNoRankLoaded)
{
    tree.write("configuration/ranks.ini", "gold\r\n");
    tree.write("ranks/gold.ini", "[rank]\r\nbadges=;X\r\nfuse_rights=f\r\n");
    open();
    choose(0);
    control<QPlainTextEdit>("ranksText1")->setPlainText("Y");
    QTest::mouseClick(control<QPushButton>("ranksCommand2"), Qt::LeftButton);
    EXPECT_EQ(activations, 2);
    EXPECT_EQ(control<QComboBox>("ranksCombo1")->currentText(), "Ranks");
    EXPECT_EQ(control<QPlainTextEdit>("ranksText1")->toPlainText(), "");
    EXPECT_EQ(control<QLineEdit>("ranksText2")->text(), "");
    EXPECT_FALSE(control<QWidget>("ranksText1")->isEnabled());
    EXPECT_TRUE(control<QPushButton>("ranksCommand1")->isEnabled());
    // The badges were already in normal form, so the choice changed no byte, and "Y" was never
    // saved.
    EXPECT_EQ(rankFile("gold"), "[rank]\r\nbadges=;X\r\nfuse_rights=f\r\n");
}

TEST_F(RanksTabTest, ASavedRankLoadsBackAsItWasSaved)
{
    tree.write("configuration/ranks.ini", "gold\r\n");
    tree.write("ranks/gold.ini", "[rank]\r\n");
    open();
    choose(0);
    // Row 27 is superban, whose name ends in "ban". Since tokens are matched with their comma, it
    // must not tick :ban in row 1 on the way back.
    const int commands[] = {3, 17, 27, 37};
    for (int row : commands)
        tick("ranksList1", row);
    tick("ranksList2", 3);
    control<QPlainTextEdit>("ranksText1")->setPlainText("A\n\nB\n");
    control<QCheckBox>("ranksCheck5")->setCheckState(Qt::Checked);
    QTest::keyClicks(control<QLineEdit>("ranksText2"), "r1 r2");
    {
        ui::DialogRecorder boxes;
        save();
    }
    // A new tab, so what it shows can only come from the file.
    open();
    choose(0);
    auto* list = control<QListWidget>("ranksList1");
    for (int row = 0; row < 38; ++row)
        EXPECT_EQ(list->item(row)->checkState() == Qt::Checked,
                  std::find(std::begin(commands), std::end(commands), row) != std::end(commands))
            << row;
    EXPECT_EQ(control<QListWidget>("ranksList2")->item(3)->checkState(), Qt::Checked);
    // The blank line and the final line break were lost in the save: "A\n\nB\n" is stored as
    // ";A;B".
    EXPECT_EQ(control<QPlainTextEdit>("ranksText1")->toPlainText(), "A\nB");
    EXPECT_EQ(control<QCheckBox>("ranksCheck5")->checkState(), Qt::Checked);
    EXPECT_EQ(control<QLineEdit>("ranksText2")->text(), "r1 r2");
}

TEST_F(RanksTabTest, FuseRightsAreSavedWholeAndOnTheirOwnLine)
{
    // Above the QLineEdit default of 32767 characters, so the field needs a raised limit to keep
    // the value whole.
    const QByteArray fuse(40000, 'f');
    tree.write("configuration/ranks.ini", "gold\r\n");
    tree.write("ranks/gold.ini", "[rank]\r\nfuse_rights=" + fuse + "\r\n");
    open();
    choose(0);
    auto* text2 = control<QLineEdit>("ranksText2");
    EXPECT_EQ(text2->text().size(), fuse.size());
    {
        ui::DialogRecorder boxes;
        save();
    }
    EXPECT_TRUE(rankFile("gold").contains("\r\nfuse_rights=" + fuse + "\r\n"));

    // A pasted line break becomes a blank: the value cannot add keys or
    // sections of its own to the rank file.
    text2->clear();
    QGuiApplication::clipboard()->setText("fuse_a\r\n[rank]\r\nadmin_catalogue=1");
    text2->paste();
    EXPECT_EQ(text2->text(), "fuse_a [rank] admin_catalogue=1");
    {
        ui::DialogRecorder boxes;
        save();
    }
    const QByteArray file = rankFile("gold");
    EXPECT_TRUE(file.contains("\r\nfuse_rights=fuse_a [rank] admin_catalogue=1\r\n"));
    EXPECT_EQ(file.count("[rank]"), 2); // the header and the pasted text, on fuse_rights' line
    // The flag keeps the value of its own box; the pasted 1 does not reach it.
    EXPECT_TRUE(file.contains("\r\nadmin_catalogue=0\r\n"));
}

TEST(RankLists, BadgeListNormalization)
{
    // A run of n semicolons between two badges shrinks to n/8 rounded up, as three halvings would
    // do it: 8, 4, 2, 1, but 9, 5, 3, 2 and 17, 9, 5, 3. Then one semicolon stands in front and
    // none at the end, and a list without badges becomes empty.
    const std::pair<QString, QString> cases[] = {
        {"", ""},
        {";", ""},
        {"A", ";A"},
        {";A;B;", ";A;B"},
        {";A;;B;", ";A;B"},
        {"A;B;;", ";A;B"},
        {";A" + QString(8, ';') + "B", ";A;B"},
        {";A" + QString(9, ';') + "B", ";A;;B"},
        {";A" + QString(16, ';') + "B", ";A;;B"},
        {";A" + QString(17, ';') + "B", ";A;;;B"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ranks::normalizeBadgeList(in), out) << in.toStdString();
}

TEST(RankLists, NamesThatCannotBeOneFileName)
{
    // Refused are the empty name, the two dot names, both path separators and control characters
    // such as tab. With any of these, the name would not stand for one file inside the ranks
    // folder.
    for (QString name : {"", ".", "..", "a\\b", "a/b", "a\nb", "a\tb"})
        EXPECT_FALSE(ranks::rankFilePath("D:\\db\\", name).has_value()) << name.toStdString();
    // Blanks are part of the name and are not trimmed, which matches the way the rank list keeps
    // them.
    EXPECT_EQ(ranks::rankFilePath("D:\\db\\", " gold "), "D:\\db\\ranks\\ gold .ini");
}

} // namespace

#include "store/history.h"

#include <QTemporaryDir>

namespace {

// Ctrl+Alt+Z after a save: the rank shown stays chosen and shows what the
// undo put back; reading it again does not put its badges into the
// server's form anew, which would undo the undo of that form.
TEST_F(RanksTabTest, AnUndoShowsTheRankAsPutBackWithoutFormingItsBadgesAgain)
{
    QTemporaryDir historyDir;
    qputenv("HOTEL_HISTORY_DIR", historyDir.path().toUtf8());
    store::history::open(tree.programFolder(), "Editor", store::history::Limits{});
    const QByteArray stored = "[rank]\r\nbadges=;;A\r\nfuse_rights=f\r\n";
    tree.write("configuration/ranks.ini", "gold\r\n");
    tree.write("ranks/gold.ini", stored);
    ui::DialogRecorder dialogs; // answers Yes
    open();
    tab->show();
    QApplication::setActiveWindow(tab.get());
    choose(0);
    ASSERT_NE(rankFile("gold"), stored); // the choice's own save
    auto* fuseRights = control<QLineEdit>("ranksText2");

    QTest::keyClick(fuseRights, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(rankFile("gold"), stored);
    EXPECT_EQ(control<QComboBox>("ranksCombo1")->currentText(), "gold");
    EXPECT_TRUE(fuseRights->isEnabled());

    fuseRights->setText("g");
    save();
    ASSERT_TRUE(rankFile("gold").contains("fuse_rights=g"));
    QTest::keyClick(fuseRights, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(rankFile("gold"), stored);
    EXPECT_EQ(fuseRights->text(), "f");

    store::history::close();
    qunsetenv("HOTEL_HISTORY_DIR");
}

} // namespace
