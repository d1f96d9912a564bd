// The bot editor: the room check while typing, loading and saving the bot
// section of a room's data.ini.
#include "rpeditor/boteditor.h"

#include "lorimen_support.h"
#include "store/faults.h"

#include <QCoreApplication>

namespace {

// The [bot] section stands between two sections the window does not show, so a comparison of the
// whole file also catches a save that touches [room] or [other]. The values all differ, posx=3 and
// posy=4 for example, so that two fields mixed up on load or save show.
const QByteArray kBot =
    "[room]\r\nmodel=a\r\n[bot]\r\nname=Barkeep\r\nmission=Serving drinks\r\nfigure=hd-180-1\r\n"
    "posx=3\r\nposy=4\r\ntalk1=Hello!\r\ntalk2=Bye!\r\nenabled=Enabled\r\n[other]\r\nkeep=1\r\n";

// googletest makes a new fixture for each test, so files and recorded boxes do not carry over from
// one test to the next. A test writes the room files, opens the form, types a room number into
// Text5, which loads the bot, edits the fields and saves; then it compares the file on disk and
// the boxes in dialogs.
class BotEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        QCoreApplication::setApplicationName("Lorimen");
        tree.makeFolder("privaterooms");
    }

    // The test owns the form, which therefore goes before the fixture's tree and recorder do.
    // Tests that need several trees build the form themselves on a tree of their own.
    std::unique_ptr<lorimen::BotEditor> open()
    {
        auto form = std::make_unique<lorimen::BotEditor>(tree.programFolder());
        form->show();
        return form;
    }

    // The seven boxes that change between idle and editing together. Text5, the room number, is
    // left out because it stays enabled while idle, and so does the combo box, which is checked on
    // its own. The order is that of the object names, not of the keys in the file: Text6 holds
    // talk1 and Text7 holds posy.
    static std::vector<QLineEdit*> fields(lorimen::BotEditor& form)
    {
        return {find<QLineEdit>(form, "Text1"), find<QLineEdit>(form, "Text2"),
                find<QLineEdit>(form, "Text3"), find<QLineEdit>(form, "Text4"),
                find<QLineEdit>(form, "Text6"), find<QLineEdit>(form, "Text7"),
                find<QLineEdit>(form, "Text8")};
    }

    // Idle means both disabled and painted in the idle colour; a reset that restores just one of
    // the two fails here.
    static void expectIdle(lorimen::BotEditor& form)
    {
        for (QLineEdit* field : fields(form)) {
            EXPECT_FALSE(field->isEnabled()) << field->objectName().toStdString();
            EXPECT_EQ(field->palette().color(QPalette::Base), form.idleColour())
                << field->objectName().toStdString();
        }
    }

    // The counterpart of expectIdle. A room without a data.ini counts as loaded too, so empty
    // fields can still be in this state.
    static void expectEditing(lorimen::BotEditor& form)
    {
        for (QLineEdit* field : fields(form)) {
            EXPECT_TRUE(field->isEnabled()) << field->objectName().toStdString();
            EXPECT_EQ(field->palette().color(QPalette::Base), form.editingColour())
                << field->objectName().toStdString();
        }
    }

    // The tests look at the file and the recorded boxes straight after this call, so the whole
    // save, questions included, has to be over when the click returns.
    static void save(lorimen::BotEditor& form)
    {
        QTest::mouseClick(find<QPushButton>(form, "Command1"), Qt::LeftButton);
    }

    FixtureTree tree;
    // Stands in for the operator: it records the boxes shown and gives the answers a test has
    // queued. Boxes add up over a test, so a test whose typing already raised a message clears
    // them before the step it wants to check.
    ui::DialogRecorder dialogs;
};

TEST_F(BotEditor, StartsIdleWithTheTwoChoicesOffered)
{
    auto form = open();
    EXPECT_EQ(form->windowTitle(), "Bot Editor");
    ASSERT_EQ(find<QComboBox>(*form, "Combo1")->count(), 2);
    EXPECT_EQ(find<QComboBox>(*form, "Combo1")->itemText(0), "Enabled");
    EXPECT_EQ(find<QComboBox>(*form, "Combo1")->itemText(1), "Disabled");
    // Neither choice is selected beforehand; the box starts with no text although it has two
    // entries.
    EXPECT_EQ(find<QComboBox>(*form, "Combo1")->currentText(), "");
    EXPECT_TRUE(find<QComboBox>(*form, "Combo1")->isEnabled());
    // The combo box has the idle colour while it is enabled, so expectIdle, which wants disabled
    // fields, could not cover it.
    EXPECT_EQ(find<QComboBox>(*form, "Combo1")->palette().color(QPalette::Base),
              form->idleColour());
    EXPECT_TRUE(find<QLineEdit>(*form, "Text5")->isEnabled());
    EXPECT_TRUE(find<QPushButton>(*form, "Command1")->isEnabled());
    expectIdle(*form);
    // If the two colours were equal, the colour checks of expectIdle and expectEditing could not
    // tell the states apart.
    EXPECT_NE(form->idleColour(), form->editingColour());
}

TEST_F(BotEditor, TypingARoomNumberLoadsItsBotIntoTheFields)
{
    tree.write("privaterooms/7/data.ini", kBot);
    auto form = open();
    // No button is pressed: the change of the text alone makes the form look for the room and load
    // it.
    QTest::keyClicks(find<QLineEdit>(*form, "Text5"), "7");

    EXPECT_EQ(find<QLineEdit>(*form, "Text1")->text(), "Barkeep");
    EXPECT_EQ(find<QLineEdit>(*form, "Text2")->text(), "Serving drinks");
    EXPECT_EQ(find<QLineEdit>(*form, "Text3")->text(), "hd-180-1");
    EXPECT_EQ(find<QLineEdit>(*form, "Text4")->text(), "3");
    // The numbering of the boxes breaks off here: posx is in Text4 but posy in Text7, with talk1
    // in Text6 between them.
    EXPECT_EQ(find<QLineEdit>(*form, "Text7")->text(), "4");
    EXPECT_EQ(find<QLineEdit>(*form, "Text6")->text(), "Hello!");
    EXPECT_EQ(find<QLineEdit>(*form, "Text8")->text(), "Bye!");
    EXPECT_EQ(find<QComboBox>(*form, "Combo1")->currentText(), "Enabled");
    expectEditing(*form);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(BotEditor, ARoomWithoutDataIniLoadsEmptyAndTheSaveCreatesIt)
{
    // The folder alone makes the room exist; its data.ini may be missing.
    tree.makeFolder("privaterooms/5");
    auto form = open();
    QTest::keyClicks(find<QLineEdit>(*form, "Text5"), "5");
    for (QLineEdit* field : fields(*form))
        EXPECT_EQ(field->text(), "");
    expectEditing(*form);
    // Loading must not create the file; it comes into being with the save.
    EXPECT_FALSE(tree.exists("privaterooms/5/data.ini"));

    QTest::keyClicks(find<QLineEdit>(*form, "Text1"), "Guide");
    QTest::keyClicks(find<QLineEdit>(*form, "Text2"), "Shows the way");
    QTest::keyClicks(find<QLineEdit>(*form, "Text3"), "hd-1");
    QTest::keyClicks(find<QLineEdit>(*form, "Text4"), "1");
    QTest::keyClicks(find<QLineEdit>(*form, "Text7"), "2");
    QTest::keyClicks(find<QLineEdit>(*form, "Text6"), "Hi");
    QTest::keyClicks(find<QLineEdit>(*form, "Text8"), "See you");
    // Typed into the combo box's own line edit, because the text is free and "Sometimes" is
    // neither of the two entries.
    QTest::keyClicks(find<QComboBox>(*form, "Combo1")->lineEdit(), "Sometimes");
    save(*form);

    // A new file holds just the [bot] section, with the keys in this fixed order whatever the
    // order of typing: Text7 was filled before Text6, and posy comes before talk1 because of the
    // file's order, not the typing.
    EXPECT_EQ(tree.read("privaterooms/5/data.ini"),
              "[bot]\r\nname=Guide\r\nmission=Shows the way\r\nfigure=hd-1\r\nposx=1\r\nposy=2\r\n"
              "talk1=Hi\r\ntalk2=See you\r\nenabled=Sometimes\r\n");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "Bot Saved!");
    EXPECT_EQ(dialogs.boxes[0].title, "Bot Saved");
    // The confirmation of a successful save carries the warning icon, so the icon cannot be used
    // to tell success from failure.
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Warning);
}

TEST_F(BotEditor, SavingChangesTheBotSectionOnlyAndResetsTheWindow)
{
    tree.write("privaterooms/7/data.ini", kBot);
    auto form = open();
    QTest::keyClicks(find<QLineEdit>(*form, "Text5"), "7");
    typeInto(find<QLineEdit>(*form, "Text1"), "Waiter");
    typeInto(find<QLineEdit>(*form, "Text7"), "9");
    save(*form);

    QByteArray expected = kBot;
    // Both texts occur once in kBot, so the expected file differs from the old one in these two
    // values and nowhere else.
    expected.replace("name=Barkeep", "name=Waiter").replace("posy=4", "posy=9");
    EXPECT_EQ(tree.read("privaterooms/7/data.ini"), expected);
    EXPECT_EQ(texts(dialogs), std::vector<QString>{"Bot Saved!"});

    // The save empties the room number as well, so a second click on the button has no room to
    // write to.
    EXPECT_EQ(find<QLineEdit>(*form, "Text5")->text(), "");
    for (QLineEdit* field : fields(*form))
        EXPECT_EQ(field->text(), "");
    EXPECT_EQ(find<QComboBox>(*form, "Combo1")->currentText(), "");
    EXPECT_EQ(find<QComboBox>(*form, "Combo1")->palette().color(QPalette::Base),
              form->idleColour());
    expectIdle(*form);
    // An empty room number joined into the path would lead to this file, so it shows whether the
    // reset or the save wrote with the number already gone.
    EXPECT_FALSE(tree.exists("privaterooms/data.ini"));

    // The same number again shows what was just saved.
    QTest::keyClicks(find<QLineEdit>(*form, "Text5"), "7");
    EXPECT_EQ(find<QLineEdit>(*form, "Text1")->text(), "Waiter");
    EXPECT_EQ(find<QLineEdit>(*form, "Text7")->text(), "9");
    // Still the one confirmation: neither emptying the number box during the reset nor loading the
    // room again raised a message.
    EXPECT_EQ(dialogs.boxes.size(), 1u);
}

TEST_F(BotEditor, TheEnabledTextIsSavedAsTypedEvenWhenItBeginsAnOfferedOne)
{
    // "E" and "Dis" begin an entry and would be completed by a combo box that fills in its
    // entries; "enab" and "disabled" match one with the letter case aside; "maybe" matches none.
    for (const char* typed : {"E", "Dis", "enab", "disabled", "Enabled", "maybe"}) {
        FixtureTree caseTree;
        caseTree.write("privaterooms/5/data.ini", kBot);
        lorimen::BotEditor form(caseTree.programFolder());
        form.show();
        QTest::keyClicks(find<QLineEdit>(form, "Text5"), "5");

        typeIntoCombo(find<QComboBox>(form, "Combo1"), typed);
        QTest::keyClick(find<QComboBox>(form, "Combo1"),
                        Qt::Key_Return); // nor matched to one in another case
        save(form);

        // The line is looked for with the line ends on both sides. Without the last one,
        // "enabled=E" would also be found in the "enabled=Enabled" that was there before.
        const QByteArray line = "\r\nenabled=" + QByteArray(typed) + "\r\n";
        EXPECT_TRUE(caseTree.read("privaterooms/5/data.ini").contains(line)) << typed;
    }
}

TEST_F(BotEditor, EveryPrefixThatNamesNoRoomIsReportedWhileTyping)
{
    // The check runs after each key, so the count is that of the prefixes without a room. Typing
    // "123" checks "1", "12" and "123"; with only room 123 there, the first two are reported,
    // which gives 2.
    const struct {
        std::vector<const char*> rooms;
        const char* typed;
        int messages;
    } cases[] = {
        {{"12"}, "12", 1},      // 1 is missing
        {{"1", "12"}, "12", 0}, // both exist
        {{"123"}, "123", 2},    // 1 and 12 are missing
        {{"1"}, "12", 1},       // 12 is missing; room 1 stays in the fields
        {{}, "x", 1},
    };
    for (const auto& c : cases) {
        FixtureTree caseTree;
        // The last case lists no rooms, and without this line its tree would lack the rooms folder
        // altogether.
        caseTree.makeFolder("privaterooms");
        for (const char* room : c.rooms)
            caseTree.write(QString("privaterooms/%1/data.ini").arg(room),
                           QByteArray("[bot]\r\nname=Bot ") + room + "\r\n");
        lorimen::BotEditor form(caseTree.programFolder());
        form.show();
        // One recorder serves all cases, so the count has to start from zero before the typing.
        dialogs.boxes.clear();
        QTest::keyClicks(find<QLineEdit>(form, "Text5"), c.typed);
        EXPECT_EQ(int(dialogs.boxes.size()), c.messages) << c.typed;
        for (const auto& box : dialogs.boxes) {
            EXPECT_EQ(box.text, "Room doesnt Exist");
            EXPECT_EQ(box.title, "Error!!");
            EXPECT_EQ(box.icon, ui::Icon::Critical);
        }
    }
}

TEST_F(BotEditor, ANumberOfNoRoomLeavesTheLoadedBotInTheFields)
{
    tree.write("privaterooms/1/data.ini", "[bot]\r\nname=First\r\n");
    auto form = open();
    QTest::keyClicks(find<QLineEdit>(*form, "Text5"), "1");
    // The box now reads "19". The key before it loaded room 1, and the failed check must leave
    // that bot in the fields and the fields enabled.
    QTest::keyClicks(find<QLineEdit>(*form, "Text5"), "9");
    EXPECT_EQ(find<QLineEdit>(*form, "Text5")->text(), "19");
    EXPECT_EQ(find<QLineEdit>(*form, "Text1")->text(), "First");
    expectEditing(*form);
    EXPECT_EQ(texts(dialogs), std::vector<QString>{"Room doesnt Exist"});
}

TEST_F(BotEditor, ANumberThatIsNoPlainFolderNameNamesNoRoom)
{
    tree.write("privaterooms/1/data.ini", "[bot]\r\nname=Room one\r\n");
    // Files that a number joined to the path unchecked would reach: "../secret" leads here, and
    // "." to the data.ini in the rooms folder itself. Had one been loaded, its name would appear
    // in Text1.
    tree.write("secret/data.ini", "[bot]\r\nname=Outside the rooms\r\n");
    tree.write("privaterooms/data.ini", "[bot]\r\nname=In the rooms folder\r\n");
    for (const char* number : {"..\\secret", "../secret", "1\\..\\..\\secret", "..", "."}) {
        auto form = open();
        dialogs.boxes.clear();
        // Set in one go, so that there is one check and one message. Typed key by key,
        // "1\..\..\secret" would first load room 1 and leave its name in the field.
        find<QLineEdit>(*form, "Text5")->setText(number);
        EXPECT_EQ(find<QLineEdit>(*form, "Text1")->text(), "") << number;
        expectIdle(*form);
        EXPECT_EQ(texts(dialogs), std::vector<QString>{"Room doesnt Exist"}) << number;
    }
}

TEST_F(BotEditor, SavingForARoomThatDoesNotExistWritesNothing)
{
    tree.write("privaterooms/1/data.ini", "[bot]\r\nname=First\r\n");
    auto form = open();
    QTest::keyClicks(find<QLineEdit>(*form, "Text5"), "1");
    QTest::keyClicks(find<QLineEdit>(*form, "Text5"), "5"); // room 15 does not exist
    // Typing the 5 has already reported room 15; with that box cleared, the one found below comes
    // from the save.
    dialogs.boxes.clear();
    const auto before = tree.snapshot();

    save(*form);

    // The fields hold the bot of room 1 while the number says 15. The whole tree is compared
    // because the save must neither create room 15 nor write back to room 1.
    EXPECT_EQ(tree.snapshot(), before);
    EXPECT_EQ(texts(dialogs), std::vector<QString>{"Room doesnt Exist"});
    EXPECT_EQ(find<QLineEdit>(*form, "Text1")->text(), "First"); // nothing is reset
    EXPECT_EQ(find<QLineEdit>(*form, "Text5")->text(), "15");
}

TEST_F(BotEditor, SavingWithAnEmptyRoomNumberWritesNothing)
{
    tree.write("privaterooms/1/data.ini", "[bot]\r\nname=First\r\n");
    auto form = open();
    QTest::keyClicks(find<QLineEdit>(*form, "Text5"), "1");
    // The room's bot was loaded before the number went, so the form has something it could save
    // but no room for it.
    QTest::keyClick(find<QLineEdit>(*form, "Text5"),
                    Qt::Key_Backspace); // an empty box checks nothing
    EXPECT_TRUE(dialogs.boxes.empty());
    const auto before = tree.snapshot();

    save(*form);

    EXPECT_EQ(tree.snapshot(), before);
    EXPECT_FALSE(tree.exists("privaterooms/data.ini"));
    // The missing number is reported by the save, not by the emptying of the box, which was
    // checked above.
    EXPECT_EQ(texts(dialogs), std::vector<QString>{"Room doesnt Exist"});
}

TEST_F(BotEditor, APastedLineBreakIsRefusedAndTheFileKeepsItsLines)
{
    tree.write("privaterooms/7/data.ini", kBot);
    auto form = open();
    QTest::keyClicks(find<QLineEdit>(*form, "Text5"), "7");
    dialogs.boxes.clear();
    // Written as it stands, this would put a second enabled line into [bot]. setText keeps the CR
    // LF, as the last check shows.
    find<QLineEdit>(*form, "Text6")->setText("Hi\r\nenabled=Disabled"); // as a paste brings it
    save(*form);
    EXPECT_EQ(tree.read("privaterooms/7/data.ini"), kBot);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    // The message names the field by "Speech 1", the window's word for talk1, so the operator can
    // find the box to mend.
    EXPECT_TRUE(dialogs.boxes[0].text.contains("Speech 1"));
    EXPECT_EQ(find<QLineEdit>(*form, "Text6")->text(), "Hi\r\nenabled=Disabled");
}

TEST_F(BotEditor, ABotFileThatCannotBeWrittenIsReportedNotConfirmed)
{
    tree.write("privaterooms/3/data.ini", "[bot]\r\nname=Old\r\n");
    tree.makeReadOnly("privaterooms/3/data.ini");
    auto form = open();
    QTest::keyClicks(find<QLineEdit>(*form, "Text5"), "3");
    typeInto(find<QLineEdit>(*form, "Text1"), "New");
    save(*form);

    EXPECT_EQ(tree.read("privaterooms/3/data.ini"), "[bot]\r\nname=Old\r\n");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    // The wording is left open here; what counts is that a failed write does not end in the
    // confirmation.
    EXPECT_NE(dialogs.boxes[0].text, "Bot Saved!");
    EXPECT_EQ(find<QLineEdit>(*form, "Text1")->text(), "New"); // the edits stay for another try
}

TEST_F(BotEditor, AKeyTheServerChangedMeanwhileIsKeptUnlessTheOperatorChangedItToo)
{
    // Three values decide about talk1: the one loaded ("Hello!"), the one typed and the one on
    // disk at the save ("Welcome!"). A question comes only when the typed and the stored value
    // both differ from the loaded one and from each other, so "Howdy" asks, while typing
    // "Welcome!" as well does not.
    const struct {
        const char* what;
        const char* typedTalk1; // nullptr: the operator leaves Speech 1 alone
        ui::Answer answer;
        const char* talk1After;
        int asked;
    } cases[] = {
        {"server only", nullptr, ui::Answer::KeepMine, "talk1=Welcome!", 0},
        {"both, keep mine", "Howdy", ui::Answer::KeepMine, "talk1=Howdy", 1},
        {"both, keep stored", "Howdy", ui::Answer::KeepStored, "talk1=Welcome!", 1},
        {"both alike", "Welcome!", ui::Answer::KeepStored, "talk1=Welcome!", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureTree caseTree;
        caseTree.write("privaterooms/7/data.ini", kBot);
        lorimen::BotEditor form(caseTree.programFolder());
        form.show();
        QTest::keyClicks(find<QLineEdit>(form, "Text5"), "7");
        typeInto(find<QLineEdit>(form, "Text1"), "Waiter");
        if (c.typedTalk1)
            typeInto(find<QLineEdit>(form, "Text6"), c.typedTalk1);
        // The server, meanwhile: a new first phrase and a key of its own section.
        QByteArray server = kBot;
        // The model changes too, in a section the window does not show. It must survive the save
        // without a question.
        server.replace("talk1=Hello!", "talk1=Welcome!").replace("model=a", "model=b");
        caseTree.write("privaterooms/7/data.ini", server);
        dialogs.boxes.clear();
        dialogs.answers.push_back(c.answer);

        save(form);

        // The expected file starts from what the server wrote, not from kBot: a save that put back
        // the file as loaded would lose model=b.
        QByteArray expected = server;
        expected.replace("name=Barkeep", "name=Waiter")
            .replace("talk1=Welcome!", QByteArray(c.talk1After));
        EXPECT_EQ(caseTree.read("privaterooms/7/data.ini"), expected);
        // The questions, if there are any, come first and the confirmation last, hence one box
        // more than asked.
        ASSERT_EQ(int(dialogs.boxes.size()), c.asked + 1);
        if (c.asked) {
            EXPECT_EQ(dialogs.boxes[0].buttons, ui::Buttons::MineOrStored);
            EXPECT_TRUE(dialogs.boxes[0].text.contains("Speech 1"));
            EXPECT_TRUE(dialogs.boxes[0].text.contains("Welcome!"));
            EXPECT_TRUE(dialogs.boxes[0].text.contains("Howdy"));
        }
        EXPECT_EQ(dialogs.boxes.back().text, "Bot Saved!");
    }
}

TEST_F(BotEditor, AKeyTheServerChangesAgainWhileTheOperatorIsAskedIsAskedAboutAgain)
{
    tree.write("privaterooms/7/data.ini", kBot);
    auto form = open();
    QTest::keyClicks(find<QLineEdit>(*form, "Text5"), "7");
    typeInto(find<QLineEdit>(*form, "Text1"), "Waiter");
    typeInto(find<QLineEdit>(*form, "Text6"), "Howdy");
    QByteArray server = kBot;
    server.replace("talk1=Hello!", "talk1=Welcome!");
    tree.write("privaterooms/7/data.ini", server);
    // While the first question is shown the server stores another phrase,
    // and a key of its own section.
    QByteArray again = server;
    again.replace("talk1=Welcome!", "talk1=Good day!").replace("model=a", "model=b");
    int questions = 0;
    // Runs as a box comes up. The condition counts questions only, and the comparison with 0 makes
    // the write happen during the first one, so the second question meets a file that stays as it
    // is.
    dialogs.onBox = [&](const ui::DialogRecorder::Box& box) {
        if (box.buttons == ui::Buttons::MineOrStored && questions++ == 0)
            tree.write("privaterooms/7/data.ini", again);
    };
    // The answers differ on purpose: if the first one were applied to the value that came later,
    // the file would end with talk1=Howdy.
    dialogs.answers = {ui::Answer::KeepMine, ui::Answer::KeepStored};
    save(*form);
    // The function refers to local variables of this test, so it is taken out before they go away.
    dialogs.onBox = nullptr;

    ASSERT_EQ(questions, 2);
    EXPECT_TRUE(dialogs.boxes[0].text.contains("Stored now: Welcome!\n"));
    EXPECT_TRUE(dialogs.boxes[1].text.contains("Stored now: Good day!\n"));
    // The second answer stands, on what the server left.
    QByteArray expected = again;
    // talk1 stays "Good day!" because the second answer keeps the stored value; the name, which
    // only the operator changed, is still written.
    expected.replace("name=Barkeep", "name=Waiter");
    EXPECT_EQ(tree.read("privaterooms/7/data.ini"), expected);
    ASSERT_EQ(dialogs.boxes.size(), 3u);
    EXPECT_EQ(dialogs.boxes[2].text, "Bot Saved!");
}

TEST_F(BotEditor, ABotFileThatDoesNotFitKeepsEveryByteAndSaysWhy)
{
    tree.write("privaterooms/3/data.ini", kBot);
    auto form = open();
    QTest::keyClicks(find<QLineEdit>(*form, "Text5"), "3");
    typeInto(find<QLineEdit>(*form, "Text1"), "New");
    typeInto(find<QLineEdit>(*form, "Text8"), "So long");
    const auto before = tree.snapshot();
    {
        // The fault lasts until the end of this block, so the second save below meets a disk that
        // works.
        store::diskio::ScopedFault full({store::diskio::Fault::NoSpace, 64, 0});
        save(*form);
    }
    // The snapshot covers the whole tree, so a temporary file left behind by the failed write
    // would show as well as a shortened data.ini.
    EXPECT_EQ(tree.snapshot(), before);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text,
              "The bot of room 3 could not be saved: its file privaterooms\\3\\data.ini could "
              "not be written: No space left on device.");
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Critical);
    EXPECT_EQ(dialogs.boxes[0].title, "Lorimen");
    EXPECT_EQ(find<QLineEdit>(*form, "Text1")->text(), "New"); // the edits stay for another try
    EXPECT_EQ(find<QLineEdit>(*form, "Text5")->text(), "3");

    // Saved again without loading or typing anew: the failed save must have kept both the edits
    // and the loaded values they are compared with.
    save(*form); // room again on the disk
    QByteArray expected = kBot;
    expected.replace("name=Barkeep", "name=New").replace("talk2=Bye!", "talk2=So long");
    EXPECT_EQ(tree.read("privaterooms/3/data.ini"), expected);
}

} // namespace
