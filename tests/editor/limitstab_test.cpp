// The limits tab: five [config] keys of configuration\settings.ini, loaded
// and saved as plain text.
#include "editor/limitstab.h"
#include "editor/mainwindow.h"
#include "store/history.h"
#include "store/profile.h"
#include "support/drive.h"
#include "support/find.h"
#include "support/tree.h"
#include "ui/clickable.h"
#include "ui/dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The five limits all differ, so a value loaded into the wrong box is noticed. The lines around
// them, port, bobba_filter and replacement, are there to show that a save leaves them as they
// were.
const QByteArray kLimits = "[server]\r\n"
                           "port=30000\r\n"
                           "[config]\r\n"
                           "bobba_filter=1\r\n"
                           "maxroomsperuser=10\r\n"
                           "maxguestroomsinlist=50\r\n"
                           "maxfavouriterooms=25\r\n"
                           "maxrollersinroom=20\r\n"
                           "maxpetsinroom=5\r\n"
                           "replacement=***\r\n";

// A LimitsTab on its own, without the main window. The constructor shows the tab but doesn't load
// it, so a test can still change the files or the boxes before it calls load().
struct Fixture {
    explicit Fixture(const QByteArray& settings = kLimits)
    {
        tree.write("configuration/settings.ini", settings);
        // The tab calls back through the last member when it is activated, and the fixture counts
        // the calls. The callback holds this, so the fixture must stay where it was built.
        TabContext context{tree.programFolder(), tree.databasePath(), tree.settingsPath(),
                           [this] { ++activations; }};
        tab = std::make_unique<LimitsTab>(context);
        tab->show();
    }
    // In the order of the keys: index 0 is limitsText1 for maxroomsperuser, index 4 is limitsText5
    // for maxpetsinroom.
    std::array<QLineEdit*, 5> texts() const
    {
        return {find<QLineEdit>(tab, "limitsText1"), find<QLineEdit>(tab, "limitsText2"),
                find<QLineEdit>(tab, "limitsText3"), find<QLineEdit>(tab, "limitsText4"),
                find<QLineEdit>(tab, "limitsText5")};
    }
    QByteArray settings() const { return tree.read("configuration/settings.ini"); }

    // The tab is declared last and so goes first, before the recorder, the tree and the counter it
    // refers to.
    ui::DialogRecorder recorder;
    FixtureTree tree;
    int activations = 0;
    std::unique_ptr<LimitsTab> tab;
};

} // namespace

TEST(LimitsTab, LoadsTheFiveLimitsAsStored)
{
    Fixture f;
    f.tab->load();
    EXPECT_EQ(f.activations, 1);
    const QStringList expected{"10", "50", "25", "20", "5"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(f.texts()[i]->text(), expected[i]) << i;
    // Loading only reads: the file still has the same bytes.
    EXPECT_EQ(f.settings(), kLimits);
}

TEST(LimitsTab, CaptionsFromLowerCaseKeysWhateverTheirCaseInTheFile)
{
    Fixture f;
    // Written after the tab was built but before load(), so the captions checked below must have
    // been set by load().
    f.tree.write("configuration/locale.ini",
                 "[Locale]\r\nLimitsLabel1=Rooms per user:\r\nLIMITSLABEL2=Rooms in a list:\r\n"
                 "limitslabel3=Favourites:\r\nsavebutton=Save\r\nRestoreButton=Restore\r\n");
    f.tab->load();
    EXPECT_EQ(find<QLabel>(f.tab, "limitsLabel1")->text(), "Rooms per user:");
    EXPECT_EQ(find<QLabel>(f.tab, "limitsLabel2")->text(), "Rooms in a list:");
    EXPECT_EQ(find<QLabel>(f.tab, "limitsLabel3")->text(), "Favourites:");
    // The key comes back in lower case, although the label itself is named limitsLabel4.
    EXPECT_EQ(find<QLabel>(f.tab, "limitsLabel4")->text(),
              "limitslabel4"); // missing: the key as asked
    EXPECT_EQ(find<QLabel>(f.tab, "limitsLabel5")->text(), "limitslabel5");
    EXPECT_EQ(find<QPushButton>(f.tab, "limitsCommand1")->text(), "Save");
    EXPECT_EQ(find<QPushButton>(f.tab, "limitsCommand2")->text(), "Restore");
}

TEST(LimitsTab, DesignedPlacesAndPictures)
{
    Fixture f;
    LimitsTab& tab = *f.tab;
    EXPECT_EQ(tab.objectName(), "Pictab_limits");
    const QLabel* labels[] = {find<QLabel>(tab, "limitsLabel1"), find<QLabel>(tab, "limitsLabel2"),
                              find<QLabel>(tab, "limitsLabel3"), find<QLabel>(tab, "limitsLabel4"),
                              find<QLabel>(tab, "limitsLabel5")};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(labels[i]->objectName(), QString("limitsLabel%1").arg(i + 1));
        // The rows are 32 pixels apart: the first is at y = 32, the fifth at 32 + 32 * 4 = 160.
        // Each text box starts at the same height as its label.
        EXPECT_EQ(labels[i]->geometry(), QRect(64, 32 + 32 * i, 129, 17));
        // alignment() may also carry vertical flags, so only the right-hand bit is tested.
        EXPECT_TRUE(labels[i]->alignment() & Qt::AlignRight);
        EXPECT_EQ(f.texts()[i]->objectName(), QString("limitsText%1").arg(i + 1));
        EXPECT_EQ(f.texts()[i]->geometry(), QRect(200, 32 + 32 * i, 169, 19));
    }
    EXPECT_EQ(find<QPushButton>(tab, "limitsCommand1")->geometry(), QRect(128, 272, 121, 41));
    EXPECT_EQ(find<QPushButton>(tab, "limitsCommand2")->geometry(), QRect(256, 272, 121, 41));
    EXPECT_FALSE(find<QPushButton>(tab, "limitsCommand1")->icon().isNull());
    EXPECT_FALSE(find<QPushButton>(tab, "limitsCommand2")->icon().isNull());
}

TEST(LimitsTab, MissingKeysLoadEmptyAndSaveEmptyIntoConfig)
{
    // None of the five keys is there, and a [HC] section follows [config], which shows where the
    // save puts new lines.
    Fixture f("[server]\r\nport=1\r\n[config]\r\nbobba_filter=1\r\n[HC]\r\npresent1=;a\r\n");
    // Without old text in the boxes, empty boxes after load() wouldn't show that a missing key
    // clears them.
    for (QLineEdit* box : f.texts())
        box->setText("left over");
    f.tab->load();
    for (QLineEdit* box : f.texts())
        EXPECT_EQ(box->text(), "");

    QTest::mouseClick(find<QPushButton>(f.tab, "limitsCommand1"), Qt::LeftButton);

    // The five keys are added at the end of [config], in the order of the boxes and before [HC],
    // each with an empty value. All other lines stay the same.
    EXPECT_EQ(f.settings(), "[server]\r\nport=1\r\n[config]\r\nbobba_filter=1\r\n"
                            "maxroomsperuser=\r\nmaxguestroomsinlist=\r\nmaxfavouriterooms=\r\n"
                            "maxrollersinroom=\r\nmaxpetsinroom=\r\n[HC]\r\npresent1=;a\r\n");
    EXPECT_TRUE(f.recorder.boxes.empty());
}

TEST(LimitsTab, SavesWhatIsTypedWithoutJudgingIt)
{
    Fixture f;
    f.tab->load();
    const QStringList typed{"many", "-5", "1 2", "", "007"};
    for (int i = 0; i < 5; ++i)
        typeInto(f.texts()[i], typed[i]);

    QTest::mouseClick(find<QPushButton>(f.tab, "limitsCommand1"), Qt::LeftButton);

    EXPECT_EQ(f.settings(), "[server]\r\n"
                            "port=30000\r\n"
                            "[config]\r\n"
                            "bobba_filter=1\r\n"
                            "maxroomsperuser=many\r\n"
                            "maxguestroomsinlist=-5\r\n"
                            "maxfavouriterooms=1 2\r\n"
                            "maxrollersinroom=\r\n"
                            "maxpetsinroom=007\r\n"
                            "replacement=***\r\n");
    EXPECT_TRUE(find<QPushButton>(f.tab, "limitsCommand1")->isEnabled());
    EXPECT_TRUE(find<QPushButton>(f.tab, "limitsCommand2")->isEnabled());
}

TEST(LimitsTab, UnchangedSaveKeepsEveryByte)
{
    Fixture f;
    f.tab->load();
    QTest::mouseClick(find<QPushButton>(f.tab, "limitsCommand1"), Qt::LeftButton);
    // Even a save that writes all five keys again must not change line ends, order or spacing.
    EXPECT_EQ(f.settings(), kLimits);
}

TEST(LimitsTab, RestoreBringsBackTheStoredValues)
{
    Fixture f;
    f.tab->load();
    typeInto(find<QLineEdit>(f.tab, "limitsText4"), "99");
    QTest::mouseClick(find<QPushButton>(f.tab, "limitsCommand2"), Qt::LeftButton);
    EXPECT_EQ(find<QLineEdit>(f.tab, "limitsText4")->text(), "20");
    EXPECT_EQ(f.activations, 2);
    EXPECT_EQ(f.settings(), kLimits);
    EXPECT_TRUE(find<QPushButton>(f.tab, "limitsCommand1")->isEnabled());
    EXPECT_TRUE(find<QPushButton>(f.tab, "limitsCommand2")->isEnabled());
}

TEST(LimitsTab, ClickingItsLabelAgainBringsBackTheStoredValues)
{
    ui::DialogRecorder recorder;
    FixtureTree tree;
    tree.write("configuration/settings.ini", kLimits);
    MainWindow window(tree.programFolder());
    ASSERT_TRUE(window.load());
    window.show();
    QTest::mouseClick(find<ui::ClickableLabel>(window, "Label2"), Qt::LeftButton);
    ASSERT_TRUE(find<LimitsTab>(window, "Pictab_limits")->isVisible());
    EXPECT_EQ(find<QLabel>(window, "title")->text(), "tab_limits");

    typeInto(find<QLineEdit>(window, "limitsText1"), "3");
    QTest::mouseClick(find<ui::ClickableLabel>(window, "Label2"), Qt::LeftButton);

    EXPECT_EQ(find<QLineEdit>(window, "limitsText1")->text(), "10");
    EXPECT_TRUE(find<LimitsTab>(window, "Pictab_limits")->isVisible());
}

// The main window's undo control undoes the last save of the panel in view,
// and the panel shows what it put back.
TEST(LimitsTab, TheUndoControlShowsWhatItPutBack)
{
    QTemporaryDir historyDir;
    qputenv("HOTEL_HISTORY_DIR", historyDir.path().toUtf8());
    ui::DialogRecorder recorder; // answers Yes
    FixtureTree tree;
    tree.write("configuration/settings.ini", kLimits);
    store::history::open(tree.programFolder(), "Editor", store::history::Limits{});
    MainWindow window(tree.programFolder());
    ASSERT_TRUE(window.load());
    const QByteArray before = tree.read("configuration/settings.ini"); // with the format's mark
    window.show();
    QTest::mouseClick(find<ui::ClickableLabel>(window, "Label2"), Qt::LeftButton);
    typeInto(find<QLineEdit>(window, "limitsText1"), "3");
    QTest::mouseClick(find<QPushButton>(window, "limitsCommand1"), Qt::LeftButton);
    ASSERT_TRUE(tree.read("configuration/settings.ini").contains("maxroomsperuser=3\r\n"));

    QTest::mouseClick(find<QWidget>(window, "undoLastSave"), Qt::LeftButton, {},
                      QPoint(4, 4)); // the button's face, not its menu arrow
    EXPECT_EQ(tree.read("configuration/settings.ini"), before);
    EXPECT_EQ(find<QLineEdit>(window, "limitsText1")->text(), "10");

    store::history::close();
    qunsetenv("HOTEL_HISTORY_DIR");
}

// A character the code page cannot hold: one question for the save, naming
// each such character and the caption of its field. Cancel writes nothing;
// Save anyway stores "?" for it, as the code page does.
TEST(LimitsTab, AsksOnceBeforeStoringWhatTheCodePageCannotHold)
{
    Fixture f;
    f.tree.write("configuration/locale.ini",
                 "[Locale]\r\nlimitslabel1=Rooms per user:\r\nlimitslabel5=Pets in a room:\r\n");
    f.tab->load();
    f.texts()[0]->setText(QString::fromUtf8("1\u4e2d"));            // as a paste brings it
    f.texts()[4]->setText(QString::fromUtf8("\u0142\u20ac\u0142")); // "€" the code page holds
    const auto save = [&] {
        QTest::mouseClick(find<QPushButton>(f.tab, "limitsCommand1"), Qt::LeftButton);
    };

    f.recorder.answers = {ui::Answer::Cancel};
    save();
    EXPECT_EQ(f.settings(), kLimits);
    ASSERT_EQ(f.recorder.boxes.size(), 1u);
    const ui::DialogRecorder::Box& box = f.recorder.boxes[0];
    EXPECT_EQ(box.buttons, ui::Buttons::SaveAnywayCancel);
    EXPECT_EQ(box.text,
              QString::fromUtf8("The tree's code page (Windows-1252) cannot hold these characters; "
                                "each would be stored as \"?\":\n\n"
                                "Rooms per user: \"\u4e2d\" (U+4E2D)\n"
                                "Pets in a room: \"\u0142\" (U+0142)\n\nSave anyway?"))
        << box.text.toStdString();
    EXPECT_EQ(f.texts()[4]->text(), QString::fromUtf8("\u0142\u20ac\u0142")); // kept to mend

    f.recorder.answers = {ui::Answer::SaveAnyway};
    save();
    EXPECT_EQ(f.recorder.boxes.size(), 2u);
    const QByteArray saved = f.settings();
    EXPECT_TRUE(saved.contains("maxroomsperuser=1?\r\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("maxpetsinroom=?\x80?\r\n")) << saved.toStdString();

    // What the code page holds is saved without a question.
    f.texts()[4]->setText(QString::fromUtf8("\u00e9?"));
    save();
    EXPECT_EQ(f.recorder.boxes.size(), 2u);
    EXPECT_TRUE(f.settings().contains("maxpetsinroom=\xe9?\r\n"));
}
