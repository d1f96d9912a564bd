// Whole files, folders and paths of the database tree.
#include "store/codepage.h"
#include "store/files.h"
#include "store/locale.h"
#include "store/paths.h"
#include "support/tree.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(Paths, DatabaseAndSettingsPathCollapseDoubledBackslashes)
{
    struct Case {
        QString folder, database, settings;
    };
    const Case cases[] = {
        {"C:\\", "C:\\database\\", "C:\\database\\configuration\\settings.ini"},
        {"C:\\Hotel", "C:\\Hotel\\database\\", "C:\\Hotel\\database\\configuration\\settings.ini"},
        {"/opt/hotel", "/opt/hotel\\database\\",
         "/opt/hotel\\database\\configuration\\settings.ini"},
        {"C:\\\\\\x", "C:\\\\x\\database\\", "C:\\\\x\\database\\configuration\\settings.ini"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store::DatabasePath(c.folder), c.database) << c.folder.toStdString();
        EXPECT_EQ(store::SettingsPath(c.folder), c.settings) << c.folder.toStdString();
    }
}

TEST(Paths, PlainNames)
{
    for (const char* name : {"alice", "Alice Smith", ".ini", "a..b", "12"})
        EXPECT_TRUE(store::isPlainName(name)) << name;
    for (const char* name : {"", ".", "..", "a/b", "a\\b", "..\\x", "/"})
        EXPECT_FALSE(store::isPlainName(name)) << name;
    EXPECT_FALSE(store::isPlainName(QString("a") + QChar(0) + "b"));
}

TEST(Paths, UserFolderFoundFromAMixedCaseName)
{
    FixtureTree tree;
    tree.write("habbos/marinab/pass.txt", "secret");
    tree.write("habbos/alice/pass.txt", "a");
    EXPECT_EQ(store::readAll(tree.databasePath() + "habbos\\MarinaB\\pass.txt"), "secret");
    EXPECT_EQ(store::readAll(tree.databasePath() + "HABBOS\\ALICE\\PASS.TXT"), "a");
    EXPECT_TRUE(store::writeExisting(tree.databasePath() + "habbos\\MarinaB\\Pass.txt", "new"));
    EXPECT_EQ(tree.read("habbos/marinab/pass.txt"), "new");
    EXPECT_FALSE(tree.exists("habbos/MarinaB"));
}

TEST(Paths, ExactNameWinsOverAnotherCase)
{
    FixtureTree tree;
    tree.write("habbos/Bob/name.txt", "upper");
    tree.write("habbos/bob/name.txt", "lower");
    EXPECT_EQ(store::readAll(tree.databasePath() + "habbos\\bob\\name.txt"), "lower");
    EXPECT_EQ(store::readAll(tree.databasePath() + "habbos\\Bob\\name.txt"), "upper");
}

TEST(Paths, DoubledSeparatorNamesTheSameFile)
{
    FixtureTree tree;
    tree.write("jobs/cook.ini", "x");
    EXPECT_EQ(store::readAll(tree.databasePath() + "jobs\\\\cook.ini"), "x");
}

TEST(ReadAll, WholeContentOrFailure)
{
    FixtureTree tree;
    tree.write("a.txt", "line\r\n two \r\n");
    tree.write("empty.txt", "");
    tree.makeFolder("folder.txt");
    EXPECT_EQ(store::readAll(tree.databasePath() + "a.txt"), "line\r\n two \r\n");
    EXPECT_EQ(store::readAll(tree.databasePath() + "empty.txt"), std::nullopt);
    EXPECT_EQ(store::readAll(tree.databasePath() + "missing.txt"), std::nullopt);
    EXPECT_EQ(store::readAll(tree.databasePath() + "folder.txt"), std::nullopt);
}

TEST(WriteExisting, ReplacesTheContentOfAnExistingFileOnly)
{
    FixtureTree tree;
    tree.write("a.txt", "old content, longer");
    EXPECT_TRUE(store::writeExisting(tree.databasePath() + "a.txt", "new"));
    EXPECT_EQ(tree.read("a.txt"), "new");

    const auto before = tree.snapshot();
    EXPECT_FALSE(store::writeExisting(tree.databasePath() + "missing.txt", "x"));
    EXPECT_FALSE(store::writeExisting(tree.databasePath() + "nofolder\\a.txt", "x"));
    tree.makeReadOnly("a.txt");
    EXPECT_FALSE(store::writeExisting(tree.databasePath() + "a.txt", "changed"));
    EXPECT_EQ(tree.snapshot(), before);
}

TEST(CreateEmptyAndDelete, MarkerFiles)
{
    FixtureTree tree;
    tree.makeFolder("room_categories");
    const QString marker = tree.databasePath() + "room_categories\\allowtrade_3.txt";
    EXPECT_TRUE(store::createEmpty(marker));
    EXPECT_TRUE(tree.exists("room_categories/allowtrade_3.txt"));
    tree.write("room_categories/allowtrade_3.txt", "content");
    EXPECT_TRUE(store::createEmpty(marker)); // replaces
    EXPECT_EQ(tree.read("room_categories/allowtrade_3.txt"), "");
    EXPECT_TRUE(store::deleteFile(marker));
    EXPECT_FALSE(tree.exists("room_categories/allowtrade_3.txt"));
    EXPECT_FALSE(store::deleteFile(marker)); // missing
    EXPECT_FALSE(store::createEmpty(tree.databasePath() + "nofolder\\x.txt"));
    EXPECT_FALSE(tree.exists("nofolder"));

    tree.write("room_categories/allowtrade_4.txt", "");
    tree.makeReadOnly("room_categories/allowtrade_4.txt");
    EXPECT_FALSE(store::deleteFile(tree.databasePath() + "room_categories\\allowtrade_4.txt"));
    EXPECT_TRUE(tree.exists("room_categories/allowtrade_4.txt"));
    tree.makeFolder("room_categories/allowtrade_5.txt");
    EXPECT_FALSE(store::deleteFile(tree.databasePath() + "room_categories\\allowtrade_5.txt"));
    EXPECT_FALSE(store::createEmpty(tree.databasePath() + "room_categories\\allowtrade_5.txt"));
}

TEST(Tests, FilesAndFolders)
{
    FixtureTree tree;
    tree.write("configuration/settings.ini", "x");
    tree.write("configuration/.hidden.ini", "x");
    const QString config = tree.databasePath() + "configuration\\";
    EXPECT_TRUE(store::FileExists(config + "settings.ini"));
    EXPECT_TRUE(store::FileExists(config + "SETTINGS.INI"));
    EXPECT_FALSE(store::FileExists(config + ".hidden.ini"));
    EXPECT_FALSE(store::FileExists(config));
    EXPECT_FALSE(store::FileExists(config + "missing.ini"));
    EXPECT_FALSE(store::FileExists("Z:\\no\\drive\\settings.ini"));
    EXPECT_TRUE(store::isFile(config + ".hidden.ini"));
    EXPECT_FALSE(store::isFile(config));
    EXPECT_TRUE(store::isFolder(config));
    EXPECT_TRUE(store::isFolder(tree.databasePath() + "configuration"));
    EXPECT_FALSE(store::isFolder(config + "settings.ini"));
}

TEST(Listings, SubfoldersAndFilesIncludingHiddenOnes)
{
    FixtureTree tree;
    tree.write("jobs/.ini", "");
    tree.write("jobs/cook.ini", "");
    tree.makeFolder("jobs/sub");
    tree.makeFolder("habbos/alice");
    tree.makeFolder("habbos/.bob");
    tree.write("habbos/file.txt", "");
    auto files = store::fileNames(tree.databasePath() + "jobs");
    ASSERT_TRUE(files);
    files->sort();
    EXPECT_EQ(*files, QStringList({".ini", "cook.ini"}));
    auto folders = store::subFolderNames(tree.databasePath() + "Habbos\\");
    ASSERT_TRUE(folders);
    folders->sort();
    EXPECT_EQ(*folders, QStringList({".bob", "alice"}));
    EXPECT_EQ(store::subFolderNames(tree.databasePath() + "privaterooms"), std::nullopt);
    EXPECT_EQ(store::fileNames(tree.databasePath() + "missing"), std::nullopt);
}

TEST(LocaleText, TextOrTheKeyItself)
{
    FixtureTree tree;
    EXPECT_EQ(store::LocaleText(tree.programFolder(), "tab_main"), "tab_main");
    tree.write("configuration/locale.ini", "[locale]\r\nLimitsLabel1=Rooms per user\r\nempty=\r\n");
    EXPECT_EQ(store::LocaleText(tree.programFolder(), "limitslabel1"), "Rooms per user");
    EXPECT_EQ(store::LocaleText(tree.programFolder(), "empty"), "empty");
    EXPECT_EQ(store::LocaleText(tree.programFolder(), "Missing_Key"), "Missing_Key");
}

TEST(CodePage, EveryByteSurvivesARoundTrip)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = store::decode(all);
    EXPECT_EQ(text.size(), 256);
    EXPECT_EQ(store::encode(text), all);
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    EXPECT_EQ(text.at(0x9F), QChar(0x0178));
    EXPECT_EQ(text.at(0xE9), QChar(0x00E9));

    FixtureTree tree;
    tree.write("a.txt", "x");
    ASSERT_TRUE(store::writeExisting(tree.databasePath() + "a.txt", text));
    EXPECT_EQ(tree.read("a.txt"), all);
    EXPECT_EQ(store::readAll(tree.databasePath() + "a.txt"), text);
}

TEST(CodePage, CharactersItCannotHoldBecomeQuestionMarks)
{
    EXPECT_EQ(store::encode(QString::fromUtf8("Ā€ž\u4e2d\U0001F600!")), QByteArray("?\x80\x9e??!"));
}

} // namespace

#include "store/freshness.h"

namespace {

struct FreshnessCase {
    const char* loaded;
    const char* shown;
    const char* stored;
    store::FieldSave expected;
};

TEST(FieldSave, WritesOnlyWhatTheOperatorSawOrChanged)
{
    using store::FieldSave;
    const FreshnessCase cases[] = {
        {"10", "10", "10", FieldSave::Write},      // nobody changed it: written as before
        {"10", "12", "10", FieldSave::Write},      // the operator's edit
        {"10", "10", "99", FieldSave::KeepStored}, // the server's change, not edited here
        {"10", "12", "99", FieldSave::Ask},        // both changed it
        {"10", "12", "12", FieldSave::Write},      // both made the same change
        {"", "", "5", FieldSave::KeepStored},      // loaded from a half-written file
    };
    for (const FreshnessCase& c : cases)
        EXPECT_EQ(store::fieldSave(c.loaded, c.shown, c.stored), c.expected)
            << c.loaded << " / " << c.shown << " / " << c.stored;
}

} // namespace
