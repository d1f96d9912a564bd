// A full disk, a failing sync and a failing rename, met by every save of both
// programs: each file keeps its old bytes, no temporary file is left beside
// it, and the operator is told which file was not saved and why (Lorimen
// shows no success). The faults come from the store's test seam; one test
// also fills a real small file system where the machine lets it mount one.
#include "editor/categoriespanel.h"
#include "editor/clubtab.h"
#include "editor/guestroomstab.h"
#include "editor/limitstab.h"
#include "editor/maintab.h"
#include "editor/mainwindow.h"
#include "editor/rankstab.h"
#include "editor/userstab.h"
#include "editor/welcomewindow.h"
#include "editor/wordfiltertab.h"
#include "rpeditor/boteditor.h"
#include "rpeditor/jobcreator.h"
#include "rpeditor/usereditor.h"
#include "store/diskio.h"
#include "store/faults.h"
#include "store/paths.h"
#include "support/drive.h"
#include "support/find.h"
#include "support/tree.h"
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
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace {

using store::diskio::Fault;
using store::diskio::FaultPlan;

// ---- the hotel every save path works on -----------------------------------

const QByteArray kSettings = "[server]\r\nport=30000\r\nconnection_limit=100\r\nlang=en\r\n"
                             "jobs=3\r\n[config]\r\nbobba_filter=1\r\nconsole=1\r\n"
                             "welcome_message=1,Welcome to the hotel\r\nreplacement=bobba\r\n"
                             "maxroomsperuser=10\r\nmaxguestroomsinlist=50\r\n"
                             "maxfavouriterooms=20\r\nmaxrollersinroom=5\r\nmaxpetsinroom=5\r\n"
                             "[HC]\r\npresent1=;hc_sofa\r\nhcbadge=HC1\r\nhcbadge2=HC2\r\n";

// The hotel is the smallest one in which each scene can load and edit. Values matter in pairs: a
// scene types something different from what is laid down here, so its save has a change to write,
// and the expected file names in savePaths() follow these folders.
void layOutHotel(FixtureTree& tree)
{
    tree.write("configuration/settings.ini", kSettings);
    tree.write("configuration/locale.ini", "[locale]\r\nsavebutton=Save\r\n");
    tree.write("configuration/bobbafilter.ini", "darn\r\nheck\r\nshoot\r\nblimey\r\n");
    // Two ranks are listed but only admin gets a file under ranks. Choosing newrank therefore has
    // to create ranks/newrank.ini, which is the save of the RankCreatedByItsChoice scene.
    tree.write("configuration/ranks.ini", "admin\r\nnewrank\r\n");
    tree.write("ranks/admin.ini", "[rank]\r\nspeech_cmd=,alert\r\nmod_tool=\r\nbadges=;ADM\r\n"
                                  "fuse_rights=fuse_admin\r\n");
    tree.makeFolder("buy_furni/club_furni/hc_sofa");
    const QString user = "habbos/alice/";
    tree.write(user + "name.txt", "alice");
    const std::pair<const char*, QByteArray> records[] = {
        {"pass.txt", "secret"}, {"mission.txt", "Hello"}, {"consolemission.txt", "Hi"},
        {"badges.txt", "ADM"},  {"credits.txt", "100"},   {"tickets.txt", "5"},
        {"rank.txt", "admin"},  {"job.txt", "1"},         {"strength.txt", "5"},
    };
    for (const auto& [file, bytes] : records)
        tree.write(user + file, bytes);
    const QString room = "privaterooms/7/";
    tree.write(room + "name.txt", "Lounge");
    tree.write(room + "owner.txt", "alice");
    tree.write(room + "description.txt", "A quiet room");
    tree.write(room + "pass.txt", "null");
    tree.write(room + "data.ini",
               "[room]\r\nmodel=a\r\n[bot]\r\nname=Barkeep\r\nmission=Serving\r\n"
               "figure=hd-1\r\nposx=3\r\nposy=4\r\ntalk1=Hello!\r\ntalk2=Bye!\r\n"
               "enabled=Enabled\r\n");
    tree.write("room_categories/categories.ini", "[categories]\r\nSL=0\r\nRL=1\r\n");
    tree.writeBeside("locale/en/locale.txt", "[locale]\r\ncategorie_1=Staff rooms\r\n");
    tree.makeFolder("jobs");
    tree.write("jobs/Cook.ini", "[job]\r\nid=1\r\nname=Cook");
}

// A text long enough that no fault plan below lets it through.
const QString kLong = "a value far longer than the bytes a nearly full disk has left";

// ---- driving the windows ---------------------------------------------------

void chooseRank(QWidget* window, const QString& rank)
{
    auto* combo = find<QComboBox>(window, "ranksCombo1");
    combo->setCurrentIndex(combo->findText(rank));
    ASSERT_GE(combo->currentIndex(), 0) << rank.toStdString();
    emit combo->activated(combo->currentIndex());
}

// What a save path leaves open between its preparation and its save: the
// windows, and the click (or start-up) that saves.
struct Scene {
    // These pointers own the windows. The save functions hold only raw pointers to them, so a
    // Scene has to stay alive until its save has run.
    std::vector<std::shared_ptr<QWidget>> windows;
    // Run once by the test, with the fault switched on. Whatever a scene wants to happen without
    // the fault belongs in its preparation.
    std::function<void()> save;
    // The start-up's main window, once it is made.
    std::shared_ptr<std::unique_ptr<MainWindow>> started;
};

// One row of the table of saves. The split between prepare and the returned save is what lets the
// fault meet the save alone and not the loading before it.
struct SavePath {
    // Becomes part of the generated test name, so it has to be unique and made of letters and
    // digits only, as GoogleTest requires.
    const char* name;
    // Picks the application name set before the windows are made, and which checks on the boxes
    // apply: no success text for Lorimen, the title "Server" for the editor.
    bool lorimen;
    // Opens the windows, loads and edits; nothing is written under the fault yet.
    std::function<Scene(FixtureTree&)> prepare;
    // Compared with contains(), so a box may give a longer path around it. It is the file whose
    // failure must be told, even where a scene edits several files.
    const char* file; // as the box names it
};

// GoogleTest finds this by the namespace of the type and uses it to describe a parameter. Without
// it the raw bytes of the struct would be printed.
void PrintTo(const SavePath& path, std::ostream* out)
{
    *out << path.name;
}

const std::vector<SavePath>& savePaths()
{
    static const std::vector<SavePath> paths{
        {"StartUpMark", false,
         [](FixtureTree& tree) {
             auto started = std::make_shared<std::unique_ptr<MainWindow>>();
             return Scene{{},
                          [&tree, started] {
                              WelcomeWindow welcome(tree.programFolder(),
                                                    std::chrono::milliseconds(0));
                              *started = welcome.start();
                          },
                          started};
         },
         "configuration\\settings.ini"},
        {"MainTab", false,
         [](FixtureTree& tree) {
             auto tab = shown<MainTab>(contextOf(tree));
             tab->load();
             setText(tab.get(), "mainText1", "31000");
             return Scene{{tab}, [w = tab.get()] { click(w, "mainCommand1"); }, {}};
         },
         "configuration\\settings.ini"},
        {"LimitsTab", false,
         [](FixtureTree& tree) {
             auto tab = shown<LimitsTab>(contextOf(tree));
             tab->load();
             setText(tab.get(), "limitsText1", "12");
             return Scene{{tab}, [w = tab.get()] { click(w, "limitsCommand1"); }, {}};
         },
         "configuration\\settings.ini"},
        {"FilterReplacement", false,
         [](FixtureTree& tree) {
             auto tab = shown<WordFilterTab>(contextOf(tree));
             tab->load();
             QTest::keyClicks(find<QLineEdit>(tab.get(), "filterText1"), "!");
             return Scene{{tab}, [w = tab.get()] { click(w, "filterCommand1"); }, {}};
         },
         "configuration\\settings.ini"},
        {"FilterAdd", false,
         [](FixtureTree& tree) {
             auto tab = shown<WordFilterTab>(contextOf(tree));
             tab->load();
             return Scene{{tab}, [w = tab.get()] { click(w, "filterImage1"); }, {}};
         },
         "configuration\\bobbafilter.ini"},
        {"FilterRemove", false,
         [](FixtureTree& tree) {
             auto tab = shown<WordFilterTab>(contextOf(tree));
             tab->load();
             EXPECT_TRUE(clickRow(find<QAbstractItemView>(tab.get(), "filterList1"), "heck"));
             return Scene{{tab}, [w = tab.get()] { click(w, "filterImage2"); }, {}};
         },
         "configuration\\bobbafilter.ini"},
        {"UsersTab", false,
         [](FixtureTree& tree) {
             auto tab = shown<UsersTab>(contextOf(tree));
             tab->load();
             EXPECT_TRUE(
                 doubleClickRow(find<QAbstractItemView>(tab.get(), "habbosList1"), "alice"));
             setText(tab.get(), "habbosText2", kLong);
             setText(tab.get(), "habbosText3", kLong);
             return Scene{{tab}, [w = tab.get()] { click(w, "habbosCommand1"); }, {}};
         },
         "habbos\\alice\\pass.txt"},
        {"GuestRooms", false,
         [](FixtureTree& tree) {
             auto tab = shown<GuestRoomsTab>(contextOf(tree));
             tab->load();
             EXPECT_TRUE(
                 doubleClickRow(find<QAbstractItemView>(tab.get(), "guestroomList1"), "7)"));
             setText(tab.get(), "guestroomText3", kLong);
             return Scene{{tab}, [w = tab.get()] { click(w, "guestroomCommand1"); }, {}};
         },
         "privaterooms\\7\\name.txt"},
        {"Categories", false,
         [](FixtureTree& tree) {
             auto tab = shown<GuestRoomsTab>(contextOf(tree));
             tab->load();
             click(tab.get(), "guestLabel2");
             find<QListWidget>(tab.get(), "catprop(0)")->setCurrentRow(2);
             setText(tab.get(), "catname(0)", kLong);
             return Scene{{tab}, [w = tab.get()] { click(w, "guestcategoriesCommand1"); }, {}};
         },
         "room_categories\\categories.ini"},
        {"Ranks", false,
         [](FixtureTree& tree) {
             auto tab = shown<RanksTab>(contextOf(tree));
             tab->load();
             chooseRank(tab.get(), "admin");
             setText(tab.get(), "ranksText2", kLong);
             return Scene{{tab}, [w = tab.get()] { click(w, "ranksCommand1"); }, {}};
         },
         "ranks\\admin.ini"},
        {"RankCreatedByItsChoice", false,
         [](FixtureTree& tree) {
             auto tab = shown<RanksTab>(contextOf(tree));
             tab->load();
             return Scene{{tab}, [w = tab.get()] { chooseRank(w, "newrank"); }, {}};
         },
         "ranks\\newrank.ini"},
        {"Club", false,
         [](FixtureTree& tree) {
             auto tab = shown<ClubTab>(contextOf(tree));
             tab->load();
             setText(tab.get(), "clubText1", "HC9");
             return Scene{{tab}, [w = tab.get()] { click(w, "clubCommand1"); }, {}};
         },
         "configuration\\settings.ini"},
        {"LorimenUserEditor", true,
         [](FixtureTree& tree) {
             auto form = shown<lorimen::UserEditor>(tree.programFolder());
             find<QComboBox>(*form, "Combo1")->setCurrentIndex(-1);
             QTest::keyClick(find<QComboBox>(*form, "Combo1"), Qt::Key_Down);
             EXPECT_EQ(find<QLineEdit>(*form, "Text1")->text(), "alice");
             find<QLineEdit>(*form, "Text2")->setText(kLong);
             find<QLineEdit>(*form, "Text3")->setText(kLong);
             return Scene{{form}, [w = form.get()] { click(w, "Command1"); }, {}};
         },
         "pass.txt"},
        {"LorimenJobCreator", true,
         [](FixtureTree& tree) {
             auto form = shown<lorimen::JobCreator>(tree.programFolder());
             find<QLineEdit>(*form, "Text1")->setText("Guard");
             find<QLineEdit>(*form, "Text2")->setText(kLong);
             return Scene{{form}, [w = form.get()] { click(w, "Command1"); }, {}};
         },
         "configuration\\settings.ini"},
        {"LorimenBotEditor", true,
         [](FixtureTree& tree) {
             auto form = shown<lorimen::BotEditor>(tree.programFolder());
             QTest::keyClicks(find<QLineEdit>(*form, "Text5"), "7");
             find<QLineEdit>(*form, "Text1")->setText(kLong);
             return Scene{{form}, [w = form.get()] { click(w, "Command1"); }, {}};
         },
         "privaterooms\\7\\data.ini"},
    };
    return paths;
}

// A fault and the words the operator has to read for it. The words are the usual Linux texts for
// ENOSPC and EIO, so they have to follow the error the fault raises.
struct FaultCase {
    const char* name;
    FaultPlan plan;
    const char* reason; // the system's words for it
};

void PrintTo(const FaultCase& fault, std::ostream* out)
{
    *out << fault.name;
}

// The cases stop a save at successive stages: before a byte is written, after 16 bytes, at the
// sync when the data is written, and at the rename when only the swap is missing. Each stage
// leaves something different to clean up.
const FaultCase kFaults[] = {
    {"NoSpace", {Fault::NoSpace, 0, 0}, "No space left on device"},
    {"NoSpaceAfter16Bytes", {Fault::NoSpace, 16, 0}, "No space left on device"},
    {"SyncFails", {Fault::SyncFails, 0, 0}, "Input/output error"},
    {"RenameFails", {Fault::RenameFails, 0, 0}, "Input/output error"},
};

// The temporary files of saves anywhere under folder.
QStringList leftovers(const QString& folder)
{
    QStringList found;
    // Hidden and System are asked for because QDirIterator otherwise passes over dot files, and a
    // temporary file with such a name would go unseen.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (store::diskio::isSaveLeftover(it.fileName()))
            found << it.filePath();
    }
    return found;
}

// The texts are compared whole, so a failure message that merely contains one of them is not taken
// for a success.
bool isLorimenSuccess(const QString& text)
{
    return text == "Information Saved!" || text == "Job Created" || text == "Bot Saved!";
}

// The parameter pairs a save with a fault. The 15 saves and 4 faults give 60 tests.
class FullDisk : public ::testing::TestWithParam<std::tuple<SavePath, FaultCase>> {};

TEST_P(FullDisk, EveryFileKeepsItsBytesAndTheOperatorIsToldWhy)
{
    const SavePath& path = std::get<0>(GetParam());
    const FaultCase& fault = std::get<1>(GetParam());
    QCoreApplication::setApplicationName(path.lorimen ? "Lorimen" : "Editor");
    FixtureTree tree;
    layOutHotel(tree);
    ui::DialogRecorder dialogs;
    Scene scene = path.prepare(tree);
    ASSERT_FALSE(::testing::Test::HasFailure());
    const auto before = tree.snapshot();
    dialogs.boxes.clear();
    dialogs.inputs.push_back("newword"); // the word a filter add asks for

    {
        store::diskio::ScopedFault seam(fault.plan);
        scene.save();
    }

    EXPECT_EQ(leftovers(tree.programFolder()), QStringList());
    const auto after = tree.snapshot();
    for (const auto& [file, bytes] : before) {
        const auto now = after.find(file);
        if (now == after.end())
            ADD_FAILURE() << file.toStdString() << " is gone";
        else
            EXPECT_EQ(now->second, bytes) << file.toStdString() << " changed";
    }
    for (const auto& entry : after)
        EXPECT_TRUE(before.count(entry.first)) << entry.first.toStdString() << " appeared";

    const std::vector<QString> texts = dialogs.texts();
    if (scene.started) {
        // The start-up's mark shows no box: it goes on, and the main window's
        // quiet note names the file and why.
        ASSERT_NE(*scene.started, nullptr) << "the start-up did not go on";
        EXPECT_TRUE(texts.empty())
            << QStringList(texts.begin(), texts.end()).join("\n---\n").toStdString();
        auto* note = (*scene.started)->findChild<QLabel*>("quietNote");
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->isVisible());
        EXPECT_TRUE(note->text().contains(QString(path.file).replace('\\', '/')) &&
                    note->text().contains(fault.reason))
            << note->text().toStdString();
        return;
    }
    const auto told =
        std::find_if(dialogs.boxes.begin(), dialogs.boxes.end(), [&](const auto& box) {
            return box.text.contains(path.file) && box.text.contains(fault.reason);
        });
    ASSERT_TRUE(told != dialogs.boxes.end())
        << "no box names " << path.file << " and \"" << fault.reason << "\"; the boxes:\n"
        << QStringList(texts.begin(), texts.end()).join("\n---\n").toStdString();
    EXPECT_EQ(told->icon, ui::Icon::Critical);
    if (path.lorimen) {
        for (const QString& text : texts)
            EXPECT_FALSE(isLorimenSuccess(text)) << text.toStdString();
    } else {
        EXPECT_EQ(told->title, "Server");
    }
    if (scene.started) {
        EXPECT_NE(*scene.started, nullptr) << "the start-up did not go on";
    }
}

INSTANTIATE_TEST_SUITE_P(EverySavePath, FullDisk,
                         ::testing::Combine(::testing::ValuesIn(savePaths()),
                                            ::testing::ValuesIn(kFaults)),
                         [](const auto& info) {
                             // Joins the two names, for example MainTab_NoSpace. Only letters,
                             // digits and underscores are allowed in a test name, and each pair
                             // has to give a different one.
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// ---- a real full file system ------------------------------------------------

#ifdef Q_OS_LINUX

// A small tmpfs mounted on a temporary folder for as long as it lives, where
// the machine allows it (root, and mounts permitted).
class SmallFileSystem {
public:
    // Nothing is thrown or asserted when the mount is impossible. The object then stays unmounted
    // with its reason kept, and the test turns that into a skip.
    explicit SmallFileSystem(const char* size)
    {
        if (!folder_.isValid()) {
            why_ = "no temporary folder to mount on";
            return;
        }
        // Asked before mounting, so that the skip gives a plain reason and not just the system's
        // refusal.
        if (::geteuid() != 0) {
            why_ = "the test does not run as root, so it cannot mount a small file system";
            return;
        }
        const QByteArray options = QByteArray("size=") + size + ",mode=0755";
        if (::mount("tmpfs", QFile::encodeName(folder_.path()).constData(), "tmpfs", 0,
                    options.constData()) != 0) {
            why_ = QString("mounting a tmpfs failed: %1").arg(std::strerror(errno));
            return;
        }
        // Set only after the mount succeeded, so the destructor never unmounts a folder that this
        // object did not mount.
        mounted_ = true;
    }
    // This body runs before the members are destroyed, so the mount is gone when QTemporaryDir
    // removes its folder; a mount point cannot be removed. MNT_DETACH takes it out of the tree at
    // once, even if something still has a file open on it.
    ~SmallFileSystem()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(folder_.path()).constData(), MNT_DETACH);
    }

    bool mounted() const { return mounted_; }
    QString why() const { return why_; }
    QString path() const { return folder_.path(); }

    // Takes every free byte, then gives back the given number (whole pages).
    void fill(qint64 leaveFree)
    {
        const QByteArray filler = QFile::encodeName(path() + "/filler");
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        ::lseek(fd, 0, SEEK_END);
        const QByteArray chunk(64 * 1024, 'f');
        for (qsizetype size = chunk.size(); size > 0; size /= 2)
            while (::write(fd, chunk.constData(), size_t(size)) == size) {
            }
        const off_t end = ::lseek(fd, 0, SEEK_END);
        if (leaveFree > 0) {
            ASSERT_EQ(::ftruncate(fd, end - leaveFree), 0) << std::strerror(errno);
        }
        ::close(fd);
    }

    // How many bytes a new file can take now (the probe is removed again).
    qint64 freeBytes() const
    {
        const QByteArray probe = QFile::encodeName(path() + "/probe");
        // A probe that cannot even be created gives -1, which is kept apart from 0, a file that
        // exists but can take no byte.
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return -1;
        qint64 taken = 0;
        // One byte at a time, so no write can be partly done and the count is exact.
        while (::write(fd, "p", 1) == 1)
            ++taken;
        ::close(fd);
        ::unlink(probe.constData());
        return taken;
    }

private:
    // Declared first and therefore destroyed last among the members, after the destructor body has
    // unmounted what lies on it.
    QTemporaryDir folder_;
    bool mounted_ = false;
    // Stays empty while the mount succeeded.
    QString why_;
};

// The files under a folder with their bytes.
std::map<QString, QByteArray> filesUnder(const QString& folder)
{
    // Keyed by the path relative to the folder, so two readings can be compared with a single ==,
    // which covers missing, extra and changed files alike.
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // A file that cannot be opened is left out and so shows up as missing in a comparison.
        if (file.open(QIODevice::ReadOnly))
            files[QDir(folder).relativeFilePath(file.fileName())] = file.readAll();
    }
    return files;
}

// True when one of the boxes names the file and the full disk.
bool toldOfFullDisk(const ui::DialogRecorder& dialogs, const QString& file)
{
    // File, reason and icon have to come together in one box; the same facts spread over several
    // boxes do not count.
    for (const auto& box : dialogs.boxes)
        if (box.text.contains(file) && box.text.contains("No space left on device") &&
            box.icon == ui::Icon::Critical)
            return true;
    return false;
}

TEST(RealFullDisk, StartUpMainTabUsersTabAndLorimenKeepEveryByteAndTellTheOperator)
{
    SmallFileSystem disk("1m");
    if (!disk.mounted())
        GTEST_SKIP() << disk.why().toStdString();

    // The hotel on the small file system: a settings file without the
    // version mark, and a user with a 12 KB mission.
    const QString program = disk.path() + "/hotel";
    auto write = [&](const QString& relative, const QByteArray& bytes) {
        const QString host = program + "/database/" + relative;
        QDir().mkpath(QFileInfo(host).absolutePath());
        QFile file(host);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    };
    QByteArray settings = "[server]\r\nport=30000\r\nconnection_limit=100\r\nlang=en\r\n"
                          "[config]\r\nbobba_filter=1\r\nconsole=1\r\nwelcome_message=1,Hi\r\n";
    settings += "[HC]\r\n";
    for (int i = 1; i <= 11; ++i)
        settings += "present" + QByteArray::number(i) + "=;hc_sofa;hc_chair\r\n";
    write("configuration/settings.ini", settings);
    write("configuration/locale.ini", "[locale]\r\n");
    const QByteArray mission(12 * 1024, 'm');
    const std::pair<const char*, QByteArray> records[] = {
        {"name.txt", "alice"},        {"pass.txt", "secret"}, {"mission.txt", mission},
        {"consolemission.txt", "Hi"}, {"badges.txt", "ADM"},  {"credits.txt", "100"},
        {"tickets.txt", "5"},         {"rank.txt", "admin"},  {"job.txt", "1"},
        {"strength.txt", "5"},
    };
    for (const auto& [file, bytes] : records)
        write(QString("habbos/alice/") + file, bytes);
    ASSERT_FALSE(::testing::Test::HasFailure());
    const TabContext context{program, store::databasePath(program), store::settingsPath(program),
                             [] {}};
    const QString longText(12 * 1024, 'n');

    disk.fill(0);
    ASSERT_EQ(disk.freeBytes(), 0);
    const auto full = filesUnder(program);
    {
        SCOPED_TRACE("start-up");
        QCoreApplication::setApplicationName("Editor");
        ui::DialogRecorder dialogs;
        WelcomeWindow welcome(program, std::chrono::milliseconds(0));
        std::unique_ptr<MainWindow> started = welcome.start();
        ASSERT_NE(started, nullptr);
        EXPECT_EQ(filesUnder(program), full);
        // No box holds up the start-up: the quiet note tells the full disk.
        EXPECT_TRUE(dialogs.boxes.empty());
        auto* note = started->findChild<QLabel*>("quietNote");
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->text(), "configuration/settings.ini could not be written (No space left "
                                "on device): saves will fail");
    }
    {
        SCOPED_TRACE("main tab");
        ui::DialogRecorder dialogs;
        MainTab tab(context);
        tab.show();
        tab.load();
        setText(&tab, "mainText1", "31000");
        click(&tab, "mainCommand1");
        EXPECT_EQ(filesUnder(program), full);
        EXPECT_TRUE(toldOfFullDisk(dialogs, "configuration\\settings.ini"));
    }
    {
        SCOPED_TRACE("users tab");
        ui::DialogRecorder dialogs;
        UsersTab tab(context);
        tab.show();
        tab.load();
        EXPECT_TRUE(doubleClickRow(find<QAbstractItemView>(&tab, "habbosList1"), "alice"));
        setText(&tab, "habbosText2", "new pass");
        setText(&tab, "habbosText3", longText);
        click(&tab, "habbosCommand1");
        EXPECT_EQ(filesUnder(program), full);
        EXPECT_TRUE(toldOfFullDisk(dialogs, "pass.txt"));
        EXPECT_TRUE(toldOfFullDisk(dialogs, "mission.txt"));
    }
    {
        SCOPED_TRACE("Lorimen user editor");
        QCoreApplication::setApplicationName("Lorimen");
        ui::DialogRecorder dialogs;
        lorimen::UserEditor form(program);
        form.show();
        find<QComboBox>(form, "Combo1")->setCurrentIndex(-1);
        QTest::keyClick(find<QComboBox>(form, "Combo1"), Qt::Key_Down);
        find<QLineEdit>(form, "Text2")->setText("new pass");
        find<QLineEdit>(form, "Text3")->setText(longText);
        click(&form, "Command1");
        EXPECT_EQ(filesUnder(program), full);
        EXPECT_TRUE(toldOfFullDisk(dialogs, "pass.txt"));
        for (const QString& text : dialogs.texts())
            EXPECT_NE(text, "Information Saved!");
    }

    // 8 KiB left: a short record fits, the 12 KB mission does not, and it is
    // not cut to what fitted.
    disk.fill(8 * 1024);
    ASSERT_EQ(disk.freeBytes(), 8 * 1024);
    {
        SCOPED_TRACE("users tab, 8 KiB left");
        QCoreApplication::setApplicationName("Editor");
        ui::DialogRecorder dialogs;
        UsersTab tab(context);
        tab.show();
        tab.load();
        EXPECT_TRUE(doubleClickRow(find<QAbstractItemView>(&tab, "habbosList1"), "alice"));
        setText(&tab, "habbosText3", longText);
        click(&tab, "habbosCommand1");
        EXPECT_EQ(filesUnder(program), full);
        EXPECT_TRUE(toldOfFullDisk(dialogs, "mission.txt"));
    }
    {
        SCOPED_TRACE("Lorimen user editor, 8 KiB left");
        QCoreApplication::setApplicationName("Lorimen");
        ui::DialogRecorder dialogs;
        lorimen::UserEditor form(program);
        form.show();
        find<QComboBox>(form, "Combo1")->setCurrentIndex(-1);
        QTest::keyClick(find<QComboBox>(form, "Combo1"), Qt::Key_Down);
        find<QLineEdit>(form, "Text2")->setText("new pass"); // fits, and is put back
        find<QLineEdit>(form, "Text3")->setText(longText);
        click(&form, "Command1");
        EXPECT_EQ(filesUnder(program), full);
        EXPECT_TRUE(toldOfFullDisk(dialogs, "mission.txt"));
        for (const QString& text : dialogs.texts())
            EXPECT_NE(text, "Information Saved!");
    }
    EXPECT_EQ(leftovers(program), QStringList());
}

#endif

} // namespace
