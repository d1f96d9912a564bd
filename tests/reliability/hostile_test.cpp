// Hostile trees, as a table over every window and panel of both programs.
//
// Each case lays out a small complete hotel, damages one file or folder of
// it (binary bytes, NUL bytes, 10 MB of text, LF-only and CR-only line ends,
// bytes the code page leaves undefined; a missing file or folder, a
// read-only one, a folder where a file should be, a file where a folder
// should be), or gives it names that climb out with "..", hold separators,
// are very long or hold characters the code page cannot hold, then runs
// one action of one window as the operator would (load, choose, save,
// restore, add, create). For every case:
//  - nothing crashes and nothing hangs (a watchdog names the case that does);
//  - a before-and-after snapshot of the whole fixture folder shows no file
//    changed, created or deleted but those the action is meant to write,
//    and no read-only file changed;
//  - where the action cannot be done (a file it must write is missing,
//    read-only or a folder), the operator gets a message, and never a
//    confirmation of success.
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
#include "reliability/hotel.h"
#include "rpeditor/boteditor.h"
#include "rpeditor/jobcreator.h"
#include "rpeditor/startmenu.h"
#include "rpeditor/usereditor.h"
#include "store/codepage.h"
#include "store/paths.h"
#include "support/drive.h"
#include "support/find.h"
#include "support/mainwindow.h"
#include "ui/clickable.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

namespace {

using reliability::Hotel;

// ---- the watchdog: a case that does not end in time is named, then the run stops

class Watchdog {
public:
    Watchdog() : thread_([this] { watch(); }) {}
    // The flag is set under the lock so that watch() cannot test it and then sleep past the
    // wake-up. The lock is released before join(), because watch() needs the mutex to come back
    // from its wait; joining with it held would block forever.
    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    // Each call replaces the name and the deadline of the case before it, so one case at a time is
    // watched. The steady clock keeps a change of the system time from ending a case early or
    // late.
    void arm(const std::string& name, std::chrono::seconds limit)
    {
        std::lock_guard lock(mutex_);
        name_ = name;
        deadline_ = std::chrono::steady_clock::now() + limit;
        armed_ = true;
        changed_.notify_all();
    }
    // Only the flag is cleared. The old name and deadline stay behind and mean nothing until arm()
    // sets them anew.
    void disarm()
    {
        std::lock_guard lock(mutex_);
        armed_ = false;
    }

private:
    // Runs on the watchdog's own thread and holds the mutex except while it waits, so a name and
    // its deadline are read as a pair.
    void watch()
    {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            // The deadline is looked at about every 200 ms, so with the 180 seconds checkCase()
            // gives, a hung case ends the run some 180.2 seconds after it was armed.
            if (armed_ && std::chrono::steady_clock::now() > deadline_) {
                std::fprintf(stderr, "\nHUNG: the case %s did not end in time\n", name_.c_str());
                std::fflush(stderr);
                // The main thread is stuck, so no orderly end is possible. An ordinary exit()
                // would run the static watchdog's destructor on this very thread, which already
                // holds the mutex and cannot join itself. _Exit runs no destructors and need not
                // flush streams, hence the fflush before it.
                std::_Exit(2);
            }
            // The wait gives up the mutex, which is what lets arm() and disarm() in. A wake-up
            // without cause does no harm, since the loop tests everything again.
            changed_.wait_for(lock, std::chrono::milliseconds(200));
        }
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string name_;
    std::chrono::steady_clock::time_point deadline_;
    bool armed_ = false;
    bool stop_ = false;
    // Must stay the last member: members are built in the order they are declared, and the thread
    // starts watch() at once, which uses the mutex, the condition and both flags.
    std::thread thread_;
};

// Built on the first call, which comes from checkCase(), so no thread is started until a case
// really runs.
Watchdog& watchdog()
{
    static Watchdog dog;
    return dog;
}

// ---- what the run counts

struct Counts {
    // Totals over all cases of this process, added up by checkCase() and printed once at the end.
    int cases = 0;
    int boxes = 0;
    // Cases in which the action was blocked and reports its failures; owedGiven counts those in
    // which at least one box came up. The two are equal when no owed message is absent.
    int owed = 0;
    int owedGiven = 0;
    int roundTrips = 0;
    int slowest = 0;
    std::string slowestCase;
};
Counts counts;

class CountsPrinter : public ::testing::Environment {
public:
    // Runs once, after the last test of the program.
    void TearDown() override
    {
        // With a filter that picks none of these cases there is nothing to report, and the line is
        // left out.
        if (counts.cases == 0)
            return;
        std::printf(
            "[ hostile ] cases tried: %d over every window and panel; message boxes shown: %d; "
            "cases owed a message: %d, given in %d; damaged fields saved back unedited: %d; "
            "slowest case %d ms (%s)\n",
            counts.cases, counts.boxes, counts.owed, counts.owedGiven, counts.roundTrips,
            counts.slowest, counts.slowestCase.c_str());
        std::fflush(stdout);
    }
};
// The variable is there so that the registration runs while the program's globals are set up.
// GoogleTest takes ownership of the environment and deletes it, so nothing here may do so.
[[maybe_unused]] const auto* countsPrinter = ::testing::AddGlobalTestEnvironment(new CountsPrinter);

// ---- the damage done to one file or folder

enum class Kind { Content, Structure };

// The name becomes part of the test name and is also what the owes lists refer to, so a renamed
// damage has to be renamed there too. The kind decides about the round trip: only Content damage
// leaves a file that can be compared byte for byte after a save.
struct Damage {
    const char* name;
    Kind kind;
    std::function<void(Hotel&, const QString&)> apply;
};

// The seed is fixed and the standard prescribes the output of mt19937, so every run gets the same
// 4096 bytes and a failure can be repeated.
QByteArray binaryBytes()
{
    std::mt19937 random(8);
    QByteArray bytes(4096, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(random() & 0xff);
    return bytes;
}

// Puts a NUL at both ends and on either side of each CR LF. The lengths are given because a C
// string would stop at its first NUL. Four bytes, "a", CR, LF, "b", become eight: NUL, "a", NUL,
// CR, LF, NUL, "b", NUL.
QByteArray withNuls(QByteArray bytes)
{
    bytes.replace("\r\n", QByteArray("\0\r\n\0", 4));
    return QByteArray("\0", 1) + bytes + QByteArray("\0", 1);
}

// The original content stays at the front, so the program still finds its own entries and has to
// get through the filler after them. Whole lines of 54 bytes are added until 10,485,760 bytes are
// reached, so the result runs over by less than one line. Content already that large comes back as
// it is.
QByteArray tenMegabytes(const QByteArray& bytes)
{
    QByteArray big = bytes;
    big.reserve(10 * 1024 * 1024 + bytes.size());
    const QByteArray line = "filler=a line of text that only makes the file large\r\n";
    while (big.size() < 10 * 1024 * 1024)
        big += line;
    return big;
}

// Every "=" is followed by the five bytes, and they also stand at the start and the end, so a file
// without any "=" is damaged as well. "a=b" grows from 3 to 18 bytes: 5 in front, "a=", 5, "b", 5
// at the end.
QByteArray undefinedBytes(QByteArray bytes)
{
    // The five bytes Windows-1252 leaves undefined, in values and in names.
    const QByteArray odd("\x81\x8d\x8f\x90\x9d", 5);
    bytes.replace("=", "=" + odd);
    return odd + bytes + odd;
}

// The table is static because the cases built by damageCases() keep references to its entries and
// use them only when their tests run.
const std::vector<Damage>& damages()
{
    static const std::vector<Damage> all = {
        {"binary", Kind::Content, [](Hotel& h, const QString& p) { h.write(p, binaryBytes()); }},
        {"nulBytes", Kind::Content,
         [](Hotel& h, const QString& p) { h.write(p, withNuls(h.read(p))); }},
        {"tenMegabytes", Kind::Content,
         [](Hotel& h, const QString& p) { h.write(p, tenMegabytes(h.read(p))); }},
        {"lfOnly", Kind::Content,
         [](Hotel& h, const QString& p) { h.write(p, h.read(p).replace("\r\n", "\n")); }},
        {"crOnly", Kind::Content,
         [](Hotel& h, const QString& p) { h.write(p, h.read(p).replace("\r\n", "\r")); }},
        {"undefinedBytes", Kind::Content,
         [](Hotel& h, const QString& p) { h.write(p, undefinedBytes(h.read(p))); }},
        {"empty", Kind::Content, [](Hotel& h, const QString& p) { h.write(p, QByteArray()); }},
        {"missing", Kind::Structure, [](Hotel& h, const QString& p) { h.remove(p); }},
        {"readOnly", Kind::Structure, [](Hotel& h, const QString& p) { h.makeReadOnly(p); }},
        {"pipeInItsPlace", Kind::Structure, [](Hotel& h, const QString& p) { h.makePipe(p); }},
        {"linkToItself", Kind::Structure,
         [](Hotel& h, const QString& p) {
             // The file has to go first: a link cannot be made under a name that is taken.
             h.remove(p);
             // The target is the bare file name, which is resolved in the link's own folder, so
             // settings.ini points to settings.ini. The entry exists, yet following it never
             // reaches a file and opening it fails.
             QFile::link(QFileInfo(h.host(p)).fileName(), h.host(p));
         }},
        {"folderInItsPlace", Kind::Structure,
         [](Hotel& h, const QString& p) {
             h.remove(p);
             h.makeFolder(p);
             // With a file inside, the folder cannot be removed by a plain folder delete, and the
             // snapshot would show it if an action cleared the folder away to write its own file.
             h.write(p + "/inside.txt", "a folder where a file should be");
         }},
    };
    return all;
}

// All of these are Structure damage, so no folder case takes part in the round-trip check. The
// names "missing" and "readOnly" also occur in damages(); the path is what tells the two apart in
// an owes list.
const std::vector<Damage>& folderDamages()
{
    static const std::vector<Damage> all = {
        {"missing", Kind::Structure, [](Hotel& h, const QString& p) { h.remove(p); }},
        {"readOnly", Kind::Structure, [](Hotel& h, const QString& p) { h.makeReadOnly(p); }},
        {"fileInItsPlace", Kind::Structure,
         [](Hotel& h, const QString& p) {
             h.remove(p);
             // The name is taken by a plain file, so no path below it can be opened or created.
             h.write(p, "a file where a folder should be");
         }},
    };
    return all;
}

// ---- one scene: the windows of a case, the recorder answering their boxes

struct Scene {
    // Both are borrowed from checkCase(), which keeps them alive for the whole run of the action.
    Hotel& hotel;
    ui::DialogRecorder& boxes;

    TabContext context() const
    {
        const QString program = hotel.program();
        return TabContext{program, store::databasePath(program), store::settingsPath(program),
                          [] {}};
    }
};

// Every window a case opened is closed and deleted before the snapshot.
void settle()
{
    QApplication::processEvents();
}

// ---- the actions, one per window or panel and what the operator does there

struct Action {
    // Used as the first part of the test name, and as the key in untouchedBy() and action(), which
    // compare it as text.
    const char* name;
    // Opens its windows as locals, so they are destroyed by the time it returns and checkCase()
    // takes the second snapshot.
    std::function<void(Scene&)> run;
    // Paths (relative to the program folder, as regular expressions) the
    // action is meant to write: change, create or delete.
    QStringList writes;
    // The files and folders the action reads or writes: the damage goes there.
    QStringList files;
    // These get the damages of folderDamages(), whereas the entries of files get those of
    // damages().
    QStringList folders;
    // Where the operator is owed a message: a path and the damages to it
    // that make the action impossible (for actions that report; the main,
    // limits and club panels write profile values, which fail silently by
    // design, and a damaged entry that is not listed cannot be chosen).
    std::vector<std::pair<QString, QStringList>> owes;
    // When false, checkCase() does not ask for a message even if the case is blocked. Stray
    // writes, deletions and changes to read-only files are still checked.
    bool reports = true;
    // The box that confirms a success, never to be shown when it failed.
    QString confirmation;
};

// Static for the same reason as damages(): the cases hold pointers to these entries. A new action
// needs no other registration, as damageCases() combines it with every damage to its files and
// folders.
const std::vector<Action>& actions()
{
    using Owed = std::vector<std::pair<QString, QStringList>>;
    // For a path the action has to read. Read-only is left out because such a file can still be
    // read.
    const QStringList gone = {"missing", "folderInItsPlace", "pipeInItsPlace", "linkToItself"};
    // For a path the action has to write, where being read-only is enough to stop it.
    const QStringList unwritable = {"missing", "readOnly", "folderInItsPlace", "pipeInItsPlace",
                                    "linkToItself"};
    // Read-only is left out here as well, since the files in a read-only folder can still be
    // opened.
    const QStringList folderGone = {"missing", "fileInItsPlace"};
    static const std::vector<Action> all = {
        {"EditorStartUpAndEveryTab",
         [](Scene& s) {
             // The welcome window hands over to the main window (no wait in
             // tests); then every navigation label is clicked in turn.
             WelcomeWindow welcome(s.hotel.program(), std::chrono::milliseconds(0));
             // A null result means there is no main window to click through. The case ends here,
             // and checkCase() still asks for the message when the damage owes one.
             std::unique_ptr<MainWindow> window = welcome.start();
             if (!window)
                 return;
             for (ui::ClickableLabel* label : navigationLabels(window))
                 emit label->clicked();
             window->close();
         },
         {"database/configuration/settings\\.ini"},
         {"database/configuration/settings.ini", "database/configuration/locale.ini",
          "database/configuration/bobbafilter.ini", "database/configuration/ranks.ini",
          "database/habbos/alice/name.txt", "database/privaterooms/1/name.txt",
          "database/room_categories/categories.ini", "locale/en/locale.txt"},
         {"database", "database/configuration", "database/habbos", "database/privaterooms"},
         Owed{{"database/configuration/settings.ini", gone},
              {"database/configuration", folderGone},
              {"database", folderGone}},
         true,
         {}},
        {"MainTabSaveAndRestore",
         [](Scene& s) {
             MainTab tab(s.context());
             tab.show();
             tab.load();
             // Typed after load(), so that the first button works on this value and not on what
             // was read from the settings.
             find<QLineEdit>(tab, "mainText1")->setText("30001");
             find<QPushButton>(tab, "mainCommand1")->click();
             // Both buttons are pressed in one window, and the snapshot comes only after the
             // second. It therefore shows the writes of the two together, on the same damaged
             // files.
             find<QPushButton>(tab, "mainCommand2")->click();
         },
         {"database/configuration/settings\\.ini"},
         {"database/configuration/settings.ini", "database/configuration/locale.ini"},
         {"database/configuration"},
         Owed{},
         false,
         {}},
        {"LimitsTabSaveAndRestore",
         [](Scene& s) {
             LimitsTab tab(s.context());
             tab.show();
             tab.load();
             find<QLineEdit>(tab, "limitsText5")->setText("9");
             find<QPushButton>(tab, "limitsCommand1")->click();
             find<QPushButton>(tab, "limitsCommand2")->click();
         },
         {"database/configuration/settings\\.ini"},
         {"database/configuration/settings.ini", "database/configuration/locale.ini"},
         {"database/configuration"},
         Owed{},
         false,
         {}},
        {"FilterTabAddRemoveAndReplacement",
         [](Scene& s) {
             WordFilterTab tab(s.context());
             tab.show();
             tab.load();
             // The answer has to be queued before the click: emitting the signal runs its slot at
             // once, and the input box is asked for inside it.
             s.boxes.inputs.push_back("Gosh");
             emit find<ui::ClickableLabel>(tab, "filterImage1")->clicked();
             auto* words = find<QAbstractItemView>(tab, "filterList1");
             // With a damaged or empty word list there may be no row to select. The second image
             // is clicked all the same, so the click without a selection is covered too.
             if (words->model()->rowCount() > 0)
                 words->setCurrentIndex(words->model()->index(0, 0));
             emit find<ui::ClickableLabel>(tab, "filterImage2")->clicked();
             find<QLineEdit>(tab, "filterText1")->setText("***");
             find<QPushButton>(tab, "filterCommand1")->click();
         },
         {"database/configuration/settings\\.ini", "database/configuration/bobbafilter\\.ini"},
         {"database/configuration/bobbafilter.ini", "database/configuration/settings.ini",
          "database/configuration/locale.ini"},
         {"database/configuration"},
         Owed{{"database/configuration/bobbafilter.ini", unwritable}},
         true,
         {}},
        {"UsersTabChooseSaveRestore",
         [](Scene& s) {
             UsersTab tab(s.context());
             tab.show();
             tab.load();
             doubleClickRow(find<QAbstractItemView>(tab, "habbosList1"), 0);
             // Only the fields habbosText2 and habbosText6 are typed into. untouchedBy() relies on
             // this: it expects the mission, badges and rank files to come back unchanged, so
             // typing into their fields here would make those cases fail.
             find<QLineEdit>(tab, "habbosText2")->setText("newpass");
             find<QLineEdit>(tab, "habbosText6")->setText("250");
             find<QPushButton>(tab, "habbosCommand1")->click();
             find<QPushButton>(tab, "habbosCommand2")->click();
         },
         {"database/habbos/[^/]+/(pass|mission|consolemission|badges|credits|tickets|rank)\\.txt"},
         {"database/habbos/alice/name.txt", "database/habbos/alice/pass.txt",
          "database/habbos/alice/credits.txt", "database/habbos/alice/rank.txt",
          "database/habbos/alice/mission.txt", "database/habbos/alice/badges.txt",
          "database/configuration/locale.ini"},
         {"database/habbos", "database/habbos/alice"},
         Owed{{"database/habbos/alice/pass.txt", unwritable},
              {"database/habbos/alice/credits.txt", unwritable},
              {"database/habbos/alice/rank.txt", unwritable}},
         true,
         {}},
        {"GuestRoomsChooseSaveRestore",
         [](Scene& s) {
             GuestRoomsTab tab(s.context());
             tab.show();
             tab.load();
             doubleClickRow(find<QAbstractItemView>(tab, "guestroomList1"), 0);
             // The only field edited. The description is left as it was loaded, which is what the
             // round trip for description.txt in untouchedBy() rests on.
             find<QLineEdit>(tab, "guestroomText3")->setText("Alice's new cafe");
             find<QPushButton>(tab, "guestroomCommand1")->click();
             find<QPushButton>(tab, "guestroomCommand2")->click();
         },
         {"database/privaterooms/[^/]+/(name|description|pass)\\.txt"},
         {"database/privaterooms/1/name.txt", "database/privaterooms/1/owner.txt",
          "database/privaterooms/1/description.txt", "database/privaterooms/1/pass.txt",
          "database/privaterooms/2/deleted.txt"},
         {"database/privaterooms", "database/privaterooms/1"},
         Owed{{"database/privaterooms/1/description.txt", unwritable}},
         true,
         {}},
        {"RoomCategoriesSaveAndRestore",
         [](Scene& s) {
             // The locale pattern below allows locale/locale.txt and locale/en/locale.txt, but
             // nothing deeper and nothing beside the locale folder. A language name that climbs
             // out is caught by that.
             GuestRoomsTab tab(s.context());
             tab.show();
             tab.load();
             emit find<ui::ClickableLabel>(tab, "guestLabel2")->clicked();
             find<QLineEdit>(tab, "catname(0)")->setText("Cafes");
             // One box is ticked and the other cleared, so one save goes through both directions.
             // The allowtrade files may be created, changed or deleted by it.
             find<QCheckBox>(tab, "allowtraden(1)")->setChecked(true);
             find<QCheckBox>(tab, "allowtraden(0)")->setChecked(false);
             find<QPushButton>(tab, "guestcategoriesCommand1")->click();
             find<QPushButton>(tab, "guestcategoriesCommand2")->click();
         },
         {"database/room_categories/categories\\.ini",
          "database/room_categories/allowtrade_[^/]+\\.txt", "locale/([^/]+/)?locale\\.txt"},
         {"database/room_categories/categories.ini", "database/room_categories/allowtrade_1.txt",
          "locale/en/locale.txt", "database/configuration/settings.ini"},
         {"database/room_categories", "locale/en", "locale"},
         Owed{},
         true,
         {}},
        {"RanksChooseRanksAndSave",
         [](Scene& s) {
             RanksTab tab(s.context());
             tab.show();
             tab.load();
             // The first ranks of the list, chosen in turn; the last one chosen is saved.
             for (int i = 0; i < std::min(2, find<QComboBox>(tab, "ranksCombo1")->count()); ++i) {
                 // Setting the index from code does not send activated(), which Qt keeps for a
                 // choice made by the user, so it is emitted by hand. With a single rank listed
                 // the loop runs once, and with an empty list not at all.
                 find<QComboBox>(tab, "ranksCombo1")->setCurrentIndex(i);
                 emit find<QComboBox>(tab, "ranksCombo1")->activated(i);
             }
             // An empty list has no item 0, and item(0) would return null.
             if (find<QListWidget>(tab, "ranksList1")->count() > 0)
                 find<QListWidget>(tab, "ranksList1")->item(0)->setCheckState(Qt::Checked);
             find<QLineEdit>(tab, "ranksText2")->setText("fuse_new");
             find<QPushButton>(tab, "ranksCommand1")->click();
             find<QPushButton>(tab, "ranksCommand2")->click();
         },
         {"database/ranks/[^/]+\\.ini"},
         {"database/configuration/ranks.ini", "database/ranks/admin.ini",
          "database/ranks/silver.ini"},
         {"database/ranks", "database/configuration"},
         Owed{{"database/ranks/silver.ini", {"folderInItsPlace", "pipeInItsPlace"}}},
         true,
         {}},
        {"ClubPresentsSaveAndRestore",
         [](Scene& s) {
             ClubTab tab(s.context());
             tab.show();
             tab.load();
             // This present names the hc_rug folder, one of those the folder damages remove, make
             // read-only or replace by a file.
             find<QLineEdit>(tab, "hcpresent(2)")->setText(";hc_rug");
             find<QLineEdit>(tab, "hcpresent(3)")->setText(";hc_missing");
             find<QPushButton>(tab, "clubCommand1")->click();
             find<QPushButton>(tab, "clubCommand2")->click();
         },
         {"database/configuration/settings\\.ini"},
         {"database/configuration/settings.ini", "database/configuration/locale.ini"},
         {"database/buy_furni/club_furni/hc_rug", "database/buy_furni/club_furni",
          "database/buy_furni"},
         Owed{},
         false,
         {}},
        {"LorimenStartMenuOpensEveryEditor",
         [](Scene& s) {
             // The list of writes is empty, so opening the three editors and closing them again
             // must leave the whole tree as it was.
             lorimen::StartMenu menu(s.hotel.program());
             menu.show();
             find<QPushButton>(menu, "Command1")->click();
             find<QPushButton>(menu, "Command2")->click();
             find<QPushButton>(menu, "Command3")->click();
             // An editor that did not open is null and is skipped. The others are closed, and
             // their remaining events handled, while the menu still exists.
             for (QWidget* window : {static_cast<QWidget*>(menu.userEditor()),
                                     static_cast<QWidget*>(menu.jobCreator()),
                                     static_cast<QWidget*>(menu.botEditor())})
                 if (window)
                     window->close();
             settle();
         },
         {},
         {"database/configuration/settings.ini", "database/habbos/alice/name.txt"},
         {"database", "database/habbos", "database/jobs"},
         Owed{},
         true,
         {}},
        {"UserEditorChooseAndSave",
         [](Scene& s) {
             lorimen::UserEditor form(s.hotel.program());
             form.show();
             // findText() gives -1 when the name is not listed, for example after name.txt was
             // damaged. The name is then typed instead, so the save is attempted either way and an
             // owed message is still due.
             const int alice = find<QComboBox>(form, "Combo1")->findText("Alice");
             if (alice >= 0) {
                 find<QComboBox>(form, "Combo1")->setCurrentIndex(alice);
                 emit find<QComboBox>(form, "Combo1")->activated(alice);
             } else {
                 find<QLineEdit>(form, "Text1")->setText("Alice");
             }
             // Mission, job and strength are not typed, because untouchedBy() expects their files
             // back byte for byte.
             find<QLineEdit>(form, "Text2")->setText("newpass");
             find<QLineEdit>(form, "Text5")->setText("250");
             find<QPushButton>(form, "Command1")->click();
         },
         {"database/habbos/alice/(pass|mission|job|credits|rank|strength)\\.txt"},
         {"database/habbos/alice/name.txt", "database/habbos/alice/pass.txt",
          "database/habbos/alice/job.txt", "database/habbos/alice/strength.txt",
          "database/habbos/alice/mission.txt", "database/jobs/Cook.ini"},
         {"database/habbos", "database/habbos/alice", "database/jobs"},
         Owed{{"database/habbos/alice/pass.txt", unwritable},
              {"database/habbos/alice/job.txt", unwritable},
              {"database/habbos/alice/strength.txt", unwritable},
              {"database/habbos/alice", folderGone},
              {"database/habbos", folderGone}},
         true,
         "Information Saved!"},
        {"JobCreatorCreatesAJob",
         [](Scene& s) {
             lorimen::JobCreator form(s.hotel.program());
             form.show();
             // A name that differs from the Cook job of the fixture. The writes allow Chef.ini
             // only, so any change to Cook.ini counts as a stray write.
             find<QLineEdit>(form, "Text1")->setText("Chef");
             find<QLineEdit>(form, "Text2")->setText("Cooks the meals");
             find<QLineEdit>(form, "Text3")->setText("12");
             find<QLineEdit>(form, "Text4")->setText("1");
             find<QCheckBox>(form, "Check1")->setChecked(true);
             find<QPushButton>(form, "Command1")->click();
         },
         {"database/configuration/settings\\.ini", "database/jobs/Chef\\.ini"},
         {"database/configuration/settings.ini", "database/jobs/Cook.ini"},
         {"database/jobs"},
         Owed{{"database/configuration/settings.ini",
               {"readOnly", "folderInItsPlace", "pipeInItsPlace"}},
              {"database/jobs", folderGone}},
         true,
         "Job Created"},
        {"BotEditorTypeRoomAndSave",
         [](Scene& s) {
             lorimen::BotEditor form(s.hotel.program());
             form.show();
             // Room 1 is the folder whose data.ini is damaged and is the only file this action may
             // write.
             find<QLineEdit>(form, "Text5")->setText("1");
             find<QLineEdit>(form, "Text1")->setText("Waiter");
             find<QPushButton>(form, "Command1")->click();
         },
         {"database/privaterooms/1/data\\.ini"},
         {"database/privaterooms/1/data.ini"},
         {"database/privaterooms", "database/privaterooms/1"},
         Owed{{"database/privaterooms/1/data.ini",
               {"readOnly", "folderInItsPlace", "pipeInItsPlace"}},
              {"database/privaterooms/1", folderGone},
              {"database/privaterooms", folderGone}},
         true,
         "Bot Saved!"},
    };
    return all;
}

// ---- the cases

struct Case {
    // Serves as the GoogleTest parameter name, so it has to be unique within the suite and may
    // hold only letters, digits and underscores.
    std::string name;
    // Points into the static table of actions(), which outlives every case.
    const Action* action;
    // Lays out the damage; returns whether it blocks a path the action must write.
    std::function<bool(Hotel&)> damage;
    // Extra paths this case allows the action to write.
    QStringList alsoWrites;
    // A file whose field the action leaves as it was loaded: a save must
    // give it back byte for byte, damaged content and all.
    QString untouched;
};

// GoogleTest finds this by its name and argument type and uses it to show the parameter. Without
// it a failure would print the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// The whole path has to match, not a part of it: "database/jobs/[^/]+" accepts
// database/jobs/Chef.ini but not database/jobs/a/b. An empty list matches nothing, so an action
// without writes may not touch a single file.
bool matchesAny(const QString& path, const QStringList& patterns)
{
    for (const QString& pattern : patterns)
        if (QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(path).hasMatch())
            return true;
    return false;
}

// Makes a path fit for a test name by turning each run of other characters into one underscore:
// database/habbos/alice/name.txt becomes database_habbos_alice_name_txt.
std::string plain(QString text)
{
    text.replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
    return text.toStdString();
}

// The record files whose fields an action loads and saves without editing them.
QStringList untouchedBy(const Action& action)
{
    // The actions are recognised by name, so renaming one without changing it here drops its
    // round-trip cases without a word. A file belongs in these lists only if the action neither
    // types into its field nor changes it otherwise.
    const QString name = QLatin1String(action.name);
    if (name == "UsersTabChooseSaveRestore")
        return {"database/habbos/alice/mission.txt", "database/habbos/alice/badges.txt",
                "database/habbos/alice/rank.txt"};
    if (name == "GuestRoomsChooseSaveRestore")
        return {"database/privaterooms/1/description.txt"};
    if (name == "UserEditorChooseAndSave")
        return {"database/habbos/alice/mission.txt", "database/habbos/alice/job.txt",
                "database/habbos/alice/strength.txt"};
    return {};
}

// Path and damage must both agree with one entry. For UserEditorChooseAndSave, pass.txt with
// readOnly is owed a message; pass.txt with nulBytes is not, because the file can still be
// written.
bool owes(const Action& action, const QString& path, const char* damage)
{
    for (const auto& [owedPath, damages] : action.owes)
        if (owedPath == path && damages.contains(QLatin1String(damage)))
            return true;
    return false;
}

// Crosses every action with its files and damages and with its folders and folder damages.
// MainTabSaveAndRestore, with two files and one folder, yields 2 x 12 + 3 = 27 cases.
std::vector<Case> damageCases()
{
    std::vector<Case> cases;
    for (const Action& action : actions()) {
        for (const QString& file : action.files)
            for (const Damage& damage : damages()) {
                // Decided while the table is built and carried in the lambda, which hands it to
                // the test as its result.
                const bool blocks = owes(action, file, damage.name);
                // An empty record cannot be read back (a whole read of an empty file
                // fails), so the field is not loaded from it and no round trip is owed.
                const bool keeps = damage.kind == Kind::Content &&
                                   QLatin1String(damage.name) != "empty" &&
                                   untouchedBy(action).contains(file);
                cases.push_back({std::string(action.name) + "_" + plain(file) + "_" + damage.name,
                                 &action,
                                 [&damage, file, blocks](Hotel& h) {
                                     // Runs only when the test does, on that test's own hotel. The
                                     // damage is captured by reference into the static table, the
                                     // path by copy.
                                     damage.apply(h, file);
                                     return blocks;
                                 },
                                 {},
                                 keeps ? file : QString()});
            }
        for (const QString& folder : action.folders)
            for (const Damage& damage : folderDamages()) {
                const bool blocks = owes(action, folder, damage.name);
                cases.push_back({std::string(action.name) + "_" + plain(folder) + "_" + damage.name,
                                 &action,
                                 [&damage, folder, blocks](Hotel& h) {
                                     damage.apply(h, folder);
                                     return blocks;
                                 },
                                 {},
                                 {}});
            }
    }
    return cases;
}

// Compares the text and not the pointers, so equal names match wherever they are stored. An
// unknown name throws, so a misspelt one cannot quietly drop its cases.
const Action& action(const char* name)
{
    for (const Action& each : actions())
        if (QLatin1String(each.name) == QLatin1String(name))
            return each;
    throw std::logic_error(name);
}

// Names from the tree and names typed by the operator.
const QString kLongName = QString(300, 'n');
// Two Chinese characters and one emoji. The emoji lies beyond the first 65,536 code points and
// takes two units in a QString, so code that cuts or converts unit by unit meets half a character.
const QString kUnencodable = QString::fromUtf8("\u540d\u524d\U0001F600");

// All of these return false from the damage: no message is demanded, since refusing the name and
// coping with it are both acceptable. What counts is that nothing crashes, hangs or writes
// elsewhere. Eight climbing names in six cases each and seven folder names in four make 76.
std::vector<Case> nameCases()
{
    std::vector<Case> cases;
    const QStringList climbing = {"..\\..\\..\\escaped", "../../../escaped", "a\\b",      "..", ".",
                                  "sub/../../x",         kLongName,          kUnencodable};
    int n = 0;
    for (const QString& name : climbing) {
        // The names hold slashes, dots and characters a test name cannot have, so their position
        // in the list stands for them.
        const std::string tag = std::to_string(n++);
        // A user listed from the tree whose name.txt holds the name, chosen in both user editors.
        for (const char* editor : {"UsersTabChooseSaveRestore", "UserEditorChooseAndSave"}) {
            cases.push_back({std::string(editor) + "_treeUserName" + tag,
                             &action(editor),
                             [name](Hotel& h) {
                                 // The folder is still called alice and only the record changes. A
                                 // path built from the displayed name instead of the folder would
                                 // therefore lead somewhere else and show up as a stray write.
                                 h.write("database/habbos/alice/name.txt", store::encode(name));
                                 return false;
                             },
                             {},
                             {}});
        }
        // A rank named in ranks.ini, chosen in the ranks tab.
        cases.push_back({"RanksChooseRanksAndSave_treeRankName" + tag,
                         &action("RanksChooseRanksAndSave"),
                         [name](Hotel& h) {
                             // The action chooses the first two ranks in turn and saves the last
                             // one, so the odd name is looked up first, and then admin is chosen
                             // and saved.
                             h.write("database/configuration/ranks.ini",
                                     store::encode(name) + "\r\nadmin\r\n");
                             return false;
                         },
                         {},
                         {}});
        // A club present naming a furniture folder.
        cases.push_back({"ClubPresentsSaveAndRestore_treePresentName" + tag,
                         &action("ClubPresentsSaveAndRestore"),
                         [name](Hotel& h) {
                             QByteArray settings = h.read("database/configuration/settings.ini");
                             // Depends on the fixture's settings holding exactly this text.
                             // Whoever changes the first present in Hotel has to change it here
                             // too, or the replacement finds nothing.
                             settings.replace("present1=;hc_lamp",
                                              "present1=;" + store::encode(name));
                             h.write("database/configuration/settings.ini", settings);
                             return false;
                         },
                         {},
                         {}});
        // The language folder of the category names, from the settings file.
        cases.push_back({"RoomCategoriesSaveAndRestore_treeLanguage" + tag,
                         &action("RoomCategoriesSaveAndRestore"),
                         [name](Hotel& h) {
                             QByteArray settings = h.read("database/configuration/settings.ini");
                             // The value is used as a folder name, so "../../../escaped" becomes
                             // lang=../../../escaped. As above, the text to replace has to agree
                             // with the fixture's settings.
                             settings.replace("lang=en", "lang=" + store::encode(name));
                             h.write("database/configuration/settings.ini", settings);
                             return false;
                         },
                         {},
                         {}});
        // A guest room folder with an odd name, and a room whose records hold the name.
        cases.push_back({"GuestRoomsChooseSaveRestore_treeRoomName" + tag,
                         &action("GuestRoomsChooseSaveRestore"),
                         [name](Hotel& h) {
                             // The name and the owner both hold the odd text, while the folder on
                             // disk remains 1.
                             h.write("database/privaterooms/1/name.txt", store::encode(name));
                             h.write("database/privaterooms/1/owner.txt", store::encode(name));
                             return false;
                         },
                         {},
                         {}});
    }
    // Folder and file names on disk that the code page cannot hold, that are
    // long, or odd in other ways; their records name them as the code page can.
    const QStringList folderNames = {QString::fromUtf8("\u540d\u524d"),
                                     QString(250, 'f'),
                                     "with space",
                                     "semi;colon",
                                     "UPPER",
                                     ".hidden",
                                     QString::fromUtf8("caf\u00e9")};
    n = 0;
    for (const QString& folder : folderNames) {
        const std::string tag = std::to_string(n++);
        // Captures the folder by copy, because the cases of both editors keep the lambda long
        // after this loop has moved on. The new user is added beside alice and does not replace
        // her.
        auto layUser = [folder](Hotel& h) {
            const QString base = "database/habbos/" + folder + "/";
            for (const char* file :
                 {"pass.txt", "mission.txt", "consolemission.txt", "badges.txt", "credits.txt",
                  "tickets.txt", "rank.txt", "job.txt", "strength.txt"})
                h.write(base + file, "x");
            // Where the code page cannot hold the folder's name, the record cannot spell it, so
            // the listed name and the folder on disk differ.
            h.write(base + "name.txt", store::encode(folder));
            // A job with the same odd name gives the user editor such a file to list as well. The
            // longest name still fits: 250 letters and ".ini" make 254, just under the 255 that
            // common file systems allow.
            h.write("database/jobs/" + folder + ".ini",
                    "[job]\r\nid=x\r\nname=" + store::encode(folder) + "\r\n");
            return false;
        };
        for (const char* editor : {"UsersTabChooseSaveRestore", "UserEditorChooseAndSave"})
            cases.push_back(
                {std::string(editor) + "_treeUserFolder" + tag, &action(editor), layUser, {}, {}});
        cases.push_back(
            {"GuestRoomsChooseSaveRestore_treeRoomFolder" + tag,
             &action("GuestRoomsChooseSaveRestore"),
             [folder](Hotel& h) {
                 const QString base = "database/privaterooms/" + folder + "/";
                 for (const char* file : {"name.txt", "owner.txt", "description.txt", "pass.txt"})
                     h.write(base + file, store::encode(folder));
                 return false;
             },
             {},
             {}});
        cases.push_back({"RanksChooseRanksAndSave_treeRankFile" + tag,
                         &action("RanksChooseRanksAndSave"),
                         [folder](Hotel& h) {
                             // The file carries the true name and ranks.ini the encoded one. For a
                             // name outside the code page the two cannot agree, so the tab is
                             // asked for a rank whose file it cannot find by that name.
                             h.write("database/ranks/" + folder + ".ini",
                                     "[rank]\r\nbadges=;X\r\n");
                             h.write("database/configuration/ranks.ini",
                                     store::encode(folder) + "\r\nadmin\r\n");
                             return false;
                         },
                         {},
                         {}});
    }
    return cases;
}

// Actions whose input is typed by the operator, one per name.
struct TypedAction {
    const char* name;
    // Receives the typed text beside the scene; the test binds it, so that checkCase() can call
    // this like any other action.
    std::function<void(Scene&, const QString&)> run;
    QStringList writes; // what a name may legitimately create
};

const std::vector<TypedAction>& typedActions()
{
    static const std::vector<TypedAction> all = {
        {"UserEditorTypedUserName",
         [](Scene& s, const QString& name) {
             // No typed name is that of a user in the fixture, so the list of writes is empty:
             // saving may neither change a user nor create one.
             lorimen::UserEditor form(s.hotel.program());
             form.show();
             find<QLineEdit>(form, "Text1")->setText(name);
             find<QLineEdit>(form, "Text2")->setText("typed");
             find<QPushButton>(form, "Command1")->click();
         },
         {}},
        {"JobCreatorTypedJobName",
         [](Scene& s, const QString& name) {
             // A job may be created under the typed name, but only directly in database/jobs.
             // "a/b" must not end up as a file in a folder below it.
             lorimen::JobCreator form(s.hotel.program());
             form.show();
             find<QLineEdit>(form, "Text1")->setText(name);
             find<QLineEdit>(form, "Text3")->setText("1");
             find<QPushButton>(form, "Command1")->click();
         },
         {"database/configuration/settings\\.ini", "database/jobs/[^/]+"}},
        {"BotEditorTypedRoomNumber",
         [](Scene& s, const QString& name) {
             // None of the typed texts is the number of a room, so nothing at all may be written.
             lorimen::BotEditor form(s.hotel.program());
             form.show();
             find<QLineEdit>(form, "Text5")->setText(name);
             find<QLineEdit>(form, "Text1")->setText("Waiter");
             find<QPushButton>(form, "Command1")->click();
         },
         {}},
        {"FilterTabTypedWord",
         [](Scene& s, const QString& name) {
             WordFilterTab tab(s.context());
             tab.show();
             tab.load();
             // Queued before the click that asks for it, as in the filter action above. An empty
             // answer is among the names too.
             s.boxes.inputs.push_back(name);
             emit find<ui::ClickableLabel>(tab, "filterImage1")->clicked();
         },
         {"database/configuration/bobbafilter\\.ini"}},
        {"FilterTabTypedReplacement",
         [](Scene& s, const QString& name) {
             WordFilterTab tab(s.context());
             tab.show();
             tab.load();
             find<QLineEdit>(tab, "filterText1")->setText(name);
             find<QPushButton>(tab, "filterCommand1")->click();
         },
         {"database/configuration/settings\\.ini"}},
        {"RanksTypedRankName",
         [](Scene& s, const QString& name) {
             RanksTab tab(s.context());
             tab.show();
             tab.load();
             // The text is typed only where the box takes text. Otherwise the button is pressed
             // with no rank chosen by this action, and either way no file may be written.
             if (find<QComboBox>(tab, "ranksCombo1")->isEditable())
                 find<QComboBox>(tab, "ranksCombo1")->setEditText(name);
             find<QPushButton>(tab, "ranksCommand1")->click();
         },
         {}},
        {"UsersTabTypedBadges",
         [](Scene& s, const QString& name) {
             UsersTab tab(s.context());
             tab.show();
             tab.load();
             doubleClickRow(find<QAbstractItemView>(tab, "habbosList1"), 0);
             find<QLineEdit>(tab, "habbosText5")->setText(name);
             find<QPushButton>(tab, "habbosCommand1")->click();
         },
         {"database/habbos/[^/]+/(pass|mission|consolemission|badges|credits|tickets|rank)\\.txt"}},
    };
    return all;
}

// Every typed action gets all of these. The cases check which files are touched, not what an
// allowed file holds afterwards, so the text with line breaks and a section header shows only that
// no other file is reached.
const QStringList& typedNames()
{
    static const QStringList names = {"..\\..\\..\\escaped",
                                      "../../../escaped",
                                      "..",
                                      ".",
                                      "a\\b",
                                      "a/b",
                                      "",
                                      kLongName,
                                      kUnencodable,
                                      "line\r\nbreak=1\r\n[server]",
                                      QString::fromLatin1("nul\0byte", 8),
                                      "C:\\escaped",
                                      "/tmp/escaped-hostile-test",
                                      "  spaced  "};
    return names;
}

// ---- running one case

class HostileTree : public ::testing::TestWithParam<Case> {};

// Gives the owner back the right to write, so that the fixture's folder can be cleared away after
// a read-only case: entries cannot be deleted from a folder that may not be written.
void restoreWritePermissions(Hotel& hotel)
{
    // Hidden entries have to be asked for, or the ".hidden" folders and what lies in them would be
    // passed over.
    QDirIterator it(hotel.root(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        // Setting permissions follows a link, which for one that points to itself leads nowhere,
        // so links are skipped. Pipes are neither files nor folders and are left alone too.
        if (!info.isSymLink() && (info.isFile() || info.isDir()))
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    }
}

// Checks the tree after a run against the tree before it; returns the boxes shown.
void checkCase(const std::string& name, Hotel& hotel, const std::function<void(Scene&)>& run,
               const QStringList& writes, bool owed, bool reports, const QString& confirmation,
               const QString& untouched = {})
{
    // Taken after the damage and before the action, so the damage itself never counts as a change.
    const std::map<QString, QByteArray> before = hotel.snapshot();
    // Noted beforehand, because an action could lift the protection in order to write, and the
    // file would no longer look read-only afterwards.
    const QStringList readOnly = hotel.readOnlyPaths();
    // Has to exist before the first window opens: it answers the boxes, and without it a message
    // box would wait for a person until the watchdog ended the run.
    ui::DialogRecorder boxes;
    Scene scene{hotel, boxes};

    QElapsedTimer clock;
    clock.start();
    watchdog().arm(name, std::chrono::seconds(180));
    run(scene);
    // Still under the watchdog, so a hang in an event the action left behind is put down to this
    // case as well.
    settle();
    // Disarmed before the comparison, so reading a 10 MB file into the snapshot does not use up
    // the case's time.
    watchdog().disarm();
    const int elapsed = int(clock.elapsed());
    if (elapsed > counts.slowest) {
        counts.slowest = elapsed;
        counts.slowestCase = name;
    }

    // The first loop finds what was created or changed, the second what was deleted. All checks
    // are EXPECT and not ASSERT, so one run lists every stray path and the clean-up at the end is
    // always reached.
    const std::map<QString, QByteArray> after = hotel.snapshot();
    for (const auto& [path, bytes] : after) {
        const auto old = before.find(path);
        if (old != before.end() && old->second == bytes)
            continue;
        EXPECT_TRUE(matchesAny(path, writes))
            << (old == before.end() ? "created " : "changed ") << path.toStdString();
        // Applies even to a path the action may write: settings.ini can match the writes and must
        // still keep its bytes when it was read-only.
        EXPECT_FALSE(readOnly.contains(path)) << "changed the read-only " << path.toStdString();
    }
    for (const auto& [path, bytes] : before) {
        if (!after.count(path)) {
            EXPECT_TRUE(matchesAny(path, writes)) << "deleted " << path.toStdString();
        }
    }
    // Nothing may land outside the fixture either.
    EXPECT_FALSE(QFileInfo::exists("/tmp/escaped-hostile-test"));

    // A field loaded and saved unedited gives its file back as it was, or
    // the operator is told why it could not.
    if (!untouched.isEmpty() && boxes.boxes.empty()) {
        // A file absent before or after fails the check too, and is shown with a size of -1. Any
        // box at all lifts the demand, since the operator was then told something.
        const auto old = before.find(untouched);
        const auto now = after.find(untouched);
        EXPECT_TRUE(old != before.end() && now != after.end() && old->second == now->second)
            << untouched.toStdString() << " was loaded and saved unedited, and its bytes changed ("
            << (old != before.end() ? old->second.size() : -1) << " bytes before, "
            << (now != after.end() ? now->second.size() : -1) << " after)";
        ++counts.roundTrips;
    }

    counts.boxes += int(boxes.boxes.size());
    // Any box satisfies this; its wording is not looked at here. The confirmation check below is
    // what keeps a box that announces success from passing as the message.
    if (owed && reports) {
        ++counts.owed;
        EXPECT_FALSE(boxes.boxes.empty())
            << "the action could not be done, and the operator was not told";
        if (!boxes.boxes.empty())
            ++counts.owedGiven;
    }
    // Compared for equality with the whole text of each box, so the confirmation in the table has
    // to be spelt exactly as the program shows it. Actions without one skip this.
    if (owed && !confirmation.isEmpty()) {
        for (const QString& text : boxes.texts()) {
            EXPECT_NE(text, confirmation) << "a save that could not be done was confirmed";
        }
    }
    ++counts.cases;
    restoreWritePermissions(hotel);
}

TEST_P(HostileTree, NoCrashNoHangNoStrayWriteAndAMessageWhereOwed)
{
    const Case& c = GetParam();
    // Every case lays out its own hotel, so the cases do not depend on each other and can run
    // alone or in any order.
    Hotel hotel;
    // Must come before checkCase(), which takes its first snapshot at once.
    const bool owed = c.damage(hotel);
    QStringList writes = c.action->writes + c.alsoWrites;
    checkCase(c.name, hotel, c.action->run, writes, owed, c.action->reports, c.action->confirmation,
              c.untouched);
}

// The moved cases stay valid: their pointers and references lead to the static tables and not into
// the vectors they came from.
std::vector<Case> allCases()
{
    std::vector<Case> cases = damageCases();
    for (Case& c : nameCases())
        cases.push_back(std::move(c));
    return cases;
}

// The last argument puts the case's own name into the test name in place of a number, so one
// damage or one action can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Table, HostileTree, ::testing::ValuesIn(allCases()),
                         [](const auto& info) { return info.param.name; });

// ---- typed names

struct TypedCase {
    std::string name;
    const TypedAction* action;
    QString typed;
};

void PrintTo(const TypedCase& c, std::ostream* os)
{
    *os << c.name;
}

class TypedName : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedName, StaysInsideTheTreeAndWritesNothingElse)
{
    const TypedCase& c = GetParam();
    Hotel hotel;
    const QString typed = c.typed;
    const TypedAction* typedAction = c.action;
    // Binds the typed text so that the action takes only a scene. Nothing is owed and no
    // confirmation is given, so these cases check for crashes, hangs and stray writes and do not
    // ask for a message.
    checkCase(c.name, hotel, [typedAction, typed](Scene& s) { typedAction->run(s, typed); },
              c.action->writes, false, true, {});
}

// Seven actions with fourteen names each make 98 cases.
std::vector<TypedCase> typedCases()
{
    std::vector<TypedCase> cases;
    for (const TypedAction& action : typedActions()) {
        // Starts again for each action, so a number means the same text everywhere: names ending
        // in _6 are the empty string for every action.
        int n = 0;
        for (const QString& name : typedNames())
            cases.push_back({std::string(action.name) + "_" + std::to_string(n++), &action, name});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, TypedName, ::testing::ValuesIn(typedCases()),
                         [](const auto& info) { return info.param.name; });

} // namespace
