// Whole files, folders and paths of the database tree.
#include "store/codepage.h"
#include "store/diskio.h"
#include "store/files.h"
#include "store/locale.h"
#include "store/paths.h"
#include "support/tree.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#endif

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
        EXPECT_EQ(store::databasePath(c.folder), c.database) << c.folder.toStdString();
        EXPECT_EQ(store::settingsPath(c.folder), c.settings) << c.folder.toStdString();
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
    EXPECT_TRUE(store::fileExists(config + "settings.ini"));
    EXPECT_TRUE(store::fileExists(config + "SETTINGS.INI"));
    EXPECT_FALSE(store::fileExists(config + ".hidden.ini"));
    EXPECT_FALSE(store::fileExists(config));
    EXPECT_FALSE(store::fileExists(config + "missing.ini"));
    EXPECT_FALSE(store::fileExists("Z:\\no\\drive\\settings.ini"));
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

#ifdef Q_OS_UNIX
// The names of a host folder in the order the file system keeps them.
QStringList folderOrder(const QString& host)
{
    QStringList names;
    DIR* dir = ::opendir(QFile::encodeName(host).constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir))
        names << QFile::decodeName(entry->d_name);
    ::closedir(dir);
    return names;
}

// A listing tells folders from files by what the folder's listing says of
// each entry, and looks at a link on its own: each kind of entry is listed
// as it always was, in the folder's order.
TEST(Listings, EveryKindOfEntryAsBeforeInTheFoldersOrder)
{
    QTemporaryDir outside;
    ASSERT_TRUE(QDir().mkpath(outside.filePath("away")));
    QFile(outside.filePath("away.txt")).open(QIODevice::WriteOnly);

    FixtureTree tree;
    tree.makeFolder("jobs");
    const QString host = tree.hostPath("jobs");
    enum class Listed { Folder, File, Neither, Both };
    struct Case {
        const char* name;
        std::function<void(const QString& at)> make;
        Listed listed;
    };
    const auto folder = [](const QString& at) { QDir().mkpath(at); };
    const auto file = [](const QString& at) {
        QFile made(at);
        made.open(QIODevice::WriteOnly);
        made.write("x");
    };
    const auto linkTo = [](const QString& target) {
        return [target](const QString& at) { QFile::link(target, at); };
    };
    const std::vector<Case> cases = {
        {"alice", folder, Listed::Folder},
        {".hidden", folder, Listed::Folder},
        {"cook.ini", file, Listed::File},
        {".ini", file, Listed::File},
        {".~saving~cook.ini~a1b2c3", file, Listed::Neither}, // a save's leftover
        {".~saving~folder", folder, Listed::Neither},
        {"alias", linkTo("alice"), Listed::Folder}, // a link inside the tree
        {"copy.ini", linkTo("cook.ini"), Listed::File},
        {"broken", linkTo("nowhere"), Listed::Neither},
        {"pipe", [](const QString& at) { ::mkfifo(QFile::encodeName(at).constData(), 0600); },
         Listed::Neither},
        {"pipelink", linkTo("pipe"), Listed::Both},                  // neither a folder nor a file
        {"away", linkTo(outside.filePath("away")), Listed::Neither}, // links out of the tree
        {"away.ini", linkTo(outside.filePath("away.txt")), Listed::Neither},
        {"zo\xC3\xAB", folder, Listed::Folder},
    };
    for (const Case& entry : cases)
        entry.make(host + '/' + QString::fromUtf8(entry.name));

    for (const Listed kind : {Listed::Folder, Listed::File}) {
        QStringList expected;
        for (const QString& name : folderOrder(host))
            for (const Case& entry : cases)
                if (name == QString::fromUtf8(entry.name) &&
                    (entry.listed == kind || entry.listed == Listed::Both))
                    expected << name;
        const QString data = tree.databasePath() + "JOBS";
        const auto listed =
            kind == Listed::Folder ? store::subFolderNames(data) : store::fileNames(data);
        ASSERT_TRUE(listed);
        EXPECT_EQ(*listed, expected);
        EXPECT_EQ(store::Listing(data, kind == Listed::Folder ? store::Listing::Kind::Folders
                                                              : store::Listing::Kind::Files)
                      .names(),
                  expected);
    }
    // A plain host path (no tree around it) lists its links as they lead.
    EXPECT_TRUE(store::subFolderNames(host)->contains("away"));
}

// What is read below a listing's entries, relative to the open folder, is
// what a read by the entry's path gives: a file named in another letter
// case, a link inside the tree, a link out of it, a folder where a file
// should be, an empty file, a name that is not plain ASCII.
TEST(Listings, ReadsBelowTheEntriesGiveWhatReadsByPathGive)
{
    QTemporaryDir outside;
    QFile secret(outside.filePath("secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("secret");
    secret.close();

    FixtureTree tree;
    tree.write("habbos/alice/name.txt", "Alice");
    tree.write("habbos/bob/Name.TXT", "Bob");
    tree.makeFolder("habbos/carol");
    tree.write("habbos/dave/name.txt", "");
    tree.makeFolder("habbos/erin");
    QFile::link(outside.filePath("secret.txt"), tree.hostPath("habbos/erin/name.txt"));
    tree.makeFolder("habbos/frank/name.txt");
    QFile::link("alice", tree.hostPath("habbos/alias"));
    QFile::link(outside.path(), tree.hostPath("habbos/mallory"));
    tree.write(QString::fromUtf8("habbos/zo\xC3\xAB/name.txt"), "Zo\xEB");
    tree.write("habbos/gina/name.txt", "Gina");
    tree.write("habbos/gina/.~saving~name.txt~x1y2z3", "half");

    const store::Listing users(tree.databasePath() + "habbos", store::Listing::Kind::Folders);
    ASSERT_TRUE(users);
    std::map<QString, std::optional<QByteArray>> read;
    for (qsizetype i = 0; i < users.size(); ++i) {
        const QString file = users.path(i) + "\\name.txt";
        EXPECT_EQ(users.readBelow(i, "name.txt"), store::diskio::readBytes(file))
            << file.toStdString();
        read[users.name(i)] = users.readBelow(i, "name.txt");

        const store::Listing files(users, i, store::Listing::Kind::Files);
        EXPECT_EQ(bool(files), store::fileNames(users.path(i)).has_value());
        EXPECT_EQ(files.names(), store::fileNames(users.path(i)).value_or(QStringList()));
        for (qsizetype j = 0; j < files.size(); ++j)
            EXPECT_EQ(files.read(j), store::diskio::readBytes(files.path(j)))
                << files.path(j).toStdString();
    }
    EXPECT_EQ(read.size(), 9u); // mallory is not listed
    EXPECT_EQ(read["alice"], QByteArray("Alice"));
    EXPECT_EQ(read["bob"], QByteArray("Bob"));
    EXPECT_EQ(read["carol"], std::nullopt);
    EXPECT_EQ(read["dave"], QByteArray(""));
    EXPECT_EQ(read["erin"], std::nullopt);
    EXPECT_EQ(read["frank"], std::nullopt);
    EXPECT_EQ(read["alias"], QByteArray("Alice"));
    EXPECT_EQ(read[QString::fromUtf8("zo\xC3\xAB")], QByteArray("Zo\xEB"));
}
#endif

// An entry is found by its exact name first, else by the first that differs
// from it only in letter case.
TEST(Listings, FindsTheExactNameFirstThenAnotherCase)
{
    struct Case {
        std::vector<const char*> files;
        const char* wanted;
        const char* found; // nullptr: none
    };
    const std::vector<Case> cases = {
        {{"NAME.TXT", "name.txt"}, "name.txt", "name.txt"},
        {{"owner.txt", "NAME.TXT"}, "name.txt", "NAME.TXT"},
        {{"owner.txt"}, "name.txt", nullptr},
        {{"name_txt"}, "name.txt", nullptr},
        {{"\xC3\x89t\xC3\xA9.txt"}, "\xC3\xA9T\xC3\x89.TXT", "\xC3\x89t\xC3\xA9.txt"},
    };
    for (const Case& c : cases) {
        FixtureTree tree;
        for (const char* file : c.files)
            tree.write(QString("privaterooms/1/") + QString::fromUtf8(file), "x");
        const store::Listing files(tree.databasePath() + "privaterooms\\1",
                                   store::Listing::Kind::Files);
        ASSERT_TRUE(files);
        const qsizetype at = files.find(QString::fromUtf8(c.wanted));
        if (!c.found) {
            EXPECT_EQ(at, -1) << c.wanted;
            continue;
        }
        ASSERT_GE(at, 0) << c.wanted;
        EXPECT_EQ(files.name(at), QString::fromUtf8(c.found));
    }
}

TEST(localeText, TextOrTheKeyItself)
{
    FixtureTree tree;
    EXPECT_EQ(store::localeText(tree.programFolder(), "tab_main"), "tab_main");
    tree.write("configuration/locale.ini", "[locale]\r\nLimitsLabel1=Rooms per user\r\nempty=\r\n");
    EXPECT_EQ(store::localeText(tree.programFolder(), "limitslabel1"), "Rooms per user");
    EXPECT_EQ(store::localeText(tree.programFolder(), "empty"), "empty");
    EXPECT_EQ(store::localeText(tree.programFolder(), "Missing_Key"), "Missing_Key");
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
    EXPECT_EQ(store::encode(QString::fromUtf8("Ā€ž\u4e2d\U0001F600!")),
              QByteArray("?\x80\x9e?\?!"));
}

// The characters that would become "?", each once and as the operator is
// told of them: exactly those encode turns into a "?" not typed as one.
TEST(CodePage, NamesTheCharactersItCannotHold)
{
    const struct {
        const char* text;
        QStringList unholdable;
        QString named;
    } cases[] = {
        {"plain ASCII? yes", {}, ""},
        {"\u00e9\u20ac\u0178\u017e\u00ff", {}, ""}, // the whole upper half it holds
        {"\u0142\u00f3d\u017a \u0142",
         {"\u0142", "\u017a"},
         "\"\u0142\" (U+0142), \"\u017a\" (U+017A)"},
        {"\U0001F600!", {"\U0001F600"}, "\"\U0001F600\" (U+1F600)"},
        {"a\u0100", {"\u0100"}, "\"\u0100\" (U+0100)"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(store::unholdable(text), c.unholdable) << c.text;
        EXPECT_EQ(store::namedCharacters(store::unholdable(text)), c.named) << c.text;
        EXPECT_EQ(store::unholdable(text).isEmpty(), store::decode(store::encode(text)) == text)
            << c.text;
    }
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
