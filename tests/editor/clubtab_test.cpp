// The club panel against small fixture trees: presents checked against the
// club furniture folders, the normalization of the boxes and the badges.
#include "editor/clubtab.h"
#include "rules/clubtexts.h"
#include "support/drive.h"
#include "support/find.h"
#include "support/tree.h"
#include "ui/dialogs.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs the club panel against a settings file in a fixture tree and compares both the boxes and
// the stored [HC] section after each step. SetUp creates the furniture folders that count as
// existing items, each test writes its settings, and open() then builds and loads the tab. Edits
// go in through type(), and save() clicks the button and hands back the message boxes it raised,
// so an empty result means that nothing was refused. The last test checks the text rules without a
// window.
const char* const kSettings = "configuration/settings.ini";

class ClubTabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The message boxes are expected under the title "Server", so a title taken from the
        // application name would be noticed.
        QCoreApplication::setApplicationName("Editor");
        // An item of a present is valid when a folder of its name exists here. "Club Sofa" shows
        // that a blank inside a name is allowed.
        for (const char* folder : {"a", "b", "throne", "sofa", "Club Sofa"})
            tree.makeFolder(QStringLiteral("buy_furni/club_furni/%1").arg(folder));
    }

    ClubTab& open()
    {
        // The callback counts how often the tab reports itself active: once on open() and again on
        // Restore.
        TabContext context{tree.programFolder(), tree.databasePath(), tree.settingsPath(),
                           [this] { ++activations; }};
        tab = std::make_unique<ClubTab>(context);
        tab->load();
        return *tab;
    }

    template <typename T> T* control(const QString& name) { return find<T>(tab, name); }

    QLineEdit* present(int index)
    {
        // Boxes count from 0 and keys from 1, so hcpresent(3) is stored as present4.
        return control<QLineEdit>(QStringLiteral("hcpresent(%1)").arg(index));
    }

    std::vector<ui::DialogRecorder::Box> save()
    {
        // The recorder lives only for this click, so each call returns the boxes of that one save.
        ui::DialogRecorder boxes;
        QTest::mouseClick(control<QPushButton>("clubCommand1"), Qt::LeftButton);
        return boxes.boxes;
    }

    bool marked(int index)
    {
        // The mark is nothing but the background colour of the box, so that colour is what is
        // compared.
        return present(index)->palette().color(QPalette::Base) == ClubTab::missingFolderColour();
    }

    FixtureTree tree;
    std::unique_ptr<ClubTab> tab;
    int activations = 0;
};

TEST_F(ClubTabTest, EnteringShowsThePresentsAsStoredAndTheBadgesWithoutTheirFirstCharacter)
{
    // present11 has no leading semicolon and hcbadge2 starts with a letter; both show how loading
    // treats values that Save would not have written.
    tree.write(kSettings, "[server]\r\nport=1\r\n[HC]\r\npresent1=;throne;sofa\r\npresent11=x;;\r\n"
                          "hcbadge=;HC1\r\nhcbadge2=X1\r\n");
    tree.write("configuration/locale.ini", "[locale]\r\nclubLabel2=Badge\r\nsavebutton=Save\r\n");
    open();
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(present(0)->text(), ";throne;sofa");
    // Presents are shown as stored, without normalizing them on load.
    EXPECT_EQ(present(10)->text(), "x;;");
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(present(i)->text(), "") << i;
    EXPECT_EQ(control<QLineEdit>("clubText1")->text(), "HC1");
    // The first character is dropped whatever it is: ";HC1" gives "HC1", and "X1" gives "1".
    EXPECT_EQ(control<QLineEdit>("clubText2")->text(), "1");
    EXPECT_EQ(control<QLabel>("m(0)")->text(), "1");
    EXPECT_EQ(control<QLabel>("m(10)")->text(), "11");
    EXPECT_EQ(control<QLabel>("clubLabel1")->text(), "clubLabel1");
    EXPECT_EQ(control<QLabel>("clubLabel2")->text(), "Badge");
    EXPECT_EQ(control<QPushButton>("clubCommand1")->text(), "Save");
    EXPECT_EQ(control<QPushButton>("clubCommand2")->text(), "restorebutton");
}

TEST_F(ClubTabTest, SavingNormalizesEachBoxAndStoresIt)
{
    struct Case {
        QString typed;
        QByteArray stored;
        QString shown;
    };
    const Case presents[] = {
        {"a;b", ";a;b", ";a;b"},
        {";a;;;b", ";a;b", ";a;b"},
        {"a;;", ";a;", ";a;"}, // the empty last part is not tested
        {"", "", ""},
        {";", "", ""},
        {"Club Sofa", ";Club Sofa", ";Club Sofa"},
    };
    const Case badges[] = {
        {"x", ";x", ";x"},
        {"x;", ";x", ";x"},
        {"x;;", ";x;", ";x;"},
        {"", "", ""},
    };
    tree.write(kSettings, "[HC]\r\n");
    open();
    for (const Case& c : presents) {
        typeInto(present(3), c.typed);
        EXPECT_TRUE(save().empty()) << c.typed.toStdString();
        EXPECT_TRUE(tree.read(kSettings).contains("present4=" + c.stored + "\r\n"))
            << c.typed.toStdString();
        EXPECT_EQ(present(3)->text(), c.shown);
        EXPECT_FALSE(marked(3));
    }
    for (const Case& c : badges) {
        typeInto(control<QLineEdit>("clubText1"), c.typed);
        typeInto(control<QLineEdit>("clubText2"), c.typed + "2");
        save();
        QByteArray file = tree.read(kSettings);
        EXPECT_TRUE(file.contains("hcbadge=" + c.stored + "\r\n")) << c.typed.toStdString();
        EXPECT_EQ(control<QLineEdit>("clubText1")->text(), c.shown);
        EXPECT_TRUE(file.contains("hcbadge2=" + club::normalizeClubText(c.typed + "2").toLatin1() +
                                  "\r\n"));
    }
}

TEST_F(ClubTabTest, AllKeysAreWrittenInOrderIntoTheHcSection)
{
    tree.write(kSettings, "[server]\r\nport=1\r\n[HC]\r\npresent2=;old\r\n[config]\r\nx=1\r\n");
    open();
    typeInto(present(0), "a");
    typeInto(present(1), "");
    typeInto(control<QLineEdit>("clubText1"), "B1");
    save();
    EXPECT_EQ(tree.read(kSettings),
              "[server]\r\nport=1\r\n[HC]\r\npresent2=\r\npresent1=;a\r\npresent3=\r\npresent4=\r\n"
              "present5=\r\npresent6=\r\npresent7=\r\npresent8=\r\npresent9=\r\npresent10=\r\n"
              "present11=\r\nhcbadge=;B1\r\nhcbadge2=\r\n[config]\r\nx=1\r\n");
}

TEST_F(ClubTabTest, APresentWithAMissingItemIsMarkedReportedAndNotSaved)
{
    tree.write(kSettings, "[HC]\r\npresent2=;old\r\npresent5=;older\r\n");
    tree.write("configuration/locale.ini",
               "[locale]\r\nfolder_doesnt_exists=No folder %foldername% (%foldername%).\r\n");
    open();
    typeInto(present(0), "throne");
    typeInto(present(1), "a;ghost;b;phantom");
    typeInto(present(4), " sofa");
    typeInto(control<QLineEdit>("clubText1"), "HC9");
    std::vector<ui::DialogRecorder::Box> boxes = save();

    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "No folder ghost (ghost).");
    EXPECT_EQ(boxes[0].title, "Server");
    EXPECT_EQ(boxes[0].icon, ui::Icon::Critical);
    EXPECT_EQ(boxes[1].text, "No folder  sofa ( sofa)."); // blanks count

    QByteArray file = tree.read(kSettings);
    EXPECT_TRUE(file.contains("present1=;throne\r\n"));
    EXPECT_TRUE(file.contains("present2=;old\r\n"));
    EXPECT_TRUE(file.contains("present5=;older\r\n"));
    EXPECT_TRUE(file.contains("hcbadge=;HC9\r\n"));
    EXPECT_TRUE(marked(1));
    EXPECT_TRUE(marked(4));
    EXPECT_FALSE(marked(0));
    EXPECT_EQ(present(1)->text(), ";a;ghost;b;phantom");

    // Corrected, it is saved, but the box stays marked; so after a reload.
    typeInto(present(1), "a;b");
    typeInto(present(4), "sofa");
    EXPECT_TRUE(save().empty());
    EXPECT_TRUE(tree.read(kSettings).contains("present2=;a;b\r\n"));
    EXPECT_TRUE(marked(1));
    QTest::mouseClick(control<QPushButton>("clubCommand2"), Qt::LeftButton);
    EXPECT_EQ(activations, 2);
    EXPECT_TRUE(marked(1));
    EXPECT_TRUE(marked(4));
}

TEST_F(ClubTabTest, AnItemThatIsNoPlainNameIsNoClubFolder)
{
    tree.write(kSettings, "[HC]\r\n");
    tree.makeFolder("buy_furni/club_furni/a/b");
    open();
    for (QString item : {"a\\b", "a/b", "..", ".", "..\\club_furni\\a"}) {
        typeInto(present(2), item);
        std::vector<ui::DialogRecorder::Box> boxes = save();
        ASSERT_EQ(boxes.size(), 1u) << item.toStdString();
        EXPECT_FALSE(tree.read(kSettings).contains("present3=;")) << item.toStdString();
    }
}

TEST_F(ClubTabTest, ABadgeStoredWithoutItsSemicolonLosesItsFirstCharacter)
{
    tree.write(kSettings, "[HC]\r\nhcbadge=X1\r\nhcbadge2=\r\n");
    open();
    EXPECT_EQ(control<QLineEdit>("clubText1")->text(), "1");
    save();
    // Saving makes the loss permanent: "X1" was shown as "1" and is stored as ";1".
    EXPECT_TRUE(tree.read(kSettings).contains("hcbadge=;1\r\n"));
    // An empty badge stays empty and does not turn into a lone semicolon.
    EXPECT_TRUE(tree.read(kSettings).contains("hcbadge2=\r\n"));
}

TEST_F(ClubTabTest, RestoreDropsTheEdits)
{
    tree.write(kSettings, "[HC]\r\npresent1=;a\r\nhcbadge=;B\r\n");
    open();
    typeInto(present(0), "b");
    typeInto(control<QLineEdit>("clubText1"), "C");
    QTest::mouseClick(control<QPushButton>("clubCommand2"), Qt::LeftButton);
    EXPECT_EQ(present(0)->text(), ";a");
    EXPECT_EQ(control<QLineEdit>("clubText1")->text(), "B");
    EXPECT_TRUE(control<QPushButton>("clubCommand1")->isEnabled());
    EXPECT_TRUE(control<QPushButton>("clubCommand2")->isEnabled());
}

TEST_F(ClubTabTest, BoxesHoldAWholeValueOnItsOwnLine)
{
    // A long stored value is shown and saved whole.
    const QByteArray longBadge(40000, 'w');
    // 40000 characters exceed the 32767 that a QLineEdit accepts by default, so a box with that
    // limit would cut the value.
    tree.write(kSettings, "[server]\r\nport=1\r\n[HC]\r\nhcbadge=;" + longBadge + "\r\n");
    open();
    EXPECT_EQ(control<QLineEdit>("clubText1")->text().size(), longBadge.size());

    // A pasted line break becomes a blank: the value cannot add lines or
    // sections to the settings file.
    QLineEdit* badge2 = control<QLineEdit>("clubText2");
    badge2->clear();
    QGuiApplication::clipboard()->setText("B2\r\n[server]\r\nport=2");
    badge2->paste();
    EXPECT_EQ(badge2->text(), "B2 [server] port=2");
    save();
    const QByteArray file = tree.read(kSettings);
    // The leading line break in the pattern proves that the key starts a line of its own.
    EXPECT_TRUE(file.contains("\r\nhcbadge=;" + longBadge + "\r\n"));
    EXPECT_TRUE(file.contains("\r\nhcbadge2=;B2 [server] port=2\r\n"));
    EXPECT_TRUE(file.startsWith("[server]\r\nport=1\r\n[HC]\r\n"));
    // The pasted "[server]" is followed by a blank and not by a line end, so only the real section
    // line counts.
    EXPECT_EQ(file.count("[server]\r\n"), 1);

    // The presents are not filled with a long text here; an equal limit shows that they hold as
    // much.
    for (int i = 0; i < club::kPresentCount; ++i)
        EXPECT_EQ(present(i)->maxLength(), control<QLineEdit>("clubText1")->maxLength()) << i;
}

TEST(ClubTexts, Normalization)
{
    // The last two rows fix how far runs shrink. Eight semicolons end as one (8, 4, 2, 1), nine
    // end as two (9, 5, 3, 2), as if pairs were merged three times.
    const std::pair<QString, QString> cases[] = {
        {"", ""},
        {";", ""},
        {";;", ";"},
        {"a", ";a"},
        {"a;b", ";a;b"},
        {";a;;;b", ";a;b"},
        {"a;;", ";a;"},
        {"x;", ";x"},
        {";a" + QString(8, ';') + "b", ";a;b"},
        {";a" + QString(9, ';') + "b", ";a;;b"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(club::normalizeClubText(in), out) << in.toStdString();
    // Empty parts between or after semicolons are not items.
    EXPECT_EQ(club::presentItems(";a;;b;"), (QStringList{"a", "b"}));
    EXPECT_EQ(club::presentKey(10), "present11");
}

} // namespace
