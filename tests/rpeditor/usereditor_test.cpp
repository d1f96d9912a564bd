// The user editor: listing the users, choosing one, the job box and saving.
#include "rpeditor/usereditor.h"

#include "lorimen_support.h"
#include "store/faults.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <map>

namespace {

// A user folder with its name file and the six record files.
void writeUser(FixtureTree& tree, const QString& folder, const QByteArray& name,
               std::map<QString, QByteArray> records = {})
{
    // The name is the content of name.txt and need not match the folder: tests pass other letter
    // cases, a line end, even a path.
    tree.write("habbos/" + folder + "/name.txt", name);
    // An entry in records replaces the default of the same file: {{"job.txt", "99"}} changes the
    // job and leaves the other five at their defaults. A file name not listed here is not written,
    // since the loop runs over the defaults.
    const std::map<QString, QByteArray> defaults{
        {"pass.txt", "secret"}, {"mission.txt", "Hello"}, {"job.txt", "1"},
        {"credits.txt", "100"}, {"rank.txt", "admin"},    {"strength.txt", "5"},
    };
    for (const auto& [file, content] : defaults)
        tree.write("habbos/" + folder + '/' + file, records.count(file) ? records[file] : content);
}

void writeJob(FixtureTree& tree, const QString& file, const QByteArray& id, const QByteArray& name)
{
    // The id inside the file is what a user's job.txt refers to; it is given separately from the
    // file's name.
    tree.write("jobs/" + file, "[job]\r\nid=" + id + "\r\nname=" + name + "\r\nwage=10");
}

QStringList entries(QComboBox* combo)
{
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list << combo->itemText(i);
    return list;
}

// Inside this namespace the plain name UserEditor is this fixture; the window is written
// lorimen::UserEditor. The window reads the users while it is constructed, so a test writes its
// users first and calls open() afterwards.
class UserEditor : public ::testing::Test {
protected:
    void SetUp() override { QCoreApplication::setApplicationName("Lorimen"); }

    // Opens the window on the tree, as the start menu does.
    std::unique_ptr<lorimen::UserEditor> open()
    {
        // The caller owns the window. As a local of the test body it is destroyed before the tree
        // and the recorder, which are members of the fixture.
        auto form = std::make_unique<lorimen::UserEditor>(tree.programFolder());
        form->show();
        return form;
    }

    FixtureTree tree;
    ui::DialogRecorder dialogs;
};

TEST_F(UserEditor, ListsTheNameFilesOfTheUserFoldersAndPassesOverTheOthers)
{
    writeUser(tree, "alice", "Alice");
    // Two folders that look alike but count differently: nobody has no name file and is passed
    // over, empty has one without content and is listed as an empty entry.
    tree.makeFolder("habbos/nobody");
    tree.write("habbos/nobody/pass.txt", "x");
    tree.write("habbos/empty/name.txt", "");
    auto form = open();

    QStringList listed = entries(find<QComboBox>(*form, "Combo1"));
    // Sorted for the comparison, because the list comes in the order the file system gives the
    // folders.
    listed.sort();
    EXPECT_EQ(listed, QStringList({"", "Alice"})); // an empty name file gives an empty entry
    // The prompt is the text of the box and not an entry: the list above holds two entries and it
    // is not among them.
    EXPECT_EQ(find<QComboBox>(*form, "Combo1")->currentText(), "Select a name!");
    EXPECT_EQ(find<QLabel>(*form, "Label1")->text(), "User Editor");
    for (QLineEdit* box : {find<QLineEdit>(*form, "Text1"), find<QLineEdit>(*form, "Text2"),
                           find<QLineEdit>(*form, "Text3"), find<QLineEdit>(*form, "Text4"),
                           find<QLineEdit>(*form, "Text5"), find<QLineEdit>(*form, "Text7")})
        EXPECT_EQ(box->text(), "") << box->objectName().toStdString();
    EXPECT_EQ(find<QComboBox>(*form, "Combo2")->currentText(), "");
    // A folder without a name file is no error, so nothing is reported.
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(UserEditor, TheRankListIsEmptyWithoutUsersAndHoldsTheThreeRanksOnceWithAny)
{
    // The users folder exists but holds no user. Without the folder a box would appear, which is
    // another test's case.
    tree.makeFolder("habbos/nobody");
    {
        // This window lives only in the inner block, so it is gone before the users are written
        // and a second one reads them.
        auto form = open();
        EXPECT_EQ(find<QComboBox>(*form, "Combo2")->count(), 0);
        EXPECT_EQ(find<QComboBox>(*form, "Combo1")->count(), 0);
        EXPECT_EQ(find<QComboBox>(*form, "Combo1")->currentText(), "Select a name!");
    }
    // With four users, filling the rank list once per user would leave 12 entries instead of 3.
    for (const char* name : {"a", "b", "c", "d"})
        writeUser(tree, name, name);
    auto form = open();
    EXPECT_EQ(find<QComboBox>(*form, "Combo1")->count(), 4);
    EXPECT_EQ(entries(find<QComboBox>(*form, "Combo2")),
              QStringList({"admin", "moderator", "Derod"}));
}

TEST_F(UserEditor, KeepsTheOrderTheFileSystemListsTheFoldersIn)
{
    // Given in no alphabetical order, so that sorting the list would show wherever the file system
    // does not itself list by name.
    const QStringList folders{"mia", "zed", "bob", "kim", "amy", "lou", "ted", "eve", "sam", "ida"};
    for (const QString& folder : folders)
        writeUser(tree, folder, folder.toUpper().toLatin1());
    QStringList expected;
    // QDirIterator does not sort, so it gives the file system's own order. The names were written
    // as the folder names in capitals, which is why toUpper() turns a folder into its expected
    // entry.
    QDirIterator it(tree.hostPath("habbos"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext())
        expected << QFileInfo(it.next()).fileName().toUpper();

    auto form = open();
    EXPECT_EQ(entries(find<QComboBox>(*form, "Combo1")), expected);
}

TEST_F(UserEditor, ListsNamesAsStoredInTheCodePageWithTheirCaseInFolderOrder)
{
    // The list keeps what each name file holds: mixed case, accented
    // letters of the code page, a line end, and an empty file as an empty
    // entry; folders without a name file are passed over.
    const struct {
        const char* folder;
        // Single bytes of the code page: E9, CB and FC are shown as U+00E9, U+00CB and U+00FC. In
        // "M\xfcller" the escape ends before the l, which is not a hexadecimal digit; a letter
        // from a to f there would be taken into it.
        QByteArray name;
        bool hasName; // false: the folder has no name file
    } users[] = {
        {"jose", "Jos\xe9", true},      {"zoe", "ZO\xcb", true},
        {"ann", "aNN", true},           {"blank", "", true},
        {"nameless", "", false},        {"line", "Line\r\n", true},
        {"mueller", "M\xfcller", true},
    };
    for (const auto& user : users) {
        tree.makeFolder(QString("habbos/") + user.folder);
        // blank and nameless have the same empty name; only the flag decides whether a file is
        // written, and so whether an entry is expected.
        if (user.hasName)
            tree.write(QString("habbos/%1/name.txt").arg(user.folder), user.name);
    }
    // Keyed by folder. The folder nameless has no row on purpose, so the loop below finds nothing
    // for it and expects no entry.
    const std::map<QString, QString> shown{
        {"jose", QString::fromUtf8("Jos\u00e9")},
        {"zoe", QString::fromUtf8("ZO\u00cb")},
        {"ann", "aNN"},
        {"blank", ""},
        {"line", "Line\r\n"},
        {"mueller", QString::fromUtf8("M\u00fcller")},
    };
    QStringList expected;
    QDirIterator it(tree.hostPath("habbos"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const auto entry = shown.find(QFileInfo(it.next()).fileName());
        if (entry != shown.end())
            expected << entry->second;
    }

    auto form = open();
    EXPECT_EQ(entries(find<QComboBox>(*form, "Combo1")), expected);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(UserEditor, TypingInTheUserListShowsTheNamesHoldingTheTextAndChoosesOne)
{
    // Three of the five hold "li" in some letter case: Alice, Malina and ALINA. In Malina it
    // stands in the middle, so a search of beginnings would miss it.
    for (const char* name : {"Alice", "Bob", "Malina", "carol", "ALINA"})
        writeUser(tree, QString(name).toLower(), name);
    auto form = open();
    auto* list = find<QComboBox>(*form, "Combo1");
    QCompleter* search = list->completer();
    ASSERT_NE(search, nullptr);

    // Goes through the helper that gives the box the focus first; completion does not take part in
    // keys sent to a box without it.
    typeIntoCombo(list, "LI");

    // Letter case aside, anywhere in the name, in the list's order.
    QStringList found;
    // setCurrentRow() returns false past the last match, which ends the loop.
    for (int row = 0; search->setCurrentRow(row); ++row)
        found << search->currentCompletion();
    QStringList expected;
    for (int i = 0; i < list->count(); ++i)
        if (list->itemText(i).contains("li", Qt::CaseInsensitive))
            expected << list->itemText(i);
    EXPECT_EQ(found, expected);
    // Without this, two empty lists would pass as equal.
    EXPECT_EQ(found.size(), 3);
    ASSERT_TRUE(search->popup()->isVisible());

    // Down and Enter in the shown names choose one, as the list's own choice does.
    QTest::keyClick(search->popup(), Qt::Key_Down);
    // Down marks the first shown name and Enter takes it.
    QTest::keyClick(search->popup(), Qt::Key_Return);
    // Compared with the first expected name, because which of the three comes first depends on the
    // order of the folders.
    EXPECT_EQ(find<QLineEdit>(*form, "Text1")->text(), expected.first());
    // The default password of writeUser(): the choice has loaded the record files and not just
    // filled in the name.
    EXPECT_EQ(find<QLineEdit>(*form, "Text2")->text(), "secret");
    EXPECT_TRUE(dialogs.boxes.empty());

    // The list itself still holds every user.
    EXPECT_EQ(list->count(), 5);
}

TEST_F(UserEditor, TheWindowGoesOnPaintingWhileAHundredThousandUsersAreRead)
{
    // A tree of its own, in memory where the machine has a memory file
    // system: 100,000 folders are made and removed much faster there.
    const QString shared = QStringLiteral("/dev/shm");
    // Where /dev/shm does not exist, isWritable() is false and the folder is made in the usual
    // temporary place.
    QTemporaryDir program(QFileInfo(shared).isWritable() ? shared + "/lorimen-XXXXXX"
                                                         : QDir::tempPath() + "/lorimen-XXXXXX");
    ASSERT_TRUE(program.isValid());
    constexpr int kUsers = 100000;
    // The window is given the program folder and reads the users from database/habbos below it, so
    // the tree is built at that depth.
    const QString users = program.path() + "/database/habbos/";
    QDir folders;
    ASSERT_TRUE(folders.mkpath(users));
    for (int i = 0; i < kUsers; ++i) {
        const QString folder = users + 'u' + QString::number(i);
        ASSERT_TRUE(folders.mkdir(folder));
        QFile name(folder + "/name.txt");
        ASSERT_TRUE(name.open(QIODevice::WriteOnly));
        name.write("U" + QByteArray::number(i));
    }
    int ticks = 0;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // Started before the window is constructed, so that its 1 ms has long passed when all names
    // are in. It can fire only when this thread handles events.
    timer.start();

    lorimen::UserEditor form(program.path());

    // The timer fell due while the names were read on another thread; it
    // waited until they were listed, then fired.
    EXPECT_EQ(ticks, 0);
    // qWaitFor() handles events while it waits, which gives the overdue timer its turn.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks > 0; }, 2000));
    timer.stop();
    EXPECT_GT(ticks, 0);
    auto* list = find<QComboBox>(form, "Combo1");
    ASSERT_EQ(list->count(), kUsers);
    // The count alone would also pass if some names came twice and others were lost; a set of the
    // same size proves that all are different.
    QSet<QString> listed;
    for (int i = 0; i < kUsers; ++i)
        listed.insert(list->itemText(i));
    EXPECT_EQ(listed.size(), kUsers);
    EXPECT_TRUE(listed.contains("U99999"));
}

TEST_F(UserEditor, WithoutTheUsersFolderSaysSoAndListsNothing)
{
    // No user is written in this test, so the users folder is not there when the window reads it.
    auto form = open();
    EXPECT_EQ(find<QComboBox>(*form, "Combo1")->count(), 0);
    // Stops the test before boxes[0] is read from an empty list.
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.contains("habbos"));
}

TEST_F(UserEditor, ChoosingAUserShowsTheRecordFilesAndTheJobInParentheses)
{
    // A second user, so that the choice has to load the right one.
    writeUser(tree, "bob", "Bob");
    writeUser(tree, "alice", "Alice",
              {{"pass.txt", "pw1"},
               {"mission.txt", "Be kind"},
               {"job.txt", "3"},
               {"credits.txt", "250"},
               {"rank.txt", "gold"},
               {"strength.txt", "12"}});
    // job.txt holds 3, the id written into this job's file, whose name entry then appears as
    // "(Guard)".
    writeJob(tree, "Guard.ini", "3", "Guard");
    auto form = open();
    // Looked up by text, because Alice may be entry 0 or 1 depending on the order of the folders.
    const int index = find<QComboBox>(*form, "Combo1")->findText("Alice");
    ASSERT_GE(index, 0);

    chooseEntry(find<QComboBox>(*form, "Combo1"), index);

    EXPECT_EQ(find<QLineEdit>(*form, "Text1")->text(), "Alice");
    EXPECT_EQ(find<QLineEdit>(*form, "Text2")->text(), "pw1");
    // The real text is in the box; the echo mode only masks it on the screen.
    EXPECT_EQ(find<QLineEdit>(*form, "Text2")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(find<QLineEdit>(*form, "Text3")->text(), "Be kind");
    EXPECT_EQ(find<QLineEdit>(*form, "Text4")->text(), "3");
    EXPECT_EQ(find<QLineEdit>(*form, "Text5")->text(), "250");
    EXPECT_EQ(find<QComboBox>(*form, "Combo2")->currentText(),
              "gold"); // not one of the offered three
    EXPECT_EQ(find<QLineEdit>(*form, "Text7")->text(), "12");
    EXPECT_EQ(find<QLabel>(*form, "Label1")->text(), "(Guard)");
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(UserEditor, TheJobBoxNamesTheJobBareWhileTyping)
{
    writeUser(tree, "alice", "Alice", {{"job.txt", "99"}});
    writeJob(tree, "Guard.ini", "3", "Guard");
    writeJob(tree, "Medic.ini", "12", "Medic");
    auto form = open();
    chooseEntry(find<QComboBox>(*form, "Combo1"), 0);
    // After a choice the job's name stands in parentheses, even around nothing. While the operator
    // types, the name is shown bare, as the checks below require.
    EXPECT_EQ(find<QLabel>(*form, "Label1")->text(), "()"); // no job has the id 99

    typeInto(find<QLineEdit>(*form, "Text4"), "3");
    EXPECT_EQ(find<QLabel>(*form, "Label1")->text(), "Guard");
    // 1 is the beginning of Medic's id 12 but matches no job: ids are compared whole. Adding the 2
    // completes it.
    typeInto(find<QLineEdit>(*form, "Text4"), "1");
    EXPECT_EQ(find<QLabel>(*form, "Label1")->text(), "");
    QTest::keyClicks(find<QLineEdit>(*form, "Text4"), "2");
    EXPECT_EQ(find<QLabel>(*form, "Label1")->text(), "Medic");
}

TEST_F(UserEditor, FindsTheUserFolderWhateverTheCaseOfTheName)
{
    // The window has only the name ALICE to find the folder alice by, even where the file system
    // tells letter cases apart.
    writeUser(tree, "alice", "ALICE", {{"credits.txt", "77"}});
    auto form = open();
    chooseEntry(find<QComboBox>(*form, "Combo1"), 0);
    EXPECT_EQ(find<QLineEdit>(*form, "Text5")->text(), "77");
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(UserEditor, AnEmptyRecordFileIsAnEmptyFieldAndAMissingOneIsNamed)
{
    // An empty file is a valid empty value, while a missing one must be reported. The mission is
    // the empty one here, credits and strength are the missing ones.
    writeUser(tree, "alice", "Alice", {{"mission.txt", ""}});
    QFile::remove(tree.hostPath("habbos/alice/credits.txt"));
    QFile::remove(tree.hostPath("habbos/alice/strength.txt"));
    auto form = open();
    // Text from before the choice must not survive in a field whose file is missing, or a later
    // save could give it to the wrong user.
    find<QLineEdit>(*form, "Text5")->setText("left over");

    chooseEntry(find<QComboBox>(*form, "Combo1"), 0);

    EXPECT_EQ(find<QLineEdit>(*form, "Text2")->text(), "secret");
    EXPECT_EQ(find<QLineEdit>(*form, "Text3")->text(), "");
    EXPECT_EQ(find<QLineEdit>(*form, "Text5")->text(), "");
    EXPECT_EQ(find<QLineEdit>(*form, "Text7")->text(), "");
    // One box names both missing files, instead of one box for each.
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    const QString message = dialogs.boxes[0].text;
    EXPECT_TRUE(message.contains("credits.txt"));
    EXPECT_TRUE(message.contains("strength.txt"));
    EXPECT_FALSE(message.contains("mission.txt"));
}

TEST_F(UserEditor, ANameWithALineEndIsListedWithItAndNamesNoFolder)
{
    // The folder is looked for under the exact name, line end included. The folder alice is not
    // used in its place, so no record is read.
    writeUser(tree, "alice", "alice\r\n");
    auto form = open();
    ASSERT_EQ(find<QComboBox>(*form, "Combo1")->count(), 1);
    EXPECT_EQ(find<QComboBox>(*form, "Combo1")->itemText(0), "alice\r\n");

    chooseEntry(find<QComboBox>(*form, "Combo1"), 0);

    EXPECT_EQ(find<QLineEdit>(*form, "Text2")->text(), ""); // the folder "alice\r\n" does not exist
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    // Trouble while loading is shown as a warning; the refused and failed saves further down use
    // the critical icon.
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Warning);
}

TEST_F(UserEditor, ANameThatIsNoPlainFolderNameReadsNothingOutsideTheUsersFolder)
{
    // From the users folder this name leads one level up and into secrets, where the next line
    // puts a password file. Were the name followed as a path, that text would appear in the
    // password box.
    writeUser(tree, "alice", "..\\secrets");
    tree.write("secrets/pass.txt", "not a user's");
    auto form = open();
    chooseEntry(find<QComboBox>(*form, "Combo1"), 0);
    EXPECT_EQ(find<QLineEdit>(*form, "Text2")->text(), "");
    EXPECT_EQ(dialogs.boxes.size(), 1u);
}

TEST_F(UserEditor, SavingWritesTheSixFilesExactlyAndConfirms)
{
    writeUser(tree, "alice", "Alice");
    auto form = open();
    chooseEntry(find<QComboBox>(*form, "Combo1"), 0);
    typeInto(find<QLineEdit>(*form, "Text2"), "new pass");
    typeInto(find<QLineEdit>(*form, "Text3"), "");
    // The job, the credits and the strength are not checked as numbers: x7, 1e3 and a 9 between
    // spaces all reach the files exactly as typed.
    typeInto(find<QLineEdit>(*form, "Text4"), "x7");
    typeInto(find<QLineEdit>(*form, "Text5"), "1e3");
    find<QComboBox>(*form, "Combo2")->setEditText("gold");
    typeInto(find<QLineEdit>(*form, "Text7"), " 9 ");

    QTest::mouseClick(find<QPushButton>(*form, "Command1"), Qt::LeftButton);

    EXPECT_EQ(tree.read("habbos/alice/pass.txt"), "new pass");
    EXPECT_EQ(tree.read("habbos/alice/mission.txt"), "");
    EXPECT_EQ(tree.read("habbos/alice/job.txt"), "x7");
    EXPECT_EQ(tree.read("habbos/alice/credits.txt"), "1e3");
    EXPECT_EQ(tree.read("habbos/alice/rank.txt"), "gold");
    EXPECT_EQ(tree.read("habbos/alice/strength.txt"), " 9 ");
    // The name file is not among the six files a save writes.
    EXPECT_EQ(tree.read("habbos/alice/name.txt"), "Alice");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "Information Saved!");
    EXPECT_EQ(dialogs.boxes[0].title, "Information Saved");
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Warning);
    EXPECT_EQ(find<QLineEdit>(*form, "Text2")->text(), "new pass"); // the fields keep their texts
}

TEST_F(UserEditor, ARankTypedIsSavedAsTypedEvenWhenItBeginsAnOfferedOne)
{
    // The first three are beginnings of moderator, admin and Derod, ADMIN differs from an offered
    // rank only in case, and gold matches none. Completion or matching would change the first
    // four.
    for (const char* typed : {"mod", "a", "Dero", "ADMIN", "gold"}) {
        // A tree for each pass, so that a rank saved before cannot make the next one pass.
        FixtureTree caseTree;
        writeUser(caseTree, "alice", "alice");
        lorimen::UserEditor form(caseTree.programFolder());
        form.show();
        chooseEntry(find<QComboBox>(form, "Combo1"), 0);

        // Typed with the focus in the box, because only then would a completion fill in the rest
        // and turn mod into moderator.
        typeIntoCombo(find<QComboBox>(form, "Combo2"), typed);
        QTest::keyClick(find<QComboBox>(form, "Combo2"),
                        Qt::Key_Return); // nor matched to one in another case
        QTest::mouseClick(find<QPushButton>(form, "Command1"), Qt::LeftButton);

        EXPECT_EQ(caseTree.read("habbos/alice/rank.txt"), typed);
    }
}

TEST_F(UserEditor, ALongRecordIsShownAndSavedBackWhole)
{
    // Longer than the 32767 characters a QLineEdit holds by default. A box left at that limit
    // would cut the text, and saving would then shorten the file.
    const QByteArray mission(40000, 'm');
    writeUser(tree, "alice", "alice", {{"mission.txt", mission}});
    auto form = open();
    chooseEntry(find<QComboBox>(*form, "Combo1"), 0);
    EXPECT_EQ(find<QLineEdit>(*form, "Text3")->text().size(), 40000);
    QTest::mouseClick(find<QPushButton>(*form, "Command1"), Qt::LeftButton);
    EXPECT_EQ(tree.read("habbos/alice/mission.txt"), mission);
}

TEST_F(UserEditor, SavingUnderATypedNameWritesThatUsersFilesOnly)
{
    writeUser(tree, "alice", "Alice");
    writeUser(tree, "bob", "Bob", {{"pass.txt", "bobs"}});
    auto form = open();
    chooseEntry(find<QComboBox>(*form, "Combo1"),
                find<QComboBox>(*form, "Combo1")->findText("Alice"));
    // Taken before the save, to show that the user chosen in the list is left alone.
    const auto aliceBefore = tree.read("habbos/alice/pass.txt");
    // The name box, not the chosen entry, decides where a save goes. BOB reaches the folder bob,
    // whose name file keeps its own spelling.
    typeInto(find<QLineEdit>(*form, "Text1"), "BOB");
    typeInto(find<QLineEdit>(*form, "Text2"), "changed");

    QTest::mouseClick(find<QPushButton>(*form, "Command1"), Qt::LeftButton);

    EXPECT_EQ(tree.read("habbos/bob/pass.txt"), "changed");
    EXPECT_EQ(tree.read("habbos/bob/mission.txt"), "Hello");
    EXPECT_EQ(tree.read("habbos/bob/name.txt"), "Bob");
    EXPECT_EQ(tree.read("habbos/alice/pass.txt"), aliceBefore);
    EXPECT_EQ(tree.read("habbos/alice/name.txt"), "Alice");
    EXPECT_EQ(texts(dialogs), std::vector<QString>{"Information Saved!"});
    // A save under another name neither adds an entry to the list nor renames one.
    EXPECT_EQ(find<QComboBox>(*form, "Combo1")->count(), 2);
}

TEST_F(UserEditor, RefusesASaveThatCouldNotBeWhole)
{
    // The names with separators would lead from alice to the folder of bob if they were resolved
    // as paths. The missing files cover both ends of the record list: even when the last one is
    // missing, the first must come out unchanged.
    const struct {
        const char* what;
        const char* name; // the text of the name box
        const char* missingFile;
    } cases[] = {
        {"empty name", "", nullptr},
        {"separator", "alice\\..\\bob", nullptr},
        {"slash", "../bob", nullptr},
        {"parent", "..", nullptr},
        {"no such user", "carol", nullptr},
        {"record file missing", "alice", "strength.txt"},
        {"first record file missing", "alice", "pass.txt"},
    };
    for (const auto& c : cases) {
        FixtureTree caseTree;
        writeUser(caseTree, "alice", "alice");
        writeUser(caseTree, "bob", "bob");
        if (c.missingFile)
            QFile::remove(caseTree.hostPath(QString("habbos/alice/") + c.missingFile));
        // The whole tree is compared afterwards, so a change to bob's files or a file left behind
        // fails as well.
        const auto before = caseTree.snapshot();
        lorimen::UserEditor form(caseTree.programFolder());
        form.show();
        // The recorder is shared by all passes; emptied here, it holds just the boxes of this save
        // when they are counted.
        dialogs.boxes.clear();
        // Set directly, with no user chosen from the list, so the save has to judge the name
        // itself.
        find<QLineEdit>(form, "Text1")->setText(c.name);
        find<QLineEdit>(form, "Text2")->setText("overwritten?");

        QTest::mouseClick(find<QPushButton>(form, "Command1"), Qt::LeftButton);

        EXPECT_EQ(caseTree.snapshot(), before) << c.what;
        ASSERT_EQ(dialogs.boxes.size(), 1u) << c.what;
        EXPECT_NE(dialogs.boxes[0].text, "Information Saved!") << c.what;
        EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Critical) << c.what;
        if (c.missingFile) {
            // The message must name the missing file, so that the operator knows what to restore.
            EXPECT_TRUE(dialogs.boxes[0].text.contains(c.missingFile)) << c.what;
        }
    }
}

TEST_F(UserEditor, AFileThatCannotBeWrittenIsReportedNotConfirmed)
{
    writeUser(tree, "alice", "alice", {{"mission.txt", ""}});
    // The job is written after the password and the mission, so two files already hold new content
    // when the save fails.
    tree.makeReadOnly("habbos/alice/job.txt");
    auto form = open();
    chooseEntry(find<QComboBox>(*form, "Combo1"), 0);
    typeInto(find<QLineEdit>(*form, "Text2"), "new pass");
    typeInto(find<QLineEdit>(*form, "Text3"), "new mission");
    typeInto(find<QLineEdit>(*form, "Text4"), "5");

    QTest::mouseClick(find<QPushButton>(*form, "Command1"), Qt::LeftButton);

    EXPECT_EQ(tree.read("habbos/alice/job.txt"), "1");
    // The files written before it are put back: the save is whole or nothing.
    EXPECT_EQ(tree.read("habbos/alice/pass.txt"), "secret");
    // Back to empty, which is what the file held before: putting back restores an empty file too.
    EXPECT_EQ(tree.read("habbos/alice/mission.txt"), "");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_NE(dialogs.boxes[0].text, "Information Saved!");
    EXPECT_TRUE(dialogs.boxes[0].text.contains("job.txt"));
}

} // namespace

// ---- The server writes the same files while the window is open ------------

namespace {

struct ServerChange {
    const char* what;
    const char* file;  // the record the server rewrites after the choice
    QByteArray stored; // what it writes
    // The window last saw writeUser()'s default for the file. This text and the content in stored
    // are the two sides that may have changed since.
    const char* typed; // what the operator types into that field, or nullptr
    ui::Answer answer; // the operator's choice when asked
    QByteArray after;  // the file after the save
    const char* shown; // the field after the save
    // The recorder is expected to hold one box more than this, the confirmation at the end.
    int asked;         // questions asked
};

class UserEditorAndServer : public ::testing::TestWithParam<ServerChange> {};

QLineEdit* fieldOf(lorimen::UserEditor& form, const QString& file)
{
    if (file == "pass.txt")
        return find<QLineEdit>(form, "Text2");
    if (file == "mission.txt")
        return find<QLineEdit>(form, "Text3");
    if (file == "job.txt")
        return find<QLineEdit>(form, "Text4");
    if (file == "credits.txt")
        return find<QLineEdit>(form, "Text5");
    // The rank is a combo box; its line edit is returned so that typing and reading work as for
    // the other fields.
    if (file == "rank.txt")
        return find<QComboBox>(form, "Combo2")->lineEdit();
    // What remains is strength.txt. A new record file needs its own branch above, or it would be
    // taken for the strength field.
    return find<QLineEdit>(form, "Text7");
}

TEST_P(UserEditorAndServer, ASaveWritesBackNoValueTheOperatorDidNotSee)
{
    const ServerChange& c = GetParam();
    QCoreApplication::setApplicationName("Lorimen");
    FixtureTree tree;
    writeUser(tree, "alice", "alice");
    ui::DialogRecorder dialogs;
    // Queued in every case; where no question is expected it stays unused, and the count of boxes
    // below shows that nothing was asked.
    dialogs.answers.push_back(c.answer);
    lorimen::UserEditor form(tree.programFolder());
    form.show();
    chooseEntry(find<QComboBox>(form, "Combo1"), 0);
    typeInto(find<QLineEdit>(form, "Text7"), "9"); // an edit of another field, saved in any case
    if (c.typed)
        typeInto(fieldOf(form, c.file), c.typed);

    // Written between the choice and the save, so the file no longer holds what the window read
    // when the user was chosen.
    tree.write(QString("habbos/alice/") + c.file, c.stored); // the server, meanwhile
    QTest::mouseClick(find<QPushButton>(form, "Command1"), Qt::LeftButton);

    EXPECT_EQ(tree.read(QString("habbos/alice/") + c.file), c.after);
    EXPECT_EQ(fieldOf(form, c.file)->text(), c.shown);
    EXPECT_EQ(tree.read("habbos/alice/strength.txt"), "9");
    // Checked before the loop, which reads that many boxes by index.
    ASSERT_EQ(int(dialogs.boxes.size()), c.asked + 1);
    for (int i = 0; i < c.asked; ++i) {
        EXPECT_EQ(dialogs.boxes[size_t(i)].buttons, ui::Buttons::MineOrStored);
        // A password is never shown, not even the one just typed.
        if (QString(c.file) == "pass.txt") {
            EXPECT_FALSE(dialogs.boxes[size_t(i)].text.contains(c.stored));
            // A row for pass.txt therefore needs a typed text: nullptr would become an empty
            // string, which every text contains.
            EXPECT_FALSE(dialogs.boxes[size_t(i)].text.contains(c.typed));
        } else {
            EXPECT_TRUE(dialogs.boxes[size_t(i)].text.contains(c.stored));
        }
    }
    EXPECT_EQ(dialogs.boxes.back().text, "Information Saved!");
}

// In the first row the window read 100, the server then wrote 181 and the field was not touched:
// 181 stays and the field takes it over. The last row stores the default 1 again, so identical
// content counts as no change. The first text of each row becomes part of the test's name, so it
// must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Records, UserEditorAndServer,
    ::testing::Values(
        // Credits raised by the server, not touched by the operator: they stay.
        ServerChange{"CreditsRaised", "credits.txt", "181", nullptr, ui::Answer::KeepMine, "181",
                     "181", 0},
        // Edited on both sides: the operator is asked and keeps theirs...
        ServerChange{"MissionBothKeepMine", "mission.txt", "server's", "mine", ui::Answer::KeepMine,
                     "mine", "mine", 1},
        // ... or the stored one, which the field then shows.
        ServerChange{"MissionBothKeepStored", "mission.txt", "server's", "mine",
                     ui::Answer::KeepStored, "server's", "server's", 1},
        ServerChange{"PasswordBoth", "pass.txt", "p4ss", "n3w", ui::Answer::KeepStored, "p4ss",
                     "p4ss", 1},
        // The server stored what the operator typed: nothing to ask.
        ServerChange{"SameOnBothSides", "rank.txt", "gold", "gold", ui::Answer::KeepStored, "gold",
                     "gold", 0},
        // Nobody else wrote the file: the field is written as typed.
        ServerChange{"Unchanged", "job.txt", "1", "7", ui::Answer::KeepStored, "7", "7", 0}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(UserEditorAndServerAgain, AfterASaveTheSavedValuesAreWhatTheNextSaveComparesWith)
{
    QCoreApplication::setApplicationName("Lorimen");
    FixtureTree tree;
    writeUser(tree, "alice", "alice");
    ui::DialogRecorder dialogs;
    lorimen::UserEditor form(tree.programFolder());
    form.show();
    chooseEntry(find<QComboBox>(form, "Combo1"), 0);
    typeInto(find<QLineEdit>(form, "Text3"), "first");
    QTest::mouseClick(find<QPushButton>(form, "Command1"), Qt::LeftButton);
    // The field still shows 100, the value read at the choice. The second save must leave 250 in
    // the file and bring it into the field.
    tree.write("habbos/alice/credits.txt", "250"); // the server, after that save

    typeInto(find<QLineEdit>(form, "Text3"), "second");
    // The mission file now holds first, written by this window. A save that still compared it with
    // the Hello read at the choice would take it for a change by the server and ask.
    QTest::mouseClick(find<QPushButton>(form, "Command1"), Qt::LeftButton);

    EXPECT_EQ(tree.read("habbos/alice/mission.txt"), "second");
    EXPECT_EQ(tree.read("habbos/alice/credits.txt"), "250");
    EXPECT_EQ(find<QLineEdit>(form, "Text5")->text(), "250");
    // Two confirmations and no question between them.
    EXPECT_EQ(texts(dialogs), std::vector<QString>(2, "Information Saved!"));
}

// The server writes the mission again while the operator is asked about it:
// the answer is written only over the value it was about; otherwise the
// operator is asked again, and after three questions the stored value stays
// and nothing is saved.
TEST(UserEditorAndServerWhileAsked, TheAnswerIsWrittenOnlyOverTheValueItWasAbout)
{
    // In the first case the file holds "server's" at the first question and "server's again" once
    // it is answered, so that answer is dropped. The second question is about the new value, and
    // keeping mine then writes "mine". In the third case the server stores what the field holds,
    // which leaves nothing to ask again.
    const struct {
        const char* what;
        std::vector<QByteArray> storedWhileAsked; // by the server, at each question
        std::vector<ui::Answer> answers;
        int questions;
        QByteArray mission;  // the file after the save ...
        const char* shown;   // ... and the field
        QByteArray strength; // the other field's file: saved, or put back
        const char* told;    // the last box, or how it begins
    } cases[] = {
        {"asked again, keeps mine",
         {"server's again"},
         {ui::Answer::KeepMine, ui::Answer::KeepMine},
         2,
         "mine",
         "mine",
         "9",
         "Information Saved!"},
        {"asked again, keeps the stored one",
         {"server's again"},
         {ui::Answer::KeepMine, ui::Answer::KeepStored},
         2,
         "server's again",
         "server's again",
         "9",
         "Information Saved!"},
        {"the server stores the operator's text",
         {"mine"},
         {ui::Answer::KeepStored},
         1,
         "mine",
         "mine",
         "9",
         "Information Saved!"},
        {"keeps changing",
         {"second", "third", "fourth"},
         {ui::Answer::KeepMine, ui::Answer::KeepMine, ui::Answer::KeepMine},
         3,
         "fourth",
         "fourth",
         "5",
         "The file mission.txt of the user \"alice\" could not be written: It was changed again "
         "each time you were asked about it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QCoreApplication::setApplicationName("Lorimen");
        FixtureTree tree;
        writeUser(tree, "alice", "alice");
        ui::DialogRecorder dialogs;
        lorimen::UserEditor form(tree.programFolder());
        form.show();
        chooseEntry(find<QComboBox>(form, "Combo1"), 0);
        typeInto(find<QLineEdit>(form, "Text7"), "9");
        typeInto(find<QLineEdit>(form, "Text3"), "mine");
        tree.write("habbos/alice/mission.txt", "server's");
        int questions = 0;
        std::vector<QString> asked;
        // Plays the server: at each question it writes the next entry of storedWhileAsked, so the
        // answer meets a file other than the one it was about.
        dialogs.onBox = [&](const ui::DialogRecorder::Box& box) {
            // The last box, a confirmation or an error, is no question and must not cause another
            // write.
            if (box.buttons != ui::Buttons::MineOrStored)
                return;
            asked.push_back(box.text);
            // Once the entries are used up the file stays as it is, and the next answer holds. One
            // entry thus leads to at most two questions.
            if (size_t(questions) < c.storedWhileAsked.size())
                tree.write("habbos/alice/mission.txt", c.storedWhileAsked[size_t(questions)]);
            ++questions;
        };
        dialogs.answers.assign(c.answers.begin(), c.answers.end());
        QTest::mouseClick(find<QPushButton>(form, "Command1"), Qt::LeftButton);
        // The function refers to questions and asked, which are destroyed before the recorder and
        // the window.
        dialogs.onBox = nullptr;

        ASSERT_EQ(questions, c.questions);
        // Starts at 1 because the first question is about the value written before the click.
        // Question i must show what the server wrote during question i - 1, and the line end makes
        // sure that the value is compared to its end.
        for (int i = 1; i < questions; ++i)
            EXPECT_TRUE(asked[size_t(i)].contains(
                "Stored now: " + QString::fromLatin1(c.storedWhileAsked[size_t(i - 1)]) + "\n"))
                << asked[size_t(i)].toStdString();
        EXPECT_EQ(tree.read("habbos/alice/mission.txt"), c.mission);
        EXPECT_EQ(find<QLineEdit>(form, "Text3")->text(), c.shown);
        // 9 is the edit made above and 5 is the default: when the mission is given up after three
        // questions, the strength is not saved either.
        EXPECT_EQ(tree.read("habbos/alice/strength.txt"), c.strength);
        ASSERT_EQ(int(dialogs.boxes.size()), c.questions + 1);
        // Compared by its beginning, since the table holds only the start of the long message.
        EXPECT_TRUE(dialogs.boxes.back().text.startsWith(c.told))
            << dialogs.boxes.back().text.toStdString();
    }
}

// ---- A full disk -----------------------------------------------------------

TEST(UserEditorOnAFullDisk, ARecordThatDoesNotFitPutsBackTheOnesWrittenBefore)
{
    QCoreApplication::setApplicationName("Lorimen");
    FixtureTree tree;
    const QByteArray mission(12 * 1024, 'm');
    writeUser(tree, "alice", "alice", {{"mission.txt", mission}});
    ui::DialogRecorder dialogs;
    lorimen::UserEditor form(tree.programFolder());
    form.show();
    chooseEntry(find<QComboBox>(form, "Combo1"), 0);
    typeInto(find<QLineEdit>(form, "Text2"), "new pass");
    // As long as the stored mission but of another letter, so the record counts as edited and
    // needs 12 KiB against the 8 that are left.
    find<QLineEdit>(form, "Text3")->setText(QString(12 * 1024, 'n'));
    // Taken after the edits and before the save; editing the fields touches no file.
    const auto before = tree.snapshot();

    {
        // 8 KiB left: the password fits, the mission does not.
        store::diskio::ScopedFault full({store::diskio::Fault::NoSpace, 8 * 1024, 0});
        // The click must stay inside this block: the fault is in force only as long as the object
        // above lives.
        QTest::mouseClick(find<QPushButton>(form, "Command1"), Qt::LeftButton);
    }

    EXPECT_EQ(tree.snapshot(), before); // the password is put back, nothing is left beside
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    // The message gives the file, the user, the cause and the outcome. Its last sentence may stand
    // only where all files are as before; the next test has the other ending.
    EXPECT_EQ(dialogs.boxes[0].text,
              "The file mission.txt of the user \"alice\" could not be written: No space left on "
              "device. Nothing was saved.");
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Critical);
    EXPECT_EQ(dialogs.boxes[0].title, "Lorimen");
    EXPECT_EQ(find<QLineEdit>(form, "Text2")->text(), "new pass"); // the edits stay for another try
}

TEST(UserEditorOnAFullDisk, ARecordThatCannotBePutBackIsNamed)
{
    QCoreApplication::setApplicationName("Lorimen");
    FixtureTree tree;
    writeUser(tree, "alice", "alice");
    ui::DialogRecorder dialogs;
    lorimen::UserEditor form(tree.programFolder());
    form.show();
    chooseEntry(find<QComboBox>(form, "Combo1"), 0);
    typeInto(find<QLineEdit>(form, "Text2"), "new pass");
    typeInto(find<QLineEdit>(form, "Text3"), "new mission");

    {
        // The disk fills up right after the password was written.
        store::diskio::ScopedFault full({store::diskio::Fault::NoSpace, 0, 1});
        // The failed mission makes the window put the password back, and that write finds no room
        // either.
        QTest::mouseClick(find<QPushButton>(form, "Command1"), Qt::LeftButton);
    }

    // The new password stays in its file, the one change of this save that remains.
    EXPECT_EQ(tree.read("habbos/alice/pass.txt"), "new pass");
    EXPECT_EQ(tree.read("habbos/alice/mission.txt"), "Hello");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    // In place of "Nothing was saved." the message lists the files that keep their new content, so
    // the operator knows that the record is now a mixture of old and new.
    EXPECT_EQ(dialogs.boxes[0].text,
              "The file mission.txt of the user \"alice\" could not be written: No space left on "
              "device. These files already saved could not be put back: pass.txt.");
}

} // namespace
