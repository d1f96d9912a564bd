// A save that cannot write its file tells the operator which file and why,
// once, and changes nothing on disk.
#include "editor/clubtab.h"
#include "editor/limitstab.h"
#include "editor/maintab.h"
#include "editor/rankstab.h"
#include "editor/savereport.h"
#include "editor/wordfiltertab.h"
#include "support/tree.h"
#include "ui/dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QByteArray kSettings = "[server]\r\nport=30000\r\n[config]\r\nreplacement=***\r\n"
                             "[HC]\r\npresent1=;hc_sofa\r\n";

struct Case {
    const char* name;
    std::function<std::unique_ptr<QWidget>(TabContext)> make;
    std::function<void(QWidget*)> load;
    const char* saveButton;
};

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
    tree.makeReadOnly("configuration/settings.ini");
    auto tab = c.make({tree.programFolder(), tree.databasePath(), tree.settingsPath(), [] {}});
    tab->show();
    c.load(tab.get());
    const auto before = tree.snapshot();

    ui::DialogRecorder recorder;
    auto* save = tab->findChild<QPushButton*>(c.saveButton);
    ASSERT_TRUE(save);
    save->setEnabled(true);
    QTest::mouseClick(save, Qt::LeftButton);

    EXPECT_EQ(tree.snapshot(), before);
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
                               static_cast<WordFilterTab*>(w)->load();
                               QTest::keyClicks(w->findChild<QLineEdit*>("filterText1"), "!");
                           },
                           "filterCommand1"}),
    [](const auto& info) { return std::string(info.param.name); });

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
    emit combo->activated(combo->currentIndex());
    const auto before = tree.snapshot();

    ui::DialogRecorder recorder;
    QTest::mouseClick(tab.findChild<QPushButton*>("ranksCommand1"), Qt::LeftButton);

    EXPECT_EQ(tree.snapshot(), before);
    ASSERT_FALSE(recorder.boxes.empty());
    EXPECT_EQ(recorder.boxes.back().text, "These files could not be saved:\n"
                                          "ranks\\admin.ini: The file is read-only.");
    EXPECT_EQ(recorder.boxes.back().title, "Server");
}

TEST(SaveReport, NamesEachFailedFileOnceWithTheReasonItFirstFailedWith)
{
    SaveReport report;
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
    SaveReport report;
    report.note(store::Written::done(), "configuration\\settings.ini");
    ui::DialogRecorder recorder;
    report.tell(nullptr);
    EXPECT_TRUE(recorder.boxes.empty());
}

} // namespace
