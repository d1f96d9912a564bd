// hoteldb check: a tree holding one of each finding reports each exactly
// once; the demo tree reports nothing.
#include "cli_support.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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
    tree.write("habbos/ghost/pass.txt", "x");      // no name.txt
    tree.write("habbos/carl/name.txt", "Karl");    // names another folder
    tree.write("habbos/bob/rank.txt", "platinum"); // a rank without a file
    tree.write("privaterooms/4/name.txt", "Attic");
    tree.write("privaterooms/4/owner.txt", "Zed"); // no user
    tree.write("ranks/vip.ini", "[rank]\r\n");     // not listed
    QByteArray settings = tree.read("configuration/settings.ini");
    settings.replace("present3=\r\n", "present3=;hc_sofa\r\n"); // no such folder
    tree.write("configuration/settings.ini", settings);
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
    EXPECT_EQ(ran.err, "hoteldb: 14 findings.\n");
    const QMap<QString, int> expected{
        {"user-without-name", 1},       {"user-name-not-folder", 1},
        {"user-rank-without-file", 1},  {"room-owner-not-user", 1},
        {"rank-without-file", 1},       {"rank-not-listed", 1},
        {"present-folder-missing", 1},  {"job-id-twice", 1},
        {"job-counter-behind", 1},      {"category-marker-not-file", 1},
        {"marker-without-category", 1}, {"name-outside-code-page", 1},
        {"save-leftover", 1},           {"link-out-of-tree", 1}};
    EXPECT_EQ(kindsOf(ran), expected) << ran.out.toStdString();

    // The plain form: one line a finding, with its path and severity.
    const Ran plain = runHoteldb(tree, {"check"});
    EXPECT_EQ(plain.code, 1);
    const QStringList lines = plain.out.split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 14);
    EXPECT_TRUE(lines.contains("database/habbos/carl/name.txt: error: holds \"Karl\", which "
                               "lowered does not name the folder carl: the Editor cannot load "
                               "the user [user-name-not-folder]"))
        << plain.out.toStdString();
    EXPECT_TRUE(lines.contains("database/privaterooms/1/outside: error: is a link leading out of "
                               "the tree, to /: no program reads or writes through it "
                               "[link-out-of-tree]"))
        << plain.out.toStdString();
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
