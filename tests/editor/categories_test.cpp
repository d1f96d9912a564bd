// The room-category sub-panel against small trees: the ten rows and their
// codes, the property file, the trade markers and the language file.
#include "editor/categoriespanel.h"
#include "editor/guestroomstab.h"
#include "rules/categories.h"
#include "support/drive.h"
#include "support/find.h"
#include "support/tree.h"
#include "ui/dialogs.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives the category sub-panel through its own controls and compares the files that Save leaves
// in a fixture tree. SetUp writes the settings and the interface texts, a test adds its own files,
// and open() then builds, shows and loads the tab; whatever should be loaded has to be on disk
// before that call. Edits go through the row helpers, save() and restore() click the two buttons,
// and the tests read back three outputs: the property file, one trade marker per ticked row, and
// the language file beside the tree.
const char* const kCodes[] = {"SL", "RL", "PR", "RQ", "SV", "Q]", "R]", "PL", "RN", "RR"};

class CategoriesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The value of lang picks the folder of the language file, here locale/en/locale.txt; two
        // tests overwrite this file to move that target.
        tree.write("configuration/settings.ini", "[server]\r\nport=90\r\nlang=en\r\n");
        // Only rows 0, 5 and 9 get a name here. The other rows have no key, so the tests can see
        // the key itself shown in place of a name.
        tree.write("configuration/locale.ini", "[locale]\r\n"
                                               "guestcategoriesLabel1=Prop\r\n"
                                               "savebutton=Save\r\n"
                                               "categorie_1=Staff rooms\r\n"
                                               "categorie_6=Trading\r\n"
                                               "categorie_10=Restaurants\r\n");
        // Save does not create this folder, so without it neither the property file nor a marker
        // can be written.
        tree.makeFolder("room_categories");
        // The old name differs from "Staff rooms" above, which shows that the boxes are filled
        // from locale.ini and that Save replaces the value here.
        tree.writeBeside("locale/en/locale.txt", "[locale]\r\ncategorie_1=old\r\n");
    }

    // Opens the guest rooms tab and shows its category sub-panel, as the
    // header click does.
    CategoriesPanel& open()
    {
        tab = std::make_unique<GuestRoomsTab>(contextOf(tree));
        tab->show();
        tab->load();
        QTest::mouseClick(find<QWidget>(tab.get(), "guestLabel2"), Qt::LeftButton);
        panel = find<CategoriesPanel>(tab.get(), "Pictab_guestcategories");
        return *panel;
    }

    template <typename T> T* control(const QString& name) { return find<T>(tab.get(), name); }

    // Rows count from 0 in the control names, while the name keys count from 1: catname(0) is
    // stored as categorie_1.
    QListWidget* prop(int row) { return control<QListWidget>(QString("catprop(%1)").arg(row)); }
    QLineEdit* name(int row) { return control<QLineEdit>(QString("catname(%1)").arg(row)); }
    QCheckBox* trade(int row) { return control<QCheckBox>(QString("allowtraden(%1)").arg(row)); }

    // Gives an empty string when nothing is selected, so a row without a property compares equal
    // to "".
    QString selectedProperty(int row)
    {
        auto selected = prop(row)->selectedItems();
        return selected.isEmpty() ? QString() : selected.first()->text();
    }

    void save()
    {
        QTest::mouseClick(control<QPushButton>("guestcategoriesCommand1"), Qt::LeftButton);
    }
    void restore()
    {
        QTest::mouseClick(control<QPushButton>("guestcategoriesCommand2"), Qt::LeftButton);
    }

    FixtureTree tree;
    std::unique_ptr<GuestRoomsTab> tab;
    CategoriesPanel* panel = nullptr;
};

TEST_F(CategoriesTest, RowsCarryTheirCodesAndNameKeysInOrder)
{
    // Row 0 pairs SL with categorie_1 and row 9 pairs RR with categorie_10. A changed order would
    // put stored values under another category.
    for (int row = 0; row < categories::kCount; ++row) {
        EXPECT_EQ(categories::code(row), kCodes[row]);
        EXPECT_EQ(categories::nameKey(row), QString("categorie_%1").arg(row + 1));
    }
}

TEST_F(CategoriesTest, NamesShowErrorUntilLoaded)
{
    tab = std::make_unique<GuestRoomsTab>(contextOf(tree));
    for (int row = 0; row < categories::kCount; ++row) {
        EXPECT_EQ(name(row)->text(), "ERROR");
        EXPECT_FALSE(trade(row)->isChecked());
    }
}

TEST_F(CategoriesTest, LoadSelectsTheStoredPropertiesAndShowsTheInterfaceNames)
{
    // Covers the odd inputs: RQ=3 lies outside the list of 0 to 2, SV is empty, R], PL and RN are
    // missing, and rr is in lower case.
    tree.write("room_categories/categories.ini",
               "[categories]\r\nSL=0\r\nRL=1\r\nPR=2\r\nRQ=3\r\nSV=\r\nQ]=2\r\nrr=1\r\n");
    open();
    EXPECT_EQ(control<QLabel>("guestcategoriesLabel1")->text(), "Prop");
    // A caption whose key is missing from locale.ini shows the key instead; the restore button
    // below does the same.
    EXPECT_EQ(control<QLabel>("guestcategoriesLabel4")->text(), "guestcategoriesLabel4");
    EXPECT_EQ(control<QPushButton>("guestcategoriesCommand1")->text(), "Save");
    EXPECT_EQ(control<QPushButton>("guestcategoriesCommand2")->text(), "restorebutton");

    // RQ=3 matches no item and leaves row 3 unselected, while rr=1 is found for RR and selects "1"
    // in row 9.
    const char* expected[] = {"0", "1", "2", "", "", "2", "", "", "", "1"};
    for (int row = 0; row < categories::kCount; ++row) {
        SCOPED_TRACE(row);
        // Stops here on a wrong count, since item(2) would be null in a shorter list and the next
        // checks read through it.
        ASSERT_EQ(prop(row)->count(), 3);
        EXPECT_EQ(prop(row)->item(0)->text(), "0");
        EXPECT_EQ(prop(row)->item(2)->text(), "2");
        EXPECT_EQ(selectedProperty(row), expected[row]);
    }
    EXPECT_EQ(name(0)->text(), "Staff rooms");
    EXPECT_EQ(name(2)->text(), "categorie_3");
    EXPECT_EQ(name(5)->text(), "Trading");
    EXPECT_EQ(name(9)->text(), "Restaurants");
}

TEST_F(CategoriesTest, SaveWritesPropertiesUnderTheCodesAndNamesInRowOrder)
{
    // Only SL and RQ exist beforehand, between a comment and a foreign section, to show what Save
    // keeps and where it adds keys.
    tree.write("room_categories/categories.ini",
               "; kept\r\n[categories]\r\nSL=1\r\nRQ=3\r\n[other]\r\nx=y\r\n");
    open();
    prop(5)->setCurrentRow(2); // Q]
    prop(9)->setCurrentRow(0); // RR
    name(5)->setText("Market");
    // An emptied name is stored as an empty value, and the blanks around " spaced " are kept.
    name(3)->clear();
    name(9)->setText(" spaced ");
    save();

    // Keys already present keep their place and the missing ones follow in row order at the end of
    // the section. RQ=3 selected nothing on loading, so it is written back empty.
    EXPECT_EQ(tree.read("room_categories/categories.ini"),
              "; kept\r\n[categories]\r\nSL=1\r\nRQ=\r\nRL=\r\nPR=\r\nSV=\r\nQ]=2\r\nR]=\r\n"
              "PL=\r\nRN=\r\nRR=0\r\n[other]\r\nx=y\r\n");
    // All ten names are written, edited or not. An untouched row without a name stores the key it
    // displayed, as in categorie_2=categorie_2.
    EXPECT_EQ(tree.readBeside("locale/en/locale.txt"),
              "[locale]\r\ncategorie_1=Staff rooms\r\ncategorie_2=categorie_2\r\n"
              "categorie_3=categorie_3\r\ncategorie_4=\r\ncategorie_5=categorie_5\r\n"
              "categorie_6=Market\r\ncategorie_7=categorie_7\r\ncategorie_8=categorie_8\r\n"
              "categorie_9=categorie_9\r\ncategorie_10= spaced \r\n");
    EXPECT_TRUE(control<QPushButton>("guestcategoriesCommand1")->isEnabled());

    // Restore shows the interface names again, not the ones just written.
    restore();
    EXPECT_EQ(name(5)->text(), "Trading");
    // Unlike the names, the property is read from the file that Save has just written, so the new
    // choice stays.
    EXPECT_EQ(selectedProperty(5), "2");
}

TEST_F(CategoriesTest, APastedLineBreakCannotAddLinesToTheLanguageFile)
{
    open();
    // The box is emptied first so that the pasted text is its whole content.
    name(0)->clear();
    QGuiApplication::clipboard()->setText("Staff\r\n[locale]\r\ncategorie_2=Other\n");
    name(0)->paste();
    // The CR LF pairs and the final lone LF each become one blank, which leaves a single line
    // ending in a blank.
    EXPECT_EQ(name(0)->text(), "Staff [locale] categorie_2=Other ");
    save();
    const QByteArray written = tree.readBeside("locale/en/locale.txt");
    EXPECT_TRUE(written.startsWith("[locale]\r\ncategorie_1=Staff [locale] categorie_2=Other \r\n"
                                   "categorie_2=categorie_2\r\n"))
        << written.toStdString();
    // A break that got through would raise this count above 1 + 10.
    EXPECT_EQ(written.count("\r\n"), 11); // the section line and the ten names
}

TEST_F(CategoriesTest, WithAnEmptyLanguageTheNamesGoToTheLocaleFolderItself)
{
    // With no language the folder level drops out and the path becomes locale/locale.txt.
    tree.write("configuration/settings.ini", "[server]\r\nlang=\r\n");
    // The file starts empty, so Save has to add the section line as well as the names.
    tree.writeBeside("locale/locale.txt", "");
    open();
    save();
    const QByteArray written = tree.readBeside("locale/locale.txt");
    EXPECT_TRUE(written.startsWith("[locale]\r\ncategorie_1=Staff rooms\r\ncategorie_2="))
        << written.toStdString();
    EXPECT_TRUE(written.endsWith("categorie_10=Restaurants\r\n")) << written.toStdString();
    // The file of the language used before must stay as SetUp wrote it.
    EXPECT_EQ(tree.readBeside("locale/en/locale.txt"), "[locale]\r\ncategorie_1=old\r\n");
}

TEST_F(CategoriesTest, LanguageThatLeadsOutOfTheLocaleFolderIsRefused)
{
    // Both kinds of slash are covered. The last value would resolve to a folder inside locale, yet
    // it is refused too because it contains a parent step.
    const QByteArray languages[] = {"..", "../database", "..\\database", "en/../x"};
    for (const QByteArray& lang : languages) {
        SCOPED_TRACE(lang.toStdString());
        tree.write("configuration/settings.ini", "[server]\r\nlang=" + lang + "\r\n");
        // A file already stands where a stray write could land, so such a write would show as
        // changed content.
        tree.write("locale.txt", "[locale]\r\n");
        open();
        trade(0)->setChecked(true);
        const auto localeBefore = tree.readBeside("locale/en/locale.txt");
        // Has to exist before the click, as it collects the message boxes that Save raises.
        ui::DialogRecorder recorder;
        save();
        EXPECT_EQ(tree.read("locale.txt"), "[locale]\r\n");
        EXPECT_FALSE(QFile::exists(tree.programFolder() + "/locale.txt"));
        EXPECT_EQ(tree.readBeside("locale/en/locale.txt"), localeBefore);
        // One box stands for the refusal as a whole, not one for each of the ten names.
        ASSERT_EQ(recorder.boxes.size(), 1u);
        EXPECT_EQ(recorder.boxes[0].title, "Server");
        EXPECT_EQ(recorder.boxes[0].icon, ui::Icon::Critical);
        // The rest of each row is still saved.
        EXPECT_TRUE(tree.exists("room_categories/allowtrade_SL.txt"));
        EXPECT_TRUE(tree.exists("room_categories/categories.ini"));
    }
}

TEST_F(CategoriesTest, TradeMarkersFollowTheBoxes)
{
    // One row of the panel with its state before and at Save; the table below covers all four
    // combinations of marker and tick.
    struct Case {
        int row;
        bool present; // marker before Save
        bool ticked;  // box at Save
    };
    const Case cases[] = {{0, false, true}, {5, false, true}, {9, true, false},
                          {6, true, false}, {1, true, true},  {2, false, false}};
    // The text "kept" tells an old marker from a new one: a marker that Save creates is empty, and
    // one that was already there must not be rewritten.
    for (const Case& c : cases)
        if (c.present)
            tree.write(QString("room_categories/allowtrade_%1.txt").arg(kCodes[c.row]), "kept");
    open();
    for (const Case& c : cases) {
        // Checks the loaded state before the box is changed, since a marker on disk is what ticks
        // it.
        EXPECT_EQ(trade(c.row)->isChecked(), c.present) << c.row;
        trade(c.row)->setChecked(c.ticked);
    }
    save();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const QString marker = QString("room_categories/allowtrade_%1.txt").arg(kCodes[c.row]);
        EXPECT_EQ(tree.exists(marker), c.ticked);
        if (c.ticked) {
            EXPECT_EQ(tree.read(marker), c.present ? "kept" : "");
        }
    }
    // The bracket of the code goes into the file name unchanged.
    EXPECT_TRUE(tree.exists("room_categories/allowtrade_Q].txt"));
    EXPECT_FALSE(tree.exists("room_categories/allowtrade_RR.txt"));
}

TEST_F(CategoriesTest, ReadOnlyMarkerIsNotForcedAway)
{
    tree.write("room_categories/allowtrade_PR.txt", "");
    // Unticking row 2 asks Save to delete this marker, which the read-only attribute has to
    // prevent.
    tree.makeReadOnly("room_categories/allowtrade_PR.txt");
    open();
    trade(2)->setChecked(false);
    trade(3)->setChecked(true);
    ui::DialogRecorder recorder;
    save();
    EXPECT_TRUE(tree.exists("room_categories/allowtrade_PR.txt"));
    EXPECT_TRUE(tree.exists("room_categories/allowtrade_RQ.txt")); // later rows still run
    ASSERT_EQ(recorder.boxes.size(), 1u);
    // The message names the file relative to the tree, with a backslash, and gives the reason
    // after the colon.
    EXPECT_EQ(recorder.boxes[0].text, "These files could not be saved:\n"
                                      "room_categories\\allowtrade_PR.txt: The file is read-only.");
}

TEST_F(CategoriesTest, LoaderOnlyEverTicks)
{
    open();
    // Row 4 has no marker on disk, so the tick exists only in the box until Save.
    QTest::mouseClick(trade(4), Qt::LeftButton);
    EXPECT_TRUE(trade(4)->isChecked());

    // Loading ticks boxes that have a marker but does not clear the others, so the unsaved tick
    // survives Restore and also leaving and reopening the sub-panel.
    restore();
    EXPECT_TRUE(trade(4)->isChecked());
    QTest::mouseClick(control<QWidget>("guestLabel1"), Qt::LeftButton);
    QTest::mouseClick(control<QWidget>("guestLabel2"), Qt::LeftButton);
    EXPECT_TRUE(trade(4)->isChecked());
    // Neither loading nor switching panels writes a marker; that is left to Save, as the last
    // check shows.
    EXPECT_FALSE(tree.exists("room_categories/allowtrade_SV.txt"));

    save();
    EXPECT_TRUE(tree.exists("room_categories/allowtrade_SV.txt"));
}

TEST_F(CategoriesTest, WithoutTheCategoriesFolderNothingIsCreated)
{
    // Undoes the folder made by SetUp before the tab is opened, so loading has to cope with its
    // absence too.
    QDir(tree.hostPath("room_categories")).removeRecursively();
    open();
    for (int row = 0; row < categories::kCount; ++row)
        EXPECT_EQ(selectedProperty(row), "");
    trade(0)->setChecked(true);
    ui::DialogRecorder recorder;
    save();
    EXPECT_FALSE(tree.exists("room_categories"));
    // The operator is told what could not be saved, once.
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].title, "Server");
    EXPECT_EQ(recorder.boxes[0].icon, ui::Icon::Critical);
    // Both failed files are listed in the same box, although they are written for different
    // reasons: the properties and the tick of row 0.
    EXPECT_TRUE(recorder.boxes[0].text.contains("room_categories\\categories.ini"));
    EXPECT_TRUE(recorder.boxes[0].text.contains("room_categories\\allowtrade_SL.txt"));
    // The language file lies outside the missing folder, so the names are still saved.
    EXPECT_TRUE(tree.readBeside("locale/en/locale.txt").contains("categorie_10=Restaurants"));
}

} // namespace
