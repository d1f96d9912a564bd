// Links in a live tree, over the panels of both programs that read and write
// through them. A user folder, a record file, a room folder, a rank file, a
// job file, the configuration folder or the word list that links out of the
// tree: nothing outside is listed or shown in a field, nothing outside
// changes, and a save through the link is refused with a message. The same
// links kept inside the tree work as any other file, and so does a database
// folder that is itself a link to the live tree.
#include "editor/guestroomstab.h"
#include "editor/maintab.h"
#include "editor/rankstab.h"
#include "editor/userstab.h"
#include "editor/wordfiltertab.h"
#include "rpeditor/boteditor.h"
#include "rpeditor/jobcreator.h"
#include "rpeditor/usereditor.h"
#include "store/files.h"
#include "store/paths.h"
#include "support/drive.h"
#include "support/find.h"
#include "ui/dialogs.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

// Every value outside the tree holds this word: where it shows, it came from
// outside.
const QString kBeyond = "beyond";

// A place holding the program folder (prog, its tree in prog/database and
// prog/locale) and a folder outside it (elsewhere). Paths are relative to
// the place.
class Place {
public:
    Place()
    {
        if (!dir_.isValid())
            throw std::runtime_error("no temporary folder");
        layOutHotel("prog/database");
        write("prog/locale/en/locale.txt", "[locale]\r\ncategorie_1=Staff rooms\r\n");

        // Outside: a user, a record, a room with its bot, a rank, a job, a
        // configuration folder and a word list, every value "beyond".
        for (const char* record :
             {"name.txt", "pass.txt", "mission.txt", "consolemission.txt", "badges.txt",
              "credits.txt", "tickets.txt", "rank.txt", "job.txt", "strength.txt"})
            write(QString("elsewhere/mallory/") + record, "beyond");
        write("elsewhere/credits.txt", "beyond");
        for (const char* record : {"name.txt", "owner.txt", "description.txt", "pass.txt"})
            write(QString("elsewhere/room/") + record, "beyond");
        write("elsewhere/room/data.ini", "[bot]\r\nname=beyond\r\nmission=beyond\r\n"
                                         "figure=beyond\r\nposx=beyond\r\nposy=beyond\r\n"
                                         "talk1=beyond\r\ntalk2=beyond\r\nenabled=beyond\r\n");
        write("elsewhere/admin.ini", "[rank]\r\nspeech_cmd=,beyond\r\nmod_tool=,beyond\r\n"
                                     "badges=;beyond\r\nfuse_rights=beyond\r\n");
        write("elsewhere/Chef.ini", "[job]\r\nid=5\r\nname=beyond\r\n");
        write("elsewhere/configuration/settings.ini",
              "[server]\r\nport=beyond\r\nlang=beyond\r\njobs=beyond\r\n");
        write("elsewhere/configuration/locale.ini", "[locale]\r\nsavebutton=beyond\r\n");
        write("elsewhere/configuration/bobbafilter.ini", "beyond\r\nbeyondtoo\r\n");
        write("elsewhere/configuration/ranks.ini", "beyond\r\n");
        write("elsewhere/bobbafilter.ini", "beyond\r\nbeyondtoo\r\n");
    }

    // The hotel every case works on, under folder.
    void layOutHotel(const QString& folder) const
    {
        const auto at = [&](const QString& path, const QByteArray& bytes) {
            write(folder + '/' + path, bytes);
        };
        at("configuration/settings.ini",
           "[server]\r\nport=30000\r\nlang=en\r\njobs=3\r\n[config]\r\nbobba_filter=1\r\n"
           "replacement=bobba\r\n");
        at("configuration/locale.ini", "[locale]\r\nsavebutton=Save\r\n");
        at("configuration/bobbafilter.ini", "darn\r\nheck\r\n");
        at("configuration/ranks.ini", "admin\r\n");
        at("ranks/admin.ini", "[rank]\r\nspeech_cmd=,alert\r\nmod_tool=\r\nbadges=;ADM\r\n"
                              "fuse_rights=fuse_admin\r\n");
        for (const char* user : {"alice", "bob"}) {
            const QString records = QString("habbos/%1/").arg(user);
            at(records + "name.txt", user);
            at(records + "pass.txt", "secret");
            at(records + "mission.txt", "Hello");
            at(records + "credits.txt", user == QString("alice") ? "100" : "50");
            at(records + "rank.txt", "admin");
            at(records + "job.txt", "1");
            at(records + "strength.txt", "5");
        }
        at("privaterooms/7/name.txt", "Lounge");
        at("privaterooms/7/owner.txt", "alice");
        at("privaterooms/7/description.txt", "A quiet room");
        at("privaterooms/7/pass.txt", "null");
        at("privaterooms/7/data.ini", "[bot]\r\nname=Barkeep\r\nenabled=Enabled\r\n");
        at("jobs/Cook.ini", "[job]\r\nid=1\r\nname=Cook\r\n");
    }

    QString host(const QString& relative) const { return dir_.path() + '/' + relative; }
    // The program folder as the windows are given it: prog, or another
    // spelling of it.
    QString program() const { return spelt_.isEmpty() ? host("prog") : spelt_; }
    void spellProgram(const QString& spelt) { spelt_ = spelt; }
    QString database() const { return store::databasePath(program()); }
    TabContext context() const
    {
        return {program(), database(), store::settingsPath(program()), [] {}};
    }

    void write(const QString& relative, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(host(relative)).absolutePath());
        QFile file(host(relative));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write " + relative.toStdString());
    }
    QByteArray read(const QString& relative) const
    {
        QFile file(host(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Moves what is at relative to movedTo (when given) and puts a link
    // there whose text is target.
    void link(const QString& relative, const QString& target, const QString& movedTo = {}) const
    {
        const QString at = host(relative);
        if (!movedTo.isEmpty()) {
            QDir().mkpath(QFileInfo(host(movedTo)).absolutePath());
            if (!QDir().rename(at, host(movedTo)))
                throw std::runtime_error("cannot move " + relative.toStdString());
        } else if (QFileInfo(at).isDir() && !QFileInfo(at).isSymLink()) {
            QDir(at).removeRecursively();
        } else {
            QFile::remove(at);
        }
        QDir().mkpath(QFileInfo(at).absolutePath());
        if (!QFile::link(target, at))
            throw std::runtime_error("cannot link " + relative.toStdString());
    }

    // Every entry of the folder outside, with its bytes and permissions.
    std::map<std::string, std::string> elsewhere() const
    {
        std::map<std::string, std::string> entries;
        QDirIterator it(host("elsewhere"),
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            entries[path.toStdString()] =
                (QByteArray::number(int(QFile::permissions(path))) + ':' +
                 (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()))
                    .toStdString();
        }
        return entries;
    }

private:
    QTemporaryDir dir_;
    QString spelt_;
};

// ---- driving the windows, reading what they show

QStringList rows(QAbstractItemView* view)
{
    QStringList texts;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        texts << view->model()->index(row, 0).data().toString();
    return texts;
}

// Every text a window shows in its boxes, lists and labels.
QStringList shownTexts(QWidget* window)
{
    QStringList texts;
    for (auto* box : window->findChildren<QLineEdit*>())
        texts << box->text();
    for (auto* box : window->findChildren<QPlainTextEdit*>())
        texts << box->toPlainText();
    for (auto* label : window->findChildren<QLabel*>())
        texts << label->text();
    for (auto* combo : window->findChildren<QComboBox*>()) {
        texts << combo->currentText();
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
    }
    for (auto* view : window->findChildren<QAbstractItemView*>())
        texts << rows(view);
    return texts;
}

// ---- the cases

// What a case's actions leave to check.
struct Outcome {
    std::vector<std::shared_ptr<QWidget>> windows;
    // What the field (or list) showed once loaded, and what it must show
    // where the link stays inside.
    QString loaded;
    QString expected;
    // Where the link stays inside, the file (from the place) that the save
    // must have written, and a piece of text it must hold.
    QString savedFile;
    QByteArray savedText;
};

// What a save through a link out of the tree tells the operator.
enum class Told {
    Nothing,     // nothing of the link is listed, so nothing can be chosen and saved
    Refused,     // the panel finds nothing there, as for a missing file, and says so
    NamesTheLink // the store's refusal reaches the operator: which link leads where
};

struct LinkCase {
    const char* name;
    // Lays out the link: out of the tree, or to a place inside it.
    std::function<void(const Place&, bool out)> layOut;
    // Runs the panel as the operator would: load, choose, edit, save.
    std::function<Outcome(const Place&, bool out)> run;
    // Out of the tree, what the operator is told.
    Told told;
};

// The Lorimen user editor with the user of that name chosen from its list,
// or, when the list does not hold it, typed into the name box.
std::shared_ptr<lorimen::UserEditor> userEditorWith(const Place& p, const QString& name)
{
    auto form = shown<lorimen::UserEditor>(p.program());
    const int index = find<QComboBox>(*form, "Combo1")->findText(name);
    if (index >= 0) {
        find<QComboBox>(*form, "Combo1")->setCurrentIndex(index);
        emit find<QComboBox>(*form, "Combo1")->activated(index);
    } else {
        find<QLineEdit>(*form, "Text1")->setText(name);
    }
    return form;
}

void userFolder(const Place& p, bool out)
{
    if (out) {
        p.link("prog/database/habbos/mallory", p.host("elsewhere/mallory"));
    } else {
        for (const char* record :
             {"pass.txt", "mission.txt", "job.txt", "rank.txt", "strength.txt"})
            p.write(QString("prog/database/users/carol/") + record, "1");
        p.write("prog/database/users/carol/name.txt", "carol");
        p.write("prog/database/users/carol/credits.txt", "50");
        p.link("prog/database/habbos/carol", "../users/carol");
    }
}

void recordFile(const Place& p, bool out)
{
    p.link("prog/database/habbos/alice/credits.txt",
           out ? p.host("elsewhere/credits.txt") : QString("../bob/credits.txt"));
}

void roomFolder(const Place& p, bool out)
{
    if (out) {
        p.link("prog/database/privaterooms/8", p.host("elsewhere/room"));
    } else {
        p.write("prog/database/rooms/9/name.txt", "Garden");
        p.write("prog/database/rooms/9/owner.txt", "bob");
        p.write("prog/database/rooms/9/description.txt", "Green");
        p.write("prog/database/rooms/9/pass.txt", "null");
        p.write("prog/database/rooms/9/data.ini", "[bot]\r\nname=Gardener\r\n");
        p.link("prog/database/privaterooms/9", p.host("prog/database/rooms/9"));
    }
}

void jobFile(const Place& p, bool out)
{
    if (out) {
        p.link("prog/database/jobs/Chef.ini", p.host("elsewhere/Chef.ini"));
    } else {
        p.write("prog/database/stock/Chef.ini", "[job]\r\nid=5\r\nname=Chef\r\n");
        p.link("prog/database/jobs/Chef.ini", "../stock/Chef.ini");
    }
}

void configurationFolder(const Place& p, bool out)
{
    if (out)
        p.link("prog/database/configuration", p.host("elsewhere/configuration"));
    else
        p.link("prog/database/configuration", "settings", "prog/database/settings");
}

const std::vector<LinkCase>& linkCases()
{
    static const std::vector<LinkCase> cases = {
        {"UserFolder_UsersTab", userFolder,
         [](const Place& p, bool) {
             auto tab = shown<UsersTab>(p.context());
             tab->load();
             auto* list = find<QAbstractItemView>(tab.get(), "habbosList1");
             const QString loaded = rows(list).join(',');
             if (doubleClickRow(list, "carol")) {
                 find<QLineEdit>(tab.get(), "habbosText6")->setText("51");
                 click(tab.get(), "habbosCommand1");
             }
             return Outcome{
                 {tab}, loaded, "alice,bob,carol", "prog/database/users/carol/credits.txt", "51"};
         },
         Told::Nothing},
        {"UserFolder_LorimenUserEditor", userFolder,
         [](const Place& p, bool out) {
             auto form = userEditorWith(p, out ? "mallory" : "carol");
             const QString loaded = find<QLineEdit>(*form, "Text5")->text();
             find<QLineEdit>(*form, "Text5")->setText("51");
             click(form.get(), "Command1");
             return Outcome{{form}, loaded, "50", "prog/database/users/carol/credits.txt", "51"};
         },
         Told::Refused},
        {"RecordFile_UsersTab", recordFile,
         [](const Place& p, bool) {
             auto tab = shown<UsersTab>(p.context());
             tab->load();
             EXPECT_TRUE(
                 doubleClickRow(find<QAbstractItemView>(tab.get(), "habbosList1"), "alice"));
             auto* credits = find<QLineEdit>(tab.get(), "habbosText6");
             const QString loaded = credits->text();
             credits->setText("77");
             click(tab.get(), "habbosCommand1");
             return Outcome{{tab}, loaded, "50", "prog/database/habbos/alice/credits.txt", "77"};
         },
         Told::NamesTheLink},
        {"RecordFile_LorimenUserEditor", recordFile,
         [](const Place& p, bool) {
             auto form = userEditorWith(p, "alice");
             const QString loaded = find<QLineEdit>(*form, "Text5")->text();
             find<QLineEdit>(*form, "Text5")->setText("77");
             click(form.get(), "Command1");
             return Outcome{{form}, loaded, "50", "prog/database/habbos/alice/credits.txt", "77"};
         },
         Told::Refused},
        {"RoomFolder_GuestRooms", roomFolder,
         [](const Place& p, bool out) {
             auto tab = shown<GuestRoomsTab>(p.context());
             tab->load();
             auto* list = find<QAbstractItemView>(tab.get(), "guestroomList1");
             auto* name = find<QLineEdit>(tab.get(), "guestroomText3");
             const QString loaded = doubleClickRow(list, out ? "8)" : "9)") ? name->text() : "";
             name->setText("Garden2");
             click(tab.get(), "guestroomCommand1");
             return Outcome{{tab}, loaded, "Garden", "prog/database/rooms/9/name.txt", "Garden2"};
         },
         Told::Nothing},
        {"RoomFolder_LorimenBotEditor", roomFolder,
         [](const Place& p, bool out) {
             auto form = shown<lorimen::BotEditor>(p.program());
             QTest::keyClicks(find<QLineEdit>(*form, "Text5"), out ? "8" : "9");
             const QString loaded = find<QLineEdit>(*form, "Text1")->text();
             find<QLineEdit>(*form, "Text1")->setText("Waiter");
             click(form.get(), "Command1");
             return Outcome{
                 {form}, loaded, "Gardener", "prog/database/rooms/9/data.ini", "name=Waiter"};
         },
         Told::Refused},
        {"RankFile_RanksTab",
         [](const Place& p, bool out) {
             if (out)
                 p.link("prog/database/ranks/admin.ini", p.host("elsewhere/admin.ini"));
             else
                 p.link("prog/database/ranks/admin.ini", "../store/admin.ini",
                        "prog/database/store/admin.ini");
         },
         [](const Place& p, bool) {
             auto tab = shown<RanksTab>(p.context());
             tab->load();
             auto* combo = find<QComboBox>(tab.get(), "ranksCombo1");
             combo->setCurrentIndex(combo->findText("admin"));
             emit combo->activated(combo->currentIndex());
             auto* rights = find<QLineEdit>(tab.get(), "ranksText2");
             const QString loaded = rights->text();
             rights->setText("fuse_new");
             click(tab.get(), "ranksCommand1");
             // The save replaces the link with the file, as any save of a file does.
             return Outcome{{tab},
                            loaded,
                            "fuse_admin",
                            "prog/database/ranks/admin.ini",
                            "fuse_rights=fuse_new"};
         },
         Told::NamesTheLink},
        {"JobFile_LorimenJobLookup", jobFile,
         [](const Place& p, bool) {
             auto form = userEditorWith(p, "alice");
             find<QLineEdit>(*form, "Text4")->setText("5");
             return Outcome{{form}, find<QLabel>(*form, "Label1")->text(), "Chef", {}, {}};
         },
         Told::Nothing},
        {"JobFile_LorimenJobCreator", jobFile,
         [](const Place& p, bool) {
             auto form = shown<lorimen::JobCreator>(p.program());
             find<QLineEdit>(*form, "Text1")->setText("Chef");
             find<QLineEdit>(*form, "Text2")->setText("Cooks the meals");
             click(form.get(), "Command1");
             return Outcome{{form}, {}, {}, "prog/database/jobs/Chef.ini", "Cooks the meals"};
         },
         Told::NamesTheLink},
        {"Configuration_MainTab", configurationFolder,
         [](const Place& p, bool) {
             auto tab = shown<MainTab>(p.context());
             tab->load();
             auto* port = find<QLineEdit>(tab.get(), "mainText1");
             const QString loaded = port->text();
             port->setText("31000");
             click(tab.get(), "mainCommand1");
             return Outcome{
                 {tab}, loaded, "30000", "prog/database/settings/settings.ini", "port=31000"};
         },
         Told::NamesTheLink},
        {"Configuration_LorimenJobCreator", configurationFolder,
         [](const Place& p, bool) {
             auto form = shown<lorimen::JobCreator>(p.program());
             const QString loaded = find<QLabel>(*form, "Label1")->text();
             find<QLineEdit>(*form, "Text1")->setText("Guard");
             find<QLineEdit>(*form, "Text2")->setText("Keeps the door");
             click(form.get(), "Command1");
             return Outcome{{form}, loaded, "4", "prog/database/settings/settings.ini", "jobs=4"};
         },
         Told::NamesTheLink},
        {"WordList_FilterTab",
         [](const Place& p, bool out) {
             if (out)
                 p.link("prog/database/configuration/bobbafilter.ini",
                        p.host("elsewhere/bobbafilter.ini"));
             else
                 p.link("prog/database/configuration/bobbafilter.ini", "../words/bobbafilter.ini",
                        "prog/database/words/bobbafilter.ini");
         },
         [](const Place& p, bool) {
             auto tab = shown<WordFilterTab>(p.context());
             tab->load();
             const QString loaded =
                 rows(find<QAbstractItemView>(tab.get(), "filterList1")).join(',');
             click(tab.get(), "filterImage1"); // the word it asks for is answered by the test
             return Outcome{{tab},
                            loaded,
                            "darn,heck",
                            "prog/database/configuration/bobbafilter.ini",
                            "newword"};
         },
         Told::Refused},
    };
    return cases;
}

struct Param {
    const LinkCase* link;
    bool out;
};

void PrintTo(const Param& p, std::ostream* os)
{
    *os << p.link->name << (p.out ? "_out" : "_inside");
}

std::vector<Param> params()
{
    std::vector<Param> all;
    for (const LinkCase& c : linkCases())
        for (bool out : {true, false})
            all.push_back({&c, out});
    return all;
}

// Lays out the case in place, runs it, and checks what it left.
void expectCase(const LinkCase& c, bool out, const Place& place)
{
    c.layOut(place, out);
    const auto elsewhere = place.elsewhere();
    ui::DialogRecorder dialogs;
    dialogs.inputs.push_back("newword");

    const Outcome outcome = c.run(place, out);

    EXPECT_EQ(place.elsewhere(), elsewhere) << "a file outside the tree changed";
    QStringList texts;
    for (const auto& window : outcome.windows)
        texts << shownTexts(window.get());
    const std::vector<QString> boxes = dialogs.texts();
    if (out) {
        EXPECT_FALSE(outcome.loaded.contains(kBeyond)) << outcome.loaded.toStdString();
        for (const QString& text : texts)
            EXPECT_FALSE(text.contains(kBeyond)) << "shown: " << text.toStdString();
        for (const QString& box : boxes) {
            EXPECT_FALSE(box.contains(kBeyond)) << "a box: " << box.toStdString();
            for (const char* success : {"Information Saved!", "Job Created", "Bot Saved!"})
                EXPECT_NE(box, success);
        }
        const bool named = std::any_of(boxes.begin(), boxes.end(), [](const QString& box) {
            return box.contains("leads out of the tree");
        });
        const std::string shownBoxes =
            QStringList(boxes.begin(), boxes.end()).join("\n---\n").toStdString();
        if (c.told == Told::NamesTheLink) {
            EXPECT_TRUE(named) << "no box names the link; the boxes:\n" << shownBoxes;
        }
        if (c.told == Told::Refused) {
            EXPECT_FALSE(boxes.empty()) << "the operator was not told";
        }
    } else {
        EXPECT_EQ(outcome.loaded, outcome.expected);
        if (!outcome.savedFile.isEmpty()) {
            EXPECT_TRUE(place.read(outcome.savedFile).contains(outcome.savedText))
                << outcome.savedFile.toStdString() << " holds "
                << place.read(outcome.savedFile).toStdString();
        }
        for (const QString& box : boxes)
            EXPECT_FALSE(box.contains("leads out of the tree")) << box.toStdString();
    }
}

class LinkOverThePanels : public ::testing::TestWithParam<Param> {};

TEST_P(LinkOverThePanels, NothingOutsideIsShownOrChangedAndLinksInsideWork)
{
    const Place place;
    expectCase(*GetParam().link, GetParam().out, place);
}

INSTANTIATE_TEST_SUITE_P(Links, LinkOverThePanels, ::testing::ValuesIn(params()),
                         [](const auto& info) {
                             return std::string(info.param.link->name) +
                                    (info.param.out ? "_out" : "_inside");
                         });

// The program folder spelt in other ways than the plain path (a trailing
// separator, dots, backslashes the store reads as separators, another
// letter case): the panels work on the same tree, and the links out of it
// stay refused, over a few cases that write in different ways.
struct SpeltPanel {
    const char* spelling;
    std::function<QString(const Place&)> program;
    const char* link;
    bool out;
};

void PrintTo(const SpeltPanel& p, std::ostream* os)
{
    *os << p.spelling << '_' << p.link << (p.out ? "_out" : "_inside");
}

std::vector<SpeltPanel> speltPanels()
{
    const auto base = [](const Place& p) { return p.host("").chopped(1); };
    const std::vector<std::pair<const char*, std::function<QString(const Place&)>>> spellings = {
        {"trailingSlash", [](const Place& p) { return p.host("prog/"); }},
        {"dotComponents", [=](const Place& p) { return base(p) + "/./prog/."; }},
        {"dotDotComponents", [](const Place& p) { return p.host("elsewhere/../prog"); }},
        {"backslashBeforeItsName", [=](const Place& p) { return base(p) + "\\prog"; }},
        {"backslashesThroughout", [](const Place& p) { return p.host("prog").replace('/', '\\'); }},
        {"letterCase", [](const Place& p) { return p.host("PROG"); }},
    };
    std::vector<SpeltPanel> all;
    for (const auto& [spelling, program] : spellings)
        for (const char* link : {"RecordFile_UsersTab", "UserFolder_LorimenUserEditor",
                                 "Configuration_MainTab", "JobFile_LorimenJobCreator"})
            for (const bool out : {true, false})
                all.push_back({spelling, program, link, out});
    return all;
}

class SpeltProgramFolder : public ::testing::TestWithParam<SpeltPanel> {};

TEST_P(SpeltProgramFolder, LinksOutStayRefusedAndLinksInsideWork)
{
    const SpeltPanel& p = GetParam();
    const auto c = std::find_if(linkCases().begin(), linkCases().end(),
                                [&](const LinkCase& c) { return QLatin1String(c.name) == p.link; });
    ASSERT_NE(c, linkCases().end());
    Place place;
    place.spellProgram(p.program(place));
    expectCase(*c, p.out, place);
}

INSTANTIATE_TEST_SUITE_P(Links, SpeltProgramFolder, ::testing::ValuesIn(speltPanels()),
                         [](const auto& info) {
                             return std::string(info.param.spelling) + '_' + info.param.link +
                                    (info.param.out ? "_out" : "_inside");
                         });

// The database folder a link to the live tree, as the README tells operators
// to set it up: every panel works on the live tree.
TEST(LinkedDatabase, EveryPanelWorksOnTheLiveTree)
{
    Place place;
    place.layOutHotel("live");
    QDir(place.host("prog/database")).removeRecursively();
    ASSERT_TRUE(QFile::link(place.host("live"), place.host("prog/database")));
    ui::DialogRecorder dialogs;

    auto users = shown<UsersTab>(place.context());
    users->load();
    ASSERT_TRUE(doubleClickRow(find<QAbstractItemView>(users.get(), "habbosList1"), "alice"));
    EXPECT_EQ(find<QLineEdit>(users.get(), "habbosText6")->text(), "100");
    find<QLineEdit>(users.get(), "habbosText6")->setText("101");
    click(users.get(), "habbosCommand1");
    EXPECT_EQ(place.read("live/habbos/alice/credits.txt"), "101");

    auto main = shown<MainTab>(place.context());
    main->load();
    EXPECT_EQ(find<QLineEdit>(main.get(), "mainText1")->text(), "30000");
    find<QLineEdit>(main.get(), "mainText1")->setText("31000");
    click(main.get(), "mainCommand1");
    EXPECT_TRUE(place.read("live/configuration/settings.ini").contains("port=31000"));

    auto editor = userEditorWith(place, "bob");
    EXPECT_EQ(find<QLineEdit>(*editor, "Text5")->text(), "50");
    find<QLineEdit>(*editor, "Text5")->setText("55");
    click(editor.get(), "Command1");
    EXPECT_EQ(place.read("live/habbos/bob/credits.txt"), "55");

    for (const QString& box : dialogs.texts())
        EXPECT_FALSE(box.contains("leads out of the tree")) << box.toStdString();
}

} // namespace
