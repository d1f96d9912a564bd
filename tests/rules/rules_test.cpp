// The rules the windows and hoteldb share, as tables of cases.
#include "rules/bots.h"
#include "rules/categories.h"
#include "rules/jobs.h"
#include "rules/rooms.h"
#include "rules/settings.h"
#include "rules/textlines.h"
#include "rules/treeroot.h"
#include "rules/users.h"
#include "support/tree.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

TEST(JobRules, TheNextIdIsTheCounterPlusOneInItsShortestWriting)
{
    // Only the leading number counts, after any spaces: "7abc" gives 7 + 1 = 8, and "x7" has none,
    // so 0 + 1 = 1. Fractions survive, as 2.5 gives 3.5, and whole results carry no decimals.
    const std::pair<const char*, const char*> cases[] = {
        {"", "1"},      {"3", "4"},  {"7abc", "8"}, {"  9", "10"},
        {"2.5", "3.5"}, {"-1", "0"}, {"x7", "1"}};
    for (const auto& [counter, next] : cases)
        EXPECT_EQ(jobs::nextJobId(counter), next) << counter;
}

TEST(JobRules, ANameThatCannotNameAJobFileIsRefusedWithItsReason)
{
    // An empty problem text means that the name is accepted. Both slashes get the separator
    // reason, not the one for characters that file names cannot hold.
    const std::pair<const char*, const char*> cases[] = {
        {"Chef", ""},
        {"", ""}, // the job creator accepts it: the file ".ini"
        {"Head chef", ""},
        {"a/b", "it holds a folder separator"},
        {"a\\b", "it holds a folder separator"},
        {"..", "it names a folder, not a file"},
        {"a\nb", "it holds a control character, such as a line end"},
        {"what?", "it holds the character ?, which file names cannot hold"},
        {"a:b", "it holds the character :, which file names cannot hold"},
    };
    for (const auto& [name, problem] : cases)
        EXPECT_EQ(jobs::nameProblem(name), problem) << name;
}

TEST(JobRules, TheJobFileIsNineLinesWithoutALineEndAfterTheLast)
{
    jobs::Job job;
    job.id = "4";
    job.name = "Chef";
    job.description = "Cooks, and cleans";
    job.wage = "20";
    // Positions is reduced to its leading number, so 12abc is written as 12. The comma in the
    // description needs no such care and is written as it stands.
    job.positions = "12abc";
    job.roomId = "3";
    // The flags go by position. Slots 0, 2, 4 and 6 are set here, which gives arrest, 911, stun
    // and healuser, each with a comma in front, the first one included.
    job.commands = {true, false, true, false, true, false, true};
    job.badge = "CHF";
    EXPECT_EQ(jobs::fileText(job), "[job]\r\nid=4\r\nname=Chef\r\ndescription=Cooks, and cleans\r\n"
                                   "wage=20\r\npositions=12\r\nroomid=3\r\n"
                                   "commands=,arrest,911,stun,healuser\r\nbadge=CHF");
    // An empty job still writes every key. Only positions turns into a number, 0, because its
    // empty text has no leading digits; the other values stay empty.
    job = {};
    EXPECT_EQ(jobs::fileText(job), "[job]\r\nid=\r\nname=\r\ndescription=\r\nwage=\r\n"
                                   "positions=0\r\nroomid=\r\ncommands=\r\nbadge=");
    // With every flag set, the value shows the full order of the commands. Reordering them would
    // change what a stored flag position means.
    job.commands.fill(true);
    EXPECT_EQ(jobs::commandsValue(job.commands), ",arrest,release,911,backup,stun,unstun,healuser");
}

TEST(JobRules, TheFirstBoxWithALineBreakIsNamedInTheCreatorsOrder)
{
    // The boxes are spoilt from the last to the first and never repaired, so each check has all
    // earlier breaks still in place. By the end badge, wage and description all hold one, and
    // Description must win. A lone \r or a lone \n is enough.
    jobs::Job job;
    EXPECT_EQ(jobs::boxWithLineBreak(job), "");
    job.badge = "a\rb";
    EXPECT_EQ(jobs::boxWithLineBreak(job), "Badge");
    job.wage = "1\n";
    EXPECT_EQ(jobs::boxWithLineBreak(job), "Wage");
    job.description = "\r\n";
    EXPECT_EQ(jobs::boxWithLineBreak(job), "Description");
}

TEST(BotRules, TheEightKeysInTheOrderASaveWritesThem)
{
    // Keys and captions are collected in one pass, so both lists also fix which caption belongs to
    // which key.
    QStringList keys, captions;
    for (const bots::Field& field : bots::fields()) {
        keys << field.key;
        captions << field.caption;
    }
    EXPECT_EQ(keys, QStringList({"name", "mission", "figure", "posx", "posy", "talk1", "talk2",
                                 "enabled"}));
    EXPECT_EQ(captions, QStringList({"Name", "Mission", "Figure", "X", "Y", "Speech 1", "Speech 2",
                                     "Enabled"}));
    // ASSERT stops the test here if the lookup fails, since the next line dereferences its result.
    // Keys are found whatever their letter case; an unknown one gives a false result.
    ASSERT_TRUE(bots::field("PosX"));
    EXPECT_STREQ(bots::field("PosX")->caption, "X");
    EXPECT_FALSE(bots::field("speed"));
}

TEST(BotRules, ARoomNumberNamesARoomOnlyAsOnePlainFolderThatIsThere)
{
    FixtureTree tree;
    tree.makeFolder("privaterooms/12");
    // This data.ini lies in privaterooms itself. An empty number, "." or "12/.." would lead to
    // that folder, which exists, so checking for existence alone would wrongly accept them.
    tree.write("privaterooms/data.ini", "[bot]\r\n");
    const std::pair<const char*, bool> cases[] = {{"12", true},  {"13", false},    {"", false},
                                                  {"..", false}, {"12/..", false}, {".", false}};
    for (const auto& [room, names] : cases)
        EXPECT_EQ(bots::roomFolder(tree.databasePath(), room).has_value(), names) << room;
}

TEST(RoomRules, ListLinesIdsAndPasswords)
{
    EXPECT_EQ(rooms::roomLine("12", "Lounge", "bob"), "12) Name: Lounge # Owner: bob");
    // The id is what stands before the first bracket, so later brackets in a room name do no harm.
    // It must be a whole number: "garden" and "1a" give an empty id.
    const std::pair<const char*, const char*> ids[] = {{"12) Name: Lounge # Owner: bob", "12"},
                                                       {"10) Name: Big (party) room)", "10"},
                                                       {"garden) Name: Garden", ""},
                                                       {"", ""},
                                                       {"1a) Name: x", ""}};
    for (const auto& [line, id] : ids)
        EXPECT_EQ(rooms::roomIdOf(line), id) << line;
    // The comparison is exact: only the empty text, "null" and a single space mean no password.
    // "Null" and two spaces are real passwords.
    const std::pair<const char*, bool> passwords[] = {
        {"", true}, {"null", true}, {" ", true}, {"Null", false}, {"  ", false}, {"pw", false}};
    for (const auto& [pass, none] : passwords)
        EXPECT_EQ(rooms::isNoPassword(pass), none) << '"' << pass << '"';
    // Empty text is stored as one space, which isNoPassword also takes as none, so an emptied
    // password stays "no password" after a save.
    EXPECT_EQ(rooms::storedText(""), " ");
    EXPECT_EQ(rooms::storedText("x"), "x");
}

TEST(SettingsRules, TheWelcomeMessageAsTheMainPanelShowsAndSavesIt)
{
    // The value is split at its first comma, so the comma in "Welcome, traveller!" stays in the
    // text. A value without a comma has no text at all, which differs from the empty text of "1,".
    // An empty value counts as on, while "2" counts as off.
    const struct {
        const char* value;
        bool on;
        std::optional<QString> text;
    } cases[] = {
        {"1,Welcome, traveller!", true, QString("Welcome, traveller!")},
        {"0,Closed", false, QString("Closed")},
        {"1", true, std::nullopt},
        {"", true, std::nullopt},
        {"2,x", false, QString("x")},
        {"1,", true, QString("")},
    };
    for (const auto& c : cases) {
        const settings::Welcome shown = settings::welcome(c.value);
        EXPECT_EQ(shown.on, c.on) << c.value;
        EXPECT_EQ(shown.text, c.text) << c.value;
    }
    // welcomeValue is the way back: the flag, a comma and the text unchanged. The comma is written
    // even for an empty text, so reading it again gives "" and not a missing text.
    EXPECT_EQ(settings::welcomeValue(true, "a, b"), "1,a, b");
    EXPECT_EQ(settings::welcomeValue(false, ""), "0,");
}

TEST(SettingsRules, EveryPanelValueHasOneNameAndItsKey)
{
    QStringList names;
    for (const settings::Key& key : settings::keys())
        names << key.name;
    names.removeDuplicates();
    EXPECT_EQ(names.size(), qsizetype(settings::keys().size()));
    EXPECT_EQ(names.size(), 7 + 5 + 1 + 13 + 1); // the panels' values, and the language
    ASSERT_TRUE(settings::find("PRESENT11"));
    EXPECT_STREQ(settings::find("present11")->section, "HC");
    EXPECT_EQ(settings::find("welcome_text")->kind, settings::Kind::WelcomeText);
    EXPECT_STREQ(settings::find("welcome_text")->key, "welcome_message");
    EXPECT_FALSE(settings::find("ipscan")); // the Editor never lets it be changed
}

TEST(SettingsRules, EachPanelWritesItsOwnValuesInTheOrderOfTheList)
{
    // What the Editor's panels write, and in which order (a key a file
    // lacks is added in that order).
    const auto names = [](const char* panel) {
        QStringList found;
        for (const settings::Key& key : settings::ofPanel(panel))
            found << key.name;
        return found.join(' ').toStdString();
    };
    EXPECT_EQ(names("main"),
              "port connection_limit bobba_filter console welcome_message welcome_text "
              "freehcclothes");
    EXPECT_EQ(names("limits"),
              "maxroomsperuser maxguestroomsinlist maxfavouriterooms maxrollersinroom "
              "maxpetsinroom");
    EXPECT_EQ(names("filter"), "replacement");
    EXPECT_EQ(names("club"), "present1 present2 present3 present4 present5 present6 present7 "
                             "present8 present9 present10 present11 hcbadge hcbadge2");
    EXPECT_EQ(names("categories"), "lang");
    EXPECT_EQ(names("ranks"), "");
}

TEST(CategoryRules, CodesRowsKeysAndTheLanguageFile)
{
    EXPECT_EQ(categories::code(5), "Q]");
    // Rows count from 0 and the keys from 1, so row 9 has the key categorie_10.
    EXPECT_EQ(categories::nameKey(9), "categorie_10");
    // Codes are found whatever their letter case, and an unknown code gives -1, which must not be
    // used as a row.
    EXPECT_EQ(categories::rowOfCode("q]"), 5);
    EXPECT_EQ(categories::rowOfCode("XX"), -1);
    // The language becomes one folder of the path, so "..", a slash or a backslash gives nullopt.
    // An empty language is accepted and leaves two backslashes in a row.
    const std::pair<const char*, std::optional<QString>> languages[] = {
        {"en", QString("locale\\en\\locale.txt")},
        {"", QString("locale\\\\locale.txt")},
        {"..", std::nullopt},
        {"../etc", std::nullopt},
        {"a\\b", std::nullopt},
    };
    for (const auto& [lang, file] : languages)
        EXPECT_EQ(categories::languageFile(lang), file) << lang;
}

TEST(UserRules, TheEditorFindsAUserByTheNameLowered)
{
    // Lowering covers letters beyond ASCII too, as É becomes é. No tree is set up here, so a path
    // is expected without the folder being there; only names that cannot be one folder give
    // nullopt.
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"Alice", QString("db\\habbos\\alice")},
        {"ÉMILE", QString("db\\habbos\\émile")},
        {"", std::nullopt},
        {"..", std::nullopt},
        {"a/b", std::nullopt},
        {"a\\..", std::nullopt},
    };
    for (const auto& [name, folder] : cases)
        EXPECT_EQ(users::editorUserFolder("db\\", QString::fromUtf8(name)), folder) << name;
    ASSERT_TRUE(users::record("Strength"));
    EXPECT_STREQ(users::record("strength")->file, "strength.txt");
    EXPECT_FALSE(users::record("name")); // neither program writes it
}

TEST(TextRules, LineBreaksAndReasons)
{
    // Each run of CR and LF, in any mix, becomes one blank; nothing else
    // changes.
    const std::pair<QString, QString> oneLineCases[] = {
        {"plain", "plain"},
        {"a\r\nb", "a b"},
        {"a\n\n\r\rb", "a b"},
        {"\r\nlead", " lead"},
        {"trail\n", "trail "},
        {"a\rb\nc", "a b c"},
        {"", ""},
        {"a  b", "a  b"},
    };
    for (const auto& [text, line] : oneLineCases)
        EXPECT_EQ(textlines::oneLine(text), line) << text.toStdString();
    EXPECT_EQ(textlines::firstWithLineBreak({{"A", "x"}, {"B", "y\r"}, {"C", "\n"}}), "B");
    EXPECT_EQ(textlines::firstWithLineBreak({{"A", "x"}}), "");
    EXPECT_EQ(textlines::sentence("No space left on device"), "No space left on device.");
    EXPECT_EQ(textlines::sentence("The file is read-only."), "The file is read-only.");
}

TEST(TreeRoot, TheOptionBeatsTheEnvironmentWhichBeatsTheProgramsFolder)
{
    // Relative folders are resolved against the current directory, so the expected paths are built
    // from it and the test can run anywhere.
    const QString here = QDir::currentPath();
    EXPECT_EQ(treeroot::chooseFolder("/srv/a", "/srv/b", "/opt/p"), "/srv/a");
    // An empty string means "not given" and passes the choice on to the next source.
    EXPECT_EQ(treeroot::chooseFolder("", "/srv/b", "/opt/p"), "/srv/b");
    EXPECT_EQ(treeroot::chooseFolder("", "", "/opt/p/"), "/opt/p");
    EXPECT_EQ(treeroot::chooseFolder("hotel/../tree", "", "/opt/p"), here + "/tree");
    EXPECT_EQ(treeroot::settingsFile("/srv/a"), "/srv/a/database/configuration/settings.ini");
}

TEST(TreeRoot, EverySpellingOfAFolderBecomesOneCleanAbsolutePath)
{
    const QString here = QDir::currentPath();
    const struct {
        QString given;
        QString folder;
    } cases[] = {
        {"/srv/hotel/", "/srv/hotel"},    {"/srv/hotel//", "/srv/hotel"},
        {"/srv/./hotel/.", "/srv/hotel"}, {"/srv/tree/../hotel", "/srv/hotel"},
        {"hotel", here + "/hotel"},       {"./hotel/", here + "/hotel"},
        {"/srv/Hotel", "/srv/Hotel"}, // letter case is the store's to find
    };
    for (const auto& c : cases) {
        const QString folder = treeroot::chooseFolder(c.given, "", "/opt/p");
        EXPECT_EQ(folder, c.folder) << c.given.toStdString();
        // unusableFolder gives nullopt for a folder that can be used and otherwise the reason. The
        // folders here are not created first, so being absent is no reason.
        EXPECT_EQ(treeroot::unusableFolder(folder), std::nullopt) << c.given.toStdString();
    }
#ifndef Q_OS_WIN
    // Where the backslash is no separator, a folder whose name holds one
    // cannot be reached by the tree's paths, which read it as one.
    for (const QString given : {"/srv/x\\y", "/srv\\hotel", "/srv/hotel\\", "hotel\\..\\tree"}) {
        // The folder comes in through the environment's place this time, with the option left
        // empty. "hotel\..\tree" must not be shortened: here the backslash is part of a name, so
        // it has to survive up to the check.
        const std::optional<QString> why =
            treeroot::unusableFolder(treeroot::chooseFolder("", given, "/opt/p"));
        ASSERT_TRUE(why) << given.toStdString();
        EXPECT_TRUE(why->contains("cannot hold the tree: its name holds a backslash"))
            << why->toStdString();
    }
#endif
}

TEST(TreeRoot, TheStartOptionsOfEditorAndLorimen)
{
    using Action = treeroot::StartOptions::Action;
    // The first argument is the program's name and is skipped. The root may follow as its own
    // argument or after an equals sign, but a missing or empty one is an error, as is an unknown
    // option or a stray word. Every case but a run leaves root empty.
    const struct {
        QStringList arguments;
        Action action;
        QString root;
    } cases[] = {
        {{"Editor"}, Action::Run, ""},
        {{"Editor", "--root", "/srv/x"}, Action::Run, "/srv/x"},
        {{"Editor", "--root=/srv/x"}, Action::Run, "/srv/x"},
        {{"Editor", "--help"}, Action::Help, ""},
        {{"Editor", "-h"}, Action::Help, ""},
        {{"Editor", "--version"}, Action::Version, ""},
        {{"Editor", "--root"}, Action::Error, ""},
        {{"Editor", "--root="}, Action::Error, ""},
        {{"Editor", "--bogus"}, Action::Error, ""},
        {{"Editor", "tree"}, Action::Error, ""},
    };
    for (const auto& c : cases) {
        const treeroot::StartOptions options =
            treeroot::parseStartOptions(c.arguments, "Editor", "Edits.");
        EXPECT_EQ(options.action, c.action) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(options.root, c.root) << c.arguments.join(' ').toStdString();
    }
    // For version and help, message holds the text to show. Only the start "Editor 0." is checked,
    // so a new number behind it does not break the test.
    EXPECT_TRUE(treeroot::parseStartOptions({"Editor", "--version"}, "Editor", "")
                    .message.startsWith("Editor 0."));
    EXPECT_TRUE(treeroot::parseStartOptions({"Editor", "--help"}, "Editor", "")
                    .message.contains("HOTEL_ROOT"));
}

} // namespace

#ifdef Q_OS_UNIX
namespace {

// A user's name rewritten in place (truncated, then written in two pieces)
// while the users are listed and the user is looked up: every list holds
// the user, every lookup finds it.
TEST(UsersWhileTheServerWrites, ANameRewrittenInPlaceIsNeverMissed)
{
    FixtureTree tree;
    for (const char* name : {"alice", "bob", "carol"})
        tree.write(QString("habbos/%1/name.txt").arg(name), name);
    // Encoded once before the thread starts, because open() needs the path as bytes in the host's
    // encoding. The thread only reads it.
    const QByteArray host = QFile::encodeName(tree.hostPath("habbos/bob/name.txt"));
    // Shared by both threads, hence atomic. The lambda captures it and the path by reference, so
    // the thread must be joined before they go out of scope.
    std::atomic<bool> stop{false};
    std::thread server([&] {
        while (!stop) {
            // O_TRUNC empties the existing file instead of swapping in a new one, so a reader can
            // meet it empty, with "b" or with "bob". If the open fails, this turn is skipped and
            // the next one tries again.
            const int fd = ::open(host.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd >= 0) {
                (void)!::write(fd, "b", 1);
                // Holds the file at "b" for a moment, which makes it likelier that a reader meets
                // the half-written name.
                std::this_thread::sleep_for(std::chrono::microseconds(100));
                (void)!::write(fd, "ob", 2);
                ::close(fd);
            }
            // Between rewrites the name stays whole for about 3 ms, far longer than the gap of 100
            // microseconds.
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    });
    // Misses are counted, not asserted, inside the loop: leaving the test early would destroy a
    // thread that is still joinable, which ends the whole program.
    int listedWithout = 0, notFound = 0;
    for (int round = 0; round < 200; ++round) {
        const std::optional<QStringList> names = users::editorListNames(tree.databasePath());
        if (!names || !names->contains("bob"))
            ++listedWithout;
        const std::optional<QString> folder = users::editorUserFolder(tree.databasePath(), "bob");
        // The folder is tested first, so the dereference happens only when there is one. A name
        // read as "" or "b" counts as a miss, just like a folder that was not found.
        if (!folder || users::readRecord(*folder, "name.txt") != "bob")
            ++notFound;
    }
    // The flag has to be set before the join, or the thread would never end. The join comes before
    // the tree goes away, so nothing writes into it during its removal.
    stop = true;
    server.join();
    std::printf("[ concurrent ] 200 lists and lookups while name.txt is rewritten in place: %d "
                "lists without the user, %d lookups that missed it\n",
                listedWithout, notFound);
    EXPECT_EQ(listedWithout, 0);
    EXPECT_EQ(notFound, 0);
}

} // namespace
#endif
