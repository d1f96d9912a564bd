// Every check of the windows, met through hoteldb: refused in the window's
// words, exit 1, and not one file of the tree changed.
#include "cli_support.h"

#include "editor/categoriespanel.h"
#include "editor/clubtab.h"
#include "editor/guestroomstab.h"
#include "editor/rankstab.h"
#include "editor/userstab.h"
#include "editor/wordfiltertab.h"
#include "rpeditor/boteditor.h"
#include "rpeditor/jobcreator.h"
#include "rpeditor/usereditor.h"
#include "support/find.h"
#include "ui/clickable.h"
#include "ui/dialogs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// One refusal, reached in two ways. The closures return void so that gtest's ASSERT macros can be
// used in them, and the window closure hands back its result through the file _window_said.
struct Case {
    const char* name;
    std::function<void(FixtureTree&)> setUp;  // on both trees, after the hotel
    std::function<void(FixtureTree&)> window; // meets the check in the window
    QStringList hoteldb;                      // meets it through hoteldb
};

const std::vector<Case>& cases()
{
    const auto none = [](FixtureTree&) {};
    static const std::vector<Case> list = {
        {"filter: a word already on the list",
         none,
         [](FixtureTree& tree) {
             WordFilterTab tab(contextOf(tree));
             tab.show();
             tab.load();
             ui::DialogRecorder dialogs;
             dialogs.inputs.push_back("FOO");
             click(find<QWidget>(tab, "filterImage1"));
             tree.write("_window_said", dialogs.texts().back().toUtf8());
         },
         {"filter", "add", "FOO"}},
        {"filter: a word of one letter",
         none,
         [](FixtureTree& tree) {
             WordFilterTab tab(contextOf(tree));
             tab.show();
             tab.load();
             ui::DialogRecorder dialogs;
             dialogs.inputs.push_back("x");
             click(find<QWidget>(tab, "filterImage1"));
             tree.write("_window_said", dialogs.texts().back().toUtf8());
         },
         {"filter", "add", "x"}},
        {"filter: no word list",
         [](FixtureTree& tree) { QFile::remove(tree.hostPath("configuration/bobbafilter.ini")); },
         [](FixtureTree& tree) {
             WordFilterTab tab(contextOf(tree));
             tab.show();
             tab.load();
             ui::DialogRecorder dialogs;
             click(find<QWidget>(tab, "filterImage1"));
             tree.write("_window_said", dialogs.texts().back().toUtf8());
         },
         {"filter", "add", "bar"}},
        {"users: a name that lowered names no folder",
         [](FixtureTree& tree) { tree.write("habbos/carl/name.txt", "Karl"); },
         [](FixtureTree& tree) {
             UsersTab tab(contextOf(tree));
             tab.show();
             tab.load();
             ui::DialogRecorder dialogs;
             ASSERT_TRUE(doubleClickRow(tab.findChild<QAbstractItemView*>("habbosList1"), "Karl"));
             tree.write("_window_said", dialogs.texts().back().toUtf8());
         },
         {"users", "set", "Karl", "mission", "hi"}},
        {"ranks: a rank without its file",
         none,
         [](FixtureTree& tree) {
             RanksTab tab(contextOf(tree));
             tab.show();
             tab.load();
             ui::DialogRecorder dialogs;
             typeInto(find<QComboBox>(tab, "ranksCombo1")->lineEdit(), "ghost");
             click(find<QPushButton>(tab, "ranksCommand1"));
             tree.write("_window_said", dialogs.texts().back().toUtf8());
         },
         {"ranks", "set", "ghost", "fuse_rights", "x"}},
        {"ranks: a name that can name no file",
         none,
         [](FixtureTree& tree) {
             RanksTab tab(contextOf(tree));
             tab.show();
             tab.load();
             ui::DialogRecorder dialogs;
             typeInto(find<QComboBox>(tab, "ranksCombo1")->lineEdit(), "../ranks/admin");
             click(find<QPushButton>(tab, "ranksCommand1"));
             tree.write("_window_said", dialogs.texts().back().toUtf8());
         },
         {"ranks", "set", "../ranks/admin", "admin_catalogue", "0"}},
        {"club: a present naming a missing folder",
         none,
         [](FixtureTree& tree) {
             ClubTab tab(contextOf(tree));
             tab.show();
             tab.load();
             ui::DialogRecorder dialogs;
             typeInto(find<QLineEdit>(tab, "hcpresent(0)"), "hc_chair;hc_sofa");
             click(find<QPushButton>(tab, "clubCommand1"));
             tree.write("_window_said", dialogs.texts().front().toUtf8());
         },
         {"settings", "set", "present1", "hc_chair;hc_sofa"}},
        {"categories: a language that is no plain folder name",
         [](FixtureTree& tree) {
             QByteArray settings = tree.read("configuration/settings.ini");
             settings.replace("lang=en", "lang=../../etc");
             tree.write("configuration/settings.ini", settings);
         },
         [](FixtureTree& tree) {
             GuestRoomsTab tab(contextOf(tree));
             tab.show();
             tab.load();
             click(tab.findChild<QWidget*>("guestLabel2"));
             ui::DialogRecorder dialogs;
             click(tab.findChild<QWidget*>("guestcategoriesCommand1"));
             tree.write("_window_said", dialogs.texts().front().toUtf8());
         },
         {"categories", "set", "SL", "name", "Lounges"}},
        {"Lorimen user: a name that names no folder",
         none,
         [](FixtureTree& tree) {
             lorimen::UserEditor form(tree.programFolder());
             form.show();
             ui::DialogRecorder dialogs;
             typeInto(find<QLineEdit>(form, "Text1"), "../bob");
             click(find<QPushButton>(form, "Command1"));
             tree.write("_window_said", dialogs.texts().back().toUtf8());
         },
         {"users", "set", "../bob", "job", "2"}},
        {"Lorimen user: no such folder",
         none,
         [](FixtureTree& tree) {
             lorimen::UserEditor form(tree.programFolder());
             form.show();
             ui::DialogRecorder dialogs;
             typeInto(find<QLineEdit>(form, "Text1"), "Nobody");
             click(find<QPushButton>(form, "Command1"));
             tree.write("_window_said", dialogs.texts().back().toUtf8());
         },
         {"users", "set", "Nobody", "strength", "2"}},
        {"Lorimen user: record files missing",
         [](FixtureTree& tree) {
             QFile::remove(tree.hostPath("habbos/bob/job.txt"));
             QFile::remove(tree.hostPath("habbos/bob/strength.txt"));
         },
         [](FixtureTree& tree) {
             lorimen::UserEditor form(tree.programFolder());
             form.show();
             ui::DialogRecorder dialogs;
             typeInto(find<QLineEdit>(form, "Text1"), "Bob");
             click(find<QPushButton>(form, "Command1"));
             tree.write("_window_said", dialogs.texts().back().toUtf8());
         },
         {"users", "set", "Bob", "credits", "7", "--program", "lorimen"}},
        {"job: a name that can name no job file",
         none,
         [](FixtureTree& tree) {
             lorimen::JobCreator form(tree.programFolder());
             form.show();
             ui::DialogRecorder dialogs;
             typeInto(find<QLineEdit>(form, "Text1"), "Chef|Cook");
             click(find<QPushButton>(form, "Command1"));
             tree.write("_window_said", dialogs.texts().back().toUtf8());
         },
         {"jobs", "create", "Chef|Cook", "wage", "5"}},
        {"job: a line break in a box",
         none,
         [](FixtureTree& tree) {
             lorimen::JobCreator form(tree.programFolder());
             form.show();
             ui::DialogRecorder dialogs;
             typeInto(find<QLineEdit>(form, "Text1"), "Chef");
             find<QLineEdit>(form, "Text3")->setText("20\r\nroomid=9"); // pasted
             click(find<QPushButton>(form, "Command1"));
             tree.write("_window_said", dialogs.texts().back().toUtf8());
         },
         {"jobs", "create", "Chef", "wage", "20\r\nroomid=9"}},
        {"job: no jobs folder",
         [](FixtureTree& tree) { QDir(tree.hostPath("jobs")).removeRecursively(); },
         [](FixtureTree& tree) {
             lorimen::JobCreator form(tree.programFolder());
             form.show();
             ui::DialogRecorder dialogs;
             typeInto(find<QLineEdit>(form, "Text1"), "Chef");
             click(find<QPushButton>(form, "Command1"));
             tree.write("_window_said", dialogs.texts().back().toUtf8());
         },
         {"jobs", "create", "Chef"}},
        {"bot: a room that is not there",
         none,
         [](FixtureTree& tree) {
             lorimen::BotEditor form(tree.programFolder());
             form.show();
             ui::DialogRecorder dialogs;
             QTest::keyClicks(find<QLineEdit>(form, "Text5"), "9");
             tree.write("_window_said", dialogs.texts().back().toUtf8());
         },
         {"bot", "set", "9", "name", "Max"}},
        {"bot: a line break in a box",
         none,
         [](FixtureTree& tree) {
             lorimen::BotEditor form(tree.programFolder());
             form.show();
             ui::DialogRecorder dialogs;
             QTest::keyClicks(find<QLineEdit>(form, "Text5"), "1");
             find<QLineEdit>(form, "Text6")->setText("Hi\n[other]"); // pasted
             click(find<QPushButton>(form, "Command1"));
             tree.write("_window_said", dialogs.texts().back().toUtf8());
         },
         {"bot", "set", "1", "talk1", "Hi\n[other]"}},
    };
    return list;
}

class Refusal : public ::testing::TestWithParam<size_t> {};

TEST_P(Refusal, IsMadeInTheWindowsWordsAndChangesNothing)
{
    const Case& refusal = cases()[GetParam()];
    SCOPED_TRACE(refusal.name);
    QCoreApplication::setApplicationName("Editor");
    FixtureTree throughWindow, throughHoteldb;
    for (FixtureTree* tree : {&throughWindow, &throughHoteldb}) {
        // The hotel comes first, since the setUp closures change or remove files that it writes.
        writeHotel(*tree);
        refusal.setUp(*tree);
    }
    refusal.window(throughWindow);
    // The window's words, as its message box showed them.
    const QString words = QString::fromUtf8(throughWindow.read("_window_said"));
    // Stops here, because a comparison with empty words would not show that the window refused.
    ASSERT_FALSE(words.isEmpty());

    // Taken after setUp, so files which that step removed or changed count as the starting state.
    const auto before = throughHoteldb.snapshot();
    const Ran ran = runHoteldb(throughHoteldb, refusal.hoteldb);
    EXPECT_EQ(ran.code, 1);
    EXPECT_EQ(ran.err, refusedWith(words));
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(throughHoteldb.snapshot(), before);

    // A dry run is refused the same way.
    const Ran dry = runHoteldb(throughHoteldb, refusal.hoteldb + QStringList{"--dry-run"});
    EXPECT_EQ(dry.code, 1);
    EXPECT_EQ(dry.err, refusedWith(words));
}

// Range leaves out its end, so the indexes run from 0 to size() - 1 and a new entry in the list
// becomes a test without further changes.
INSTANTIATE_TEST_SUITE_P(EveryWindowCheck, Refusal, ::testing::Range<size_t>(0, cases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             QString name = QString::fromLatin1(cases()[info.param].name);
                             // gtest accepts only letters, digits and underscores here, and the
                             // names must differ. A run of other characters becomes one
                             // underscore: "job: no jobs folder" gives "job_no_jobs_folder".
                             name.replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
                             return name.toStdString();
                         });

} // namespace
