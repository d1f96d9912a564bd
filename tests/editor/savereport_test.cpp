// A save that cannot write its file tells the operator which file and why,
// once, and changes nothing on disk.
#include "editor/clubtab.h"
#include "editor/limitstab.h"
#include "editor/maintab.h"
#include "editor/panelframe.h"
#include "editor/rankstab.h"
#include "editor/wordfiltertab.h"
#include "store/files.h"
#include "store/history.h"
#include "support/tree.h"
#include "ui/dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The tabs under test load from this text. The hc_sofa entry has a matching folder, made by the
// test that runs the club tab.
const QByteArray kSettings = "[server]\r\nport=30000\r\n[config]\r\nreplacement=***\r\n"
                             "[HC]\r\npresent1=;hc_sofa\r\n";

// One row per tab. The tab is held as a plain QWidget, which has no load(), so each row brings its
// own function that casts back to the type its make built; the two must name the same tab.
struct Case {
    const char* name;
    std::function<std::unique_ptr<QWidget>(TabContext)> make;
    std::function<void(QWidget*)> load;
    const char* saveButton;
};

// Wraps the constructor of Tab so that tabs of different types fit one table. The unique_ptr<Tab>
// converts to unique_ptr<QWidget>, and the virtual destructor of QWidget still destroys the whole
// tab.
template <class Tab> std::function<std::unique_ptr<QWidget>(TabContext)> make()
{
    return [](TabContext context) { return std::make_unique<Tab>(std::move(context)); };
}

class ReadOnlySettings : public ::testing::TestWithParam<Case> {};

TEST_P(ReadOnlySettings, SaveSaysTheFileWasNotSaved)
{
    const Case& c = GetParam();
    FixtureTree tree;
    tree.write("configuration/settings.ini", kSettings);
    tree.makeFolder("buy_furni/club_furni/hc_sofa");
    // Comes after the file is written, since the fixture's own write needs it writable.
    tree.makeReadOnly("configuration/settings.ini");
    auto tab = c.make({tree.programFolder(), tree.databasePath(), tree.settingsPath(), [] {}});
    tab->show();
    c.load(tab.get());
    // Taken after the load, so a difference later can only come from the save.
    const auto before = tree.snapshot();

    ui::DialogRecorder recorder;
    auto* save = tab->findChild<QPushButton*>(c.saveButton);
    ASSERT_TRUE(save);
    // Qt ignores clicks on a disabled button, so it is enabled by hand in case the tab keeps it
    // off until something is edited.
    save->setEnabled(true);
    QTest::mouseClick(save, Qt::LeftButton);

    EXPECT_EQ(tree.snapshot(), before);
    // Exactly one box, however many keys of the file the tab tried to write.
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, "These files could not be saved:\n"
                                      "configuration\\settings.ini: The file is read-only.");
    EXPECT_EQ(recorder.boxes[0].title, "Server");
    EXPECT_EQ(recorder.boxes[0].icon, ui::Icon::Critical);
}

INSTANTIATE_TEST_SUITE_P(
    Panels, ReadOnlySettings,
    ::testing::Values(Case{"main", make<MainTab>(),
                           [](QWidget* w) { static_cast<MainTab*>(w)->load(); }, "mainCommand1"},
                      Case{"limits", make<LimitsTab>(),
                           [](QWidget* w) { static_cast<LimitsTab*>(w)->load(); },
                           "limitsCommand1"},
                      Case{"club", make<ClubTab>(),
                           [](QWidget* w) { static_cast<ClubTab*>(w)->load(); }, "clubCommand1"},
                      Case{"filter", make<WordFilterTab>(),
                           [](QWidget* w) {
                               // A character typed after the load makes the field differ from what
                               // was loaded, which gives this tab a change to save. The other
                               // three rows save without an edit.
                               static_cast<WordFilterTab*>(w)->load();
                               QTest::keyClicks(w->findChild<QLineEdit*>("filterText1"), "!");
                           },
                           "filterCommand1"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the rank file is read-only here and the settings stay writable, so the report has to name
// the file that failed and not the settings.
TEST(ReadOnlyRank, SaveSaysTheRankFileWasNotSaved)
{
    FixtureTree tree;
    tree.write("configuration/settings.ini", kSettings);
    tree.write("configuration/ranks.ini", "admin\r\n");
    tree.write("ranks/admin.ini", "[rank]\r\nspeech_cmd=,alert\r\nbadges=;ADM\r\n");
    tree.makeReadOnly("ranks/admin.ini");
    RanksTab tab({tree.programFolder(), tree.databasePath(), tree.settingsPath(), [] {}});
    tab.show();
    tab.load();
    auto* combo = tab.findChild<QComboBox*>("ranksCombo1");
    combo->setCurrentIndex(combo->findText("admin"));
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand to have the tab react as if the rank had been picked.
    emit combo->activated(combo->currentIndex());
    const auto before = tree.snapshot();

    ui::DialogRecorder recorder;
    QTest::mouseClick(tab.findChild<QPushButton*>("ranksCommand1"), Qt::LeftButton);

    EXPECT_EQ(tree.snapshot(), before);
    // Other boxes may come before the report, so only the last is compared. The check for empty
    // must stop the test, because back() on an empty list is undefined.
    ASSERT_FALSE(recorder.boxes.empty());
    EXPECT_EQ(recorder.boxes.back().text, "These files could not be saved:\n"
                                          "ranks\\admin.ini: The file is read-only.");
    EXPECT_EQ(recorder.boxes.back().title, "Server");
}

TEST(SaveReport, NamesEachFailedFileOnceWithTheReasonItFirstFailedWith)
{
    ui::SaveReport report(PanelFrame::kReportTitle);
    EXPECT_TRUE(report.note(store::Written::done(), "configuration\\settings.ini"));
    EXPECT_FALSE(report.note(store::Written::failed("No space left on device"),
                             "configuration\\settings.ini"));
    EXPECT_FALSE(report.note(store::Written::failed("The file is read-only."), "ranks\\admin.ini"));
    // The same file again, for a later key of the same save.
    EXPECT_FALSE(
        report.note(store::Written::failed("Input/output error"), "configuration\\settings.ini"));
    EXPECT_FALSE(report.note(store::Written::failed({}), "room_categories\\allowtrade_PR.txt"));

    ui::DialogRecorder recorder;
    report.tell(nullptr);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text,
              "These files could not be saved:\n"
              "configuration\\settings.ini: No space left on device\n"
              "ranks\\admin.ini: The file is read-only.\n"
              "room_categories\\allowtrade_PR.txt: It could not be written.");
    EXPECT_EQ(recorder.boxes[0].title, "Server");
    EXPECT_EQ(recorder.boxes[0].icon, ui::Icon::Critical);
}

TEST(SaveReport, SaysNothingWhenEveryFileWasSaved)
{
    ui::SaveReport report(PanelFrame::kReportTitle);
    report.note(store::Written::done(), "configuration\\settings.ini");
    ui::DialogRecorder recorder;
    report.tell(nullptr);
    EXPECT_TRUE(recorder.boxes.empty());
}

// A history of saves that cannot be written is told once, after what the save
// itself tells, under the report's title: both programs' windows report their
// saves through it.
TEST(SaveReport, TellsOnceThatTheHistoryOfSavesCouldNotBeWritten)
{
    struct Row {
        const char* name;
        std::function<std::unique_ptr<ui::SaveReport>()> make;
        const char* title;
    };
    const Row rows[] = {
        {"Editor panel", [] { return std::make_unique<ui::SaveReport>(PanelFrame::kReportTitle); },
         "Server"},
        {"Lorimen window", [] { return std::make_unique<ui::SaveReport>(); }, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir base;
        QFile blocker(base.path() + "/not-a-folder");
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qputenv("HOTEL_HISTORY_DIR", (base.path() + "/not-a-folder/history").toUtf8());
        FixtureTree tree;
        tree.write("habbos/alice/credits.txt", "100");
        store::history::open(tree.programFolder(), "test");

        ui::DialogRecorder recorder;
        for (const char* credits : {"5", "6"}) {
            const std::unique_ptr<ui::SaveReport> report = row.make();
            report->note(
                store::writeExisting(tree.databasePath() + "habbos\\alice\\credits.txt", credits),
                "habbos\\alice\\credits.txt");
            report->confirm("Information Saved!");
            report->tell(nullptr);
            EXPECT_EQ(tree.read("habbos/alice/credits.txt"), credits);
        }
        store::history::close();
        qunsetenv("HOTEL_HISTORY_DIR");

        ASSERT_EQ(recorder.boxes.size(), 3u);
        EXPECT_EQ(recorder.boxes[0].text, "Information Saved!");
        EXPECT_TRUE(recorder.boxes[1].text.contains("The history of saves could not be written"))
            << recorder.boxes[1].text.toStdString();
        EXPECT_TRUE(recorder.boxes[1].text.endsWith("The saves go on without a history."));
        EXPECT_EQ(recorder.boxes[1].icon, ui::Icon::Warning);
        EXPECT_EQ(recorder.boxes[1].title,
                  *row.title ? QString(row.title) : QCoreApplication::applicationName());
        EXPECT_EQ(recorder.boxes[2].text, "Information Saved!");
    }
}

} // namespace
