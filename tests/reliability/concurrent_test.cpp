// A second program writes while the windows save: a rival process rewrites
// the settings file and a user's records whole, in a loop, while the main
// settings tab and the users panel of the Editor and the user editor and
// job creator of Lorimen save into the same files, the windows' own values
// included. No file is ever torn: each read finds a complete version of one
// writer or the other (a window's profile write may carry the rival's other
// lines, as a read-modify-write does). Once the rival stops, a field that
// both the rival and the operator changed is asked about, and the answer
// stands; a field the operator left alone keeps the rival's value.
#include "editor/maintab.h"
#include "editor/rankstab.h"
#include "editor/userstab.h"
#include "editor/wordfiltertab.h"
#include "reliability/children.h"
#include "reliability/lorimen_rival.h"
#include "rpeditor/boteditor.h"
#include "rpeditor/jobcreator.h"
#include "rpeditor/usereditor.h"
#include "store/profile.h"
#include "support/drive.h"
#include "support/find.h"
#include "support/tree.h"
#include "ui/dialogs.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace {

using reliability::rivalRecord;
using reliability::rivalSettings;

// The keys the windows write (the main tab, and the job creator's counter);
// every other line belongs to the rival.
const QSet<QByteArray> kMainTabKeys = {"port",   "connection_limit", "bobba_filter",  "console",
                                       "ipscan", "welcome_message",  "freehcclothes", "jobs"};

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

TEST(ConcurrentWriter, NoFileIsEverTornAndAFieldBothChangedIsAskedAbout)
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
    const TabContext context = contextOf(tree);
    MainTab mainTab(context);
    UsersTab usersTab(context);
    mainTab.show();
    usersTab.show();
    mainTab.load();
    usersTab.load();
    auto* users = find<QAbstractItemView>(usersTab, "habbosList1");
    ASSERT_EQ(users->model()->rowCount(), 1);
    users->setCurrentIndex(users->model()->index(0, 0));
    emit users->doubleClicked(users->currentIndex());
    ASSERT_FALSE(usersTab.loadedUser().isEmpty());
    lorimen::UserEditor userEditor(tree.programFolder());
    lorimen::JobCreator jobCreator(tree.programFolder());
    userEditor.show();
    jobCreator.show();
    find<QLineEdit>(userEditor, "Text1")->setText("Alice");

    QString why;
    std::unique_ptr<QProcess> rival =
        reliability::startChild("rival", tree.databasePath(), 1, &why);
    ASSERT_TRUE(rival) << why.toStdString();

    const int rounds = 120;
    int rivalSeen = 0, windowSeen = 0, reads = 0;
    auto checkTree = [&](int round) {
        const QByteArray settings = tree.read("configuration/settings.ini");
        const qint64 generation = settingsGeneration(settings, starting);
        EXPECT_GE(generation, 0) << "torn settings file in round " << round << ":\n"
                                 << settings.toStdString();
        const QByteArray port = "port=" + QByteArray::number(40000 + round);
        (settings.contains(port) ? windowSeen : rivalSeen)++;
        for (const char* file : {"pass.txt", "mission.txt", "credits.txt"}) {
            const QByteArray bytes = tree.read(QString("habbos/alice/") + file);
            const QByteArray r = QByteArray::number(round);
            EXPECT_TRUE(recordIsWhole(file, bytes,
                                      {QByteArray(file) + "-" + r, QByteArray(file) + "-f" + r}))
                << "torn " << file << " in round " << round << " (" << bytes.size() << " bytes)";
        }
        const QByteArray job = tree.read(QString("jobs/Chef%1.ini").arg(round));
        EXPECT_TRUE(job.startsWith("[job]\r\nid=") &&
                    job.contains("\r\nname=Chef" + QByteArray::number(round) + "\r\n"))
            << "job file of round " << round << ": " << job.toStdString();
        reads += 5;
    };

    for (int round = 0; round < rounds && !::testing::Test::HasFailure(); ++round) {
        find<QLineEdit>(mainTab, "mainText1")->setText(QString::number(40000 + round));
        find<QPushButton>(mainTab, "mainCommand1")->click();
        find<QLineEdit>(usersTab, "habbosText2")->setText(QString("pass.txt-%1").arg(round));
        find<QLineEdit>(usersTab, "habbosText3")->setText(QString("mission.txt-%1").arg(round));
        find<QLineEdit>(usersTab, "habbosText6")->setText(QString("credits.txt-%1").arg(round));
        find<QPushButton>(usersTab, "habbosCommand1")->click();
        find<QLineEdit>(userEditor, "Text2")->setText(QString("pass.txt-f%1").arg(round));
        find<QLineEdit>(userEditor, "Text3")->setText(QString("mission.txt-f%1").arg(round));
        find<QLineEdit>(userEditor, "Text5")->setText(QString("credits.txt-f%1").arg(round));
        find<QPushButton>(userEditor, "Command1")->click();
        find<QLineEdit>(jobCreator, "Text1")->setText(QString("Chef%1").arg(round));
        find<QLineEdit>(jobCreator, "Text3")->setText("10");
        find<QPushButton>(jobCreator, "Command1")->click();
        checkTree(round);
    }
    ASSERT_EQ(rival->state(), QProcess::Running) << rival->readAllStandardError().toStdString();
    rival->kill();
    rival->waitForFinished(30000);

    // The rival's files are never missing or unwritable: the only boxes are
    // Lorimen's confirmations and the questions about fields that the rival
    // and the windows both changed (answered "keep mine").
    int questions = 0;
    for (const ui::DialogRecorder::Box& box : recorder.boxes) {
        if (box.buttons == ui::Buttons::MineOrStored)
            ++questions;
        else
            EXPECT_TRUE(box.text == "Information Saved!" || box.text == "Job Created")
                << box.text.toStdString();
    }

    // The rival's last version, once more, so that it is surely newer than
    // the windows' last saves. The operator changes the port and the
    // password, which the rival changed too: each is asked about, and the
    // answer stands. The mission, left alone, keeps the rival's value.
    const qint64 last = 1000000;
    tree.write("configuration/settings.ini", rivalSettings(last));
    for (const char* file : {"pass.txt", "mission.txt", "credits.txt"})
        tree.write(QString("habbos/alice/") + file, rivalRecord(file, last));
    recorder.boxes.clear();
    recorder.answers = {ui::Answer::KeepMine};
    find<QLineEdit>(mainTab, "mainText1")->setText("41234");
    find<QPushButton>(mainTab, "mainCommand1")->click();
    recorder.answers = {ui::Answer::KeepStored};
    find<QLineEdit>(usersTab, "habbosText2")->setText("final");
    find<QPushButton>(usersTab, "habbosCommand1")->click();
    ASSERT_EQ(recorder.boxes.size(), 2u);
    EXPECT_TRUE(recorder.boxes[0].text.startsWith(find<QLabel>(mainTab, "mainLabel2")->text() +
                                                  " was changed"))
        << recorder.boxes[0].text.toStdString();
    EXPECT_TRUE(recorder.boxes[1].text.startsWith(find<QLabel>(usersTab, "habbosLabel2")->text() +
                                                  " was changed"))
        << recorder.boxes[1].text.toStdString();
    const QByteArray settings = tree.read("configuration/settings.ini");
    EXPECT_GE(settingsGeneration(settings, starting), 0);
    EXPECT_TRUE(settings.contains("\r\nport=41234\r\n")) << settings.toStdString();
    EXPECT_EQ(tree.read("habbos/alice/pass.txt"), rivalRecord("pass.txt", last));
    EXPECT_EQ(find<QLineEdit>(usersTab, "habbosText2")->text().toLatin1(),
              rivalRecord("pass.txt", last));
    EXPECT_EQ(tree.read("habbos/alice/mission.txt"), rivalRecord("mission.txt", last));
    EXPECT_EQ(find<QLineEdit>(usersTab, "habbosText3")->text().toLatin1(),
              rivalRecord("mission.txt", last));

    std::printf(
        "[ concurrent ] %d save rounds of four windows against a rival writer; %d reads whole; "
        "after a round the settings held the window's save %d times, a later rival version %d "
        "times; "
        "%d questions about fields both changed\n",
        rounds, reads, windowSeen, rivalSeen, questions);
    std::fflush(stdout);
    EXPECT_GT(rivalSeen, 0) << "the rival never wrote while the windows saved";
}

} // namespace

// ---- The Editor's panels against the server ---------------------------------
//
// The main tab, the users panel and the ranks panel each save round after
// round while a rival process changes what the operator neither sees there
// nor edits: other keys of the same file (adding a key at every step, as a
// server does) or other record files of the same user. None of the rival's
// changes is lost, none of the panel's edits either, every file parses in
// every round, and nothing is asked, as no field was changed on both sides.

namespace {

constexpr int kEditorRounds = 120;

// A profile file read as sections of keys, or nothing when it is not whole:
// a line cut short, a key outside a section, a section or a key twice.
using ParsedProfile = std::map<QByteArray, std::map<QByteArray, QByteArray>>;

std::optional<ParsedProfile> parsedProfile(const QByteArray& bytes)
{
    if (!bytes.endsWith("\r\n"))
        return std::nullopt;
    ParsedProfile sections;
    std::map<QByteArray, QByteArray>* section = nullptr;
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast(); // after the last line end
    for (const QByteArray& ended : lines) {
        if (!ended.endsWith('\r'))
            return std::nullopt;
        const QByteArray line = ended.chopped(1);
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.contains('\r'))
            return std::nullopt;
        if (line.startsWith('[')) {
            if (!line.endsWith(']'))
                return std::nullopt;
            const QByteArray name = line.mid(1, line.size() - 2).toLower();
            if (sections.count(name))
                return std::nullopt;
            section = &sections[name];
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!section || equals <= 0)
            return std::nullopt;
        const QByteArray key = line.left(equals).toLower();
        if (section->count(key))
            return std::nullopt;
        (*section)[key] = line.mid(equals + 1);
    }
    return sections;
}

// The value of key in section, if the file has it.
std::optional<QByteArray> valueIn(const ParsedProfile& profile, const QByteArray& section,
                                  const QByteArray& key)
{
    const auto found = profile.find(section);
    if (found == profile.end())
        return std::nullopt;
    const auto value = found->second.find(key);
    if (value == found->second.end())
        return std::nullopt;
    return value->second;
}

// A value the rival writes: a step, or -1 when the key is missing (before
// the rival's first step) or holds no step.
qint64 stepIn(const ParsedProfile& profile, const char* section, const char* key)
{
    bool ok = false;
    const qint64 step = valueIn(profile, section, key).value_or("-1").toLongLong(&ok);
    return ok ? step : -1;
}

// What one run counts, and prints.
struct EditorRun {
    const char* panel;
    int saves = 0;
    qint64 rivalChanges = 0;
    qint64 keysAdded = 0;
    int lostRivalChanges = 0;
    int lostPanelEdits = 0;
    int unparsable = 0;
    int questions = 0;
    int messages = 0;

    // The rival's steps as the test last saw them: a step only grows.
    std::map<QByteArray, qint64> lastSeen{};

    // Notes a step read now; a step that went back is a lost change.
    void see(const QByteArray& what, qint64 step)
    {
        qint64& last = lastSeen.emplace(what, -1).first->second;
        if (step < last)
            ++lostRivalChanges;
        last = std::max(last, step);
    }

    // Every key the rival added up to step must be in section, with its step.
    int missingAdditions(const ParsedProfile& profile, const char* section, qint64 upTo) const
    {
        int missing = 0;
        for (qint64 step = 0; step <= upTo; ++step)
            if (valueIn(profile, section, reliability::editorRivalAddedKey(step)) !=
                QByteArray::number(step))
                ++missing;
        return missing;
    }

    void countBoxes(const ui::DialogRecorder& recorder)
    {
        for (const ui::DialogRecorder::Box& box : recorder.boxes) {
            if (box.buttons == ui::Buttons::MineOrStored)
                ++questions;
            else if (box.icon != ui::Icon::None) // the ranks panel's tool value has none
                ++messages;
        }
    }

    void report() const
    {
        const QByteArray added =
            keysAdded > 0 ? " (" + QByteArray::number(keysAdded) + " keys added one by one)"
                          : QByteArray();
        std::printf("[ concurrent ] Editor %s: %d saves against a rival that made %lld changes "
                    "elsewhere%s; lost %d of %lld, panel edits lost %d, unparsable reads %d, "
                    "questions %d, messages %d\n",
                    panel, saves, static_cast<long long>(rivalChanges), added.constData(),
                    lostRivalChanges, static_cast<long long>(rivalChanges), lostPanelEdits,
                    unparsable, questions, messages);
        std::fflush(stdout);
        EXPECT_EQ(lostRivalChanges, 0);
        EXPECT_EQ(lostPanelEdits, 0);
        EXPECT_EQ(unparsable, 0);
        EXPECT_EQ(questions, 0);
        EXPECT_EQ(messages, 0);
        EXPECT_GE(saves, 100);
        EXPECT_GT(rivalChanges, saves) << "the rival hardly wrote while the panel saved";
    }
};

// The tree the three panels and the rival share: every key and record the
// panels save is there.
void writeEditorHotel(FixtureTree& tree)
{
    tree.write("configuration/settings.ini", "; hotel settings\r\n"
                                             "[server]\r\n"
                                             "port=30000\r\n"
                                             "connection_limit=100\r\n"
                                             "ipscan=0\r\n"
                                             "lang=en\r\n"
                                             "[config]\r\n"
                                             "bobba_filter=1\r\n"
                                             "console=0\r\n"
                                             "welcome_message=1,Welcome\r\n"
                                             "freehcclothes=0\r\n"
                                             "maxpetsinroom=5\r\n"
                                             "[HC]\r\n"
                                             "hcbadge=;HC1\r\n");
    tree.write("configuration/ranks.ini", "gold\r\n");
    tree.write("ranks/gold.ini", "[rank]\r\nspeech_cmd=,alert\r\nmod_tool=,kick\r\nbadges=;A\r\n"
                                 "admin_catalogue=1\r\nsee_room_owner=0\r\nenter_any_room=0\r\n"
                                 "recrieve_cfh=0\r\nrights_in_any_room=0\r\nfuse_rights=f\r\n");
    const QString alice = "habbos/alice/";
    tree.write(alice + "name.txt", "Alice");
    for (const char* file : {"pass.txt", "mission.txt", "consolemission.txt", "badges.txt",
                             "credits.txt", "tickets.txt", "rank.txt"})
        tree.write(alice + file, QByteArray(file).replace(".txt", " of alice"));
    tree.write(alice + "job.txt", "0");
    tree.write(alice + "strength.txt", "0");
}

std::unique_ptr<QProcess> startEditorRival(const FixtureTree& tree, const char* target)
{
    QString why;
    std::unique_ptr<QProcess> rival =
        reliability::startChild(QString("editor-rival:") + target, tree.databasePath(), 0, &why);
    EXPECT_TRUE(rival) << why.toStdString();
    return rival;
}

std::optional<qint64> stopEditorRival(FixtureTree& tree, QProcess& rival)
{
    EXPECT_EQ(rival.state(), QProcess::Running)
        << "the rival stopped early: " << rival.readAllStandardError().toStdString();
    QString why;
    std::optional<qint64> last =
        reliability::stopEditorRival(rival, tree.hostPath(reliability::kEditorRivalStop), &why);
    EXPECT_TRUE(last) << why.toStdString();
    return last;
}

TEST(EditorAgainstTheServer, MainTabLosesNoKeyTheServerAddsOrChanges)
{
    QCoreApplication::setApplicationName("Editor");
    FixtureTree tree;
    writeEditorHotel(tree);
    ui::DialogRecorder recorder;
    MainTab tab(contextOf(tree));
    tab.show();
    tab.load();
    std::unique_ptr<QProcess> rival = startEditorRival(tree, "settings");
    ASSERT_TRUE(rival);

    EditorRun run{"main tab"};
    for (int round = 0; round < kEditorRounds; ++round) {
        const QByteArray port = QByteArray::number(40000 + round);
        find<QLineEdit>(tab, "mainText1")->setText(QString::fromLatin1(port));
        find<QPushButton>(tab, "mainCommand1")->click();
        ++run.saves;

        const std::optional<ParsedProfile> settings =
            parsedProfile(tree.read("configuration/settings.ini"));
        if (!settings) {
            ++run.unparsable;
            continue;
        }
        // The tab's own keys are there once each (a key twice does not
        // parse), with what the operator typed.
        if (valueIn(*settings, "server", "port") != port)
            ++run.lostPanelEdits;
        for (const char* key : {"bobba_filter", "console", "welcome_message", "freehcclothes"})
            if (!valueIn(*settings, "config", key))
                ++run.lostPanelEdits;
        // The rival's steps only grow, and its pets limit is never behind
        // its step (it is set first). A change written over by a stale
        // value shows here; a key added and lost shows at the end.
        // Until the rival's first step stands, the pets limit may still be
        // the hotel's own (5), which is no step of the rival's.
        const qint64 step = stepIn(*settings, "server", "rival_step");
        const qint64 pets = stepIn(*settings, "config", "maxpetsinroom");
        run.see("rival_step", step);
        if (step >= 0) {
            run.see("maxpetsinroom", pets);
            if (pets < step)
                ++run.lostRivalChanges;
        }
    }
    const std::optional<qint64> last = stopEditorRival(tree, *rival);
    ASSERT_TRUE(last);

    // Every change of the rival stands at the end: each key it added, and
    // its last step in the keys it changed.
    const std::optional<ParsedProfile> settings =
        parsedProfile(tree.read("configuration/settings.ini"));
    ASSERT_TRUE(settings);
    run.keysAdded = *last + 1;
    run.rivalChanges = 3 * (*last + 1);
    run.lostRivalChanges += run.missingAdditions(*settings, "config", *last);
    run.lostRivalChanges += stepIn(*settings, "server", "rival_step") != *last;
    run.lostRivalChanges += stepIn(*settings, "config", "maxpetsinroom") != *last;
    run.countBoxes(recorder);
    run.report();
}

TEST(EditorAgainstTheServer, UsersPanelLosesNoRecordTheServerWrites)
{
    QCoreApplication::setApplicationName("Editor");
    FixtureTree tree;
    writeEditorHotel(tree);
    ui::DialogRecorder recorder;
    UsersTab tab(contextOf(tree));
    tab.show();
    tab.load();
    auto* users = find<QAbstractItemView>(tab, "habbosList1");
    ASSERT_EQ(users->model()->rowCount(), 1);
    users->setCurrentIndex(users->model()->index(0, 0));
    emit users->doubleClicked(users->currentIndex());
    ASSERT_FALSE(tab.loadedUser().isEmpty());
    std::unique_ptr<QProcess> rival = startEditorRival(tree, "user");
    ASSERT_TRUE(rival);

    EditorRun run{"users panel"};
    const auto step = [](const QByteArray& bytes) {
        bool ok = false;
        const qint64 step = bytes.toLongLong(&ok);
        return ok && QByteArray::number(step) == bytes ? step : -2;
    };
    for (int round = 0; round < kEditorRounds; ++round) {
        const QByteArray mission = "mission " + QByteArray::number(round);
        find<QLineEdit>(tab, "habbosText3")->setText(QString::fromLatin1(mission));
        find<QPushButton>(tab, "habbosCommand1")->click();
        ++run.saves;

        // The panel's records: what the operator typed, the others as loaded.
        if (tree.read("habbos/alice/mission.txt") != mission)
            ++run.lostPanelEdits;
        for (const char* file : {"pass.txt", "consolemission.txt", "badges.txt", "credits.txt",
                                 "tickets.txt", "rank.txt"})
            if (tree.read(QString("habbos/alice/") + file) !=
                QByteArray(file).replace(".txt", " of alice"))
                ++run.lostPanelEdits;
        // The rival's records are whole steps that only grow; the job is
        // written first, so it is never behind the strength.
        const qint64 job = step(tree.read("habbos/alice/job.txt"));
        const qint64 strength = step(tree.read("habbos/alice/strength.txt"));
        if (job < -1 || strength < -1)
            ++run.unparsable;
        run.see("job.txt", job);
        run.see("strength.txt", strength);
    }
    const std::optional<qint64> last = stopEditorRival(tree, *rival);
    ASSERT_TRUE(last);

    run.rivalChanges = 2 * (*last + 1);
    run.lostRivalChanges += step(tree.read("habbos/alice/job.txt")) != *last;
    run.lostRivalChanges += step(tree.read("habbos/alice/strength.txt")) != *last;
    run.countBoxes(recorder);
    run.report();
}

TEST(EditorAgainstTheServer, RanksPanelLosesNoKeyTheServerAddsOrChanges)
{
    QCoreApplication::setApplicationName("Editor");
    FixtureTree tree;
    writeEditorHotel(tree);
    ui::DialogRecorder recorder;
    RanksTab tab(contextOf(tree));
    tab.show();
    tab.load();
    ASSERT_EQ(find<QComboBox>(tab, "ranksCombo1")->count(), 1);
    find<QComboBox>(tab, "ranksCombo1")->setCurrentIndex(0);
    emit find<QComboBox>(tab, "ranksCombo1")->activated(0);
    ASSERT_TRUE(find<QLineEdit>(tab, "ranksText2")->isEnabled());
    std::unique_ptr<QProcess> rival = startEditorRival(tree, "rank");
    ASSERT_TRUE(rival);

    EditorRun run{"ranks panel"};
    for (int round = 0; round < kEditorRounds; ++round) {
        const QByteArray fuse = "fuse_" + QByteArray::number(round);
        find<QLineEdit>(tab, "ranksText2")->setText(QString::fromLatin1(fuse));
        find<QPushButton>(tab, "ranksCommand1")->click();
        ++run.saves;

        const std::optional<ParsedProfile> rank = parsedProfile(tree.read("ranks/gold.ini"));
        if (!rank) {
            ++run.unparsable;
            continue;
        }
        if (valueIn(*rank, "rank", "fuse_rights") != fuse ||
            valueIn(*rank, "rank", "speech_cmd") != ",alert" ||
            valueIn(*rank, "rank", "badges") != ";A")
            ++run.lostPanelEdits;
        run.see("rival_step", stepIn(*rank, "rank", "rival_step"));
    }
    const std::optional<qint64> last = stopEditorRival(tree, *rival);
    ASSERT_TRUE(last);

    const std::optional<ParsedProfile> rank = parsedProfile(tree.read("ranks/gold.ini"));
    ASSERT_TRUE(rank);
    run.keysAdded = *last + 1;
    run.rivalChanges = 2 * (*last + 1);
    run.lostRivalChanges += run.missingAdditions(*rank, "rank", *last);
    run.lostRivalChanges += stepIn(*rank, "rank", "rival_step") != *last;
    run.countBoxes(recorder);
    run.report();
}

} // namespace

// ---- Lorimen against the server --------------------------------------------
//
// Each of Lorimen's three windows saves round after round while a rival
// process changes what the operator does not edit in the same files (and in
// other files): none of the rival's changes is lost, none of the window's
// edits either, and every file parses in every round.

namespace {

using lorimenrival::generationOf;
using lorimenrival::parsesAsJobFile;
using lorimenrival::parsesAsProfile;
using lorimenrival::Rival;

constexpr int kLorimenRounds = 120;

// The counts one test prints and checks.
struct Counts {
    int saves = 0;
    int lostWindowEdits = 0;
    int lostRivalChanges = 0;
    int unparsable = 0;
    int questions = 0;
    qint64 rivalChanges = 0;
};

// Follows one value the rival keeps setting: its generation only grows.
struct Followed {
    qint64 last = 0;

    // Notes the value read now; false when it went back (a stale value was
    // written back over a newer one) or is no rival value at all.
    bool see(const std::optional<qint64>& generation)
    {
        if (!generation || *generation < last)
            return false;
        last = *generation;
        return true;
    }
};

QByteArray profileValue(const QByteArray& bytes, const char* section, const QString& key)
{
    return store::profileValue(bytes, section, key).toLatin1();
}

// The keys prefix1 to prefix<last> the rival added to section that are not
// there (or not with their generation).
int missingAdditions(const QByteArray& bytes, const char* section, const QString& prefix,
                     qint64 last)
{
    int missing = 0;
    for (qint64 g = 1; g <= last; ++g)
        if (profileValue(bytes, section, prefix + QString::number(g)) != QByteArray::number(g))
            ++missing;
    return missing;
}

void countBoxes(const ui::DialogRecorder& dialogs, const QString& success, Counts& counts)
{
    for (const auto& box : dialogs.boxes) {
        if (box.buttons == ui::Buttons::MineOrStored)
            ++counts.questions;
        else
            EXPECT_EQ(box.text, success);
    }
}

// Prints the counts and checks them. The window must lose none of the
// rival's changes. Where the rival rewrites a file the window saves into,
// the rival's own read-modify-write may go over a window's save that came
// in between: that count is the rival's and is printed, not checked, unless
// the window's edits are in files the rival never writes.
void report(const char* window, const Counts& counts, bool windowEditsChecked)
{
    std::printf("[ concurrent ] Lorimen %s: %d saves against %lld rival changes; "
                "%d rival changes lost, %d files unparsable, %d questions; %d window saves "
                "%s\n",
                window, counts.saves, static_cast<long long>(counts.rivalChanges),
                counts.lostRivalChanges, counts.unparsable, counts.questions,
                counts.lostWindowEdits,
                windowEditsChecked ? "lost" : "written over by the rival's own race");
    std::fflush(stdout);
    EXPECT_EQ(counts.lostRivalChanges, 0);
    EXPECT_EQ(counts.unparsable, 0);
    if (windowEditsChecked) {
        EXPECT_EQ(counts.lostWindowEdits, 0);
    }
    // The operator never edits what the rival changes: nothing to ask.
    EXPECT_EQ(counts.questions, 0);
    EXPECT_GE(counts.saves, 100);
    EXPECT_GT(counts.rivalChanges, 0);
}

TEST(LorimenAgainstTheServer, UserEditorLosesNoChangeOfEitherSide)
{
    QCoreApplication::setApplicationName("Lorimen");
    FixtureTree tree;
    for (const char* user : {"alice", "bob"}) {
        const QString folder = QString("habbos/") + user + "/";
        tree.write(folder + "name.txt", user);
        for (const char* file : {"pass.txt", "mission.txt", "job.txt", "credits.txt", "rank.txt",
                                 "strength.txt", "badges.txt"})
            tree.write(folder + file, "0");
    }
    tree.write("habbos/bob/mission.txt", "bob 0"); // the rival's generation 0
    ui::DialogRecorder dialogs;
    lorimen::UserEditor form(tree.programFolder());
    form.show();
    const int alice = find<QComboBox>(form, "Combo1")->findText("alice");
    ASSERT_GE(alice, 0);
    find<QComboBox>(form, "Combo1")->setCurrentIndex(alice - 1);
    QTest::keyClick(find<QComboBox>(form, "Combo1"), Qt::Key_Down);
    ASSERT_EQ(find<QLineEdit>(form, "Text1")->text(), "alice");

    QString why;
    std::unique_ptr<Rival> rival = Rival::start("users", tree.databasePath(), &why);
    ASSERT_TRUE(rival) << why.toStdString();

    Counts counts;
    Followed credits, badges, bobsMission;
    for (int round = 0; round < kLorimenRounds && rival->running(); ++round) {
        const QString r = QString::number(round);
        find<QLineEdit>(form, "Text2")->setText("pass " + r);
        find<QLineEdit>(form, "Text3")->setText("mission " + r);
        QThread::usleep(500); // the server writes while the operator types
        find<QPushButton>(form, "Command1")->click();
        ++counts.saves;

        const QByteArray pass = tree.read("habbos/alice/pass.txt");
        const QByteArray mission = tree.read("habbos/alice/mission.txt");
        if (pass != "pass " + r.toLatin1() || mission != "mission " + r.toLatin1())
            ++counts.lostWindowEdits;
        const QByteArray bobs = tree.read("habbos/bob/mission.txt");
        for (auto [followed, bytes, prefix] :
             {std::tuple{&credits, tree.read("habbos/alice/credits.txt"), QByteArray()},
              std::tuple{&badges, tree.read("habbos/alice/badges.txt"), QByteArray()},
              std::tuple{&bobsMission, bobs, QByteArray("bob ")}}) {
            const std::optional<qint64> g = generationOf(bytes, prefix);
            if (!g)
                ++counts.unparsable;
            else if (!followed->see(g))
                ++counts.lostRivalChanges;
        }
    }
    ASSERT_TRUE(rival->running()) << "the rival stopped early";
    const std::optional<qint64> last = rival->stop(&why);
    ASSERT_TRUE(last) << why.toStdString();
    counts.rivalChanges = *last * 3;
    // The rival's last changes stand, also in the window once saved again.
    if (tree.read("habbos/alice/credits.txt") != QByteArray::number(*last) ||
        tree.read("habbos/alice/badges.txt") != QByteArray::number(*last) ||
        tree.read("habbos/bob/mission.txt") != "bob " + QByteArray::number(*last))
        ++counts.lostRivalChanges;
    find<QPushButton>(form, "Command1")->click();
    EXPECT_EQ(find<QLineEdit>(form, "Text5")->text(), QString::number(*last));
    countBoxes(dialogs, "Information Saved!", counts);
    report("user editor", counts, true);
}

TEST(LorimenAgainstTheServer, JobCreatorLosesNoChangeAndTakesNoIdInUse)
{
    QCoreApplication::setApplicationName("Lorimen");
    FixtureTree tree;
    tree.write("configuration/settings.ini",
               "[server]\r\nport=30000\r\njobs=0\r\n[config]\r\nconsole=1\r\n");
    tree.makeFolder("jobs");
    ui::DialogRecorder dialogs;
    lorimen::JobCreator form(tree.programFolder());
    form.show();
    // The highest id of the job files there now.
    auto highestId = [&] {
        qint64 highest = 0;
        for (const QString& file : QDir(tree.hostPath("jobs")).entryList(QDir::Files))
            highest =
                std::max(highest, lorimenrival::jobId(tree.read("jobs/" + file)).toLongLong());
        return highest;
    };

    QString why;
    std::unique_ptr<Rival> rival = Rival::start("jobs", tree.databasePath(), &why);
    ASSERT_TRUE(rival) << why.toStdString();

    Counts counts;
    int idsInUse = 0;
    for (int round = 0; round < kLorimenRounds && rival->running(); ++round) {
        const QString name = QString("Chef%1").arg(round);
        find<QLineEdit>(form, "Text1")->setText(name);
        find<QLineEdit>(form, "Text3")->setText("10");
        QThread::usleep(500);
        const qint64 handedOut = highestId();
        find<QPushButton>(form, "Command1")->click();
        ++counts.saves;

        const QByteArray settings = tree.read("configuration/settings.ini");
        const QByteArray job = tree.read("jobs/" + name + ".ini");
        if (!parsesAsProfile(settings) || !parsesAsJobFile(job))
            ++counts.unparsable;
        // The new job's id follows every id handed out before the click.
        if (lorimenrival::jobId(job).toLongLong() <= handedOut)
            ++idsInUse;
    }
    ASSERT_TRUE(rival->running()) << "the rival stopped early";
    const std::optional<qint64> last = rival->stop(&why);
    ASSERT_TRUE(last) << why.toStdString();
    counts.rivalChanges = *last + *last / 7;
    const QByteArray settings = tree.read("configuration/settings.ini");
    counts.lostRivalChanges = missingAdditions(settings, "config", "rival", *last);

    // Ids the rival handed out again after its write went over a counter the
    // window had just written (the rival's race, not the window's).
    QSet<QByteArray> ids;
    int again = 0, jobs = 0;
    for (const QString& file : QDir(tree.hostPath("jobs")).entryList(QDir::Files)) {
        const QByteArray id = lorimenrival::jobId(tree.read("jobs/" + file));
        ++jobs;
        again += ids.contains(id);
        ids.insert(id);
    }
    EXPECT_EQ(jobs, kLorimenRounds + int(*last / 7));
    countBoxes(dialogs, "Job Created", counts);
    counts.lostWindowEdits = again;
    std::printf("[ concurrent ] Lorimen job creator: %d jobs, %d of them handed out by the rival; "
                "%d jobs of the window took an id handed out before\n",
                jobs, int(*last / 7), idsInUse);
    EXPECT_EQ(idsInUse, 0);
    report("job creator", counts, false);
}

TEST(LorimenAgainstTheServer, BotEditorLosesNoChangeOfTheServer)
{
    QCoreApplication::setApplicationName("Lorimen");
    FixtureTree tree;
    tree.write("privaterooms/7/data.ini",
               "[room]\r\nmodel=a\r\n[bot]\r\nname=Barkeep\r\nmission=Serving\r\n"
               "figure=hd-1\r\nposx=3\r\nposy=4\r\ntalk1=Hello!\r\ntalk2=0\r\nenabled=Enabled\r\n");
    tree.write("privaterooms/8/data.ini", "[bot]\r\nname=0\r\n");
    ui::DialogRecorder dialogs;
    lorimen::BotEditor form(tree.programFolder());
    form.show();

    QString why;
    std::unique_ptr<Rival> rival = Rival::start("bots", tree.databasePath(), &why);
    ASSERT_TRUE(rival) << why.toStdString();

    Counts counts;
    Followed talk2, otherRoom;
    for (int round = 0; round < kLorimenRounds && rival->running(); ++round) {
        const QString r = QString::number(round);
        QTest::keyClicks(find<QLineEdit>(form, "Text5"), "7"); // loads the bot
        find<QLineEdit>(form, "Text1")->setText("Waiter " + r);
        find<QLineEdit>(form, "Text2")->setText("mission " + r);
        QThread::usleep(500); // the server writes while the operator types
        find<QPushButton>(form, "Command1")->click();
        ++counts.saves;

        const QByteArray seven = tree.read("privaterooms/7/data.ini");
        const QByteArray eight = tree.read("privaterooms/8/data.ini");
        if (!parsesAsProfile(seven) || !parsesAsProfile(eight))
            ++counts.unparsable;
        if (profileValue(seven, "bot", "name") != "Waiter " + r.toLatin1() ||
            profileValue(seven, "bot", "mission") != "mission " + r.toLatin1())
            ++counts.lostWindowEdits;
        // The phrase the operator leaves alone is never put back to the
        // one the window loaded.
        if (!talk2.see(generationOf(profileValue(seven, "bot", "talk2"))) ||
            !otherRoom.see(generationOf(profileValue(eight, "bot", "name"))))
            ++counts.lostRivalChanges;
    }
    ASSERT_TRUE(rival->running()) << "the rival stopped early";
    const std::optional<qint64> last = rival->stop(&why);
    ASSERT_TRUE(last) << why.toStdString();
    counts.rivalChanges = *last * 3;
    const QByteArray seven = tree.read("privaterooms/7/data.ini");
    counts.lostRivalChanges += missingAdditions(seven, "room", "visit", *last);
    if (profileValue(seven, "bot", "talk2") != QByteArray::number(*last) ||
        profileValue(tree.read("privaterooms/8/data.ini"), "bot", "name") !=
            QByteArray::number(*last))
        ++counts.lostRivalChanges;
    countBoxes(dialogs, "Bot Saved!", counts);
    report("bot editor", counts, false);
}

} // namespace

// ---- A stand-in server that rewrites the files without the store ----------
//
// A thread plays the server: every 3 ms it reads a file, changes it, and
// writes it back, either by a temporary file renamed over it (with no lock
// and no care for other writers) or by truncating and writing the file in
// place, holding it locked from its read to its write. It adds a new key to
// the settings file or a word to the filter's list at every step, or
// rewrites a long record into a user's credits. Meanwhile a window saves
// round after round into the same file (the main tab's port, a filter
// word) or the same user (the mission). None of the server's writes may be
// lost because of a window's save (one that renames without a lock: no
// more than the store promises), and no save may leave a file that is not
// a complete version: between two steps of the server, the file is always
// whole.

namespace {

using reliability::rivalRecord;

class StandInServer {
public:
    enum class Rewrite { ByRename, InPlace };
    // The file's new bytes at a step, made from what it held.
    using Change = std::function<QByteArray(const QByteArray& current, qint64 step)>;

    StandInServer(QString hostFile, Rewrite how, Change change)
        : file_(QFile::encodeName(hostFile)), how_(how), change_(std::move(change)),
          thread_([this] { run(); })
    {
    }
    ~StandInServer() { stop(); }

    // Stops the server and gives its last step; nothing (with why) when a
    // step of its own failed.
    std::optional<qint64> stop(QString* why = nullptr)
    {
        stopping_ = true;
        if (thread_.joinable())
            thread_.join();
        if (!failure_.isEmpty()) {
            if (why)
                *why = failure_;
            return std::nullopt;
        }
        return step_;
    }

    // Waits (a few seconds at most) until the server has made step: a
    // window that saves faster than the server writes races it all the same.
    void waitForStep(qint64 step) const
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (step_ < step && !failed_ && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }

    // Runs look between two steps of the server, so that what it reads is a
    // file no server step is halfway through.
    template <class Look> void betweenSteps(const Look& look)
    {
        const std::lock_guard<std::mutex> held(mutex_);
        look();
    }

private:
    void run()
    {
        while (!stopping_) {
            // A step every 3 ms; one held up (by the test looking, or by a
            // swap's lock) is not made up for by a burst of steps.
            const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(3);
            {
                const std::lock_guard<std::mutex> held(mutex_);
                if (!rewrite(step_ + 1)) {
                    failed_ = true;
                    return;
                }
                ++step_;
            }
            // A step that took longer than that (a slow build) still leaves
            // a moment between steps, or the test looking between them would
            // wait for the lock for ever.
            std::this_thread::sleep_until(
                std::max(next, std::chrono::steady_clock::now() + std::chrono::microseconds(200)));
        }
    }

    bool fails(const QString& what)
    {
        failure_ = what + ": " + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }

    // The file's bytes read through fd, or nothing.
    std::optional<QByteArray> readAll(int fd)
    {
        QByteArray bytes;
        char buffer[65536];
        for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) != 0;) {
            if (got < 0)
                return std::nullopt;
            bytes.append(buffer, got);
        }
        return bytes;
    }

    bool rewrite(qint64 step)
    {
        // Rewriting in place, it holds the file locked from its read to its
        // write (as a server must, or it writes over whatever was saved
        // since its read), and makes sure once locked that the file is still
        // the one named so: a swap may have replaced it meanwhile.
        const int in = ::open(file_.constData(), O_RDONLY | O_CLOEXEC);
        if (in < 0)
            return fails("open to read");
        if (how_ == Rewrite::InPlace) {
            struct stat held {
            }, named{};
            if (::flock(in, LOCK_EX) != 0 || ::fstat(in, &held) != 0 ||
                ::stat(file_.constData(), &named) != 0 || held.st_ino != named.st_ino) {
                ::close(in);
                return rewrite(step);
            }
        }
        const std::optional<QByteArray> current = readAll(in);
        if (!current) {
            ::close(in);
            return fails("read");
        }
        const QByteArray bytes = change_(*current, step);
        const QByteArray target = how_ == Rewrite::ByRename ? file_ + ".standin~" : file_;
        const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out < 0) {
            ::close(in);
            return fails("open to write");
        }
        // Written in pieces, as a server's buffered stream writes it: a
        // reader in between sees the file cut short.
        for (qsizetype at = 0; at < bytes.size();) {
            const ssize_t put = ::write(out, bytes.constData() + at,
                                        size_t(std::min<qsizetype>(4096, bytes.size() - at)));
            if (put < 0) {
                ::close(out);
                ::close(in);
                return fails("write");
            }
            at += put;
        }
        ::close(out);
        ::close(in);
        if (how_ == Rewrite::ByRename && ::rename(target.constData(), file_.constData()) != 0)
            return fails("rename");
        return true;
    }

    const QByteArray file_;
    const Rewrite how_;
    const Change change_;
    std::mutex mutex_;
    std::atomic<bool> stopping_{false};
    std::atomic<qint64> step_{0};
    std::atomic<bool> failed_{false};
    QString failure_;
    std::thread thread_; // last: it starts once everything else is set up
};

QByteArray standInKey(qint64 step)
{
    return "standin_" + QByteArray::number(step);
}

// The keys of the Editor's hotel that nobody removes: a settings file
// without one of them is no complete version.
const std::pair<const char*, const char*> kHotelKeys[] = {
    {"server", "connection_limit"}, {"server", "ipscan"},        {"server", "lang"},
    {"config", "bobba_filter"},     {"config", "console"},       {"config", "welcome_message"},
    {"config", "freehcclothes"},    {"config", "maxpetsinroom"}, {"hc", "hcbadge"}};

// The version of the long record the server writes at a step: a new one
// every eighth step, the same bytes again in between (a server rewrites a
// user's record whenever it saves the user, changed or not), so that a save
// often finds the record as it was loaded.
qint64 recordVersion(qint64 step)
{
    return step / 8;
}

// The version of a long record the server wrote, or nothing when the bytes
// are none of its complete versions.
std::optional<qint64> recordStep(const QByteArray& bytes)
{
    if (!bytes.startsWith("rival credits.txt "))
        return std::nullopt;
    const qint64 step = bytes.split(' ').value(2).toLongLong();
    return bytes == rivalRecord("credits.txt", step) ? std::optional(step) : std::nullopt;
}

// What the server rewrites: the settings file (a new key at each step),
// alice's credits (a long record), or the word filter's list (a new word
// at each step).
enum class Target { Settings, Credits, WordList };

const char* fileOf(Target target)
{
    return target == Target::Settings  ? "configuration/settings.ini"
           : target == Target::Credits ? "habbos/alice/credits.txt"
                                       : "configuration/bobbafilter.ini";
}

QByteArray standInWord(qint64 step)
{
    return "standin" + QByteArray::number(step);
}

// A window that saves into the file the server rewrites, or beside it.
struct StandInWindow {
    const char* name;
    Target target;
    std::function<std::unique_ptr<QWidget>(const FixtureTree&)> open;
    // The operator's edit of the round, then the save (the recorder answers
    // the boxes).
    std::function<void(QWidget&, ui::DialogRecorder&, int round)> save;
    // True when the files hold the round's edit.
    std::function<bool(const FixtureTree&, int round)> holdsEdit;
};

QByteArray portOf(int round)
{
    return QByteArray::number(40000 + round);
}

QByteArray missionOf(int round)
{
    return "mission " + QByteArray::number(round);
}

QByteArray wordOf(int round)
{
    return "word" + QByteArray::number(round);
}

const StandInWindow kStandInWindows[] = {
    {"EditorMainTab", Target::Settings,
     [](const FixtureTree& tree) -> std::unique_ptr<QWidget> {
         auto tab = std::make_unique<MainTab>(contextOf(tree));
         tab->show();
         tab->load();
         return tab;
     },
     [](QWidget& w, ui::DialogRecorder&, int round) {
         find<QLineEdit>(w, "mainText1")->setText(QString::fromLatin1(portOf(round)));
         find<QPushButton>(w, "mainCommand1")->click();
     },
     [](const FixtureTree& tree, int round) {
         return store::profileValue(tree.read("configuration/settings.ini"), "server", "port") ==
                QString::fromLatin1(portOf(round));
     }},
    {"EditorUsersTab", Target::Credits,
     [](const FixtureTree& tree) -> std::unique_ptr<QWidget> {
         auto tab = std::make_unique<UsersTab>(contextOf(tree));
         tab->show();
         tab->load();
         auto* users = find<QAbstractItemView>(*tab, "habbosList1");
         users->setCurrentIndex(users->model()->index(0, 0));
         emit users->doubleClicked(users->currentIndex());
         EXPECT_FALSE(tab->loadedUser().isEmpty());
         return tab;
     },
     [](QWidget& w, ui::DialogRecorder&, int round) {
         find<QLineEdit>(w, "habbosText3")->setText(QString::fromLatin1(missionOf(round)));
         find<QPushButton>(w, "habbosCommand1")->click();
     },
     [](const FixtureTree& tree, int round) {
         return tree.read("habbos/alice/mission.txt") == missionOf(round);
     }},
    {"LorimenUserEditor", Target::Credits,
     [](const FixtureTree& tree) -> std::unique_ptr<QWidget> {
         auto form = std::make_unique<lorimen::UserEditor>(tree.programFolder());
         form->show();
         auto* list = find<QComboBox>(*form, "Combo1");
         list->setCurrentIndex(list->findText("Alice") - 1);
         QTest::keyClick(list, Qt::Key_Down);
         EXPECT_EQ(find<QLineEdit>(*form, "Text1")->text(), "Alice");
         return form;
     },
     [](QWidget& w, ui::DialogRecorder&, int round) {
         find<QLineEdit>(w, "Text3")->setText(QString::fromLatin1(missionOf(round)));
         find<QPushButton>(w, "Command1")->click();
     },
     [](const FixtureTree& tree, int round) {
         return tree.read("habbos/alice/mission.txt") == missionOf(round);
     }},
    {"EditorWordFilterAdd", Target::WordList,
     [](const FixtureTree& tree) -> std::unique_ptr<QWidget> {
         auto tab = std::make_unique<WordFilterTab>(contextOf(tree));
         tab->show();
         tab->load();
         return tab;
     },
     [](QWidget& w, ui::DialogRecorder& recorder, int round) {
         recorder.inputs.push_back(QString::fromLatin1(wordOf(round)));
         QTest::mouseClick(find<QWidget>(w, "filterImage1"), Qt::LeftButton);
     },
     [](const FixtureTree& tree, int round) {
         return tree.read("configuration/bobbafilter.ini")
             .contains("\r\n" + wordOf(round) + "\r\n");
     }},
};

using StandInCase = std::tuple<StandInWindow, StandInServer::Rewrite>;

class AgainstAStandInServer : public ::testing::TestWithParam<StandInCase> {};

TEST_P(AgainstAStandInServer, NoWriteOfTheServerIsLostAndNoSaveLeavesATornFile)
{
    // Named, not bound: a lambda below uses them.
    const auto& window = std::get<0>(GetParam());
    const auto& how = std::get<1>(GetParam());
    QCoreApplication::setApplicationName(window.name[0] == 'L' ? "Lorimen" : "Editor");
    FixtureTree tree;
    writeEditorHotel(tree);
    tree.write("habbos/alice/credits.txt", rivalRecord("credits.txt", 0));
    tree.write("configuration/bobbafilter.ini", "bobba\r\n");
    ui::DialogRecorder recorder;
    const std::unique_ptr<QWidget> shown = window.open(tree);
    ASSERT_FALSE(::testing::Test::HasFailure());

    const Target target = window.target;
    const QString file = fileOf(target);
    // The record's version the server wrote last, and what it found at its
    // steps: a version older than its last one is a write of its lost, even
    // if its next step writes it again. (Read once it stopped or between its
    // steps.)
    qint64 written = 0;
    int reverted = 0, tornAtAStep = 0;
    StandInServer server(
        tree.hostPath(file), how, [&](const QByteArray& current, qint64 step) -> QByteArray {
            switch (target) {
            case Target::Settings:
                return store::withProfileValue(current, "config",
                                               QString::fromLatin1(standInKey(step)),
                                               QString::number(step));
            case Target::WordList: return current + standInWord(step) + "\r\n";
            case Target::Credits: break;
            }
            const std::optional<qint64> found = recordStep(current);
            tornAtAStep += !found;
            reverted += found && *found < written;
            written = recordVersion(step);
            return rivalRecord("credits.txt", written);
        });

    // True when the file is one complete version, of the server or of a save.
    qint64 lastSeen = -1;
    int lost = 0;
    const auto whole = [&](const QByteArray& bytes) {
        switch (target) {
        case Target::Credits: {
            const std::optional<qint64> step = recordStep(bytes);
            if (step && *step < lastSeen)
                ++lost;
            lastSeen = std::max(lastSeen, step.value_or(-1));
            return step.has_value();
        }
        case Target::WordList: {
            // Whole lines, each empty (an add appends a line end to the
            // list it is given) or a word of the list as it began, of the
            // server or of the window.
            QList<QByteArray> lines = bytes.split('\n');
            if (!lines.last().isEmpty())
                return false;
            lines.removeLast();
            for (const QByteArray& line : lines) {
                const QByteArray word = line.chopped(1);
                if (!line.endsWith('\r') || word.contains('\r') ||
                    (!word.isEmpty() && word != "bobba" && !word.startsWith("standin") &&
                     !word.startsWith("word")))
                    return false;
            }
            return true;
        }
        case Target::Settings: break;
        }
        const std::optional<ParsedProfile> settings = parsedProfile(bytes);
        if (!settings)
            return false;
        for (const auto& [section, key] : kHotelKeys)
            if (!valueIn(*settings, section, key))
                return false;
        // Each key of the server there holds its step.
        for (const auto& [key, value] : settings->at("config"))
            if (key.startsWith("standin_") && key.mid(8) != value)
                return false;
        return true;
    };

    constexpr int kRounds = 100;
    int torn = 0, editsLost = 0, editsOverwrittenByTheServer = 0, notSaved = 0;
    for (int round = 0; round < kRounds; ++round) {
        const size_t boxesBefore = recorder.boxes.size();
        window.save(*shown, recorder, round);
        // A save the server's steps never left a quiet moment for is told,
        // and writes nothing.
        bool told = false;
        for (size_t i = boxesBefore; i < recorder.boxes.size(); ++i) {
            const QString& text = recorder.boxes[i].text;
            if (recorder.boxes[i].icon != ui::Icon::Critical)
                continue;
            told = true;
            EXPECT_TRUE(text.contains("kept changing") || text.contains("kept the file locked"))
                << text.toStdString();
        }
        notSaved += told;
        // The next save starts at another moment of the server's 3 ms each
        // time, so that every part of a save meets the server's writes.
        server.waitForStep(round + 2);
        std::this_thread::sleep_for(std::chrono::microseconds(round * 7919 % 3000));
        server.betweenSteps([&] {
            // A server that rewrites the file the window saves into may
            // write over the save with what it read before (its own race).
            if (!told && !window.holdsEdit(tree, round))
                ++(target == Target::Credits ? editsLost : editsOverwrittenByTheServer);
            const QByteArray bytes = tree.read(file);
            if (!whole(bytes) && ++torn == 1)
                ADD_FAILURE() << "no complete version after round " << round << ":\n"
                              << bytes.left(2000).toStdString();
        });
    }
    QString why;
    const std::optional<qint64> last = server.stop(&why);
    ASSERT_TRUE(last) << why.toStdString();

    // Every step of the server stands at the end: each key or word it
    // added, or its last record.
    const QByteArray bytes = tree.read(file);
    switch (target) {
    case Target::Settings: {
        const std::optional<ParsedProfile> settings = parsedProfile(bytes);
        ASSERT_TRUE(settings) << bytes.toStdString();
        for (qint64 step = 1; step <= *last; ++step)
            lost += valueIn(*settings, "config", standInKey(step)) != QByteArray::number(step);
        break;
    }
    case Target::WordList:
        for (qint64 step = 1; step <= *last; ++step)
            lost += !bytes.contains("\r\n" + standInWord(step) + "\r\n");
        break;
    case Target::Credits:
        lost += reverted + (recordStep(bytes) != recordVersion(*last));
        torn += tornAtAStep;
        break;
    }
    int questions = 0;
    for (const ui::DialogRecorder::Box& box : recorder.boxes)
        questions += box.buttons == ui::Buttons::MineOrStored;
    std::printf("[ concurrent ] %s against a server rewriting %s %s every 3 ms: %d saves, %lld "
                "server writes; %d lost, %d torn files after a save, %d window edits lost, %d "
                "window edits written over by the server's own read-modify-write, %d questions, "
                "%d saves told as not saved\n",
                window.name, qPrintable(file),
                how == StandInServer::Rewrite::ByRename ? "by rename" : "in place", kRounds,
                static_cast<long long>(*last), lost, torn, editsLost, editsOverwrittenByTheServer,
                questions, notSaved);
    std::fflush(stdout);
    // A server that renames its file taking no lock may lose a write that
    // lands in the very microseconds between the swap's last look and its
    // exchange (it reads the window's file before its own is back, and
    // builds on it): at most two in a thousand, as the store promises. One
    // that locks the file loses none.
    EXPECT_LE(lost, how == StandInServer::Rewrite::ByRename ? *last * 2 / 1000 : 0);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(editsLost, 0);
    // The only questions are the ones the server's own race calls for: it
    // wrote back an older port over the window's (saved or told as not
    // saved), which the operator then changed again (and the recorder keeps
    // the operator's).
    EXPECT_LE(questions, editsOverwrittenByTheServer + notSaved);
    // A save told as not saved lost nothing either; a server that writes
    // this often leaves few quiet moments on a busy machine, but some.
    EXPECT_LE(notSaved, kRounds * 3 / 4);
    EXPECT_GT(*last, kRounds) << "the server hardly wrote while the window saved";
}

INSTANTIATE_TEST_SUITE_P(Windows, AgainstAStandInServer,
                         ::testing::Combine(::testing::ValuesIn(kStandInWindows),
                                            ::testing::Values(StandInServer::Rewrite::ByRename,
                                                              StandInServer::Rewrite::InPlace)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == StandInServer::Rewrite::ByRename
                                         ? "_ByRename"
                                         : "_InPlace");
                         });

} // namespace
