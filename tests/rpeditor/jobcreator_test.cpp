// The job creator: the next id from the counter, the job file and its
// refusals.
#include "rpeditor/jobcreator.h"

#include "lorimen_support.h"
#include "store/faults.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>

namespace {

// A test prepares the settings file, opens the form, which shows the next id in Label1, fills in
// the boxes and creates the job. One creation touches two files, first the counter [server] jobs
// and then the job file, so most of the tests look at both, and at the boxes shown.
class JobCreator : public ::testing::Test {
protected:
    void SetUp() override
    {
        QCoreApplication::setApplicationName("Lorimen");
        // The form does not make this folder itself; without it a creation is refused.
        tree.makeFolder("jobs");
    }

    // The counter is read while the form is built, so a settings file that should decide the first
    // id offered has to be written before this call.
    std::unique_ptr<lorimen::JobCreator> open()
    {
        auto form = std::make_unique<lorimen::JobCreator>(tree.programFolder());
        form->show();
        return form;
    }

    // Returns when the creation or its refusal is over, questions included; the tests read the
    // files right after it.
    void create(lorimen::JobCreator& form)
    {
        QTest::mouseClick(find<QPushButton>(form, "Command1"), Qt::LeftButton);
    }

    FixtureTree tree;
    ui::DialogRecorder dialogs;
};

TEST_F(JobCreator, OffersTheCounterPlusOne)
{
    // The counter is read as the leading number of its value, and one is added: "7abc" gives 7 and
    // so 8, "abc" gives 0 and so 1, and "2.5" keeps its fraction and gives 3.5. The section and
    // the key are found in any letter case.
    const struct {
        const char* settings;
        const char* offered;
    } cases[] = {
        {nullptr, "1"}, // no settings file
        {"[server]\r\nport=30000\r\n", "1"},
        {"[server]\r\njobs=\r\n", "1"},
        {"[server]\r\njobs=7abc\r\n", "8"},
        {"[SERVER]\r\nJobs=41\r\n", "42"},
        {"[server]\r\njobs=abc\r\n", "1"},
        {"[server]\r\njobs=2.5\r\n", "3.5"},
    };
    for (const auto& c : cases) {
        FixtureTree caseTree;
        if (c.settings)
            caseTree.write("configuration/settings.ini", c.settings);
        lorimen::JobCreator form(caseTree.programFolder());
        EXPECT_EQ(find<QLabel>(form, "Label1")->text(), c.offered)
            << (c.settings ? c.settings : "no file");
    }
}

TEST_F(JobCreator, TheFormStartsEmptyWithThePositionsOffered)
{
    auto form = open();
    EXPECT_EQ(form->windowTitle(), "Job Creator");
    // Empty at the start, but "0" once a job has been created; in both cases the file gets
    // positions=0.
    EXPECT_EQ(find<QComboBox>(*form, "Combo1")->currentText(), "");
    QStringList offered;
    for (int i = 0; i < find<QComboBox>(*form, "Combo1")->count(); ++i)
        offered << find<QComboBox>(*form, "Combo1")->itemText(i);
    EXPECT_EQ(offered, QStringList({"1", "2", "3", "4", "5", "10", "20", "30", "50", "100"}));
    for (QCheckBox* box : {find<QCheckBox>(*form, "Check1"), find<QCheckBox>(*form, "Check2"),
                           find<QCheckBox>(*form, "Check3"), find<QCheckBox>(*form, "Check4"),
                           find<QCheckBox>(*form, "Check5"), find<QCheckBox>(*form, "Check6"),
                           find<QCheckBox>(*form, "Check7")})
        EXPECT_FALSE(box->isChecked());
}

TEST_F(JobCreator, WritesTheNineLinesByteForByteAndTheCounterFirst)
{
    // The counter stands between two other keys and has letters after its number, so the test
    // shows both that the value is replaced as a whole and that its neighbours keep their places.
    tree.write("configuration/settings.ini", "[server]\r\nport=30000\r\njobs=7abc\r\nlang=en\r\n");
    auto form = open();
    ASSERT_EQ(find<QLabel>(*form, "Label1")->text(), "8");
    QTest::keyClicks(find<QLineEdit>(*form, "Text1"), "Guard");
    QTest::keyClicks(find<QLineEdit>(*form, "Text2"), "Keeps the lobby safe");
    QTest::keyClicks(find<QLineEdit>(*form, "Text3"), "25");
    // Typed past the offered entries; just the leading 12 reaches the file.
    QTest::keyClicks(find<QComboBox>(*form, "Combo1")->lineEdit(), "12abc");
    QTest::keyClicks(find<QLineEdit>(*form, "Text4"), "7");
    QTest::mouseClick(find<QCheckBox>(*form, "Check1"), Qt::LeftButton);
    QTest::mouseClick(find<QCheckBox>(*form, "Check5"), Qt::LeftButton);
    QTest::keyClicks(find<QLineEdit>(*form, "Text6"), "GRD");

    create(*form);

    // Each ticked command is written with a comma before it, so the list begins with one. The last
    // line, badge, has no line end.
    EXPECT_EQ(tree.read("jobs/Guard.ini"),
              "[job]\r\nid=8\r\nname=Guard\r\ndescription=Keeps the lobby safe\r\nwage=25\r\n"
              "positions=12\r\nroomid=7\r\ncommands=,arrest,stun\r\nbadge=GRD");
    // The counter now holds the id just given, 8, not the next one; the form adds one when it
    // offers an id.
    EXPECT_EQ(tree.read("configuration/settings.ini"),
              "[server]\r\nport=30000\r\njobs=8\r\nlang=en\r\n");
    EXPECT_EQ(texts(dialogs), std::vector<QString>{"Job Created"});
    EXPECT_EQ(dialogs.boxes[0].title, "Lorimen");
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::None);

    // The form is reset for the next job.
    EXPECT_EQ(find<QLabel>(*form, "Label1")->text(), "9");
    for (QLineEdit* box : {find<QLineEdit>(*form, "Text1"), find<QLineEdit>(*form, "Text2"),
                           find<QLineEdit>(*form, "Text3"), find<QLineEdit>(*form, "Text4"),
                           find<QLineEdit>(*form, "Text6")})
        EXPECT_EQ(box->text(), "") << box->objectName().toStdString();
    // The reset puts a 0 here instead of emptying the box as it does with the others.
    EXPECT_EQ(find<QComboBox>(*form, "Combo1")->currentText(), "0");
    EXPECT_FALSE(find<QCheckBox>(*form, "Check1")->isChecked());
    EXPECT_FALSE(find<QCheckBox>(*form, "Check5")->isChecked());
    EXPECT_TRUE(find<QPushButton>(*form, "Command1")->isEnabled());
}

TEST_F(JobCreator, WithoutACounterTheFirstJobGetsOneAndTheNextTwo)
{
    auto form = open();
    EXPECT_EQ(find<QLabel>(*form, "Label1")->text(), "1");
    QTest::keyClicks(find<QLineEdit>(*form, "Text1"), "Cook");
    create(*form);

    // The missing settings file is created with nothing but the counter in it.
    EXPECT_EQ(tree.read("configuration/settings.ini"), "[server]\r\njobs=1\r\n");
    EXPECT_TRUE(tree.read("jobs/Cook.ini").startsWith("[job]\r\nid=1\r\nname=Cook\r\n"));
    EXPECT_EQ(find<QLabel>(*form, "Label1")->text(), "2");

    // The positions box keeps its 0 for the next job.
    QTest::keyClicks(find<QLineEdit>(*form, "Text1"), "Chef");
    create(*form);
    EXPECT_TRUE(tree.read("jobs/Chef.ini").contains("\r\nid=2\r\n"));
    EXPECT_TRUE(tree.read("jobs/Chef.ini").contains("\r\npositions=0\r\n"));
}

TEST_F(JobCreator, TheCommandLineFollowsTheFixedOrderOfTheBoxes)
{
    // The last two rows leave gaps between the ticked boxes. In the third, Check7 is clicked
    // before Check3 and still "911" comes first: the order is that of the boxes, not of the
    // clicks.
    const struct {
        std::vector<const char*> ticked;
        const char* line;
    } cases[] = {
        {{}, "commands=\r\n"},
        {{"Check1", "Check2", "Check3", "Check4", "Check5", "Check6", "Check7"},
         "commands=,arrest,release,911,backup,stun,unstun,healuser\r\n"},
        {{"Check7", "Check3"}, "commands=,911,healuser\r\n"},
        {{"Check4"}, "commands=,backup\r\n"},
    };
    for (const auto& c : cases) {
        // A new form for each case, so no tick is left over from the one before.
        auto form = open();
        for (const char* name : c.ticked)
            QTest::mouseClick(find<QCheckBox>(form.get(), name), Qt::LeftButton);
        QTest::keyClicks(find<QLineEdit>(*form, "Text1"), "Job");
        create(*form);
        // The line end before the text and the one in c.line pin the whole line; "commands=" with
        // nothing after it would otherwise be found in a longer list too.
        EXPECT_TRUE(tree.read("jobs/Job.ini").contains(QByteArray("\r\n") + c.line)) << c.line;
    }
}

TEST_F(JobCreator, ThePositionsAreTheLeadingNumberOfTheBox)
{
    // The number is written anew, not copied from the text: " 5" loses its blank and "2.50" its
    // last zero. Text without a leading number counts as 0.
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {{"12abc", "12"}, {"", "0"},       {"abc", "0"},
                 {" 5", "5"},     {"2.50", "2.5"}, {"100", "100"}};
    for (const auto& c : cases) {
        auto form = open();
        // The typing needs the empty box of a new form. After a creation the box holds "0", and
        // the keys would be added to it.
        QTest::keyClicks(find<QComboBox>(*form, "Combo1")->lineEdit(), c.typed);
        QTest::keyClicks(find<QLineEdit>(*form, "Text1"), "Job");
        create(*form);
        EXPECT_TRUE(
            tree.read("jobs/Job.ini").contains(QByteArray("\r\npositions=") + c.written + "\r\n"))
            << c.typed;
    }
}

TEST_F(JobCreator, AnExistingJobFileIsReplacedWithTheNewId)
{
    tree.write("configuration/settings.ini", "[server]\r\njobs=4\r\n");
    // The old file has another id, another wage and a line the creator does not write, so anything
    // kept from it would show.
    tree.write("jobs/Guard.ini", "[job]\r\nid=2\r\nname=Guard\r\nwage=99\r\nextra=old line\r\n");
    auto form = open();
    QTest::keyClicks(find<QLineEdit>(*form, "Text1"), "Guard");
    QTest::keyClicks(find<QLineEdit>(*form, "Text3"), "10");
    create(*form);
    // The file is written anew, not merged: wage=99 and the extra line are gone, and the id is the
    // counter's 4 plus 1, not the old 2.
    EXPECT_EQ(tree.read("jobs/Guard.ini"),
              "[job]\r\nid=5\r\nname=Guard\r\ndescription=\r\nwage=10\r\npositions=0\r\n"
              "roomid=\r\ncommands=\r\nbadge=");
    EXPECT_EQ(tree.read("configuration/settings.ini"), "[server]\r\njobs=5\r\n");
}

TEST_F(JobCreator, AJobFileOfTheNameLetterCaseAsideIsReplacedOnlyWhenTheOperatorSaysYes)
{
    const QByteArray settings = "[server]\r\nport=30000\r\njobs=7\r\n";
    const struct {
        const char* file; // in the folder jobs, for the job typed as "Chef"
        const char* held;
        ui::Answer answer;
        const char* question;
    } cases[] = {
        {"CHEF.ini", "[job]\r\nid=3\r\nname=CHEF\r\nwage=99\r\nextra=old line\r\n", ui::Answer::No,
         "A job named \"CHEF\" already exists (id 3). Replace it?"},
        {"CHEF.ini", "[job]\r\nid=3\r\nname=CHEF\r\nwage=99\r\nextra=old line\r\n", ui::Answer::Yes,
         "A job named \"CHEF\" already exists (id 3). Replace it?"},
        // The id as the job lookup reads it: section and key letter case aside.
        {"chef.ini", "[JOB]\r\nID=12\r\nname=chef", ui::Answer::No,
         "A job named \"chef\" already exists (id 12). Replace it?"},
        {"Chef.ini", "[job]\r\nname=Chef\r\n", ui::Answer::Yes,
         "A job named \"Chef\" already exists (it holds no id). Replace it?"},
    };
    // The last row shows that the question also comes when the spelling is the same, and what it
    // says when the file has no id.
    for (const auto& c : cases) {
        // The file name alone would not tell the first two cases apart, so the answer is part of
        // the trace.
        const std::string trace =
            std::string(c.file) + (c.answer == ui::Answer::Yes ? " Yes" : " No");
        FixtureTree caseTree;
        caseTree.write("configuration/settings.ini", settings);
        caseTree.write(QString("jobs/") + c.file, c.held);
        // A job that has nothing to do with the name; it must still be there, and alone beside the
        // file in question, after a replacement.
        caseTree.write("jobs/Guard.ini", "[job]\r\nid=1\r\nname=Guard");
        const auto before = caseTree.snapshot();
        lorimen::JobCreator form(caseTree.programFolder());
        form.show();
        dialogs.boxes.clear();
        dialogs.answers = {c.answer};
        QTest::keyClicks(find<QLineEdit>(form, "Text1"), "Chef");
        QTest::keyClicks(find<QLineEdit>(form, "Text3"), "10");
        QTest::mouseClick(find<QCheckBox>(form, "Check2"), Qt::LeftButton);
        create(form);

        ASSERT_FALSE(dialogs.boxes.empty()) << trace;
        const ui::DialogRecorder::Box& asked = dialogs.boxes[0];
        EXPECT_EQ(asked.text, c.question) << trace;
        EXPECT_EQ(asked.title, "Lorimen") << trace;
        EXPECT_EQ(asked.buttons, ui::Buttons::YesNo) << trace;
        // No is the default button, so a Return pressed without reading replaces nothing.
        EXPECT_EQ(asked.defaultButton, ui::Answer::No) << trace;

        if (c.answer == ui::Answer::No) {
            // Not a byte written, and the window keeps what was typed.
            EXPECT_EQ(caseTree.snapshot(), before) << trace;
            EXPECT_EQ(dialogs.boxes.size(), 1u) << trace;
            EXPECT_EQ(find<QLineEdit>(form, "Text1")->text(), "Chef") << trace;
            EXPECT_EQ(find<QLineEdit>(form, "Text3")->text(), "10") << trace;
            EXPECT_TRUE(find<QCheckBox>(form, "Check2")->isChecked()) << trace;
            // The id offered is still 8: a refused replacement uses up no id, so the question has
            // to come before the counter is written.
            EXPECT_EQ(find<QLabel>(form, "Label1")->text(), "8") << trace;
            EXPECT_TRUE(find<QPushButton>(form, "Command1")->isEnabled()) << trace;
        } else {
            // The file of that name gets the new job with the next id; no
            // second file is made beside it.
            const QStringList jobFiles =
                QDir(caseTree.hostPath("jobs")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
            // The file keeps the spelling it had on disk, such as CHEF.ini, although the name=
            // line inside now says Chef. Hidden files are listed too, so a leftover with a leading
            // dot would be seen.
            EXPECT_EQ(jobFiles, QStringList({c.file, "Guard.ini"})) << trace;
            EXPECT_EQ(caseTree.read(QString("jobs/") + c.file),
                      "[job]\r\nid=8\r\nname=Chef\r\ndescription=\r\nwage=10\r\npositions=0\r\n"
                      "roomid=\r\ncommands=,release\r\nbadge=")
                << trace;
            EXPECT_EQ(caseTree.read("configuration/settings.ini"),
                      "[server]\r\nport=30000\r\njobs=8\r\n")
                << trace;
            EXPECT_EQ(texts(dialogs), (std::vector<QString>{c.question, "Job Created"})) << trace;
            EXPECT_EQ(find<QLineEdit>(form, "Text1")->text(), "") << trace;
            EXPECT_EQ(find<QLabel>(form, "Label1")->text(), "9") << trace;
        }
    }
}

TEST_F(JobCreator, AnEmptyNameCreatesTheFileDotIni)
{
    auto form = open();
    // An empty name is accepted, while "." and ".." are refused in the next test.
    create(*form);
    EXPECT_EQ(tree.read("jobs/.ini"),
              "[job]\r\nid=1\r\nname=\r\ndescription=\r\nwage=\r\npositions=0\r\nroomid=\r\n"
              "commands=\r\nbadge=");
    EXPECT_EQ(texts(dialogs), std::vector<QString>{"Job Created"});
}

TEST_F(JobCreator, RefusesANameThatCannotNameAJobFileAndWritesNothing)
{
    tree.write("configuration/settings.ini", "[server]\r\njobs=3\r\n");
    // This folder exists so that "../elsewhere/x" has a place to land in, should the name be
    // joined to the path as it is.
    tree.makeFolder("elsewhere");
    // Both kinds of path separator, the two dot names, the characters Windows does not allow in
    // file names, and control characters, among them a tab and a line break.
    const char* const names[] = {
        "../elsewhere/x", "..\\x", "a/b", "a\\b", ".",       "..",          "a:b",     "a*b", "a?b",
        "a\"b",           "a<b",   "a>b", "a|b",  "tab\tin", "line\r\nend", "bell\x07"};
    for (const char* name : names) {
        const auto before = tree.snapshot();
        auto form = open();
        dialogs.boxes.clear();
        find<QLineEdit>(*form, "Text1")->setText(name);
        create(*form);
        // The snapshot includes the settings file, so the name has to be checked before the
        // counter is advanced.
        EXPECT_EQ(tree.snapshot(), before) << name;
        ASSERT_EQ(dialogs.boxes.size(), 1u) << name;
        EXPECT_NE(dialogs.boxes[0].text, "Job Created") << name;
        EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Critical) << name;
        EXPECT_EQ(find<QLineEdit>(*form, "Text1")->text(), name); // the operator can mend it
        EXPECT_EQ(find<QLabel>(*form, "Label1")->text(), "4");
        EXPECT_TRUE(find<QPushButton>(*form, "Command1")->isEnabled());
    }
}

TEST_F(JobCreator, RefusesALineBreakInAnyLineOfTheJobFile)
{
    tree.write("configuration/settings.ini", "[server]\r\njobs=3\r\n");
    // Taken once, before the loop: none of the refusals may change anything, the counter included.
    const auto before = tree.snapshot();
    // The description, the wage, the room id and the badge. The name is missing here because the
    // test before this one already gives it a line break.
    for (const char* box : {"Text2", "Text3", "Text4", "Text6"}) {
        auto form = open();
        dialogs.boxes.clear();
        // A good name, so that the refusal can come only from the box with the line break.
        find<QLineEdit>(*form, "Text1")->setText("Guard");
        find<QLineEdit>(form.get(), box)->setText("a\nb"); // as a paste brings it
        create(*form);
        EXPECT_EQ(tree.snapshot(), before) << box;
        ASSERT_EQ(dialogs.boxes.size(), 1u) << box;
        EXPECT_NE(dialogs.boxes[0].text, "Job Created") << box;
    }
}

// A character the code page cannot hold, in any box: asked about once
// (naming it and the box) before anything is written, counter included.
TEST_F(JobCreator, AsksBeforeStoringWhatTheCodePageCannotHold)
{
    tree.write("configuration/settings.ini", "[server]\r\njobs=3\r\n");
    const auto before = tree.snapshot();
    auto form = open();
    find<QLineEdit>(*form, "Text1")->setText("Guard");
    find<QLineEdit>(*form, "Text2")->setText(QString::fromUtf8("Keeps \u0142 safe"));
    dialogs.answers = {ui::Answer::Cancel};
    create(*form);
    EXPECT_EQ(tree.snapshot(), before);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].buttons, ui::Buttons::SaveAnywayCancel);
    EXPECT_TRUE(
        dialogs.boxes[0].text.contains(QString::fromUtf8("Description: \"\u0142\" (U+0142)")))
        << dialogs.boxes[0].text.toStdString();

    dialogs.answers = {ui::Answer::SaveAnyway};
    create(*form);
    EXPECT_TRUE(tree.read("jobs/Guard.ini").contains("Keeps ? safe"));
    EXPECT_EQ(dialogs.boxes.back().text, "Job Created");
}

TEST_F(JobCreator, AcceptsNamesThatAreOrdinaryFileNames)
{
    // Dots are fine at the start and in the middle, in contrast to the names "." and "..", and so
    // are blanks and letters outside ASCII.
    for (const char* name : {"Night guard", "Chef-2", "Café", ".hidden", "a.b"}) {
        auto form = open();
        find<QLineEdit>(*form, "Text1")->setText(QString::fromUtf8(name));
        create(*form);
        EXPECT_TRUE(tree.exists("jobs/" + QString::fromUtf8(name) + ".ini")) << name;
    }
    // Five confirmations and nothing else: no name led to a question or a refusal.
    EXPECT_EQ(texts(dialogs), std::vector<QString>(5, "Job Created"));
}

TEST_F(JobCreator, WithoutTheJobsFolderNothingIsWrittenCounterIncluded)
{
    // The fixture's own tree already has the jobs folder, so this test needs another one.
    FixtureTree bare;
    bare.write("configuration/settings.ini", "[server]\r\njobs=3\r\n");
    const auto before = bare.snapshot();
    lorimen::JobCreator form(bare.programFolder());
    form.show();
    find<QLineEdit>(form, "Text1")->setText("Guard");
    create(form);
    // The counter is written before the job file, so a missing folder has to be noticed earlier
    // still; otherwise the settings file would now hold 4.
    EXPECT_EQ(bare.snapshot(), before);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.contains("jobs"));
}

TEST_F(JobCreator, AJobFileThatCannotBeWrittenIsReportedNotConfirmed)
{
    tree.write("configuration/settings.ini", "[server]\r\njobs=3\r\n");
    tree.makeFolder("jobs/Guard.ini"); // a folder holds the name
    tree.write("jobs/Medic.ini", "[job]\r\nid=1\r\nname=Medic");
    tree.makeReadOnly("jobs/Medic.ini");
    auto form = open();
    // Both tries use the same form. Guard comes without a question, because what holds its name is
    // a folder and not a job file.
    for (const auto& [name, asked] : {std::pair{"Guard", false}, std::pair{"Medic", true}}) {
        dialogs.boxes.clear();
        // Medic's job file is there: the operator is asked, and says Yes.
        if (asked)
            dialogs.answers = {ui::Answer::Yes};
        find<QLineEdit>(*form, "Text1")->setText(name);
        create(*form);
        // The question is checked and taken out, so that for both names the one box left is the
        // report of the failure.
        if (asked && !dialogs.boxes.empty()) {
            EXPECT_EQ(dialogs.boxes[0].buttons, ui::Buttons::YesNo) << name;
            dialogs.boxes.erase(dialogs.boxes.begin());
        }
        ASSERT_EQ(dialogs.boxes.size(), 1u) << name;
        EXPECT_NE(dialogs.boxes[0].text, "Job Created") << name;
        EXPECT_EQ(find<QLineEdit>(*form, "Text1")->text(), name); // nothing is reset
        EXPECT_TRUE(find<QPushButton>(*form, "Command1")->isEnabled());
    }
    EXPECT_EQ(tree.read("jobs/Medic.ini"), "[job]\r\nid=1\r\nname=Medic");
    // The counter goes first, so it holds the id the failed job was to get;
    // a second try hands out the same id again.
    EXPECT_EQ(find<QLabel>(*form, "Label1")->text(), "4");
    EXPECT_EQ(tree.read("configuration/settings.ini"), "[server]\r\njobs=4\r\n");
}

TEST_F(JobCreator, ASettingsFileThatCannotBeWrittenCreatesNoJob)
{
    tree.write("configuration/settings.ini", "[server]\r\njobs=3\r\n");
    tree.makeReadOnly("configuration/settings.ini");
    auto form = open();
    find<QLineEdit>(*form, "Text1")->setText("Guard");
    create(*form);
    // The counter comes first, so when it cannot be stored the job file is not begun. The other
    // order could leave a job whose id is handed out again.
    EXPECT_FALSE(tree.exists("jobs/Guard.ini"));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.contains("settings.ini"));
}

TEST_F(JobCreator, ACounterTheServerAdvancedMeanwhileGivesTheNextFreeIdWithoutAsking)
{
    tree.write("configuration/settings.ini", "[server]\r\nport=30000\r\njobs=3\r\n");
    auto form = open();
    ASSERT_EQ(find<QLabel>(*form, "Label1")->text(), "4");
    // The server hands out ids 4 to 10 while the window shows 4.
    tree.write("configuration/settings.ini", "[server]\r\nport=30000\r\njobs=10\r\nlang=en\r\n");
    QTest::keyClicks(find<QLineEdit>(*form, "Text1"), "Guard");
    create(*form);

    // The counter is read again at the creation: the id is 10 plus 1, and the 4 shown in the
    // window is dropped. Using it would give two jobs the same id.
    EXPECT_TRUE(tree.read("jobs/Guard.ini").startsWith("[job]\r\nid=11\r\nname=Guard\r\n"));
    // The lang key came after the form was opened, so the save has to work on the file as it is
    // now.
    EXPECT_EQ(tree.read("configuration/settings.ini"),
              "[server]\r\nport=30000\r\njobs=11\r\nlang=en\r\n");
    EXPECT_EQ(texts(dialogs), std::vector<QString>{"Job Created"});
    EXPECT_EQ(find<QLabel>(*form, "Label1")->text(), "12");
}

TEST_F(JobCreator, ACounterThatDoesNotFitCreatesNoJobAndSaysWhy)
{
    const QByteArray settings = "[server]\r\nport=30000\r\njobs=3\r\n";
    tree.write("configuration/settings.ini", settings);
    auto form = open();
    find<QLineEdit>(*form, "Text1")->setText("Guard");
    const auto before = tree.snapshot();
    {
        // Set after the form is open and lifted at the end of the block, so it meets nothing but
        // the creation.
        store::diskio::ScopedFault full({store::diskio::Fault::NoSpace, 0, 0});
        create(*form);
    }
    // Neither a changed counter nor a job file nor a temporary file may remain.
    EXPECT_EQ(tree.snapshot(), before);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text,
              "The job counter could not be written to configuration\\settings.ini: No space left "
              "on device. No job was created.");
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Critical);
    // The counter was not stored, so the 4 is still free and stays on offer.
    EXPECT_EQ(find<QLabel>(*form, "Label1")->text(), "4");
    EXPECT_EQ(find<QLineEdit>(*form, "Text1")->text(), "Guard");
}

TEST_F(JobCreator, AJobFileThatDoesNotFitLeavesNoFileAndTheNextTryTheSameId)
{
    tree.write("configuration/settings.ini", "[server]\r\njobs=3\r\n");
    auto form = open();
    find<QLineEdit>(*form, "Text1")->setText("Guard");
    {
        // The counter still fits; the job file, made afterwards, does not.
        store::diskio::ScopedFault full({store::diskio::Fault::NoSpace, 16, 1});
        create(*form);
    }
    // No job file, not even an empty one or a temporary one.
    EXPECT_TRUE(QDir(tree.hostPath("jobs"))
                    .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
    // The counter is not turned back when the job file fails; it already holds the 4 that no job
    // has.
    EXPECT_EQ(tree.read("configuration/settings.ini"), "[server]\r\njobs=4\r\n");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text,
              "The job file jobs\\Guard.ini could not be written: No space left on device. The "
              "job counter already holds its id 4; the job was not created.");

    dialogs.boxes.clear();
    // The form is used again as it stands. The counter on disk is 4, and adding one would give 5,
    // so the form has to remember that id 4 was left without a job.
    create(*form);
    EXPECT_TRUE(tree.read("jobs/Guard.ini").startsWith("[job]\r\nid=4\r\n"));
    // The second try leaves the counter at 4, so the failure makes no gap in the ids.
    EXPECT_EQ(tree.read("configuration/settings.ini"), "[server]\r\njobs=4\r\n");
    EXPECT_EQ(texts(dialogs), std::vector<QString>{"Job Created"});
}

} // namespace
