// Lorimen's rules outside its windows, as tables of cases on small trees:
// the user list, the checks before a user's save and the save of all six
// record files or none, the job counter and the job file, the bot's keys.
#include "rules/bots.h"
#include "rules/jobs.h"
#include "rules/users.h"
#include "store/faults.h"
#include "store/treelayout.h"
#include "support/tree.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <map>

namespace {

// Lays out a complete user: name.txt plus one file for each entry of lorimenRecords(), whose text
// is the entry's own field string. The tests that remove, lock or rewrite a single file start from
// this full set.
void writeUser(FixtureTree& tree, const QString& folder, const QByteArray& name)
{
    tree.write("habbos/" + folder + "/name.txt", name);
    for (const users::Record& record : users::lorimenRecords())
        tree.write("habbos/" + folder + '/' + record.file, record.field);
}

TEST(LorimenUserRules, TheListHoldsEveryNameFileWholeInFolderOrder)
{
    // The tree starts without a habbos folder, and the list is then nullopt rather than an empty
    // list, so a caller can tell the two apart.
    FixtureTree tree;
    EXPECT_EQ(users::lorimenListNames(tree.databasePath()), std::nullopt); // no habbos folder

    // The names cover an ordinary one, an empty file, one whose line end must stay in the list,
    // and one with the single byte E9, which must come out as é.
    const std::map<QString, QByteArray> names{
        {"ann", "Ann"}, {"blank", ""}, {"line", "Line\r\n"}, {"jose", "Jos\xe9"}};
    for (const auto& [folder, name] : names)
        tree.write("habbos/" + folder + "/name.txt", name);
    tree.makeFolder("habbos/nameless");
    tree.makeFolder("habbos/folder/name.txt"); // a folder, no name file
    // The expected list is built by walking the host folder, because a file system may hand out
    // folders in any order. Folders that are not keys of the map, here "nameless" and "folder",
    // add nothing.
    QStringList expected;
    QDirIterator it(tree.hostPath("habbos"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const auto name = names.find(QFileInfo(it.next()).fileName());
        if (name != names.end())
            expected << (name->second == "Jos\xe9" ? QStringLiteral("Jos\u00e9")
                                                   : QString::fromLatin1(name->second));
    }
    std::atomic<qsizetype> read{0};
    EXPECT_EQ(users::lorimenListNames(tree.databasePath(), &read), expected);
    // The counter covers folders asked, not names found: four with a name file plus the two
    // without one make 6, while the list itself holds 4.
    EXPECT_EQ(read.load(), 6); // every folder's name file was asked for
}

TEST(LorimenUserRules, ASaveIsRefusedBeforeAnyFileIsWritten)
{
    // Each refusal is compared as whole text, and an empty one lets the save go on. The "ready"
    // case passes "Alice" for the folder alice, so letter case in the name must not cause a
    // refusal.
    const struct {
        const char* what;
        const char* name;
        const char* missing;  // a record file removed first
        const char* readOnly; // a record file made read-only first
        const char* refusal;  // empty: the save may go on
    } cases[] = {
        {"ready", "Alice", nullptr, nullptr, ""},
        {"empty name", "", nullptr, nullptr,
         "\"\" is not a user name that names a folder (it is empty, \".\" or \"..\", or holds a "
         "separator). Nothing was saved."},
        {"separator", "..\\alice", nullptr, nullptr,
         "\"..\\alice\" is not a user name that names a folder (it is empty, \".\" or \"..\", or "
         "holds a separator). Nothing was saved."},
        {"no folder", "carol", nullptr, nullptr,
         "There is no user \"carol\": the folder habbos\\carol does not exist. Nothing was "
         "saved."},
        {"missing", "alice", "rank.txt", nullptr,
         "These files of the user \"alice\" are missing: rank.txt. Nothing was saved."},
        {"read-only", "alice", nullptr, "strength.txt",
         "These files of the user \"alice\" are read-only: strength.txt. Nothing was saved."},
    };
    for (const auto& c : cases) {
        // A fresh tree for each case keeps a removed or read-only file from leaking into the next
        // one.
        FixtureTree tree;
        writeUser(tree, "alice", "alice");
        if (c.missing)
            QFile::remove(tree.hostPath(QString("habbos/alice/") + c.missing));
        if (c.readOnly)
            tree.makeReadOnly(QString("habbos/alice/") + c.readOnly);
        EXPECT_EQ(users::lorimenSaveRefusal(tree.databasePath(), c.name), c.refusal) << c.what;
    }
}

TEST(LorimenUserRules, RecordsAreWrittenWholeOrPutBack)
{
    FixtureTree tree;
    writeUser(tree, "alice", "alice");
    // The optional is dereferenced unchecked, which holds only because writeUser has just made the
    // folder.
    const QString folder = *users::lorimenUserFolder(tree.databasePath(), "alice");
    tree.makeReadOnly("habbos/alice/job.txt");
    // Taken after job.txt became read-only, so it shows the state right before the write and
    // nothing but the write can make a difference.
    const auto before = tree.snapshot();

    // The read-only job.txt stands third on purpose: two files are already written when the
    // failure comes, and credits.txt is still waiting behind it.
    const users::WholeWrite failed =
        users::writeRecordsWhole(folder, {{"pass.txt", "new pass", "pass"},
                                          {"mission.txt", "new mission", "mission"},
                                          {"job.txt", "7", "job"},
                                          {"credits.txt", "5", "credits"}});

    // A WholeWrite is true only for a complete save. On failure, failedFile names the file that
    // stopped it, and an empty notRestored says that everything written earlier was put back.
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.failedFile, "job.txt");
    EXPECT_FALSE(failed.reason.isEmpty());
    EXPECT_TRUE(failed.notRestored.isEmpty());
    EXPECT_EQ(tree.snapshot(), before); // the two written first have their text back

    // job.txt is still read-only, but it is not in this list and so cannot stop the save.
    const users::WholeWrite written = users::writeRecordsWhole(
        folder, {{"pass.txt", "new pass", "pass"}, {"credits.txt", "5", "credits"}});
    EXPECT_TRUE(written);
    EXPECT_EQ(tree.read("habbos/alice/pass.txt"), "new pass");
    EXPECT_EQ(tree.read("habbos/alice/credits.txt"), "5");
}

TEST(LorimenUserRules, AFileThatCannotBePutBackIsNamed)
{
    FixtureTree tree;
    writeUser(tree, "alice", "alice");
    const QString folder = *users::lorimenUserFolder(tree.databasePath(), "alice");
    // Declared outside the block so that the result outlives the fault, which ends with the
    // block's scope.
    users::WholeWrite failed;
    {
        // The disk fills up right after the first file was written.
        store::diskio::ScopedFault full({store::diskio::Fault::NoSpace, 0, 1});
        failed = users::writeRecordsWhole(
            folder, {{"pass.txt", "new pass", "pass"}, {"mission.txt", "new mission", "mission"}});
    }
    // The fault also hits the putting back. pass.txt was written, mission.txt failed, and pass.txt
    // then could not get its old text again, so the two names land in different members.
    EXPECT_EQ(failed.failedFile, "mission.txt");
    EXPECT_EQ(failed.notRestored, QStringList{"pass.txt"});
    // The message joins the failed file, the system's reason with a full stop added, and the list
    // of files that keep their new text.
    EXPECT_EQ(
        users::lorimenNotPutBack(failed.failedFile, "alice", failed.reason, failed.notRestored),
        "The file mission.txt of the user \"alice\" could not be written: No space left on "
        "device. These files already saved could not be put back: pass.txt.");
}

TEST(LorimenJobRules, TheCounterHandsOutTheShownIdUnlessTheServerMovedIt)
{
    // With jobs=3 and "3" loaded, nobody moved the counter, so the shown 4 is used. With jobs=10
    // and "3" loaded, the file wins: 10 + 1 = 11. A missing key is added to [server], and an empty
    // file gets the section too.
    const struct {
        const char* settings;
        const char* loaded; // the counter when the window showed the id
        const char* shown;
        const char* id;
        const char* after;
    } cases[] = {
        {"[server]\r\njobs=3\r\n", "3", "4", "4", "[server]\r\njobs=4\r\n"},
        {"[server]\r\njobs=10\r\nlang=en\r\n", "3", "4", "11",
         "[server]\r\njobs=11\r\nlang=en\r\n"},
        {"[server]\r\nport=1\r\n", "", "1", "1", "[server]\r\nport=1\r\njobs=1\r\n"},
        {"", "", "1", "1", "[server]\r\njobs=1\r\n"},
    };
    for (const auto& c : cases) {
        FixtureTree tree;
        tree.write("configuration/settings.ini", c.settings);
        // Filled in by advanceCounter. It can differ from the shown id, so a caller has to use
        // this one for the job.
        QString id;
        EXPECT_TRUE(jobs::advanceCounter(tree.settingsPath(), c.loaded, c.shown, id)) << c.settings;
        EXPECT_EQ(id, c.id) << c.settings;
        EXPECT_EQ(tree.read("configuration/settings.ini"), c.after) << c.settings;
    }
}

TEST(LorimenJobRules, AJobFileIsWrittenWholeOrLeavesNothingNew)
{
    FixtureTree tree;
    // A folder holding the name of a job file makes the write to "Folder" fail further down.
    tree.makeFolder("jobs/Folder.ini");
    tree.write("jobs/Old.ini", "[job]\r\nid=1\r\nextra=x\r\n");
    const QString db = tree.databasePath();

    EXPECT_TRUE(jobs::writeJobFile(store::tree::jobFile(db, "New"), "[job]\r\nid=2"));
    EXPECT_EQ(tree.read("jobs/New.ini"), "[job]\r\nid=2");
    EXPECT_TRUE(jobs::writeJobFile(store::tree::jobFile(db, "Old"), "[job]\r\nid=3"));
    // The extra=x line is gone: an existing job file is replaced as a whole, not merged key by
    // key.
    EXPECT_EQ(tree.read("jobs/Old.ini"), "[job]\r\nid=3");
    EXPECT_FALSE(jobs::writeJobFile(store::tree::jobFile(db, "Folder"), "[job]\r\nid=4"));

    // Taken after the writes above, so New.ini and Old.ini belong to the expected state and only
    // traces of "Full" would differ.
    const auto before = tree.snapshot();
    {
        store::diskio::ScopedFault full({store::diskio::Fault::NoSpace, 4, 1});
        EXPECT_FALSE(jobs::writeJobFile(store::tree::jobFile(db, "Full"), "[job]\r\nid=5"));
    }
    EXPECT_EQ(tree.snapshot(), before); // no empty Full.ini left behind
}

TEST(LorimenBotRules, TheKeysGoIntoTheBotSectionInOneReplacement)
{
    const QByteArray bot = "[room]\r\nmodel=a\r\n[bot]\r\nname=Barkeep\r\ntalk1=Hello!\r\n";
    // The third member of a key is the value it was compared with; {} writes the key regardless.
    // With "Hi" compared but Hello! in the file, the key is skipped. Existing keys change in
    // place, and new ones go to the end of [bot].
    const struct {
        const char* what;
        QByteArray file;
        std::vector<bots::KeyWrite> keys;
        QByteArray after;
    } cases[] = {
        {"new file",
         "",
         {{"name", "Guide", {}}, {"posx", "1", {}}},
         "[bot]\r\nname=Guide\r\nposx=1\r\n"},
        {"in place and at the end",
         bot,
         {{"name", "Waiter", {}}, {"enabled", "Enabled", {}}},
         "[room]\r\nmodel=a\r\n[bot]\r\nname=Waiter\r\ntalk1=Hello!\r\nenabled=Enabled\r\n"},
        // Left alone by the operator and changed since the comparison: it
        // stays as the other writer left it.
        {"untouched, changed since", bot, {{"talk1", "Hi", QString("Hi")}}, bot},
        {"untouched, as compared", bot, {{"talk1", "Hello!", QString("Hello!")}}, bot},
    };
    for (const auto& c : cases) {
        FixtureTree tree;
        // An empty text stands for a room without data.ini: only the folder is made, and writeKeys
        // has to create the file and its [bot] section.
        if (!c.file.isEmpty())
            tree.write("privaterooms/7/data.ini", c.file);
        else
            tree.makeFolder("privaterooms/7");
        const QString file =
            store::tree::roomFile(tree.databasePath(), "7", store::tree::room::kBot);
        // Leaving a key alone because the file has changed counts as success, not as a failed
        // write.
        EXPECT_TRUE(bots::writeKeys(file, c.keys)) << c.what;
        EXPECT_EQ(tree.read("privaterooms/7/data.ini"), c.after) << c.what;
    }
}

} // namespace
