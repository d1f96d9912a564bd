// hoteldb's commands on a small hotel: what the reads show, the exit codes,
// dry runs, a write that fails half way, and the refusals of its own.
#include "cli_support.h"

#include "store/faults.h"
#include "store/history.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using store::diskio::Fault;
using store::diskio::ScopedFault;

// Every test starts on its own small hotel, because the framework builds a new fixture object for
// each one and SetUp fills its tree anew. A test passes a command line to run, which calls hoteldb
// inside this process, and then checks the exit code, the exact words printed and the bytes left
// in the tree. Tests of refusals take a snapshot first and compare against it at the end, so
// anything a test writes for its own setup has to come before that snapshot.
class Commands : public ::testing::Test {
protected:
    void SetUp() override { writeHotel(tree); }

    // With no input given, the command finds an empty standard input; only commands that take a
    // password as "-" need one.
    Ran run(const QStringList& arguments, const QByteArray& input = {})
    {
        return runHoteldb(tree, arguments, input);
    }

    FixtureTree tree;
};

// A parse error is recorded as a failure but does not stop the test: the caller then gets a null
// document, whose array and object are empty, so its own checks fail as well.
QJsonDocument json(const Ran& ran)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(ran.out.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << ran.out.toStdString();
    return document;
}

TEST_F(Commands, UsersAreListedAsThePanelListsThemWithACaseBlindMatch)
{
    tree.write("habbos/carol/name.txt", "Carol");
    tree.write("habbos/nameless/pass.txt", "x"); // no name.txt: no user
    tree.write("habbos/empty/name.txt", "");     // an empty name lists nothing
    const Ran all = run({"users", "list", "--sort"});
    EXPECT_EQ(all.code, 0);
    EXPECT_EQ(all.out, "Alice\nBob\nCarol\n");
    const Ran matched = run({"users", "list", "--match", "AR", "--json"});
    EXPECT_EQ(matched.code, 0);
    EXPECT_EQ(json(matched).object().value("users").toArray(),
              (QJsonArray{QJsonObject{{"name", "Carol"}, {"folder", "database/habbos/carol"}}}));
}

TEST_F(Commands, GuestRoomsWithoutTheDeletedOnesAndRoomsWithoutAnOwner)
{
    // Room 4 gets a name and nothing else, so the missing owner is the only reason for the list to
    // leave it out.
    tree.write("privaterooms/4/name.txt", "No owner");
    const Ran ran = run({"rooms", "list", "--sort"});
    EXPECT_EQ(ran.out, "1) Name: Cafe # Owner: Alice\n2) Name: Garden # Owner: Bob\n");
    // Room 3 is missing from the list above but can still be shown by its number, and then says
    // that it is deleted.
    const Ran shown = run({"rooms", "show", "3", "--json"});
    EXPECT_EQ(json(shown).object().value("deleted"), true);
}

TEST_F(Commands, APasswordIsNeverPrinted)
{
    for (const QStringList& arguments :
         {QStringList{"users", "show", "Alice"}, QStringList{"users", "show", "Alice", "--json"},
          QStringList{"rooms", "show", "1"}, QStringList{"rooms", "show", "1", "--json"}}) {
        const Ran ran = run(arguments);
        EXPECT_EQ(ran.code, 0) << ran.err.toStdString();
        EXPECT_FALSE(ran.out.contains("pw-alice")) << ran.out.toStdString();
        EXPECT_FALSE(ran.out.contains("secret")) << ran.out.toStdString();
        // This proves that the password's field was printed with its value masked. Without it, the
        // two checks above would also pass on output that leaves the field out or on no output at
        // all.
        EXPECT_TRUE(ran.out.contains("(hidden)")) << ran.out.toStdString();
    }
    EXPECT_TRUE(run({"rooms", "show", "2"}).out.contains("(none)")); // "null": no password

    // Nor in the dry run of a change of it.
    const Ran dry = run({"users", "set", "Alice", "pass", "-", "--dry-run"}, "topsecret\n");
    // A plain line diff of this change would hold both passwords, the old one on its "-" line and
    // the new one on its "+" line, so both are looked for.
    EXPECT_EQ(dry.code, 0);
    EXPECT_FALSE(dry.out.contains("topsecret"));
    EXPECT_FALSE(dry.out.contains("pw-alice"));
}

TEST_F(Commands, SettingsShowAsTheirPanelsShowThem)
{
    QByteArray settings = tree.read("configuration/settings.ini");
    settings.replace("console=1", "console=2").replace("freehcclothes=0", "freehcclothes=7");
    tree.write("configuration/settings.ini", settings);
    const std::pair<const char*, const char*> cases[] = {
        {"hcbadge", "HC1\n"},                                    // without its ";"
        {"present2", ";hc_lamp;hc_chair\n"},                     // as stored
        {"console", "2\n"},                                      // greyed
        {"freehcclothes", "0\n"},                                // no state: the box stays unticked
        {"welcome_message", "1\n"},                              // the flag
        {"welcome_text", "Welcome, traveller, to the hotel!\n"}, // after the first comma
    };
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(run({"settings", "get", name}).out, shown) << name;
    const QJsonArray listed =
        json(run({"settings", "list", "club", "--json"})).object().value("settings").toArray();
    EXPECT_EQ(listed.size(), 13);
    EXPECT_EQ(listed[11].toObject().value("stored"), ";HC1");
}

TEST_F(Commands, EveryReadTakesJson)
{
    // One row for each form of a read, without its --json; a new read command is covered once it
    // has a row here.
    const QStringList reads[] = {
        {"settings"},
        {"filter", "list"},
        {"users", "list"},
        {"users", "show", "Bob"},
        {"rooms", "list"},
        {"rooms", "show", "1"},
        {"categories"},
        {"ranks"},
        {"ranks", "show", "admin"},
        {"jobs", "list"},
        {"jobs", "show", "Medic"},
        {"jobs", "show", "--id", "3"},
        {"bot", "show", "1"},
    };
    for (const QStringList& read : reads) {
        // The option is added to a copy of the row, after the command's own arguments, so the row
        // can still be used for the trace.
        const Ran ran = run(read + QStringList{"--json"});
        EXPECT_EQ(ran.code, 0) << read.join(' ').toStdString() << ": " << ran.err.toStdString();
        EXPECT_FALSE(json(ran).isNull()) << read.join(' ').toStdString();
    }
}

TEST_F(Commands, UsageErrorsExitWithTwoAndChangeNothing)
{
    // One snapshot serves all the rows and is compared once after the loop. A failure there names
    // the changed file but not the command that changed it; run the rows singly to find it.
    const auto before = tree.snapshot();
    const QStringList wrong[] = {
        {},
        {"nothing"},
        {"users"},
        {"users", "show"},
        {"users", "show", "Alice", "--sort"},    // not an option of show
        {"users", "set", "Alice", "mission"},    // a field without its value
        {"users", "set", "Alice", "pass", "pw"}, // a password on the command line
        {"users", "set", "Alice", "job", "1", "--program", "editor"}, // not the Editor's
        {"users", "add", "Alice", "credits", "lots"},
        {"users", "add", "Alice", "badges", "1"}, // no number
        {"settings", "set", "bobba_filter", "2"}, // the box only ticks and unticks
        {"settings", "set", "nosuch", "1"},
        {"ranks", "set", "admin", "commands", "+:fly"},
        {"categories", "set", "XX", "trade", "on"},
        {"jobs", "create", "Chef", "commands", "jump"},
        {"--frobnicate"},
    };
    for (const QStringList& arguments : wrong) {
        const Ran ran = run(arguments);
        EXPECT_EQ(ran.code, 2) << arguments.join(' ').toStdString();
        // The closing hint marks a usage error. A refusal of a well-formed command exits with 1
        // instead and is worded by refusedWith.
        EXPECT_TRUE(ran.err.endsWith("Try 'hoteldb --help'.\n")) << ran.err.toStdString();
    }
    EXPECT_EQ(changedSince(before, tree), QStringList());
}

TEST_F(Commands, HelpNamesTheExitCodes)
{
    const Ran ran = run({"--help"});
    EXPECT_EQ(ran.code, 0);
    EXPECT_TRUE(ran.out.contains("Exit codes:"));
    EXPECT_TRUE(ran.out.contains("  2  usage"));
    EXPECT_TRUE(ran.out.contains("--dry-run"));
    // The version is compared in full, so this text has to change together with the program's
    // version.
    EXPECT_EQ(run({"--version"}).out, "hoteldb 0.5\n");
}

TEST_F(Commands, ADryRunShowsTheLinesThatWouldChange)
{
    const Ran ran = run({"settings", "set", "maxpetsinroom", "9", "--dry-run"});
    EXPECT_EQ(ran.code, 0);
    EXPECT_EQ(ran.out, "would change database/configuration/settings.ini\n"
                       "--- database/configuration/settings.ini\n"
                       "+++ database/configuration/settings.ini\n"
                       "@@ -14,5 +14,5 @@\n"
                       " maxfavouriterooms=25\n"
                       " maxrollersinroom=20\n"
                       "-maxpetsinroom=5\n"
                       "+maxpetsinroom=9\n"
                       " replacement=***\n"
                       " [HC]\n");
    // The value asked for is the one stored, so there is nothing to change. It also shows that the
    // dry run before it wrote nothing: with 9 in the file, going back to 5 would be a change.
    EXPECT_EQ(run({"settings", "set", "maxpetsinroom", "5", "--dry-run"}).out,
              "No file would change.\n");
    // For a file that does not exist yet, the old side is /dev/null with an empty range, and both
    // lines of the new file are additions.
    const Ran created = run({"ranks", "create", "silver", "--dry-run"});
    EXPECT_EQ(created.out, "would create database/ranks/silver.ini\n"
                           "--- /dev/null\n"
                           "+++ database/ranks/silver.ini\n"
                           "@@ -0,0 +1,2 @@\n"
                           "+[rank]\n"
                           "+badges=\n");
}

TEST_F(Commands, AWriteThatFailsHalfWayPutsBackWhatItWroteAndSaysWhy)
{
    // Each read-only file is the second one its command writes, so every run below fails with one
    // file already stored and has something to put back.
    tree.makeReadOnly("habbos/alice/credits.txt");
    tree.makeReadOnly("habbos/alice/strength.txt");
    tree.makeReadOnly("jobs/Medic.ini");
    // All three runs are held against this one snapshot, which works only because each must leave
    // the tree as it found it.
    const auto before = tree.snapshot();

    // The mission is stored, the credits are refused: the mission goes back.
    const Ran editor = run({"users", "set", "Alice", "mission", "New", "credits", "7"});
    EXPECT_EQ(editor.code, 1);
    EXPECT_EQ(editor.err, refusedWith("These files could not be saved:\n"
                                      "habbos\\alice\\credits.txt: The file is read-only."));
    EXPECT_EQ(editor.out, "");
    EXPECT_EQ(changedSince(before, tree), QStringList());

    // Lorimen's words, the same rule.
    const Ran lorimen = run({"users", "set", "Alice", "job", "2", "strength", "3"});
    EXPECT_EQ(lorimen.code, 1);
    EXPECT_EQ(lorimen.err, refusedWith("The file strength.txt of the user \"Alice\" could not be "
                                       "written: The file is read-only. Nothing was saved."));
    EXPECT_EQ(changedSince(before, tree), QStringList());

    // The job counter is written first; the job file fails: the counter
    // goes back.
    const Ran job = run({"jobs", "create", "Medic", "wage", "40", "--replace"});
    // The fixture already has a Medic, so --replace is needed here: without it the command would
    // be refused before its first write and the way back would not be tried.
    EXPECT_EQ(job.code, 1);
    EXPECT_EQ(job.err, refusedWith("The job file jobs\\Medic.ini could not be written: The file is "
                                   "read-only. No job was created; the job counter was put back."));
    EXPECT_EQ(changedSince(before, tree), QStringList());
}

TEST_F(Commands, OnAFullDiskWhatCannotBePutBackIsNamed)
{
    // Every replacement after the first meets a full disk: the credits, and
    // then the mission's way back too.
    ScopedFault fault({Fault::NoSpace, 0, 1});
    // The run has to be in this process for the fault to reach its writes. The fault is set up
    // after SetUp has written the hotel and lasts until the end of the test.
    const Ran ran = run({"users", "set", "Alice", "mission", "New", "credits", "7"});
    EXPECT_EQ(ran.code, 1);
    // One message carries both facts: why the credits could not be saved, and that the mission
    // file still holds the new text because restoring it failed as well.
    EXPECT_EQ(ran.err,
              refusedWith("These files could not be saved:\n"
                          "habbos\\alice\\credits.txt: No space left on device. These files "
                          "already written could not be put back: habbos\\alice\\mission.txt."));
    EXPECT_EQ(tree.read("habbos/alice/credits.txt"), "100");
}

TEST_F(Commands, RefusalsOfItsOwnChangeNothing)
{
    tree.write("ranks/ghost.ini", "[rank]\r\n");
    QByteArray ranks = tree.read("configuration/ranks.ini");
    tree.write("configuration/ranks.ini", ranks + "ghost\r\n");
    const auto before = tree.snapshot();
    const std::pair<QStringList, QString> cases[] = {
        {{"rooms", "set", "2", "pass", "-"},
         "The guest room 2 has no password, and the guest rooms panel gives none to a room "
         "without one."},
        {{"rooms", "set", "3", "name", "Hall"},
         "The guest room 3 is marked deleted; the guest rooms panel does not offer it."},
        {{"rooms", "set", "1a", "name", "x"},
         "\"1a\" is no guest room: a room is named by its "
         "number."},
        {{"filter", "remove", "Ass"},
         "\"Ass\" is not on the word list (a word is removed as it "
         "is listed, letter case counting)."},
        {{"settings", "set", "connection_limit", "5"},
         "connection_limit is shown by the main panel but not changed there."},
        {{"ranks", "create", "vip"},
         "The rank \"vip\" is not listed in database/configuration/ranks.ini; "
         "the ranks panel makes the file of a listed rank only."},
        {{"ranks", "create", "ghost"}, "The rank file database/ranks/ghost.ini is there already."},
    };
    for (const auto& [arguments, words] : cases) {
        const Ran ran = run(arguments, "pw\n");
        EXPECT_EQ(ran.code, 1) << arguments.join(' ').toStdString();
        EXPECT_EQ(ran.err, refusedWith(words)) << arguments.join(' ').toStdString();
    }
    tree.write("habbos/bob/credits.txt", "many");
    const Ran notANumber = run({"users", "add", "Bob", "credits", "+5"});
    EXPECT_EQ(notANumber.code, 1);
    EXPECT_EQ(notANumber.err,
              refusedWith("The file credits.txt of the user \"Bob\" holds \"many\", "
                          "which is no number. Nothing was changed."));
    tree.write("habbos/bob/credits.txt", "100");
    EXPECT_EQ(changedSince(before, tree), QStringList());
}

// A job file of the name, letter case aside, holds the job with its id:
// it is replaced only when --replace says so.
TEST_F(Commands, AJobOfAnExistingNameIsRefusedUnlessReplaceIsGiven)
{
    const QString refusal =
        refusedWith("A job named \"Medic\" already exists (id 2): give --replace to replace it.");
    // A row without a file is a refusal, and the whole tree must stay as it was. A row with one
    // must write that job file and the job counter, and nothing else.
    const struct {
        QStringList arguments;
        int code;
        QString err;
        const char* file;  // the job file written, if any
        const char* holds; // what it then holds
    } cases[] = {
        {{"jobs", "create", "MEDIC", "wage", "40"}, 1, refusal, nullptr, nullptr},
        {{"jobs", "create", "Medic"}, 1, refusal, nullptr, nullptr},
        {{"jobs", "create", "medic", "--dry-run"}, 1, refusal, nullptr, nullptr},
        {{"jobs", "create", "MEDIC", "wage", "40", "--replace"},
         0,
         "",
         "jobs/Medic.ini",
         "[job]\r\nid=4\r\nname=MEDIC\r\ndescription=\r\nwage=40\r\npositions=0\r\nroomid=\r\n"
         "commands=\r\nbadge="},
        // A new name: no refusal, with or without --replace.
        {{"jobs", "create", "Nurse", "wage", "5"},
         0,
         "",
         "jobs/Nurse.ini",
         "[job]\r\nid=4\r\nname=Nurse\r\ndescription=\r\nwage=5\r\npositions=0\r\nroomid=\r\n"
         "commands=\r\nbadge="},
        {{"jobs", "create", "Nurse", "--replace"},
         0,
         "",
         "jobs/Nurse.ini",
         "[job]\r\nid=4\r\nname=Nurse\r\ndescription=\r\nwage=\r\npositions=0\r\nroomid=\r\n"
         "commands=\r\nbadge="},
    };
    for (const auto& c : cases) {
        const std::string trace = c.arguments.join(' ').toStdString();
        // Each row has a hotel of its own. On a shared one, the first job created would move the
        // counter on, so later rows would not get id 4, and Nurse would already exist for the last
        // row.
        FixtureTree fresh;
        writeHotel(fresh);
        const auto before = fresh.snapshot();
        const Ran ran = runHoteldb(fresh, c.arguments);
        EXPECT_EQ(ran.code, c.code) << trace;
        EXPECT_EQ(ran.err, c.err) << trace;
        if (!c.file) {
            EXPECT_EQ(changedSince(before, fresh), QStringList()) << trace;
            continue;
        }
        // Of all that is printed, just the lines with "Job Created" are kept, so the job must be
        // announced exactly once and with its id.
        EXPECT_EQ(ran.out.split('\n').filter("Job Created"), QStringList({"Job Created: id 4"}))
            << trace;
        // For MEDIC with --replace, the file keeps its spelling Medic.ini while the job inside is
        // new: id 4 instead of 2, the name as typed, and fields that were not given left empty
        // rather than carried over.
        EXPECT_EQ(fresh.read(c.file), c.holds) << trace;
        const QString written = QString("database/") + c.file;
        // A path that was not in the snapshot is reported with " (new)" after it. So Medic.ini,
        // which was there, is expected plain, and Nurse.ini with the mark.
        EXPECT_EQ(changedSince(before, fresh),
                  QStringList({"database/configuration/settings.ini",
                               before.count(written) ? written : written + " (new)"}))
            << trace;
        // The line ends on both sides pin the whole line, so a value such as jobs=40 or a longer
        // key ending in "jobs" would not match.
        EXPECT_TRUE(fresh.read("configuration/settings.ini").contains("\r\njobs=4\r\n")) << trace;
    }
    // Only jobs create takes it.
    EXPECT_EQ(run({"users", "set", "Alice", "mission", "x", "--replace"}).code, 2);
}

// The language names the folder under locale/ that the category names are
// saved into: a folder that is there, or none; never a path.
TEST_F(Commands, TheLanguageIsAFolderOfTheLocaleFolderOrNone)
{
    const struct {
        const char* lang;
        int code;
        QString err;
        const char* stored; // the line settings.ini then holds
    } cases[] = {
        {"nl", 0, "", "lang=nl"},
        {"", 0, "", "lang="},
        {"de", 1,
         refusedWith("There is no folder locale/de beside the database folder; the languages "
                     "there: en, nl."),
         "lang=en"},
        {"enn", 1,
         refusedWith("There is no folder locale/enn beside the database folder (did you mean "
                     "\"en\"?); the languages there: en, nl."),
         "lang=en"},
        {"../../etc", 2, "", "lang=en"},
        {"en\\..", 2, "", "lang=en"},
    };
    for (const auto& c : cases) {
        FixtureTree fresh;
        writeHotel(fresh);
        fresh.writeBeside("locale/nl/locale.txt", "[locale]\r\n");
        const Ran ran = runHoteldb(fresh, {"settings", "set", "lang", c.lang});
        EXPECT_EQ(ran.code, c.code) << c.lang << ": " << ran.err.toStdString();
        if (c.code != 2) {
            EXPECT_EQ(ran.err, c.err) << c.lang;
        }
        EXPECT_TRUE(fresh.read("configuration/settings.ini")
                        .contains(QByteArray("\r\n") + c.stored + "\r\n"))
            << c.lang;
    }
    EXPECT_EQ(run({"settings", "get", "lang"}).out, "en\n");
}

// A password comes alone on one line of the standard input: an empty one,
// or one with more lines after it, is refused before anything is written;
// one line end after it, LF or CR LF, is not part of it.
TEST_F(Commands, APasswordFromTheStandardInputIsOneLineAndNotEmpty)
{
    const QString empty = "The password on the standard input is empty: nothing was changed.";
    const QString lines = "The standard input holds more than one line: give the password alone "
                          "on one line. Nothing was changed.";
    // An empty refusal means that the input is accepted. "\nn3w-pass\n" counts as several lines,
    // not as an empty password, and a lone CR inside the text, as in "n3w\rpass\n", counts as a
    // line break too.
    const std::pair<QByteArray, QString> inputs[] = {
        {"", empty},
        {"\n", empty},
        {"\r\n", empty},
        {"n3w-pass\nsecond\n", lines},
        {"n3w-pass\nsecond", lines},
        {"n3w-pass\n\n", lines},
        {"\nn3w-pass\n", lines},
        {"one\ntwo\nthree\n", lines},
        {"n3w\rpass\n", lines},
        {"n3w-pass", {}},
        {"n3w-pass\n", {}},
        {"n3w-pass\r\n", {}},
    };
    const std::pair<QStringList, QString> commands[] = {
        {{"users", "set", "Alice", "pass", "-"}, "habbos/alice/pass.txt"},
        {{"users", "set", "Alice", "pass", "-", "--dry-run"}, "habbos/alice/pass.txt"},
        {{"rooms", "set", "1", "pass", "-"}, "privaterooms/1/pass.txt"},
    };
    for (const auto& [arguments, file] : commands) {
        // The stored password is kept so that it can be put back after each accepted input.
        // Otherwise the second accepted form would find "n3w-pass" already in the file, and its
        // check would pass even if nothing had been written.
        const QByteArray original = tree.read(file);
        for (const auto& [input, refusal] : inputs) {
            const std::string trace =
                arguments.join(' ').toStdString() + " <<< " + input.toStdString();
            // Taken anew for each input, so a change is reported with the input that caused it.
            const auto before = tree.snapshot();
            const Ran ran = run(arguments, input);
            if (!refusal.isEmpty()) {
                EXPECT_EQ(ran.code, 1) << trace;
                EXPECT_EQ(ran.err, refusedWith(refusal)) << trace;
                EXPECT_EQ(changedSince(before, tree), QStringList()) << trace;
                continue;
            }
            EXPECT_EQ(ran.code, 0) << trace << ran.err.toStdString();
            if (arguments.contains("--dry-run"))
                continue;
            // The comparison is exact: all three accepted forms must store the same eight bytes,
            // with no CR or LF after them.
            EXPECT_EQ(tree.read(file), "n3w-pass") << trace;
            tree.write(file, original);
        }
    }
}

TEST_F(Commands, NumbersAreAddedInTheirShortestWriting)
{
    // The amounts build on each other, starting from the fixture's 100: 100 + 500 = 600, 600 - 150
    // = 450, 450 + 2.5 = 452.5, and 452.5 - 452.5 = 0, written as "0" without decimals. The order
    // of the rows matters.
    const std::pair<const char*, const char*> cases[] = {
        {"+500", "600"}, {"-150", "450"}, {"2.5", "452.5"}, {"-452.5", "0"}};
    for (const auto& [amount, after] : cases) {
        // A failed step ends the test, since every later sum would start from the wrong number.
        ASSERT_EQ(run({"users", "add", "alice", "credits", amount}).code, 0) << amount;
        EXPECT_EQ(tree.read("habbos/alice/credits.txt"), after) << amount;
    }
}

TEST_F(Commands, AWriteGoesIntoTheHistoryAsOneSave)
{
    // Two fields stored in two files by one command, which must become one entry with two files
    // and not two entries.
    ASSERT_EQ(run({"users", "set", "Bob", "mission", "Hi", "tickets", "9"}).code, 0);
    store::history::close();
    const std::vector<store::history::Entry> entries =
        store::history::entries(tree.programFolder());
    // This has to stop the test when it fails, because front() on an empty vector is undefined.
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().program, "hoteldb");
    EXPECT_EQ(entries.front().what, "hoteldb users set");
    EXPECT_EQ(entries.front().files.size(), 2u);
}

TEST_F(Commands, WithoutATreeItSaysWhereItLooked)
{
    FixtureTree empty;
    QFile::remove(empty.hostPath("configuration"));
    QDir(empty.hostPath("")).removeRecursively();
    const Ran ran = runHoteldb(empty, {"users", "list"});
    EXPECT_EQ(ran.code, 3);
    EXPECT_EQ(ran.err, refusedWith("No database folder was found at " + empty.programFolder() +
                                   "/database."));

    FixtureTree noSettings;
    QFile::remove(noSettings.hostPath("configuration/settings.ini"));
    const Ran settings = runHoteldb(noSettings, {"settings"});
    EXPECT_EQ(settings.code, 1);
    EXPECT_EQ(settings.err,
              refusedWith("Settings.ini Not found. It was looked for at " +
                          noSettings.programFolder() + "/database/configuration/settings.ini"));
}

} // namespace

namespace {

// A value the code page cannot hold is refused, naming the character and
// the field, with exit 1 and no file changed: the windows would ask first.
// A password's characters are not named.
TEST_F(Commands, AValueTheCodePageCannotHoldIsRefusedNamingItAndTheField)
{
    const auto before = tree.snapshot();
    const QString held = "which the tree's code page (Windows-1252) cannot hold: it would be "
                         "stored as \"?\". Nothing was changed.";
    const std::pair<QStringList, QString> cases[] = {
        {{"users", "set", "Bob", "mission", "Zaj\u0119ty"},
         "The value given for \"mission\" holds the character \"\u0119\" (U+0119), " + held},
        {{"settings", "set", "port", "1", "welcome_text", "Hi \u4e2d\u4e2d \u0142"},
         "The value given for \"welcome_text\" holds the characters \"\u4e2d\" (U+4E2D), "
         "\"\u0142\" (U+0142), " +
             held},
        {{"filter", "add", "\u0142otr"},
         "The value given for \"word\" holds the character \"\u0142\" (U+0142), " + held},
        {{"jobs", "create", "Guard", "description", "\U0001F600"},
         "The value given for \"description\" holds the character \"\U0001F600\" (U+1F600), " +
             held},
        {{"categories", "set", "PR", "name", "Gry \u0142"},
         "The value given for \"name\" holds the character \"\u0142\" (U+0142), " + held},
        {{"users", "set", "Bob", "pass", "-"},
         "The value given for \"pass\" holds a character, " + held},
    };
    for (const auto& [arguments, words] : cases) {
        const Ran ran = run(arguments, QString::fromUtf8("p\u0142ass\n").toLocal8Bit());
        EXPECT_EQ(ran.code, 1) << arguments.join(' ').toStdString();
        EXPECT_EQ(ran.err, refusedWith(words)) << arguments.join(' ').toStdString();
        EXPECT_FALSE(ran.err.contains("p\u0142ass")) << ran.err.toStdString();
    }
    EXPECT_EQ(changedSince(before, tree), QStringList());
    // What the code page holds is written as given.
    EXPECT_EQ(run({"users", "set", "Bob", "mission", "Caf\u00e9 \u20ac5"}).code, 0);
    EXPECT_EQ(tree.read("habbos/bob/mission.txt"), "Caf\xe9 \x80"
                                                   "5");
}

} // namespace
