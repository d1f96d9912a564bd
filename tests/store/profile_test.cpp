// Profile semantics: what the server's own profile reader and writer do with
// the same files, byte for byte.
#include "store/profile.h"
#include "support/tree.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The name becomes part of the test's name, so it has to be unique and made of letters and digits.
// The file is given as bytes and the expected value as text, which lets a case test the decoding
// too.
struct ReadCase {
    const char* name;
    QByteArray file;
    const char* section;
    const char* key;
    QString expected;
};

class ReadIniTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadIniTest, FindsTheValue)
{
    const ReadCase& c = GetParam();
    FixtureTree tree;
    tree.write("configuration/settings.ini", c.file);
    EXPECT_EQ(store::readIni(c.section, c.key, tree.settingsPath()), c.expected);
}

// One file with the awkward spots together: port twice in a section, server twice in different
// case, blanks around names, a commented key, a line without an equals sign, and CRLF mixed with
// bare LF.
const QByteArray kSettings = "; server settings\r\n"
                             "[server]\r\n"
                             "port=30000\r\n"
                             "  Lang = en  \r\n"
                             "url=http://a/b?c=d\r\n"
                             "empty=\r\n"
                             "novalue\r\n"
                             "port=99\r\n"
                             "\r\n"
                             "[ config ]\n"
                             "welcome_message=1,Hi, all\n"
                             ";port=5\r\n"
                             "[Server]\r\n"
                             "late=1\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadIniTest,
    ::testing::Values(
        ReadCase{"plain", kSettings, "server", "port", "30000"},
        ReadCase{"sectionInOtherCase", kSettings, "SERVER", "port", "30000"},
        ReadCase{"keyInOtherCaseWithBlanks", kSettings, "server", "lang", "en"},
        ReadCase{"valueAfterFirstEquals", kSettings, "server", "url", "http://a/b?c=d"},
        ReadCase{"emptyValue", kSettings, "server", "empty", ""},
        ReadCase{"keyWithoutEquals", kSettings, "server", "novalue", ""},
        ReadCase{"firstKeyWins", kSettings, "server", "port", "30000"},
        ReadCase{"sectionNameWithBlanksLfLines", kSettings, "config", "welcome_message",
                 "1,Hi, all"},
        ReadCase{"commentIsNoKey", kSettings, "config", "port", ""},
        ReadCase{"firstSectionWins", kSettings, "server", "late", ""},
        ReadCase{"missingSection", kSettings, "HC", "present1", ""},
        ReadCase{"missingKey", kSettings, "server", "jobs", ""},
        ReadCase{"keyBeforeAnySection", "port=1\r\n[server]\r\n", "server", "port", ""},
        ReadCase{"crOnlyLines", "[job]\rname=Cook\rpay=10", "Job", "pay", "10"},
        ReadCase{"lastLineWithoutLineEnd", "[a]\r\nb=c", "a", "b", "c"},
        ReadCase{"codePageText", "[a]\r\nb=caf\xE9 \x80\r\n", "a", "b",
                 QString::fromUtf8("café €")},
        // A file saved by an editor that marks UTF-8: the mark does not hide
        // the first section.
        ReadCase{"byteOrderMarkBeforeFirstSection", "\xEF\xBB\xBF[server]\r\nport=1\r\n", "server",
                 "port", "1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(readIni, MissingFileReadsEmptyAndCreatesNothing)
{
    FixtureTree tree;
    const auto before = tree.snapshot();
    EXPECT_EQ(store::readIni("server", "port", tree.databasePath() + "configuration\\nope.ini"),
              "");
    EXPECT_EQ(store::readIni("server", "port", tree.databasePath() + "missing\\nope.ini"), "");
    EXPECT_EQ(tree.snapshot(), before);
}

TEST(readIni, LongValueIsCutToTheBuffer)
{
    FixtureTree tree;
    tree.write("a.ini", "[s]\r\nk=" + QByteArray(150000, 'x') + "\r\n");
    EXPECT_EQ(store::readIni("s", "k", tree.databasePath() + "a.ini").size(),
              store::kMaxProfileValue);
}

TEST(readIni, FindsTheFileWithoutRegardToCase)
{
    FixtureTree tree;
    tree.write("Ranks/Admin.INI", "[rank]\r\nfuse=1\r\n");
    EXPECT_EQ(store::readIni("rank", "fuse", tree.databasePath() + "ranks\\admin.ini"), "1");
}

// Before and after are whole files, so a case also states which bytes must stay.
struct WriteCase {
    const char* name;
    QByteArray before;
    const char* section;
    const char* key;
    const char* value;
    QByteArray after;
};

class WriteIniTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteIniTest, ChangesExactlyWhatItMust)
{
    const WriteCase& c = GetParam();
    FixtureTree tree;
    tree.write("a.ini", c.before);
    EXPECT_TRUE(store::writeIni(c.section, c.key, c.value, tree.databasePath() + "a.ini"));
    EXPECT_EQ(tree.read("a.ini"), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteIniTest,
    ::testing::Values(
        WriteCase{"replaceInPlace", "[s]\r\na=1\r\nb=2\r\n", "s", "a", "9",
                  "[s]\r\na=9\r\nb=2\r\n"},
        WriteCase{"keyKeepsItsSpelling", "[S]\r\n  Port = 1 \r\n", "s", "port", "2",
                  "[S]\r\nPort=2\r\n"},
        WriteCase{"firstOfTwoKeys", "[s]\r\na=1\r\na=2\r\n", "s", "A", "3",
                  "[s]\r\na=3\r\na=2\r\n"},
        WriteCase{"lfLineKeepsLf", "[s]\na=1\nb=2\n", "s", "a", "x", "[s]\na=x\nb=2\n"},
        WriteCase{"lastLineWithoutEnd", "[s]\r\na=1", "s", "a", "22", "[s]\r\na=22"},
        WriteCase{"newKeyAtEndOfSection", "[s]\r\na=1\r\n\r\n[t]\r\nc=3\r\n", "s", "b", "2",
                  "[s]\r\na=1\r\nb=2\r\n\r\n[t]\r\nc=3\r\n"},
        WriteCase{"newKeyAfterBareHeader", "[s]\r\n[t]\r\n", "s", "b", "2",
                  "[s]\r\nb=2\r\n[t]\r\n"},
        WriteCase{"newKeyAfterLastLineWithoutEnd", "[s]\r\na=1", "s", "b", "2",
                  "[s]\r\na=1\r\nb=2\r\n"},
        WriteCase{"newSectionAtEnd", "[s]\r\na=1\r\n", "HC", "present1", ";a",
                  "[s]\r\na=1\r\n[HC]\r\npresent1=;a\r\n"},
        WriteCase{"newSectionAfterLineWithoutEnd", "x", "s", "a", "1", "x\r\n[s]\r\na=1\r\n"},
        WriteCase{"emptyFile", "", "s", "a", "1", "[s]\r\na=1\r\n"},
        WriteCase{"valueWrittenUnchanged", "[s]\r\na=1\r\n", "s", "a", " x=y;\"z\" ",
                  "[s]\r\na= x=y;\"z\" \r\n"},
        WriteCase{"emptyValue", "[s]\r\na=1\r\n", "s", "a", "", "[s]\r\na=\r\n"},
        WriteCase{"commentNotReplaced", "[s]\r\n;a=1\r\n", "s", "a", "2", "[s]\r\n;a=1\r\na=2\r\n"},
        WriteCase{"byteOrderMarkKeptSectionFound", "\xEF\xBB\xBF[server]\r\nport=1\r\n", "server",
                  "port", "2", "\xEF\xBB\xBF[server]\r\nport=2\r\n"},
        WriteCase{"byteOrderMarkNewKeyInFirstSection", "\xEF\xBB\xBF[server]\r\nport=1\r\n",
                  "server", "jobs", "3", "\xEF\xBB\xBF[server]\r\nport=1\r\njobs=3\r\n"},
        WriteCase{"binaryBytesElsewhereKept", QByteArray("[s]\r\nz=\x00\xff\x81\r\na=1\r\n", 17),
                  "s", "a", "2", QByteArray("[s]\r\nz=\x00\xff\x81\r\na=2\r\n", 17)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(writeIni, RealisticSettingsFileChangesOneLine)
{
    const QByteArray before = "; Hotel server settings\r\n"
                              "; edited by hand\r\n"
                              "\r\n"
                              "[server]\r\n"
                              "port = 30000\r\n"
                              "Connection_Limit=100\n"
                              "lang=en\r\n"
                              "\r\n"
                              "[config]\r\n"
                              "\tbobba_filter\t=1\r\n"
                              "welcome_message=1,Hello, world\r\n"
                              "MaxPetsInRoom=5\n"
                              "\r\n"
                              "[HC]\r\n"
                              "present1=;a;b\r\n";
    QByteArray after = before;
    after.replace("MaxPetsInRoom=5\n", "MaxPetsInRoom=12\n");
    FixtureTree tree;
    tree.write("configuration/settings.ini", before);
    EXPECT_TRUE(store::writeIni("config", "maxpetsinroom", "12", tree.settingsPath()));
    EXPECT_EQ(tree.read("configuration/settings.ini"), after);
    EXPECT_EQ(store::readIni("CONFIG", "MAXPETSINROOM", tree.settingsPath()), "12");
}

TEST(writeIni, CreatesAMissingFileInAnExistingFolder)
{
    FixtureTree tree;
    EXPECT_TRUE(
        store::writeIni("rank", "badges", ";ADM", tree.databasePath() + "configuration\\new.ini"));
    EXPECT_EQ(tree.read("configuration/new.ini"), "[rank]\r\nbadges=;ADM\r\n");
}

TEST(writeIni, WritesNothingInAMissingFolderOrToAReadOnlyFileOrAFolder)
{
    FixtureTree tree;
    tree.write("configuration/settings.ini", "[server]\r\nport=1\r\n");
    tree.makeReadOnly("configuration/settings.ini");
    tree.makeFolder("configuration/folder.ini");
    const auto before = tree.snapshot();
    EXPECT_FALSE(store::writeIni("s", "k", "v", tree.databasePath() + "nofolder\\a.ini"));
    EXPECT_FALSE(store::writeIni("server", "port", "2", tree.settingsPath()));
    EXPECT_FALSE(store::writeIni("s", "k", "v", tree.databasePath() + "configuration\\folder.ini"));
    EXPECT_EQ(tree.snapshot(), before);
}

TEST(writeIni, KeepsTheFilesPermissionsAndFindsItWithoutRegardToCase)
{
    FixtureTree tree;
    tree.write("Ranks/Admin.ini", "[server]\r\nport=1\r\n");
    const QString host = tree.hostPath("Ranks/Admin.ini");
    QFile::setPermissions(host, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadOther);
    const auto permissions = QFile::permissions(host);
    EXPECT_TRUE(store::writeIni("server", "port", "2", tree.databasePath() + "ranks\\admin.ini"));
    EXPECT_EQ(tree.read("Ranks/Admin.ini"), "[server]\r\nport=2\r\n");
    EXPECT_FALSE(tree.exists("ranks"));
    EXPECT_EQ(QFile::permissions(host), permissions);
}

TEST(writeIni, UnencodableCharactersBecomeQuestionMarks)
{
    FixtureTree tree;
    tree.write("a.ini", "[s]\r\n");
    EXPECT_TRUE(store::writeIni("s", "k", QString::fromUtf8("a\u4e2db\U0001F600c€"),
                                tree.databasePath() + "a.ini"));
    EXPECT_EQ(tree.read("a.ini"), "[s]\r\nk=a?b?c\x80\r\n");
}

} // namespace

// ---- updateIni: the value decided on the bytes the write replaces ----------

#include <sys/stat.h>

namespace {

// The file's identity on disk: a replacement gives it a new one.
ino_t identity(const QString& hostFile)
{
    // Yields 0 for a file that does not exist. Writing into a file keeps its inode and putting a
    // new file in its place changes it, which tells a replacement from no write even when the
    // bytes are equal.
    struct stat info {};
    return ::stat(QFile::encodeName(hostFile).constData(), &info) == 0 ? info.st_ino : 0;
}

// A decision of nullopt means leave the key alone, which is different from an empty text, a value
// like any other. The replaced flag is compared only where a file existed at the start.
struct UpdateCase {
    const char* name;
    QByteArray file; // empty: no file
    const char* key;
    QString expectedStored; // what the decision is given
    std::optional<QString> decided;
    QByteArray after; // empty: no file
    bool replaced;
};

class UpdateIniTest : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(UpdateIniTest, DecidesOnTheStoredValueAndWritesOnlyAChange)
{
    const UpdateCase& c = GetParam();
    FixtureTree tree;
    // The cases without a file need the folder, since a file is created only in a folder that
    // exists.
    tree.makeFolder("configuration");
    if (!c.file.isEmpty())
        tree.write("configuration/settings.ini", c.file);
    const QString host = tree.hostPath("configuration/settings.ini");
    const ino_t before = identity(host);
    // Collects every call of the decision, so its size also shows that the decision was asked
    // exactly once.
    QStringList given;
    EXPECT_TRUE(store::updateIni("config", c.key, tree.settingsPath(), [&](const QString& stored) {
        given << stored;
        return c.decided;
    }));
    // Stops the test here if the decision was not called, as the next line takes the first item.
    ASSERT_EQ(given.size(), 1);
    EXPECT_EQ(given[0], c.expectedStored);
    // An empty expectation means no file at all, so a file created with nothing in it would fail.
    EXPECT_EQ(tree.exists("configuration/settings.ini"), !c.after.isEmpty());
    if (!c.after.isEmpty()) {
        EXPECT_EQ(tree.read("configuration/settings.ini"), c.after);
    }
    // Without a file at the start there is no inode to compare.
    if (!c.file.isEmpty()) {
        // Works both ways: a change must give a new file, and no change must leave the very same
        // one.
        EXPECT_EQ(identity(host) != before, c.replaced);
    }
}

// The blanks around Console show whether its line was written again, since writing it drops them.
const QByteArray kConfig = "[config]\r\n  Console = 1 \r\nport=2\r\n";

// Set is given the stored "1" and decides "0", which turns the line into "Console=0". A missing
// key, or a missing file, reaches the decision as an empty text. The case of equal bytes uses port
// because its line has no blanks to lose, so writing 2 over 2 gives the same file.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateIniTest,
    ::testing::Values(
        UpdateCase{"Set", kConfig, "console", "1", "0", "[config]\r\nConsole=0\r\nport=2\r\n",
                   true},
        UpdateCase{"MissingKeyIsEmptyAndAdded", kConfig, "welcome", "", "hi",
                   kConfig + "welcome=hi\r\n", true},
        UpdateCase{"NothingLeavesEveryByte", kConfig, "console", "1", std::nullopt, kConfig, false},
        // The bytes would be the same: the file is not replaced.
        UpdateCase{"TheSameBytesAreNotWrittenAgain", kConfig, "port", "2", "2", kConfig, false},
        UpdateCase{"MissingFileIsEmptyAndCreated",
                   {},
                   "console",
                   "",
                   "1",
                   "[config]\r\nconsole=1\r\n",
                   true},
        UpdateCase{"MissingFileLeftAloneIsNotCreated", {}, "console", "", std::nullopt, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpdateIni, AReadOnlyFileFailsOnlyWhenTheDecisionWrites)
{
    FixtureTree tree;
    tree.write("configuration/settings.ini", kConfig);
    tree.makeReadOnly("configuration/settings.ini");
    // Two decisions that would both leave the bytes as they are: keep asks for no write, while
    // same asks for the stored value to be written. Only the second may fail on a read-only file.
    const auto keep = [](const QString&) { return std::optional<QString>(); };
    const auto same = [](const QString& stored) { return std::optional<QString>(stored); };
    EXPECT_TRUE(store::updateIni("config", "port", tree.settingsPath(), keep));
    // Even the bytes already there: a write to a read-only file always failed.
    const store::Written written = store::updateIni("config", "port", tree.settingsPath(), same);
    EXPECT_FALSE(written);
    // The exact text is part of the check, so the caller learns the reason and not just that it
    // failed.
    EXPECT_EQ(written.reason, "The file is read-only.");
    EXPECT_EQ(tree.read("configuration/settings.ini"), kConfig);
}

TEST(UpdateIni, SeveralKeysAreSetInOneReplacementEachAsDecided)
{
    FixtureTree tree;
    tree.write("configuration/settings.ini", kConfig);
    QStringList given;
    EXPECT_TRUE(store::updateIni(
        "config", QStringList{"port", "console", "added"}, tree.settingsPath(),
        [&](const QStringList& stored) -> std::optional<std::vector<std::optional<QString>>> {
            // The stored values come in the order the keys were asked for, not in the order of the
            // file, and the answers go back in that same order: port becomes 3, console is left
            // alone, added becomes x.
            given = stored;
            return std::vector<std::optional<QString>>{"3", std::nullopt, "x"};
        }));
    // The file has console before port, yet port's 2 comes first; the key that is not there gives
    // an empty text.
    EXPECT_EQ(given, QStringList({"2", "1", ""}));
    // The line left alone keeps its blanks although the file around it is written anew, and the
    // new key goes to the end of the section.
    EXPECT_EQ(tree.read("configuration/settings.ini"),
              "[config]\r\n  Console = 1 \r\nport=3\r\nadded=x\r\n");
}

} // namespace
