// hoteldb check: a tree holding one of each finding reports each exactly
// once; the demo tree reports nothing.
#include "cli_support.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>

namespace {

QMap<QString, int> kindsOf(const Ran& ran)
{
    QMap<QString, int> kinds;
    const QJsonArray findings =
        QJsonDocument::fromJson(ran.out.toUtf8()).object().value("findings").toArray();
    for (const QJsonValue& finding : findings)
        ++kinds[finding.toObject().value("kind").toString()];
    return kinds;
}

TEST(Check, ATreeWithOneOfEachFindingReportsEachOnce)
{
    FixtureTree tree;
    writeHotel(tree);
    // The hotel lists the rank silver, which has no file yet: one finding.
    tree.write("habbos/ghost/pass.txt", "x");   // no name.txt
    tree.write("habbos/carl/name.txt", "Karl"); // names another folder
    for (const char* record : {"pass.txt", "mission.txt", "consolemission.txt", "badges.txt",
                               "credits.txt", "tickets.txt", "rank.txt", "job.txt", "strength.txt"})
        tree.write(QStringLiteral("habbos/carl/") + record,
                   record == QString("rank.txt") ? "admin" : "1");
    tree.write("habbos/dora/name.txt", "Dora");     // no other record file
    tree.write("habbos/alice/credits.txt", "lots"); // no number
    tree.write("habbos/alice/job.txt", "77");       // no such job
    tree.write("habbos/bob/rank.txt", "platinum");  // a rank without a file
    tree.write("privaterooms/4/name.txt", "Attic");
    tree.write("privaterooms/4/owner.txt", "Zed"); // no user
    tree.write("ranks/vip.ini", "[rank]\r\n");     // not listed
    QByteArray settings = tree.read("configuration/settings.ini");
    settings.replace("present3=\r\n", "present3=;hc_sofa\r\n"); // no such folder
    settings.replace("port=30000", "port=3OOOO");               // letters O
    settings.replace("lang=en", "lang=fr");                     // no locale/fr
    tree.write("configuration/settings.ini", "\xEF\xBB\xBF" + settings);
    QByteArray bot = tree.read("privaterooms/1/data.ini");
    bot.replace("posx=4", "posx=left");
    tree.write("privaterooms/1/data.ini", bot);
    tree.write("jobs/Empty.ini", "");
    tree.write("jobs/Nurse.ini", "[job]\r\nid=2\r\nname=Nurse"); // the id of Medic
    tree.write("jobs/Cook.ini", "[job]\r\nid=9\r\nname=Cook");   // above the counter (3)
    tree.makeFolder("room_categories/allowtrade_PR.txt");        // no file
    tree.write("room_categories/allowtrade_ZZ.txt", "");         // no category
    tree.makeFolder(QString::fromUtf8("buy_furni/club_furni/hc_\xc5\x82\xc3\xb3\xc5\xbc"
                                      "ko"));
    tree.write("habbos/alice/.~saving~mission.txt~Ab12Cd", "half"); // a cut save
    ASSERT_TRUE(QFile::link("/", tree.hostPath("privaterooms/1/outside")));
    // Links that stay in the tree are no finding.
    ASSERT_TRUE(QFile::link(tree.hostPath("privaterooms/1"), tree.hostPath("privaterooms/5")));

    const Ran ran = runHoteldb(tree, {"check", "--json"});
    EXPECT_EQ(ran.code, 1);
    EXPECT_EQ(ran.err, "hoteldb: 22 findings.\n");
    const QMap<QString, int> expected{{"user-without-name", 1},
                                      {"user-name-not-folder", 1},
                                      {"user-rank-without-file", 1},
                                      {"room-owner-not-user", 1},
                                      {"rank-without-file", 1},
                                      {"rank-not-listed", 1},
                                      {"present-folder-missing", 1},
                                      {"job-id-twice", 1},
                                      {"job-counter-behind", 1},
                                      {"category-marker-not-file", 1},
                                      {"marker-without-category", 1},
                                      {"name-outside-code-page", 1},
                                      {"save-leftover", 1},
                                      {"link-out-of-tree", 1},
                                      {"user-records-missing", 1},
                                      {"record-not-a-number", 1},
                                      {"user-job-not-job", 1},
                                      {"setting-not-a-number", 1},
                                      {"settings-byte-order-mark", 1},
                                      {"bot-position-not-a-number", 1},
                                      {"job-file-empty", 1},
                                      {"language-folder-missing", 1}};
    EXPECT_EQ(kindsOf(ran), expected) << ran.out.toStdString();

    // The plain form: one line a finding, with its path and severity.
    const Ran plain = runHoteldb(tree, {"check"});
    EXPECT_EQ(plain.code, 1);
    const QStringList lines = plain.out.split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 22);
    EXPECT_TRUE(lines.contains("database/habbos/carl/name.txt: error: holds \"Karl\", which "
                               "lowered does not name the folder carl: the Editor cannot load "
                               "the user [user-name-not-folder]"))
        << plain.out.toStdString();
    EXPECT_TRUE(lines.contains("database/privaterooms/1/outside: error: is a link leading out of "
                               "the tree, to /: no program reads or writes through it "
                               "[link-out-of-tree]"))
        << plain.out.toStdString();
    EXPECT_TRUE(lines.contains("database/habbos/dora: warning: has no pass.txt, mission.txt, "
                               "consolemission.txt, badges.txt, credits.txt, tickets.txt, "
                               "rank.txt, job.txt, strength.txt: a save of the user fails there "
                               "(no program creates a record file) [user-records-missing]"))
        << plain.out.toStdString();
}

// A kind found many times prints its first finding and a count naming the
// next few; --all and --json give every one.
TEST(Check, ManyOfAKindAreCountedUnlessAllAreAsked)
{
    FixtureTree tree;
    writeHotel(tree);
    tree.write("ranks/silver.ini", "[rank]\r\n");
    for (int i = 0; i < 8; ++i)
        tree.write(QStringLiteral("habbos/u%1/name.txt").arg(i),
                   QStringLiteral("U%1").arg(i).toLatin1());

    const Ran counted = runHoteldb(tree, {"check"});
    EXPECT_EQ(counted.code, 1);
    EXPECT_EQ(counted.err, "hoteldb: 8 findings.\n");
    const QStringList lines = counted.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << counted.out.toStdString();
    EXPECT_TRUE(lines[0].endsWith("[user-records-missing]")) << counted.out.toStdString();
    EXPECT_TRUE(lines[1].startsWith("  and 7 more [user-records-missing]: database/habbos/u"))
        << counted.out.toStdString();
    EXPECT_TRUE(lines[1].endsWith(", ... (--all lists every one)")) << counted.out.toStdString();

    const Ran all = runHoteldb(tree, {"check", "--all"});
    EXPECT_EQ(all.code, 1);
    EXPECT_EQ(all.out.split('\n', Qt::SkipEmptyParts).size(), 8) << all.out.toStdString();
    const Ran json = runHoteldb(tree, {"check", "--json"});
    EXPECT_EQ(kindsOf(json), (QMap<QString, int>{{"user-records-missing", 8}}));
}

// Each of the kinds the server trips over, alone on a tree with nothing
// else to find.
struct OneFinding {
    const char* name;
    std::function<void(FixtureTree&)> make;
    const char* kind;
    const char* path;
};

class CheckFindsEachAlone : public ::testing::TestWithParam<OneFinding> {};

TEST_P(CheckFindsEachAlone, AsItsOnlyFinding)
{
    const OneFinding& c = GetParam();
    FixtureTree tree;
    writeHotel(tree);
    tree.write("ranks/silver.ini", "[rank]\r\n");
    c.make(tree);
    const Ran ran = runHoteldb(tree, {"check", "--json"});
    EXPECT_EQ(ran.code, 1) << ran.err.toStdString();
    const QJsonArray findings =
        QJsonDocument::fromJson(ran.out.toUtf8()).object().value("findings").toArray();
    ASSERT_EQ(findings.size(), 1) << ran.out.toStdString();
    EXPECT_EQ(findings[0].toObject().value("kind").toString(), c.kind);
    EXPECT_EQ(findings[0].toObject().value("path").toString(), c.path);
}

void setSetting(FixtureTree& tree, const QByteArray& from, const QByteArray& to)
{
    QByteArray settings = tree.read("configuration/settings.ini");
    settings.replace(from, to);
    tree.write("configuration/settings.ini", settings);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CheckFindsEachAlone,
    ::testing::Values(
        OneFinding{"creditsNotANumber",
                   [](FixtureTree& t) { t.write("habbos/bob/credits.txt", "12 gold"); },
                   "record-not-a-number", "database/habbos/bob/credits.txt"},
        OneFinding{"ticketsNotANumber",
                   [](FixtureTree& t) { t.write("habbos/bob/tickets.txt", "5\r\n"); },
                   "record-not-a-number", "database/habbos/bob/tickets.txt"},
        OneFinding{"strengthNotANumber",
                   [](FixtureTree& t) { t.write("habbos/alice/strength.txt", "strong"); },
                   "record-not-a-number", "database/habbos/alice/strength.txt"},
        OneFinding{"portNotANumber",
                   [](FixtureTree& t) { setSetting(t, "port=30000", "port=thirty"); },
                   "setting-not-a-number", "database/configuration/settings.ini"},
        OneFinding{"botPositionNotANumber",
                   [](FixtureTree& t) {
                       QByteArray bot = t.read("privaterooms/1/data.ini");
                       bot.replace("posy=6", "posy=");
                       t.write("privaterooms/1/data.ini", bot);
                   },
                   "bot-position-not-a-number", "database/privaterooms/1/data.ini"},
        OneFinding{"jobOfNoJob", [](FixtureTree& t) { t.write("habbos/bob/job.txt", "12"); },
                   "user-job-not-job", "database/habbos/bob/job.txt"},
        OneFinding{"recordFileMissing",
                   [](FixtureTree& t) { QFile::remove(t.hostPath("habbos/bob/tickets.txt")); },
                   "user-records-missing", "database/habbos/bob"},
        OneFinding{"counterBehindAfterAnUndo",
                   [](FixtureTree& t) { setSetting(t, "jobs=3", "jobs=1"); }, "job-counter-behind",
                   "database/configuration/settings.ini"},
        OneFinding{"emptyJobFile", [](FixtureTree& t) { t.write("jobs/Chef.ini", ""); },
                   "job-file-empty", "database/jobs/Chef.ini"},
        OneFinding{"settingsByteOrderMark",
                   [](FixtureTree& t) {
                       t.write("configuration/settings.ini",
                               "\xEF\xBB\xBF" + t.read("configuration/settings.ini"));
                   },
                   "settings-byte-order-mark", "database/configuration/settings.ini"}),
    [](const auto& info) { return std::string(info.param.name); });

// 0: nothing found; 1: findings; 3: no tree to check, so that a cron job
// tells a broken tree from a missing one.
TEST(Check, ExitCodesTellFindingsFromNoTree)
{
    FixtureTree clean;
    writeHotel(clean);
    clean.write("ranks/silver.ini", "[rank]\r\n");
    EXPECT_EQ(runHoteldb(clean, {"check"}).code, 0);

    FixtureTree finding;
    writeHotel(finding);
    EXPECT_EQ(runHoteldb(finding, {"check"}).code, 1);

    FixtureTree gone;
    QDir(gone.hostPath("")).removeRecursively();
    const Ran none = runHoteldb(gone, {"check"});
    EXPECT_EQ(none.code, 3);
    EXPECT_EQ(none.out, "");
    EXPECT_TRUE(none.err.contains("No database folder was found")) << none.err.toStdString();

    FixtureTree file;
    QDir(file.hostPath("")).removeRecursively();
    QFile database(file.programFolder() + "/database");
    ASSERT_TRUE(database.open(QIODevice::WriteOnly));
    database.close();
    EXPECT_EQ(runHoteldb(file, {"check", "--json"}).code, 3);
}

TEST(Check, TheDemoTreeReportsNothing)
{
    FixtureTree tree;
    // A copy of the demo tree: sample/ of the sources.
    const QString sample = qEnvironmentVariable("TEST_SOURCE_DIR") + "/sample";
    ASSERT_TRUE(QDir(sample + "/database").exists()) << sample.toStdString();
    QDir(tree.programFolder()).removeRecursively();
    const auto copy = [](const QString& from, const QString& to, const auto& self) -> void {
        QDir().mkpath(to);
        for (const QFileInfo& entry :
             QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (entry.isDir())
                self(entry.filePath(), to + '/' + entry.fileName(), self);
            else
                QFile::copy(entry.filePath(), to + '/' + entry.fileName());
        }
    };
    copy(sample, tree.programFolder(), copy);
    const Ran ran = runHoteldb(tree, {"check"});
    EXPECT_EQ(ran.code, 0) << ran.out.toStdString();
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ran.err, "");
}

TEST(Check, TheTreesFoldersMayThemselvesBeLinks)
{
    // The README tells operators to link database to the live tree.
    FixtureTree live, beside;
    writeHotel(live);
    live.write("configuration/ranks.ini", "admin\r\nmoderator\r\n"); // each with its file
    QDir(beside.hostPath("")).removeRecursively();
    ASSERT_TRUE(QFile::link(live.hostPath(""), beside.programFolder() + "/database"));
    ASSERT_TRUE(QFile::link(live.programFolder() + "/locale", beside.programFolder() + "/locale"));
    const Ran ran = runHoteldb(beside, {"check"});
    EXPECT_EQ(ran.code, 0) << ran.out.toStdString();
    EXPECT_EQ(ran.out, "");
}

TEST(Check, WithoutSettingsTheEditorWouldNotStart)
{
    FixtureTree tree;
    const Ran ran = runHoteldb(tree, {"check"});
    EXPECT_EQ(ran.code, 1);
    EXPECT_EQ(ran.out, "database/configuration/settings.ini: error: is missing: the Editor does "
                       "not start without it [no-settings]\n");
}

} // namespace
