// The main settings tab against the bytes of configuration\settings.ini.
#include "editor/maintab.h"
#include "store/profile.h"
#include "support/find.h"
#include "support/tree.h"
#include "ui/checkbox.h"
#include "ui/dialogs.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A whole settings file with every key the tab shows, and lines it does not.
const QByteArray kFull = "; hotel settings\r\n"
                         "[server]\r\n"
                         "port=30000\r\n"
                         "connection_limit=100\r\n"
                         "ipscan=0\r\n"
                         "lang=en\r\n"
                         "\r\n"
                         "[config]\r\n"
                         "bobba_filter=1\r\n"
                         "console=0\r\n"
                         "welcome_message=1,Welcome, traveller, to the hotel!\r\n"
                         "freehcclothes=2\r\n"
                         "maxroomsperuser=10\r\n";

struct Fixture {
    explicit Fixture(const std::optional<QByteArray>& settings = kFull)
    {
        if (settings)
            tree.write("configuration/settings.ini", *settings);
        TabContext context{tree.programFolder(), tree.databasePath(), tree.settingsPath(),
                           [this] { ++activations; }};
        tab = std::make_unique<MainTab>(context);
        tab->show();
    }
    QByteArray settings() const { return tree.read("configuration/settings.ini"); }
    QString stored(const char* section, const char* key) const
    {
        return store::readIni(section, key, tree.settingsPath());
    }
    void save() { QTest::mouseClick(find<QPushButton>(tab, "mainCommand1"), Qt::LeftButton); }

    ui::DialogRecorder recorder;
    FixtureTree tree;
    int activations = 0;
    std::unique_ptr<MainTab> tab;
};

// Puts one key under [config]: withValue("console", "2") gives port=1 in [server] and console=2 in
// [config]. The other keys the tab reads are then missing, and a load has to cope with that.
QByteArray withValue(const char* key, const QByteArray& value)
{
    return "[server]\r\nport=1\r\n[config]\r\n" + QByteArray(key) + "=" + value + "\r\n";
}

} // namespace

TEST(MainTab, LoadsTheSettingsAndCaptions)
{
    Fixture f;
    // Written after the tab was built, so the captions checked below must come from load() and not
    // from the constructor.
    f.tree.write("configuration/locale.ini",
                 "[locale]\r\nmainLabel1=General\r\nmainLabel2=Port:\r\nmainCheck3=Scan\r\n"
                 "savebutton=Save\r\nrestorebutton=Restore\r\n");
    f.tab->load();
    MainTab& tab = *f.tab;

    // One load reports one activation; building and showing the tab report none.
    EXPECT_EQ(f.activations, 1);
    EXPECT_EQ(find<QLabel>(tab, "mainLabel1")->text(), "General");
    EXPECT_EQ(find<QLabel>(tab, "mainLabel2")->text(), "Port:");
    EXPECT_EQ(find<QLabel>(tab, "mainLabel3")->text(),
              "mainLabel3"); // missing from the file: its key
    EXPECT_EQ(find<ui::CheckBox>(tab, "mainCheck3")->text(), "Scan");
    EXPECT_EQ(find<QPushButton>(tab, "mainCommand1")->text(), "Save");
    EXPECT_EQ(find<QPushButton>(tab, "mainCommand2")->text(), "Restore");
    EXPECT_EQ(find<QLineEdit>(tab, "mainText1")->text(), "30000");
    EXPECT_EQ(find<QLineEdit>(tab, "mainText2")->text(), "100");
    // The numbers in the file are not Qt's own: the file has 1 for ticked and 2 for greyed, while
    // Qt::PartiallyChecked is 1 and Qt::Checked is 2. A plain cast in place of a mapping would
    // swap the two states.
    EXPECT_EQ(find<ui::CheckBox>(tab, "mainCheck1")->checkState(), Qt::Checked);
    EXPECT_EQ(find<ui::CheckBox>(tab, "mainCheck2")->checkState(), Qt::Unchecked);
    EXPECT_EQ(find<ui::CheckBox>(tab, "mainCheck3")->checkState(), Qt::Unchecked);
    EXPECT_EQ(find<ui::CheckBox>(tab, "mainCheck4")->checkState(), Qt::Checked);
    // The value is split at its first comma only: "1" is the flag, and the two later commas belong
    // to the text.
    EXPECT_EQ(find<QLineEdit>(tab, "mainText3")->text(), "Welcome, traveller, to the hotel!");
    EXPECT_TRUE(find<QLineEdit>(tab, "mainText3")->isEnabled());
    EXPECT_EQ(find<ui::CheckBox>(tab, "mainCheck5")->checkState(), Qt::PartiallyChecked);
    // The connection limit and the IP scan are shown, never edited.
    EXPECT_FALSE(find<QLineEdit>(tab, "mainText2")->isEnabled());
    EXPECT_FALSE(find<QLabel>(tab, "mainLabel3")->isEnabled());
    EXPECT_FALSE(find<ui::CheckBox>(tab, "mainCheck3")->isEnabled());
    EXPECT_EQ(f.settings(), kFull); // a load writes nothing
}

// Nothing is loaded here, so the places, icons and texts are those the constructor gives. The
// rectangles are relative to each control's parent.
TEST(MainTab, DesignedPlacesAndPictures)
{
    Fixture f;
    MainTab& tab = *f.tab;
    EXPECT_EQ(tab.objectName(), "Pictab_main");
    EXPECT_EQ(find<QLabel>(tab, "mainLabel1")->geometry(), QRect(0, 16, 505, 41));
    EXPECT_EQ(find<QLineEdit>(tab, "mainText1")->geometry(), QRect(176, 56, 129, 19));
    EXPECT_EQ(find<ui::CheckBox>(tab, "mainCheck4")->geometry(), QRect(48, 216, 249, 17));
    EXPECT_EQ(find<QLineEdit>(tab, "mainText3")->geometry(), QRect(48, 240, 417, 19));
    EXPECT_EQ(find<QPushButton>(tab, "mainCommand1")->geometry(), QRect(128, 272, 121, 41));
    EXPECT_EQ(find<QPushButton>(tab, "mainCommand2")->geometry(), QRect(256, 272, 121, 41));
    EXPECT_FALSE(find<QPushButton>(tab, "mainCommand1")->icon().isNull());
    EXPECT_FALSE(find<QPushButton>(tab, "mainCommand2")->icon().isNull());
    EXPECT_EQ(find<QLineEdit>(tab, "mainText3")->text(), "mainText3"); // its design text
    // Streaming the name into the failure tells which control is gone; a null pointer alone would
    // not.
    for (const char* name : {"mainLabel1", "mainLabel2", "mainText1", "mainLabel3", "mainText2",
                             "mainCheck1", "mainCheck2", "mainCheck3", "mainCheck4", "mainCheck5",
                             "mainText3", "mainCommand1", "mainCommand2"})
        EXPECT_NE(tab.findChild<QWidget*>(name), nullptr) << name;
}

// A caption falls back to the key it is looked up by. For the buttons that key differs from the
// object name, so mainCommand1 reads "savebutton".
TEST(MainTab, CaptionsShowTheirKeysWithoutALocaleFile)
{
    Fixture f;
    f.tab->load();
    EXPECT_EQ(find<QLabel>(f.tab, "mainLabel1")->text(), "mainLabel1");
    EXPECT_EQ(find<ui::CheckBox>(f.tab, "mainCheck5")->text(), "mainCheck5");
    EXPECT_EQ(find<QPushButton>(f.tab, "mainCommand1")->text(), "savebutton");
    EXPECT_EQ(find<QPushButton>(f.tab, "mainCommand2")->text(), "restorebutton");
}

// One stored welcome_message, what a load makes of it and what a save without edits returns.
struct WelcomeCase {
    const char* name;
    std::optional<QByteArray> stored; // nullopt: the key is missing
    bool ticked;
    QString text;  // what the field shows after the load
    QString saved; // what an unchanged save writes back
};

class MainTabWelcome : public ::testing::TestWithParam<WelcomeCase> {};

TEST_P(MainTabWelcome, FlagAndTextAndTheirSave)
{
    const WelcomeCase& c = GetParam();
    // The missing-key case still has a [config] section with another key in it, so it is the key
    // that is absent and not its section.
    Fixture f(c.stored ? withValue("welcome_message", *c.stored)
                       : QByteArray("[server]\r\nport=1\r\n[config]\r\nconsole=1\r\n"));
    f.tab->load();

    EXPECT_EQ(find<ui::CheckBox>(f.tab, "mainCheck4")->checkState(),
              c.ticked ? Qt::Checked : Qt::Unchecked);
    // The field is enabled exactly when the box is ticked, on a load as well as on a click.
    EXPECT_EQ(find<QLineEdit>(f.tab, "mainText3")->isEnabled(), c.ticked);
    EXPECT_EQ(find<QLineEdit>(f.tab, "mainText3")->text(), c.text);

    // Nothing was edited, so any difference between the stored and the saved value is
    // normalization: "2,Hi" comes back as "0,Hi".
    f.save();
    EXPECT_EQ(f.stored("config", "welcome_message"), c.saved);
}

// With a comma, the part before it must be exactly "1" to tick the box: "01,Hi" and ",Hi" load
// unticked and are saved with the flag 0. Without a comma the text field is left alone, so a fresh
// tab keeps its design text "mainText3" and saves that. An empty or missing value counts as on.
// "1," does have a comma, so it sets an empty text instead of keeping the old one.
INSTANTIATE_TEST_SUITE_P(
    MainTab, MainTabWelcome,
    ::testing::Values(WelcomeCase{"OnWithCommasInText", "1,Hello, world, again", true,
                                  "Hello, world, again", "1,Hello, world, again"},
                      WelcomeCase{"Off", "0,Bye", false, "Bye", "0,Bye"},
                      WelcomeCase{"OnWithoutComma", "1", true, "mainText3", "1,mainText3"},
                      WelcomeCase{"OffWithoutComma", "0", false, "mainText3", "0,mainText3"},
                      WelcomeCase{"EmptyValue", "", true, "mainText3", "1,mainText3"},
                      WelcomeCase{"MissingKey", std::nullopt, true, "mainText3", "1,mainText3"},
                      WelcomeCase{"OnWithEmptyText", "1,", true, "", "1,"},
                      WelcomeCase{"NoFlag", ",Hi", false, "Hi", "0,Hi"},
                      WelcomeCase{"OtherFlag", "2,Hi", false, "Hi", "0,Hi"},
                      WelcomeCase{"FlagWithLeadingZero", "01,Hi", false, "Hi", "0,Hi"}),
    [](const auto& info) { return std::string(info.param.name); });

// The second load finds "1" with no comma: it ticks the box and enables the field, but has no text
// to put there, so the text of the first load stays.
TEST(MainTab, WelcomeWithoutCommaKeepsTheTextOfTheLastLoad)
{
    Fixture f(withValue("welcome_message", "0,Old text"));
    f.tab->load();
    f.tree.write("configuration/settings.ini", withValue("welcome_message", "1"));
    f.tab->load();
    EXPECT_EQ(find<ui::CheckBox>(f.tab, "mainCheck4")->checkState(), Qt::Checked);
    EXPECT_TRUE(find<QLineEdit>(f.tab, "mainText3")->isEnabled());
    EXPECT_EQ(find<QLineEdit>(f.tab, "mainText3")->text(), "Old text");
}

// One stored number and the state it leads to when the box was greyed before.
struct SwitchCase {
    const char* name;
    QByteArray stored;
    std::optional<Qt::CheckState> state; // nullopt: the box keeps its state
};

class MainTabSwitches : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(MainTabSwitches, StoredValueSetsTheStateOrKeepsIt)
{
    // The three loaded switches, each with its key; console is reached
    // through the database root, the others through the settings path.
    struct Switch {
        const char* key;
        const char* box;
    };
    const Switch switches[] = {
        {"bobba_filter", "mainCheck1"}, {"console", "mainCheck2"}, {"freehcclothes", "mainCheck5"}};
    // Each switch gets a new fixture, so the state left by one cannot help the next to pass.
    for (const Switch& s : switches) {
        // Greyed from the first load, so a kept state is told from a set one.
        Fixture f(withValue(s.key, "2"));
        f.tab->load();
        ui::CheckBox* box = find<ui::CheckBox>(f.tab, s.box);
        // The expectation for a kept state rests on this: if the box were not greyed now, finding
        // it greyed later would prove nothing.
        ASSERT_EQ(box->checkState(), Qt::PartiallyChecked) << s.key;

        // The same tab loads again, and the box pointer from before is still used. A load must
        // therefore update its controls in place and not create new ones.
        f.tree.write("configuration/settings.ini", withValue(s.key, GetParam().stored));
        f.tab->load();
        EXPECT_EQ(box->checkState(), GetParam().state.value_or(Qt::PartiallyChecked)) << s.key;
    }
}

// A value is read as a number and rounded, with halves going to the even neighbour: 0.5 gives 0,
// while 1.5 and 2.5 both give 2. Leading digits count even when letters follow, and text without a
// number is 0. After rounding, 0, 1 and 2 set a state; other results, such as 3, -1 or a number
// too large to hold, leave the box as it was.
INSTANTIATE_TEST_SUITE_P(
    MainTab, MainTabSwitches,
    ::testing::Values(
        SwitchCase{"Zero", "0", Qt::Unchecked}, SwitchCase{"One", "1", Qt::Checked},
        SwitchCase{"Two", "2", Qt::PartiallyChecked},
        SwitchCase{"OneAndAHalfRoundsToTwo", "1.5", Qt::PartiallyChecked},
        SwitchCase{"AHalfRoundsToZero", "0.5", Qt::Unchecked},
        SwitchCase{"TwoAndAHalfRoundsToTwo", "2.5", Qt::PartiallyChecked},
        SwitchCase{"JustOverAHalf", "0.51", Qt::Checked},
        SwitchCase{"JustUnderOneAndAHalf", "1.49", Qt::Checked},
        SwitchCase{"SmallNegativeRoundsToZero", "-0.4", Qt::Unchecked},
        SwitchCase{"NumberThenLetters", "1abc", Qt::Checked},
        SwitchCase{"Exponent", "1e0", Qt::Checked}, SwitchCase{"LeadingDot", ".5", Qt::Unchecked},
        SwitchCase{"Letters", "yes", Qt::Unchecked}, SwitchCase{"Empty", "", Qt::Unchecked},
        SwitchCase{"Three", "3", std::nullopt}, SwitchCase{"MinusOne", "-1", std::nullopt},
        SwitchCase{"TooLargeForSixteenBits", "70000", std::nullopt},
        SwitchCase{"HugeExponent", "1e999", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing key is not treated like an unusable number: it unticks the box instead of keeping its
// state. A missing connection limit likewise empties its field instead of leaving the design text.
TEST(MainTab, MissingSwitchKeysLoadUnticked)
{
    Fixture f("[server]\r\nport=1\r\n");
    // Ticked by hand first, so the unticked state below must be the work of the load.
    find<ui::CheckBox>(f.tab, "mainCheck1")->setCheckState(Qt::Checked);
    f.tab->load();
    EXPECT_EQ(find<ui::CheckBox>(f.tab, "mainCheck1")->checkState(), Qt::Unchecked);
    EXPECT_EQ(find<ui::CheckBox>(f.tab, "mainCheck2")->checkState(), Qt::Unchecked);
    EXPECT_EQ(find<ui::CheckBox>(f.tab, "mainCheck5")->checkState(), Qt::Unchecked);
    EXPECT_EQ(find<QLineEdit>(f.tab, "mainText2")->text(), "");
}

TEST(MainTab, GreyedIsSavedAsTwoAndClicksNeverReachIt)
{
    Fixture f;
    f.tab->load();
    ui::CheckBox* box = find<ui::CheckBox>(f.tab, "mainCheck5");
    ASSERT_EQ(box->checkState(), Qt::PartiallyChecked);
    f.save();
    EXPECT_EQ(f.stored("config", "freehcclothes"), "2");

    // The first click leaves the greyed state for ticked, and from there clicks alternate between
    // two states. Greyed can come from a load but not from the user.
    const Qt::CheckState afterClicks[] = {Qt::Checked, Qt::Unchecked, Qt::Checked, Qt::Unchecked};
    for (Qt::CheckState expected : afterClicks) {
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_EQ(box->checkState(), expected);
    }
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(box->checkState(), Qt::Checked);
    f.save();
    EXPECT_EQ(f.stored("config", "freehcclothes"), "1");
}

// kFull also holds a comment, a blank line and keys the tab does not show, such as lang and
// maxroomsperuser. A save must replace values in place and leave all of that as it is. The shown
// values are already in their normal form, so writing them again changes nothing.
TEST(MainTab, UnchangedSaveKeepsEveryByte)
{
    Fixture f;
    f.tab->load();
    f.save();
    EXPECT_EQ(f.settings(), kFull);
    EXPECT_TRUE(f.recorder.boxes.empty()); // no message confirms a save
}

TEST(MainTab, SaveWritesTheKeysInOrderAsTyped)
{
    Fixture f("[server]\r\nport=30000\r\n");
    f.tab->load();
    // keyClicks types at the cursor, so without the clear the letters would be added to "30000".
    find<QLineEdit>(f.tab, "mainText1")->clear();
    // The port is not checked as a number: what was typed is what gets stored.
    QTest::keyClicks(find<QLineEdit>(f.tab, "mainText1"), "no port");
    f.save();
    // New keys go to the end of their section in the order they are written;
    // the connection limit is written empty when the file had none.
    EXPECT_EQ(f.settings(), "[server]\r\nport=no port\r\nconnection_limit=\r\nipscan=0\r\n"
                            "[config]\r\nbobba_filter=0\r\nconsole=0\r\n"
                            "welcome_message=1,mainText3\r\nfreehcclothes=0\r\n");
}

// The stored 1 is neither shown nor kept: the load leaves the box unticked and the save writes 0
// over it.
TEST(MainTab, IpScanIsAlwaysSavedOff)
{
    Fixture f("[server]\r\nport=1\r\nipscan=1\r\n[config]\r\n");
    f.tab->load();
    EXPECT_EQ(find<ui::CheckBox>(f.tab, "mainCheck3")->checkState(), Qt::Unchecked);
    QTest::mouseClick(find<ui::CheckBox>(f.tab, "mainCheck3"),
                      Qt::LeftButton); // disabled: no effect
    EXPECT_EQ(find<ui::CheckBox>(f.tab, "mainCheck3")->checkState(), Qt::Unchecked);
    f.save();
    EXPECT_EQ(f.stored("server", "ipscan"), "0");
}

TEST(MainTab, UntickingTheWelcomeDisablesItsFieldAndKeepsItsText)
{
    Fixture f;
    f.tab->load();
    QTest::mouseClick(find<ui::CheckBox>(f.tab, "mainCheck4"), Qt::LeftButton);
    EXPECT_EQ(find<ui::CheckBox>(f.tab, "mainCheck4")->checkState(), Qt::Unchecked);
    EXPECT_FALSE(find<QLineEdit>(f.tab, "mainText3")->isEnabled());
    // A disabled field still takes part in the save, so unticking loses no text: only the flag
    // turns from 1 to 0.
    f.save();
    EXPECT_EQ(f.stored("config", "welcome_message"), "0,Welcome, traveller, to the hotel!");

    QTest::mouseClick(find<ui::CheckBox>(f.tab, "mainCheck4"), Qt::LeftButton);
    EXPECT_TRUE(find<QLineEdit>(f.tab, "mainText3")->isEnabled());
    find<QLineEdit>(f.tab, "mainText3")->clear();
    // The comma needs no escaping, because a load splits at the first comma and that one follows
    // the flag.
    QTest::keyClicks(find<QLineEdit>(f.tab, "mainText3"), "Hi, all");
    f.save();
    EXPECT_EQ(f.stored("config", "welcome_message"), "1,Hi, all");
}

// Restore is a second load: it reads the file again, reports another activation and drops the
// unsaved edits without writing.
TEST(MainTab, RestoreBringsBackTheStoredValues)
{
    Fixture f;
    f.tab->load();
    find<QLineEdit>(f.tab, "mainText1")->clear();
    QTest::keyClicks(find<QLineEdit>(f.tab, "mainText1"), "1");
    QTest::mouseClick(find<ui::CheckBox>(f.tab, "mainCheck1"), Qt::LeftButton);
    QTest::mouseClick(find<ui::CheckBox>(f.tab, "mainCheck4"), Qt::LeftButton);

    QTest::mouseClick(find<QPushButton>(f.tab, "mainCommand2"), Qt::LeftButton);

    EXPECT_EQ(f.activations, 2);
    EXPECT_EQ(find<QLineEdit>(f.tab, "mainText1")->text(), "30000");
    EXPECT_EQ(find<ui::CheckBox>(f.tab, "mainCheck1")->checkState(), Qt::Checked);
    EXPECT_EQ(find<ui::CheckBox>(f.tab, "mainCheck4")->checkState(), Qt::Checked);
    EXPECT_TRUE(find<QLineEdit>(f.tab, "mainText3")->isEnabled());
    EXPECT_EQ(f.settings(), kFull);
    // The busy state is over: both buttons work again, the pointer is the default.
    EXPECT_TRUE(find<QPushButton>(f.tab, "mainCommand1")->isEnabled());
    EXPECT_TRUE(find<QPushButton>(f.tab, "mainCommand2")->isEnabled());
    EXPECT_EQ(f.tab->cursor().shape(), Qt::ArrowCursor);
}

// The failed write must leave the old bytes whole, and the save button must come back even on this
// path, or the user could not try again.
TEST(MainTab, SaveIntoAReadOnlyFileChangesNothing)
{
    Fixture f;
    f.tab->load();
    f.tree.makeReadOnly("configuration/settings.ini");
    find<QLineEdit>(f.tab, "mainText1")->clear();
    QTest::keyClicks(find<QLineEdit>(f.tab, "mainText1"), "1");
    f.save();
    EXPECT_EQ(f.settings(), kFull);
    EXPECT_TRUE(find<QPushButton>(f.tab, "mainCommand1")->isEnabled());
}

TEST(MainTab, APastedLineBreakCannotAddLinesToTheFile)
{
    Fixture f;
    f.tab->load();
    find<QLineEdit>(f.tab, "mainText3")->clear();
    // Line breaks would end the value and start a new section if they reached the file. The field
    // turns each run of them into one blank: both "\r\n" and "\n\n" become a single space.
    QGuiApplication::clipboard()->setText("Hi\r\n[server]\r\nport=1\n\nbye");
    find<QLineEdit>(f.tab, "mainText3")->paste();
    EXPECT_EQ(find<QLineEdit>(f.tab, "mainText3")->text(), "Hi [server] port=1 bye");
    f.save();

    QByteArray expected = kFull;
    expected.replace("welcome_message=1,Welcome, traveller, to the hotel!",
                     "welcome_message=1,Hi [server] port=1 bye");
    EXPECT_EQ(f.settings(), expected);
    // The pasted [server] and port=1 are now part of one value, so the real port is untouched.
    EXPECT_EQ(f.stored("server", "port"), "30000");
}

TEST(MainTab, ALongWelcomeMessageIsSavedWhole)
{
    // Longer than the 32767 characters a QLineEdit accepts by default, so the field needs a higher
    // limit or the load would cut the text and the next save would store the cut.
    const QByteArray text(40000, 'w');
    Fixture f(withValue("welcome_message", "1," + text));
    f.tab->load();
    EXPECT_EQ(find<QLineEdit>(f.tab, "mainText3")->text().size(), text.size());
    f.save();
    EXPECT_EQ(f.stored("config", "welcome_message"), "1," + text);
}
