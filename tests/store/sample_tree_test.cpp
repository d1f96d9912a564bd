// Checks the demo hotel tree that ships beside the programs (sample/): every file must
// be readable by the editors and the server as it is, byte for byte. The tree is read
// with plain QFile/QDir, not through the store, so a fault in the store cannot hide a
// damaged sample.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

// The tree is found through the TEST_SOURCE_DIR environment variable. When that is unset the path
// becomes "/sample", and the file count in the first test names the folder that was searched.
QString sampleRoot()
{
    return qEnvironmentVariable("TEST_SOURCE_DIR") + QStringLiteral("/sample");
}

QString databaseRoot()
{
    return sampleRoot() + QStringLiteral("/database");
}

// nullopt means the file could not be opened, an empty array that it opened and held nothing. Many
// callers fold the two with value_or, so there a missing file shows up as an empty value.
std::optional<QByteArray> bytesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Every ordinary file under the folder, hidden ones (.gitattributes) left out.
QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

QStringList subfolderNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// The lines of a CR LF text; a final CR LF ends the last line and adds none.
QList<QByteArray> crlfLines(QByteArray text)
{
    // One final line end is dropped, so "a\r\nb\r\n" gives a and b, while "a\r\n\r\n" still gives
    // a and an empty line. Without this a text with a final line end would gain an extra empty
    // line.
    if (text.endsWith("\r\n"))
        text.chop(2);
    if (text.isEmpty())
        return {};
    QList<QByteArray> lines;
    // Start of the current line. In "ab\r\nc" the match at 2 gives "ab" and the search goes on at
    // 4, behind both bytes; the remaining "c" is added after the loop.
    qsizetype from = 0;
    for (qsizetype at; (at = text.indexOf("\r\n", from)) >= 0; from = at + 2)
        lines << text.mid(from, at - from);
    lines << text.mid(from);
    return lines;
}

// A profile value the way the server reads it: section and key without regard to case,
// the first matching key wins, the value is everything after the first "=".
std::optional<QByteArray> iniValue(const QByteArray& text, const QByteArray& section,
                                   const QByteArray& key)
{
    // Starts false, so keys above the first section header never match. A section that appears
    // twice is read in both places, since the flag is set anew at each header.
    bool inSection = false;
    for (const QByteArray& raw : crlfLines(text)) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[') && line.endsWith(']')) {
            inSection = line.mid(1, line.size() - 2).trimmed().toLower() == section.toLower();
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        // eq > 0 passes over lines that have no "=" (-1) or nothing in front of it (0). The line
        // was trimmed before, so a value loses blanks at its end but keeps those right after "=":
        // "port = 90 " yields " 90". An empty value comes back as an empty array, not as nullopt.
        if (inSection && eq > 0 && line.left(eq).trimmed().toLower() == key.toLower())
            return line.mid(eq + 1);
    }
    return std::nullopt;
}

std::optional<QByteArray> iniValueOf(const QString& path, const char* section, const char* key)
{
    const auto text = bytesOf(path);
    if (!text)
        return std::nullopt;
    return iniValue(*text, section, key);
}

// Bytes that are no Windows-1252 character, or that only control characters stand for.
bool isForeignByte(unsigned char byte)
{
    if (byte < 0x20)
        return byte != '\t' && byte != '\r' && byte != '\n';
    // 0x7F is the delete control character; the other five values are the ones Windows-1252 leaves
    // unassigned.
    return byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 ||
           byte == 0x9D;
}

// A UTF-8 multi-byte sequence starting at i: the file was saved as UTF-8, and the editors
// would show each such character as two or three odd ones.
bool startsUtf8Sequence(const QByteArray& bytes, qsizetype i)
{
    const auto at = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = at(i);
    // The lead byte tells how many bytes follow. 0xC0, 0xC1 and values above 0xF4 never start a
    // valid sequence, so they count as ordinary characters. For "é" saved as C3 A9 the lead C3
    // asks for one byte, and A9 & C0 is 80, so the sequence is found.
    const int tail = lead >= 0xC2 && lead <= 0xDF   ? 1
                     : lead >= 0xE0 && lead <= 0xEF ? 2
                     : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                    : 0;
    // Also keeps the loop inside the array: with five bytes, a lead at index 3 and tail 1 reads
    // index 4, but a lead at index 4 is taken for a plain character.
    if (tail == 0 || i + tail >= bytes.size())
        return false;
    // Follow-up bytes have the form 10xxxxxx. A Windows-1252 "é!" is E9 21, and 21 does not have
    // it, so an accented letter before plain ASCII is not mistaken for UTF-8.
    for (int k = 1; k <= tail; ++k)
        if ((at(i + k) & 0xC0) != 0x80)
            return false;
    return true;
}

QString relative(const QString& path)
{
    return QDir(sampleRoot()).relativeFilePath(path);
}

// The files of the tree whose whole content is one value.
bool isRecordFile(const QString& path)
{
    // The path must be relative to the database folder so that the tests on "habbos/" and
    // "privaterooms/" see its first part. Any .txt below those two counts, also a room's
    // deleted.txt; a room's data.ini does not.
    const QString rel = QDir(databaseRoot()).relativeFilePath(path);
    return rel.endsWith(QLatin1String(".txt")) && (rel.startsWith(QLatin1String("habbos/")) ||
                                                   rel.startsWith(QLatin1String("privaterooms/")));
}

const char* const userRecordFiles[] = {
    "name.txt",    "pass.txt", "mission.txt", "consolemission.txt", "badges.txt", "credits.txt",
    "tickets.txt", "rank.txt", "job.txt",     "strength.txt",
};

const char* const roomRecordFiles[] = {"name.txt", "owner.txt", "description.txt", "pass.txt"};

// One key with the section it must be found in. iniValue ignores case in both, so the spelling
// here need not match the file's.
struct SettingsKey {
    const char* section;
    const char* key;
};

// Every key that the two programs read from configuration/settings.ini. [server] update
// is left out on purpose: the Editor's first start writes it.
const SettingsKey settingsKeys[] = {
    {"server", "port"},
    {"server", "connection_limit"},
    {"server", "ipscan"},
    {"server", "lang"},
    {"server", "jobs"},
    {"config", "bobba_filter"},
    {"config", "console"},
    {"config", "welcome_message"},
    {"config", "freehcclothes"},
    {"config", "maxroomsperuser"},
    {"config", "maxguestroomsinlist"},
    {"config", "maxfavouriterooms"},
    {"config", "maxrollersinroom"},
    {"config", "maxpetsinroom"},
    {"config", "replacement"},
    {"HC", "present1"},
    {"HC", "present2"},
    {"HC", "present3"},
    {"HC", "present4"},
    {"HC", "present5"},
    {"HC", "present6"},
    {"HC", "present7"},
    {"HC", "present8"},
    {"HC", "present9"},
    {"HC", "present10"},
    {"HC", "present11"},
    {"HC", "hcbadge"},
    {"HC", "hcbadge2"},
};

// Every interface text that a window of the Editor asks for.
const char* const editorLocaleKeys[] = {
    "tab_main",
    "tab_limits",
    "tab_filter",
    "tab_habbos",
    "tab_guestrooms",
    "tab_publicrooms",
    "tab_ranks",
    "tab_club",
    "tab_console",
    "savebutton",
    "restorebutton",
    // main settings
    "mainLabel1",
    "mainLabel2",
    "mainLabel3",
    "mainCheck1",
    "mainCheck2",
    "mainCheck3",
    "mainCheck4",
    "mainCheck5",
    // limits (asked for in lower case)
    "limitslabel1",
    "limitslabel2",
    "limitslabel3",
    "limitslabel4",
    "limitslabel5",
    // word filter
    "filterLabel1",
    "filterLabel2",
    "filterLabel3",
    "filterCommand1",
    "enter_bobba_word",
    "title_bobba_word_win",
    "word_already_on_list_msg",
    "word_inacceptable",
    // users
    "habbosLabel1",
    "habbosLabel2",
    "habbosLabel3",
    "habbosLabel4",
    "habbosLabel5",
    "habbosLabel6",
    "habbosLabel7",
    "habbosLabel8",
    "habbosLabel9",
    "user_doesnt_exists",
    // guest rooms and room categories
    "guestLabel1",
    "guestLabel2",
    "guestroomLabel1",
    "guestroomLabel2",
    "guestroomLabel3",
    "guestroomLabel4",
    "guestroomLabel5",
    "guestroomLabel6",
    "guestcategoriesLabel1",
    "guestcategoriesLabel2",
    "guestcategoriesLabel3",
    "guestcategoriesLabel4",
    "categorie_1",
    "categorie_2",
    "categorie_3",
    "categorie_4",
    "categorie_5",
    "categorie_6",
    "categorie_7",
    "categorie_8",
    "categorie_9",
    "categorie_10",
    // ranks
    "ranksLabel1",
    "ranksLabel2",
    "ranksLabel3",
    "ranksLabel4",
    "ranksCheck1",
    "ranksCheck2",
    "ranksCheck3",
    "ranksCheck4",
    "ranksCheck5",
    "rank_not_found",
    // club presents
    "clubLabel1",
    "clubLabel2",
    "clubLabel3",
    "folder_doesnt_exists",
};

// Each rank file must contain all of these. The rank test also looks at the values of speech_cmd
// and five flags; for the rest, presence is enough.
const char* const rankKeys[] = {
    "speech_cmd",      "mod_tool",           "badges",
    "admin_catalogue", "see_room_owner",     "enter_any_room",
    "recrieve_cfh",    "rights_in_any_room", "fuse_rights",
};

const char* const botKeys[] = {"name", "mission", "figure", "posx",
                               "posy", "talk1",   "talk2",  "enabled"};

const char* const categoryCodes[] = {"SL", "RL", "PR", "RQ", "SV", "Q]", "R]", "PL", "RN", "RR"};

// The nine lines of a job file, in order, by the text each begins with.
const char* const jobLinePrefixes[] = {
    "[job]",      "id=",     "name=",     "description=", "wage=",
    "positions=", "roomid=", "commands=", "badge="};

QByteArray settingsText()
{
    return bytesOf(databaseRoot() + "/configuration/settings.ini").value_or(QByteArray());
}

// The job files, as file base name -> content.
QList<QPair<QString, QByteArray>> jobFiles()
{
    QList<QPair<QString, QByteArray>> jobs;
    const QString folder = databaseRoot() + "/jobs";
    // entryList gives bare names, so the folder is put in front again. value() throws for a file
    // that cannot be read, which fails the calling test instead of passing over the job.
    // completeBaseName cuts the last suffix only: "a.b.txt" gives "a.b".
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
        jobs.append({QFileInfo(name).completeBaseName(), bytesOf(folder + "/" + name).value()});
    return jobs;
}

QSet<QByteArray> lowerUserNames()
{
    QSet<QByteArray> names;
    const QString habbos = databaseRoot() + "/habbos";
    // A folder without a readable name.txt adds no name; the test on user folders reports it.
    // Names are lowered because room owners are compared without regard to case.
    for (const QString& folder : subfolderNames(habbos))
        if (auto name = bytesOf(habbos + "/" + folder + "/name.txt"))
            names.insert(name->toLower());
    return names;
}

TEST(SampleTree, EveryFileIsSingleByteTextWithCrLfLineEnds)
{
    const QStringList files = filesUnder(sampleRoot());
    // Without this floor a wrong path would give an empty list, and the loop would pass without
    // looking at anything.
    ASSERT_GT(files.size(), 50) << "no demo tree under " << qPrintable(sampleRoot());
    for (const QString& path : files) {
        SCOPED_TRACE(qPrintable(relative(path)));
        const auto bytes = bytesOf(path);
        ASSERT_TRUE(bytes) << "cannot be read";
        // The mark is itself a three-byte UTF-8 sequence and would stop the loop below at 0;
        // tested first, it gets a message of its own.
        EXPECT_FALSE(bytes->startsWith("\xEF\xBB\xBF")) << "starts with a UTF-8 byte order mark";
        for (qsizetype i = 0; i < bytes->size(); ++i) {
            const auto byte = static_cast<unsigned char>(bytes->at(i));
            ASSERT_FALSE(isForeignByte(byte)) << "byte " << int(byte) << " at " << i;
            ASSERT_FALSE(startsUtf8Sequence(*bytes, i)) << "UTF-8 character at " << i;
            // The CR check looks forward and the LF check below looks back, so a lone byte of
            // either kind fails, also at the very start or end. In "\r\r\n" it is the first CR
            // that fails.
            if (byte == '\r') {
                ASSERT_TRUE(i + 1 < bytes->size() && bytes->at(i + 1) == '\n')
                    << "CR without LF at " << i;
            }
            if (byte == '\n') {
                ASSERT_TRUE(i > 0 && bytes->at(i - 1) == '\r') << "LF without CR at " << i;
            }
        }
    }
}

TEST(SampleTree, RecordFilesHoldOneValueWithoutLineEnd)
{
    int records = 0;
    for (const QString& path : filesUnder(databaseRoot())) {
        if (!isRecordFile(path))
            continue;
        ++records;
        SCOPED_TRACE(qPrintable(relative(path)));
        const QByteArray bytes = bytesOf(path).value_or(QByteArray());
        // An empty record file cannot be read back by the editors.
        EXPECT_FALSE(bytes.isEmpty());
        EXPECT_FALSE(bytes.contains('\r') || bytes.contains('\n'));
    }
    EXPECT_GT(records, 0);
}

TEST(SampleTree, UsersAreFoldersNamedInLowerCaseWithEveryRecordFile)
{
    const QString habbos = databaseRoot() + "/habbos";
    const QStringList folders = subfolderNames(habbos);
    ASSERT_GE(folders.size(), 2);
    // One user with a capital in the name is enough: "Alice" in folder "alice" sets this, while
    // "bob" in "bob" passes the folder check but leaves it false.
    bool mixedCaseName = false;
    for (const QString& folder : folders) {
        SCOPED_TRACE(qPrintable(folder));
        for (const char* file : userRecordFiles)
            EXPECT_TRUE(QFileInfo(habbos + "/" + folder + "/" + file).isFile()) << file;
        const QString name = QString::fromLatin1(
            bytesOf(habbos + "/" + folder + "/name.txt").value_or(QByteArray()));
        // The Editor finds the folder by the lowered name, Lorimen by the name as listed.
        EXPECT_EQ(folder, name.toLower());
        mixedCaseName = mixedCaseName || name != folder;
    }
    EXPECT_TRUE(mixedCaseName) << "no user shows that names and folders match without case";
}

TEST(SampleTree, UsersHoldRanksAndJobsThatExist)
{
    const QList<QByteArray> ranks =
        crlfLines(bytesOf(databaseRoot() + "/configuration/ranks.ini").value_or(""));
    QSet<QByteArray> lowerRanks;
    for (const QByteArray& rank : ranks)
        lowerRanks.insert(rank.toLower());
    // 0 is accepted as a job though no job file need carry it; the job file test demands ids above
    // 0.
    QSet<QByteArray> jobIds{"0"};
    for (const auto& job : jobFiles())
        jobIds.insert(iniValue(job.second, "job", "id").value_or(""));

    const QString habbos = databaseRoot() + "/habbos";
    for (const QString& folder : subfolderNames(habbos)) {
        SCOPED_TRACE(qPrintable(folder));
        const QString base = habbos + "/" + folder + "/";
        EXPECT_TRUE(lowerRanks.contains(bytesOf(base + "rank.txt").value_or("").toLower()));
        // A job file without an id puts an empty text into jobIds. The fallback "-" keeps a
        // missing job.txt from matching it.
        EXPECT_TRUE(jobIds.contains(bytesOf(base + "job.txt").value_or("-")));
        for (const char* number : {"credits.txt", "tickets.txt", "strength.txt", "job.txt"}) {
            bool ok = false;
            // What counts is ok. A missing file becomes an empty text, which toInt refuses, so it
            // fails like a text that is no number.
            bytesOf(base + number).value_or("").toInt(&ok);
            EXPECT_TRUE(ok) << number << " holds no number";
        }
    }
}

TEST(SampleTree, SettingsHoldEveryKeyOfBothPrograms)
{
    const QByteArray settings = settingsText();
    ASSERT_FALSE(settings.isEmpty());
    for (const SettingsKey& entry : settingsKeys) {
        SCOPED_TRACE(std::string(entry.section) + "/" + entry.key);
        const auto value = iniValue(settings, entry.section, entry.key);
        ASSERT_TRUE(value);
        EXPECT_FALSE(value->isEmpty());
    }
    // The key itself must be absent: a bare "update=" would give an empty value, which is not
    // nullopt, and fail.
    EXPECT_FALSE(iniValue(settings, "server", "update"))
        << "the mark is the Editor's to write at its first start";

    const QByteArray welcome = iniValue(settings, "config", "welcome_message").value_or("");
    EXPECT_TRUE(welcome.startsWith("0,") || welcome.startsWith("1,")) << welcome.constData();
    for (const char* badge : {"hcbadge", "hcbadge2"})
        EXPECT_TRUE(iniValue(settings, "HC", badge).value_or("").startsWith(';')) << badge;
    for (const char* flag : {"bobba_filter", "console", "freehcclothes"}) {
        const QByteArray value = iniValue(settings, "config", flag).value_or("");
        EXPECT_TRUE(value == "0" || value == "1" || value == "2") << flag;
    }
}

TEST(SampleTree, ClubPresentsNameExistingClubFurnitureFolders)
{
    const QByteArray settings = settingsText();
    for (int number = 1; number <= 11; ++number) {
        const QByteArray key = "present" + QByteArray::number(number);
        SCOPED_TRACE(key.constData());
        const QByteArray value = iniValue(settings, "HC", key).value_or("");
        // The rest of the loop relies on the leading ";", since mid(1) drops the first character
        // unseen. ";a;b" gives a and b.
        ASSERT_TRUE(value.startsWith(';'));
        // The club tab refuses to save a present whose item folder is missing.
        const QList<QByteArray> items = value.mid(1).split(';');
        for (const QByteArray& item : items) {
            // An empty item, as from ";" or ";a;", needs its own check: its path would end at
            // club_furni/ itself, so where that folder exists the check below would pass.
            EXPECT_FALSE(item.isEmpty());
            EXPECT_TRUE(
                QFileInfo(databaseRoot() + "/buy_furni/club_furni/" + QString::fromLatin1(item))
                    .isDir())
                << item.constData();
        }
    }
}

TEST(SampleTree, LocaleHasTextForEveryEditorKey)
{
    const QByteArray locale =
        bytesOf(databaseRoot() + "/configuration/locale.ini").value_or(QByteArray());
    ASSERT_FALSE(locale.isEmpty());
    // The lookup ignores case, so limitslabel1 also finds an entry written limitsLabel1. A missing
    // key and an empty text fail alike.
    for (const char* key : editorLocaleKeys)
        EXPECT_FALSE(iniValue(locale, "locale", key).value_or("").isEmpty()) << key;
    EXPECT_TRUE(
        iniValue(locale, "locale", "folder_doesnt_exists").value_or("").contains("%foldername%"));
}

TEST(SampleTree, LanguageFileOfTheSettingsLangNamesEveryCategory)
{
    // The settings decide which language file is read: a lang of "en" leads to
    // locale/en/locale.txt under the sample root, so changing lang calls for a matching folder.
    const QByteArray lang = iniValue(settingsText(), "server", "lang").value_or("");
    ASSERT_FALSE(lang.isEmpty());
    const QString path = sampleRoot() + "/locale/" + QString::fromLatin1(lang) + "/locale.txt";
    const QByteArray language = bytesOf(path).value_or(QByteArray());
    ASSERT_FALSE(language.isEmpty()) << qPrintable(path);
    for (int number = 1; number <= 10; ++number) {
        const QByteArray key = "categorie_" + QByteArray::number(number);
        EXPECT_FALSE(iniValue(language, "locale", key).value_or("").isEmpty()) << key.constData();
    }
}

TEST(SampleTree, JobFilesHaveNineLinesWithoutFinalLineEnd)
{
    const auto jobs = jobFiles();
    ASSERT_FALSE(jobs.isEmpty());
    QSet<int> ids;
    int highest = 0;
    for (const auto& [name, bytes] : jobs) {
        SCOPED_TRACE(qPrintable(name));
        EXPECT_FALSE(bytes.endsWith('\n') || bytes.endsWith('\r'));
        // Split at LF alone, so lines that end in CR LF keep their CR, which the prefix comparison
        // does not notice. Nine lines mean eight line ends; one more at the end would add an empty
        // tenth.
        const QList<QByteArray> lines = bytes.split('\n');
        ASSERT_EQ(lines.size(), 9);
        for (int i = 0; i < 9; ++i)
            EXPECT_TRUE(lines[i].startsWith(jobLinePrefixes[i])) << lines[i].constData();
        // The creator names the file after the job's name.
        EXPECT_EQ(iniValue(bytes, "job", "name").value_or(""), name.toLatin1());
        bool ok = false;
        const int id = iniValue(bytes, "job", "id").value_or("").toInt(&ok);
        EXPECT_TRUE(ok && id > 0);
        EXPECT_FALSE(ids.contains(id)) << "id " << id << " twice";
        ids.insert(id);
        // Ids may have gaps: with ids 1 and 3 the counter must read 3, not 2, the number of files.
        highest = std::max(highest, id);
    }
    // The counter holds the highest id handed out, so the next job gets a new one.
    EXPECT_EQ(iniValue(settingsText(), "server", "jobs").value_or(""), QByteArray::number(highest));
}

TEST(SampleTree, EveryListedRankHasARankFileWithEveryKey)
{
    const QByteArray list = bytesOf(databaseRoot() + "/configuration/ranks.ini").value_or("");
    ASSERT_TRUE(list.endsWith("\r\n"));
    const QList<QByteArray> ranks = crlfLines(list);
    ASSERT_FALSE(ranks.isEmpty());
    for (const QByteArray& rank : ranks) {
        SCOPED_TRACE(rank.constData());
        EXPECT_FALSE(rank.isEmpty());
        // The file name takes the rank as listed, with its capitals, so on a file system that
        // tells case apart both spellings must agree.
        const QString path = databaseRoot() + "/ranks/" + QString::fromLatin1(rank) + ".ini";
        const QByteArray text = bytesOf(path).value_or(QByteArray());
        ASSERT_FALSE(text.isEmpty());
        // Presence is enough here: "badges=" with nothing behind it gives an empty value and
        // passes.
        for (const char* key : rankKeys)
            EXPECT_TRUE(iniValue(text, "rank", key)) << key;
        EXPECT_TRUE(iniValue(text, "rank", "speech_cmd").value_or("").startsWith(','));
        for (const char* flag : {"admin_catalogue", "see_room_owner", "enter_any_room",
                                 "recrieve_cfh", "rights_in_any_room"}) {
            const QByteArray value = iniValue(text, "rank", flag).value_or("");
            EXPECT_TRUE(value == "0" || value == "1" || value == "2") << flag;
        }
    }
}

TEST(SampleTree, GuestRoomsAreNumberedWithEveryRecordFile)
{
    const QString rooms = databaseRoot() + "/privaterooms";
    const QSet<QByteArray> owners = lowerUserNames();
    // Kinds of room counted over the whole tree. The checks after the loop want at least one of
    // each, which need not be different rooms.
    int deleted = 0, withoutPassword = 0, bots = 0;
    const QStringList folders = subfolderNames(rooms);
    ASSERT_GE(folders.size(), 10) << "the text sorting of 10 before 2 needs ten rooms";
    for (const QString& folder : folders) {
        SCOPED_TRACE(qPrintable(folder));
        bool numbered = false;
        // The number is thrown away; what counts is whether the whole name parses, so "12" passes
        // and "12a" does not.
        folder.toInt(&numbered);
        EXPECT_TRUE(numbered);
        const QString base = rooms + "/" + folder + "/";
        for (const char* file : roomRecordFiles)
            EXPECT_TRUE(QFileInfo(base + file).isFile()) << file;
        EXPECT_TRUE(owners.contains(bytesOf(base + "owner.txt").value_or("").toLower()))
            << "owner is no user";
        // A true result adds 1. In the next line == binds tighter than +=, so it adds 1 for each
        // pass.txt that holds exactly "null".
        deleted += QFileInfo(base + "deleted.txt").exists();
        withoutPassword += bytesOf(base + "pass.txt").value_or("") == "null";
        if (QFileInfo(base + "data.ini").exists()) {
            ++bots;
            for (const char* key : botKeys)
                EXPECT_FALSE(iniValueOf(base + "data.ini", "bot", key).value_or("").isEmpty())
                    << key;
        }
    }
    EXPECT_GE(deleted, 1);
    EXPECT_GE(withoutPassword, 1);
    EXPECT_GE(bots, 1);
}

TEST(SampleTree, RoomCategoriesHoldEveryCode)
{
    const QString path = databaseRoot() + "/room_categories/categories.ini";
    for (const char* code : categoryCodes) {
        const QByteArray value = iniValueOf(path, "categories", code).value_or("");
        EXPECT_TRUE(value == "0" || value == "1" || value == "2") << code;
    }
    const QStringList markers = QDir(databaseRoot() + "/room_categories")
                                    .entryList({QStringLiteral("allowtrade_*.txt")}, QDir::Files);
    EXPECT_FALSE(markers.isEmpty());
    for (const QString& marker : markers) {
        // "allowtrade_" has 11 characters and ".txt" has 4, so 15 are not part of the code:
        // "allowtrade_SL.txt" is 17 long and mid(11, 2) gives "SL".
        const QString code = marker.mid(11, marker.size() - 15);
        // The std::string makes the search compare contents; two char pointers would be compared
        // by address. Case counts, so "sl" is not found.
        EXPECT_TRUE(std::find(std::begin(categoryCodes), std::end(categoryCodes),
                              code.toStdString()) != std::end(categoryCodes))
            << qPrintable(marker);
    }
}

TEST(SampleTree, FilterWordsAreLowerCaseOnePerLine)
{
    const QByteArray list =
        bytesOf(databaseRoot() + "/configuration/bobbafilter.ini").value_or(QByteArray());
    ASSERT_TRUE(list.endsWith("\r\n"));
    const QList<QByteArray> words = crlfLines(list);
    ASSERT_FALSE(words.isEmpty());
    QSet<QByteArray> seen;
    for (const QByteArray& word : words) {
        // Also fails an empty line in the middle of the list.
        EXPECT_GE(word.size(), 2) << word.constData();
        EXPECT_EQ(word, word.toLower());
        EXPECT_FALSE(seen.contains(word)) << word.constData() << " twice";
        seen.insert(word);
    }
}

} // namespace
