// A second program writes while the windows save: a rival process rewrites
// the settings file and a user's records whole, in a loop, while the main
// settings tab and the users panel of the Editor and the user editor and
// job creator of Lorimen save into the same files. No file is
// ever torn: each read finds a complete version of one writer or the other
// (a window's profile write may carry the rival's other lines, as a
// read-modify-write does), and once the rival stops the window's last save
// is what the files hold: the last writer wins.
#include "editor/habbostab.h"
#include "editor/maintab.h"
#include "reliability/children.h"
#include "rpeditor/Form1.h"
#include "rpeditor/Form2.h"
#include "support/tree.h"
#include "ui/dialogs.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

using reliability::rivalRecord;
using reliability::rivalSettings;

// The keys the windows write (the main tab, and the job creator's counter);
// every other line belongs to the rival.
const QSet<QByteArray> kMainTabKeys = {"port",    "connection_limit", "bobba_filter",  "console", "ipscan",
                                       "welcome_message", "freehcclothes", "jobs"};

QList<QByteArray> linesWithout(const QByteArray& bytes, const QSet<QByteArray>& keys)
{
    QList<QByteArray> kept;
    for (const QByteArray& line : bytes.split('\n')) {
        const QByteArray key = line.left(line.indexOf('=')).trimmed().toLower();
        if (!keys.contains(key))
            kept.append(line);
    }
    return kept;
}

// The rival generation a settings file comes from, or -1 when it is no
// complete version: after the lines of the main tab's keys are set aside,
// what remains must be one rival version (or the starting file) exactly.
qint64 settingsGeneration(const QByteArray& bytes, const QByteArray& starting)
{
    const QList<QByteArray> rest = linesWithout(bytes, kMainTabKeys);
    const qsizetype at = bytes.indexOf("generation ");
    if (at < 0)
        return rest == linesWithout(starting, kMainTabKeys) ? 0 : -1;
    const qint64 generation = bytes.mid(at + 11, bytes.indexOf('\r', at) - at - 11).toLongLong();
    return rest == linesWithout(rivalSettings(generation), kMainTabKeys) ? generation : -1;
}

// True when a record is the rival's complete version or one a window wrote.
bool recordIsWhole(const QString& file, const QByteArray& bytes, const QList<QByteArray>& windows)
{
    if (windows.contains(bytes))
        return true;
    if (!bytes.startsWith("rival "))
        return false;
    const QList<QByteArray> words = bytes.split(' ');
    return words.size() > 2 && bytes == rivalRecord(file, words[2].toLongLong());
}

TEST(ConcurrentWriter, NoFileIsEverTornAndTheLastWriterWins)
{
    const QByteArray starting = "[server]\r\nport=30000\r\nconnection_limit=100\r\n"
                                "[config]\r\nconsole=0\r\nmaxpetsinroom=5\r\n";
    FixtureTree tree;
    tree.write("configuration/settings.ini", starting);
    tree.write("configuration/locale.ini", "[locale]\r\n");
    for (const char* file : {"pass.txt", "mission.txt", "consolemission.txt", "badges.txt",
                             "credits.txt", "tickets.txt", "rank.txt", "job.txt", "strength.txt"})
        tree.write(QString("habbos/alice/") + file, "start");
    tree.write("habbos/alice/name.txt", "Alice");
    tree.makeFolder("jobs");

    ui::DialogRecorder recorder;
    const TabContext context{tree.programFolder(), tree.databasePath(), tree.settingsPath(), [] {}};
    MainTab mainTab(context);
    UsersTab usersTab(context);
    mainTab.show();
    usersTab.show();
    mainTab.LoadMainTab();
    usersTab.LoadUsersTab();
    ASSERT_EQ(usersTab.habbosList1->count(), 1);
    usersTab.habbosList1->setCurrentRow(0);
    emit usersTab.habbosList1->itemDoubleClicked(usersTab.habbosList1->item(0));
    ASSERT_FALSE(usersTab.loadedUser().isEmpty());
    Form1 userEditor(tree.programFolder());
    Form2 jobCreator(tree.programFolder());
    userEditor.show();
    jobCreator.show();
    userEditor.Text1->setText("Alice");

    QString why;
    std::unique_ptr<QProcess> rival = reliability::startChild("rival", tree.databasePath(), 1, &why);
    ASSERT_TRUE(rival) << why.toStdString();

    const int rounds = 120;
    int rivalSeen = 0, windowSeen = 0, reads = 0;
    auto checkTree = [&](int round) {
        const QByteArray settings = tree.read("configuration/settings.ini");
        const qint64 generation = settingsGeneration(settings, starting);
        EXPECT_GE(generation, 0) << "torn settings file in round " << round << ":\n" << settings.toStdString();
        const QByteArray port = "port=" + QByteArray::number(40000 + round);
        (settings.contains(port) ? windowSeen : rivalSeen)++;
        for (const char* file : {"pass.txt", "mission.txt", "credits.txt"}) {
            const QByteArray bytes = tree.read(QString("habbos/alice/") + file);
            const QByteArray r = QByteArray::number(round);
            EXPECT_TRUE(recordIsWhole(file, bytes, {QByteArray(file) + "-" + r, QByteArray(file) + "-f" + r}))
                << "torn " << file << " in round " << round << " (" << bytes.size() << " bytes)";
        }
        const QByteArray job = tree.read(QString("jobs/Chef%1.ini").arg(round));
        EXPECT_TRUE(job.startsWith("[job]\r\nid=") && job.contains("\r\nname=Chef" + QByteArray::number(round) + "\r\n"))
            << "job file of round " << round << ": " << job.toStdString();
        reads += 5;
    };

    for (int round = 0; round < rounds && !::testing::Test::HasFailure(); ++round) {
        mainTab.mainText1->setText(QString::number(40000 + round));
        mainTab.mainCommand1->click();
        usersTab.habbosText2->setText(QString("pass.txt-%1").arg(round));
        usersTab.habbosText3->setText(QString("mission.txt-%1").arg(round));
        usersTab.habbosText6->setText(QString("credits.txt-%1").arg(round));
        usersTab.habbosCommand1->click();
        userEditor.Text2->setText(QString("pass.txt-f%1").arg(round));
        userEditor.Text3->setText(QString("mission.txt-f%1").arg(round));
        userEditor.Text5->setText(QString("credits.txt-f%1").arg(round));
        userEditor.Command1->click();
        jobCreator.Text1->setText(QString("Chef%1").arg(round));
        jobCreator.Text3->setText("10");
        jobCreator.Command1->click();
        checkTree(round);
    }
    ASSERT_EQ(rival->state(), QProcess::Running) << rival->readAllStandardError().toStdString();
    rival->kill();
    rival->waitForFinished(30000);

    // With the rival gone, the windows write last, and their values stand.
    mainTab.mainText1->setText("41234");
    mainTab.mainCommand1->click();
    usersTab.habbosText2->setText("final");
    usersTab.habbosCommand1->click();
    const QByteArray settings = tree.read("configuration/settings.ini");
    EXPECT_GE(settingsGeneration(settings, starting), 0);
    EXPECT_TRUE(settings.contains("\r\nport=41234\r\n")) << settings.toStdString();
    EXPECT_EQ(tree.read("habbos/alice/pass.txt"), "final");
    // The rival's files are never missing or unwritable: the only boxes are
    // Lorimen's confirmations.
    for (const QString& text : recorder.texts())
        EXPECT_TRUE(text == "Information Saved!" || text == "Job Created") << text.toStdString();

    std::printf("[ concurrent ] %d save rounds of four windows against a rival writer; %d reads whole; "
                "after a round the settings held the window's save %d times, a later rival version %d times\n",
                rounds, reads, windowSeen, rivalSeen);
    std::fflush(stdout);
    EXPECT_GT(rivalSeen, 0) << "the rival never wrote while the windows saved";
}

}  // namespace
