// The welcome window, the start-up sequence and the main window's
// navigation, driven through the real widgets.
#include "editor/clubtab.h"
#include "editor/limitstab.h"
#include "editor/maintab.h"
#include "editor/mainwindow.h"
#include "editor/welcomewindow.h"
#include "store/faults.h"
#include "support/find.h"
#include "support/mainwindow.h"
#include "support/tree.h"
#include "ui/clickable.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Each caption differs from its key, so a test can tell a text read from the file from a key shown
// for want of one.
const QByteArray kLocale = "[locale]\r\n"
                           "tab_main=Main\r\n"
                           "tab_limits=Limits\r\n"
                           "tab_filter=Filter\r\n"
                           "tab_habbos=Users\r\n"
                           "tab_guestrooms=Guest rooms\r\n"
                           "tab_publicrooms=Public rooms\r\n"
                           "tab_ranks=Ranks\r\n"
                           "tab_club=Club\r\n"
                           "tab_console=Console\r\n";

// The update mark is already 3.2, so the start-up has nothing to write, and tests can compare the
// file with this text byte for byte.
const QByteArray kSettings = "[server]\r\nport=30000\r\nupdate=3.2\r\n"
                             "[config]\r\nbobba_filter=1\r\n";

// Every top-level window that is on screen.
QStringList visibleWindows()
{
    // A window without an object name adds an empty string, so it still makes the list longer and
    // cannot go unnoticed.
    QStringList names;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            names << widget->objectName();
    return names;
}

// Catches the pages that the program asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher()
    {
        // Qt calls the handler by its slot name, which is why open() is a slot and the class needs
        // Q_OBJECT. The handlers hold for the whole process, so no browser opens while a catcher
        // lives.
        QDesktopServices::setUrlHandler("https", this, "open");
        QDesktopServices::setUrlHandler("http", this, "open");
    }
    ~UrlCatcher() override
    {
        // Without this Qt would go on calling an object that no longer exists as soon as a later
        // test opened a page.
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("http");
    }
    QList<QUrl> urls;
    // Milliseconds on the clock when the last page was asked for; -1 as long as none came, or when
    // the clock was not started.
    qint64 lastAtMs = -1;
    QElapsedTimer clock;

public slots:
    void open(const QUrl& url)
    {
        urls << url;
        lastAtMs = clock.isValid() ? clock.elapsed() : -1;
    }
};

// A main window over a fixture tree, loaded as the start-up loads it.
struct LoadedWindow {
    // The files have to be in the tree before load() reads them, and the window is shown only
    // afterwards, in the order of a real start. The result of load() is kept for the tests to
    // check, as a constructor cannot return it.
    explicit LoadedWindow(const QByteArray& settings = kSettings, bool withLocale = true)
    {
        if (withLocale)
            tree.write("configuration/locale.ini", kLocale);
        tree.write("configuration/settings.ini", settings);
        window = std::make_unique<MainWindow>(tree.programFolder());
        loaded = window->load();
        window->show();
    }
    // The order of these members counts. They are destroyed from the last to the first, so the
    // window goes while its tree and the recorder are still there, and the recorder is in place
    // before the window is made.
    ui::DialogRecorder recorder; // other panels may report a missing file
    FixtureTree tree;
    std::unique_ptr<MainWindow> window;
    bool loaded = false;
};

} // namespace

// --- Start-up ---------------------------------------------------------------

struct MissingSettingsCase {
    const char* name;
    // A plain function pointer, so the lambdas passed in must capture nothing and work on the tree
    // they are given.
    void (*layOut)(FixtureTree&);
};

class StartUpWithoutSettings : public ::testing::TestWithParam<MissingSettingsCase> {};

TEST_P(StartUpWithoutSettings, TellsTheOperatorAndEndsWithoutWriting)
{
    FixtureTree tree;
    tree.write("configuration/locale.ini", kLocale);
    // The case changes the tree after the locale file is written, as one of them takes the whole
    // folder away again. The snapshot comes last, so it holds exactly what the start-up finds.
    GetParam().layOut(tree);
    const auto before = tree.snapshot();

    ui::DialogRecorder recorder;
    // A wait of zero keeps the test short; the length of the real wait has a test of its own.
    WelcomeWindow welcome(tree.programFolder(), std::chrono::milliseconds(0));
    std::unique_ptr<MainWindow> settings = welcome.start();

    // A null pointer is how start() says that the program ends here. Exactly one box must have
    // told the reason, and neither window may stay on screen.
    EXPECT_EQ(settings, nullptr);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, "Settings.ini Not found.");
    EXPECT_EQ(recorder.boxes[0].title, "Editor closed");
    EXPECT_EQ(recorder.boxes[0].icon, ui::Icon::Critical);
    EXPECT_EQ(recorder.boxes[0].buttons, ui::Buttons::Ok);
    EXPECT_TRUE(visibleWindows().isEmpty()) << visibleWindows().join(", ").toStdString();
    // The start-up must not create a settings file, nor a folder for it, in place of the missing
    // one.
    EXPECT_EQ(tree.snapshot(), before);
}

// The folder case has something at the right path that cannot be read as a file, so a check that
// the path merely exists would not be enough. The last case leaves no folder to look in and no
// locale file either.
INSTANTIATE_TEST_SUITE_P(
    Frame, StartUpWithoutSettings,
    ::testing::Values(MissingSettingsCase{"NoFile", [](FixtureTree&) {}},
                      MissingSettingsCase{
                          "FolderInItsPlace",
                          [](FixtureTree& tree) { tree.makeFolder("configuration/settings.ini"); }},
                      MissingSettingsCase{
                          "NoConfigurationFolder",
                          [](FixtureTree& tree) {
                              QFile::remove(tree.hostPath("configuration/locale.ini"));
                              QDir(tree.hostPath("configuration")).removeRecursively();
                          }}),
    [](const auto& info) { return std::string(info.param.name); });

struct UpdateMarkCase {
    const char* name;
    QByteArray before;
    QByteArray after; // empty: the file must stay as it was, unwritten
};

class StartUpMark : public ::testing::TestWithParam<UpdateMarkCase> {};

TEST_P(StartUpMark, WritesTheMarkOnlyWhenItIsNotExactlyThreePointTwo)
{
    FixtureTree tree;
    // No locale file is written here: the start-up has to succeed without one.
    tree.write("configuration/settings.ini", GetParam().before);
    // An old time stamp shows whether the file was written at all.
    const QDateTime old = QDateTime::fromString("2001-02-03T04:05:06", Qt::ISODate);
    {
        // Qt sets a file time only through an open file. The block closes the file before the
        // start-up reads it, so that nothing later touches the time stamp.
        QFile file(tree.hostPath("configuration/settings.ini"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }

    ui::DialogRecorder recorder;
    WelcomeWindow welcome(tree.programFolder(), std::chrono::milliseconds(0));
    std::unique_ptr<MainWindow> settings = welcome.start();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(recorder.boxes.empty());

    const QByteArray after = tree.read("configuration/settings.ini");
    // Equal bytes alone would not show that the file was left alone, since writing the same text
    // again gives the same bytes; the old time stamp proves it.
    if (GetParam().after.isEmpty()) {
        EXPECT_EQ(after, GetParam().before);
        EXPECT_EQ(QFileInfo(tree.hostPath("configuration/settings.ini")).lastModified(), old);
    } else {
        EXPECT_EQ(after, GetParam().after);
    }
}

// The mark is compared as text: 3.20 is the same number as 3.2 and is rewritten all the same. A
// wrong value is replaced where it stands, a missing one goes to the end of [server], before
// [config], and a missing section is added at the end of the file. Section and key are found in
// any letter case, so [SERVER] with Update=3.2 counts as marked.
INSTANTIATE_TEST_SUITE_P(
    Frame, StartUpMark,
    ::testing::Values(
        UpdateMarkCase{"Missing", "[server]\r\nport=30000\r\n[config]\r\nconsole=1\r\n",
                       "[server]\r\nport=30000\r\nupdate=3.2\r\n[config]\r\nconsole=1\r\n"},
        UpdateMarkCase{"LaterVersion", "[server]\r\nupdate=3.3\r\nport=30000\r\n",
                       "[server]\r\nupdate=3.2\r\nport=30000\r\n"},
        UpdateMarkCase{"LongerText", "[server]\r\nupdate=3.20\r\n", "[server]\r\nupdate=3.2\r\n"},
        UpdateMarkCase{"NoServerSection", "[config]\r\nconsole=1\r\n",
                       "[config]\r\nconsole=1\r\n[server]\r\nupdate=3.2\r\n"},
        UpdateMarkCase{"EmptyFile", "", "[server]\r\nupdate=3.2\r\n"},
        UpdateMarkCase{"AlreadyMarked", "[server]\r\nport=30000\r\nupdate=3.2\r\n", {}},
        UpdateMarkCase{"MarkedUnderOtherCase", "[SERVER]\r\nUpdate=3.2\r\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct UnstoredMarkCase {
    const char* name;
    bool readOnly; // the settings file without its write bit
    // What goes wrong while the mark is stored. The read-only case passes an empty plan, as the
    // missing write bit is the obstacle there.
    store::diskio::FaultPlan fault;
    const char* note;
};

class StartUpMarkNotStored : public ::testing::TestWithParam<UnstoredMarkCase> {};

TEST_P(StartUpMarkNotStored, GoesOnWithoutABoxAndLeavesANoteAndTheFileAsItWas)
{
    FixtureTree tree;
    tree.write("configuration/locale.ini", kLocale);
    tree.write("configuration/settings.ini", "[server]\r\nport=30000\r\n[config]\r\nconsole=1\r\n");
    if (GetParam().readOnly)
        tree.makeReadOnly("configuration/settings.ini");
    // Taken after the write bit is cleared, so the comparison at the end is with the state the
    // start-up met.
    const auto before = tree.snapshot();

    ui::DialogRecorder recorder;
    WelcomeWindow welcome(tree.programFolder(), std::chrono::milliseconds(0));
    // Declared outside the block below, so that the window outlives the fault.
    std::unique_ptr<MainWindow> settings;
    {
        // The fault holds only for the start-up; the checks afterwards read the tree without it.
        store::diskio::ScopedFault seam(GetParam().fault);
        settings = welcome.start();
    }

    ASSERT_NE(settings, nullptr);
    // The text after << is evaluated only when the check fails, so there is a first box for
    // front() to return.
    EXPECT_TRUE(recorder.boxes.empty()) << recorder.texts().front().toStdString();
    EXPECT_EQ(visibleWindows(), QStringList{"frmSettings"});
    // The failed write must not cost the reading: the port from the file still reaches the main
    // tab.
    EXPECT_EQ(find<QLineEdit>(settings, "mainText1")->text(), "30000");
    auto* note = settings->findChild<QLabel*>("quietNote");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), GetParam().note);
    // The longest of the notes must still fit into the window, whose size is fixed.
    EXPECT_LE(note->width(), settings->width());
    // Every byte as it was, and no temporary file beside it.
    EXPECT_EQ(tree.snapshot(), before);
}

// The faults strike at different steps, yet each must end the same way: the old file whole and one
// note. A failed sync and a failed rename give the same text, and NoSpaceHalfWay differs from
// NoSpace only in the 16 of its plan. The note names the file by its path within the program
// folder.
INSTANTIATE_TEST_SUITE_P(
    Frame, StartUpMarkNotStored,
    ::testing::Values(
        UnstoredMarkCase{
            "ReadOnly", true, {}, "configuration/settings.ini is read-only: saves will fail"},
        UnstoredMarkCase{"NoSpace",
                         false,
                         {store::diskio::Fault::NoSpace, 0, 0},
                         "configuration/settings.ini could not be written (No space left on "
                         "device): saves will fail"},
        UnstoredMarkCase{"NoSpaceHalfWay",
                         false,
                         {store::diskio::Fault::NoSpace, 16, 0},
                         "configuration/settings.ini could not be written (No space left on "
                         "device): saves will fail"},
        UnstoredMarkCase{"SyncFails",
                         false,
                         {store::diskio::Fault::SyncFails, 0, 0},
                         "configuration/settings.ini could not be written (Input/output "
                         "error): saves will fail"},
        UnstoredMarkCase{"RenameFails",
                         false,
                         {store::diskio::Fault::RenameFails, 0, 0},
                         "configuration/settings.ini could not be written (Input/output "
                         "error): saves will fail"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Frame, StartUpHandsOverToTheMainWindowOnTheMainTab)
{
    FixtureTree tree;
    tree.write("configuration/locale.ini", kLocale);
    tree.write("configuration/settings.ini", kSettings);

    ui::DialogRecorder recorder;
    WelcomeWindow welcome(tree.programFolder(), std::chrono::milliseconds(0));
    std::unique_ptr<MainWindow> settings = welcome.start();

    ASSERT_NE(settings, nullptr);
    // The welcome window still exists at this point, as it lives to the end of the test, so it has
    // to be hidden rather than merely gone.
    EXPECT_FALSE(welcome.isVisible());
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(visibleWindows(), QStringList{"frmSettings"});
    EXPECT_TRUE(find<MainTab>(settings, "Pictab_main")->isVisible());
    EXPECT_EQ(find<QLabel>(settings, "title")->text(), "Main");
    EXPECT_EQ(find<QLineEdit>(settings, "mainText1")->text(), "30000");
}

TEST(Frame, WelcomeWaitsTwoSecondsWhileItsButtonWorks)
{
    FixtureTree tree;
    tree.write("configuration/settings.ini", kSettings);
    // Made before the click, so that the page goes to the catcher and not to the desktop's
    // browser.
    UrlCatcher catcher;
    ui::DialogRecorder recorder;

    // No wait is given, so this is the one start-up here that runs with the default length.
    WelcomeWindow welcome(tree.programFolder());
    // The timer can fire only if start() keeps the event loop running while it waits; a plain
    // sleep would hold the click back past the two seconds. With the window as its context, the
    // timer is dropped if the window goes first.
    QTimer::singleShot(300, &welcome, [&] {
        QTest::mouseClick(find<QPushButton>(welcome, "Command1"), Qt::LeftButton);
    });
    // Started right before start(), so that the whole wait and the moment of the click are
    // measured from the same point.
    catcher.clock.start();
    std::unique_ptr<MainWindow> settings = welcome.start();
    const qint64 waited = catcher.clock.elapsed();

    ASSERT_NE(settings, nullptr);
    EXPECT_GE(waited, 2000);
    // The upper limit is wide, so that a slow machine does not fail the test; the lower one is the
    // exact rule.
    EXPECT_LT(waited, 6000);
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0], WelcomeWindow::latestVersionUrl());
    EXPECT_TRUE(catcher.urls[0].isValid());
    EXPECT_LT(catcher.lastAtMs, 2000); // clicked during the wait, not after it
}

TEST(Frame, WelcomeWindowDesign)
{
    FixtureTree tree;
    WelcomeWindow welcome(tree.programFolder(), std::chrono::milliseconds(0));

    EXPECT_EQ(welcome.windowTitle(), "Welcome");
    EXPECT_EQ(welcome.windowType(), Qt::Tool); // thin title bar, not in the task bar
    EXPECT_FALSE(welcome.windowFlags() &
                 (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // Equal smallest and largest sizes are what fixes the window's size.
    EXPECT_EQ(welcome.minimumSize(), QSize(311, 93));
    EXPECT_EQ(welcome.maximumSize(), QSize(311, 93));
    EXPECT_FALSE(welcome.windowIcon().isNull());

    auto* label = welcome.findChild<QLabel*>("loading(1)");
    // The helper must find the same widget as Qt's own search, here by a name with parentheses in
    // it.
    ASSERT_EQ(label, find<QLabel>(welcome, "loading(1)"));
    EXPECT_EQ(label->text(), "Welcome to Zerrin v0.5!");
    EXPECT_TRUE(label->font().bold());
    EXPECT_DOUBLE_EQ(label->font().pointSizeF(), 9.75);
    EXPECT_EQ(label->geometry(), QRect(8, 15, 317, 16));

    auto* button = welcome.findChild<QPushButton*>("Command1");
    ASSERT_EQ(button, find<QPushButton>(welcome, "Command1"));
    EXPECT_EQ(button->text(), "Check Out For Lastest Version!");
    EXPECT_EQ(button->geometry(), QRect(8, 54, 289, 24));
}

// --- The main window ----------------------------------------------------------

TEST(Frame, MainWindowDesign)
{
    FixtureTree tree;
    // The window is made but neither loaded nor shown, and the tree needs no files: this is the
    // design before any caption is read.
    MainWindow window(tree.programFolder());

    EXPECT_EQ(window.windowTitle(), "Zerrin Lorimen");
    EXPECT_EQ(window.minimumSize(), QSize(669, 443));
    EXPECT_EQ(window.maximumSize(), QSize(669, 443));
    EXPECT_FALSE(window.windowFlags() &
                 (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(window.windowIcon().isNull());

    // The first label stands 4 pixels further right than the others; from one to the next it is 24
    // pixels down.
    const QList<QPoint> labelPlaces{{24, 72},  {20, 96},  {20, 120}, {20, 144}, {20, 168},
                                    {20, 192}, {20, 216}, {20, 240}, {20, 264}};
    for (int i = 0; i < 9; ++i) {
        const QString name = QString("Label%1").arg(i + 1);
        auto* label = window.findChild<ui::ClickableLabel*>(name);
        ASSERT_NE(label, nullptr) << name.toStdString();
        EXPECT_EQ(label->pos(), labelPlaces[i]) << name.toStdString();
        EXPECT_TRUE(label->font().bold());
        EXPECT_DOUBLE_EQ(label->font().pointSizeF(), 9.75);
        EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor) << name.toStdString();
    }
    // Before load() the title holds the key of the first tab, not a caption.
    EXPECT_EQ(find<QLabel>(window, "title")->text(), "tab_main");
    EXPECT_EQ(find<QLabel>(window, "title")->pos(), QPoint(322, 16));
    EXPECT_DOUBLE_EQ(find<QLabel>(window, "title")->font().pointSizeF(), 18);
    EXPECT_TRUE(find<QLabel>(window, "title")->font().bold());
    EXPECT_EQ(find<ui::ClickableLabel>(window, "Image3")->geometry(), QRect(8, 304, 73, 71));
    EXPECT_FALSE(find<ui::ClickableLabel>(window, "Image3")->pixmap().isNull());

    // No panel is in view before a tab is activated.
    const QStringList panelNames{"Pictab_main",  "Pictab_limits", "Pictab_filter", "Pictab_habbos",
                                 "Pictab_guest", "Pictab_public", "Pictab_ranks",  "Pictab_club"};
    // panels() must give the panels in this order, as they are paired by index.
    for (int i = 0; i < panelNames.size(); ++i) {
        QWidget* panel = panels(window)[i];
        EXPECT_EQ(panel->objectName(), panelNames[i]);
        EXPECT_EQ(panel->parentWidget(), &window);
        // The window was never shown, so isVisible() would be false for any child and prove
        // nothing. isVisibleTo() asks whether the panel would appear along with the window.
        EXPECT_FALSE(panel->isVisibleTo(&window)) << panelNames[i].toStdString();
        // The panels wait beyond the right edge, at x = 669 or more, until a tab brings them in.
        EXPECT_GE(panel->x(), window.width()) << panelNames[i].toStdString();
    }
    EXPECT_EQ(find<ClubTab>(window, "Pictab_club")->size(), QSize(489, 329));
    EXPECT_EQ(find<MainTab>(window, "Pictab_main")->size(), QSize(505, 337));

    // The search starts at the panel, so the buttons must be inside it and not merely somewhere in
    // the window.
    auto* public1 =
        find<QWidget>(window, "Pictab_public")->findChild<QPushButton*>("publicroomCommand1");
    auto* public2 =
        find<QWidget>(window, "Pictab_public")->findChild<QPushButton*>("publicroomCommand2");
    ASSERT_NE(public1, nullptr);
    ASSERT_NE(public2, nullptr);
    EXPECT_EQ(public1->text(), "publicroomCommand1");
    EXPECT_EQ(public2->text(), "publicroomCommand2");
}

TEST(Frame, CaptionsComeFromTheLocaleFile)
{
    LoadedWindow loaded;
    ASSERT_TRUE(loaded.loaded);
    const QStringList expected{"Main",         "Limits", "Filter", "Users",  "Guest rooms",
                               "Public rooms", "Ranks",  "Club",   "Console"};
    // The captions are paired with the labels by index, from Label1 to Label9.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(navigationLabels(loaded.window)[i]->text(), expected[i]);
    EXPECT_EQ(find<QLabel>(loaded.window, "title")->text(), "Main");
    // A label sizes itself to its caption and keeps its left.
    EXPECT_EQ(find<ui::ClickableLabel>(loaded.window, "Label5")->x(), 20);
    // The width is measured in the label's own bold font; a label that kept an earlier, smaller
    // width would cut the text off.
    EXPECT_GE(find<ui::ClickableLabel>(loaded.window, "Label5")->width(),
              find<ui::ClickableLabel>(loaded.window, "Label5")
                  ->fontMetrics()
                  .horizontalAdvance("Guest rooms"));
}

TEST(Frame, CaptionsShowTheirKeysWithoutALocaleFile)
{
    LoadedWindow loaded(kSettings, /*withLocale=*/false);
    ASSERT_TRUE(loaded.loaded);
    const QStringList expected{"tab_main",   "tab_limits",     "tab_filter",
                               "tab_habbos", "tab_guestrooms", "tab_publicrooms",
                               "tab_ranks",  "tab_club",       "tab_console"};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(navigationLabels(loaded.window)[i]->text(), expected[i]);
    EXPECT_EQ(find<QLabel>(loaded.window, "title")->text(), "tab_main");
    EXPECT_EQ(find<QLabel>(loaded.window, "mainLabel1")->text(), "mainLabel1");
    // The button is named mainCommand1 but shows "savebutton": what stands in for a missing
    // caption is its key, not the name of the widget.
    EXPECT_EQ(find<QPushButton>(loaded.window, "mainCommand1")->text(), "savebutton");
}

struct TabCase {
    const char* label;
    const char* panel;
    const char* title;
};

class FrameTabs : public ::testing::TestWithParam<TabCase> {};

TEST_P(FrameTabs, ClickingALabelBringsItsPanelIntoView)
{
    LoadedWindow loaded;
    MainWindow& window = *loaded.window;
    auto* label = window.findChild<ui::ClickableLabel*>(GetParam().label);
    ASSERT_NE(label, nullptr);

    QTest::mouseClick(label, Qt::LeftButton);

    // All the panels are checked, so the one that was in view before must have gone. For Label1
    // that is the same panel, which has to stay in place.
    for (QWidget* panel : panels(window)) {
        const bool wanted = panel->objectName() == GetParam().panel;
        EXPECT_EQ(panel->isVisible(), wanted) << panel->objectName().toStdString();
        if (wanted) {
            EXPECT_EQ(panel->pos(), QPoint(144, 96));
        }
    }
    // The slanted font marks the tab in view, so exactly one label may have it.
    for (ui::ClickableLabel* each : navigationLabels(window))
        EXPECT_EQ(each->font().italic(), each == label) << each->objectName().toStdString();
    EXPECT_EQ(find<QLabel>(window, "title")->text(), GetParam().title);
}

// Label6 and Label9 are left out because they open no panel; the next test covers them.
INSTANTIATE_TEST_SUITE_P(Frame, FrameTabs,
                         ::testing::Values(TabCase{"Label1", "Pictab_main", "Main"},
                                           TabCase{"Label2", "Pictab_limits", "Limits"},
                                           TabCase{"Label3", "Pictab_filter", "Filter"},
                                           TabCase{"Label4", "Pictab_habbos", "Users"},
                                           TabCase{"Label5", "Pictab_guest", "Guest rooms"},
                                           TabCase{"Label7", "Pictab_ranks", "Ranks"},
                                           TabCase{"Label8", "Pictab_club", "Club"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(Frame, PublicRoomsAndConsoleLabelsLeadNowhere)
{
    LoadedWindow loaded;
    MainWindow& window = *loaded.window;
    // Starts from a tab other than the first, so that staying put can be told from falling back to
    // Main.
    QTest::mouseClick(find<ui::ClickableLabel>(window, "Label2"), Qt::LeftButton);

    QTest::mouseClick(find<ui::ClickableLabel>(window, "Label6"), Qt::LeftButton);
    QTest::mouseClick(find<ui::ClickableLabel>(window, "Label9"), Qt::LeftButton);

    EXPECT_TRUE(find<LimitsTab>(window, "Pictab_limits")->isVisible());
    EXPECT_FALSE(find<QWidget>(window, "Pictab_public")->isVisible());
    EXPECT_TRUE(find<ui::ClickableLabel>(window, "Label2")->font().italic());
    EXPECT_FALSE(find<ui::ClickableLabel>(window, "Label6")->font().italic());
    EXPECT_FALSE(find<ui::ClickableLabel>(window, "Label9")->font().italic());
    EXPECT_EQ(find<QLabel>(window, "title")->text(), "Limits");
    // The two labels still show the hand cursor, like those that do open a panel.
    EXPECT_EQ(find<ui::ClickableLabel>(window, "Label6")->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(find<ui::ClickableLabel>(window, "Label9")->cursor().shape(), Qt::PointingHandCursor);
}

TEST(Frame, ClickingTheTabInViewReloadsIt)
{
    LoadedWindow loaded;
    MainTab& tab = *find<MainTab>(loaded.window, "Pictab_main");
    // Replaces the port by 1234 without saving, so that 30000 can only come back from the file.
    find<QLineEdit>(tab, "mainText1")->clear();
    QTest::keyClicks(find<QLineEdit>(tab, "mainText1"), "1234");

    QTest::mouseClick(find<ui::ClickableLabel>(loaded.window, "Label1"), Qt::LeftButton);

    EXPECT_EQ(find<QLineEdit>(tab, "mainText1")->text(), "30000");
    EXPECT_TRUE(tab.isVisible());
}

TEST(Frame, ATabSwitchDropsUnsavedEdits)
{
    LoadedWindow loaded;
    MainTab& tab = *find<MainTab>(loaded.window, "Pictab_main");
    QTest::keyClicks(find<QLineEdit>(tab, "mainText1"), "99");
    // Leaving the tab gives no warning, and coming back loads the file again; the edit is neither
    // kept nor written.
    QTest::mouseClick(find<ui::ClickableLabel>(loaded.window, "Label2"), Qt::LeftButton);
    QTest::mouseClick(find<ui::ClickableLabel>(loaded.window, "Label1"), Qt::LeftButton);
    EXPECT_EQ(find<QLineEdit>(tab, "mainText1")->text(), "30000");
    EXPECT_EQ(loaded.tree.read("configuration/settings.ini"), kSettings);
}

// --- Moving and closing by the mouse --------------------------------------------

enum class Outcome { Drag, Close, DragThenClose, Nothing };

struct PressCase {
    const char* name;
    // With "background" the window itself is pressed; otherwise this is the object name looked up
    // in it.
    const char* where;              // "background" or a control's name
    QList<Qt::MouseButton> buttons; // pressed in turn, released at the end
    Outcome outcome;
};

class FramePresses : public ::testing::TestWithParam<PressCase> {};

TEST_P(FramePresses, OnlyTheBackgroundAndThePictureMoveOrClose)
{
    LoadedWindow loaded;
    MainWindow& window = *loaded.window;
    QWidget* target = &window;
    // A bare spot near the top right corner of the window, which is 669 pixels wide.
    QPoint at(600, 20);
    const QString where = GetParam().where;
    if (where == "background") {
        // QTest sends the press straight to the widget it is given. If a child covered the point,
        // a real mouse would reach that child instead, and the test would show nothing of use.
        ASSERT_EQ(window.childAt(at), nullptr);
    } else {
        target = window.findChild<QWidget*>(where);
        ASSERT_NE(target, nullptr) << where.toStdString();
        // The panel is pressed near its corner, clear of its controls; other targets are pressed
        // in the middle.
        at = where == "Pictab_main" ? QPoint(4, 4) : target->rect().center();
        ASSERT_EQ(target->childAt(at), nullptr);
    }
    QSignalSpy drags(&window, &MainWindow::dragStarted);

    // All the buttons go down before the first one comes up, so in the cases with two buttons the
    // second press arrives while the first is still held.
    for (Qt::MouseButton button : GetParam().buttons)
        QTest::mousePress(target, button, Qt::NoModifier, at);
    for (Qt::MouseButton button : GetParam().buttons)
        QTest::mouseRelease(target, button, Qt::NoModifier, at);

    switch (GetParam().outcome) {
    case Outcome::Drag:
        EXPECT_EQ(drags.count(), 1);
        EXPECT_TRUE(window.isVisible());
        break;
    case Outcome::Close:
        EXPECT_EQ(drags.count(), 0);
        // Closing only hides the window here: the fixture owns it, so it can still be asked and is
        // not deleted twice.
        EXPECT_FALSE(window.isVisible());
        break;
    case Outcome::DragThenClose: // the left press alone, then the right one
        EXPECT_EQ(drags.count(), 1);
        EXPECT_FALSE(window.isVisible());
        break;
    case Outcome::Nothing:
        EXPECT_EQ(drags.count(), 0);
        EXPECT_TRUE(window.isVisible());
        break;
    }
    // Closing by the mouse must not save anything on the way out.
    EXPECT_EQ(loaded.tree.read("configuration/settings.ini"), kSettings);
}

INSTANTIATE_TEST_SUITE_P(
    Frame, FramePresses,
    ::testing::Values(
        PressCase{"BackgroundLeft", "background", {Qt::LeftButton}, Outcome::Drag},
        PressCase{"BackgroundRight", "background", {Qt::RightButton}, Outcome::Close},
        PressCase{"BackgroundMiddle", "background", {Qt::MiddleButton}, Outcome::Close},
        PressCase{"BackgroundLeftThenRight",
                  "background",
                  {Qt::LeftButton, Qt::RightButton},
                  Outcome::DragThenClose},
        PressCase{"BackgroundRightThenLeft",
                  "background",
                  {Qt::RightButton, Qt::LeftButton},
                  Outcome::Close},
        PressCase{"PictureLeft", "Image3", {Qt::LeftButton}, Outcome::Drag},
        PressCase{"PictureRight", "Image3", {Qt::RightButton}, Outcome::Close},
        PressCase{"TitleRight", "title", {Qt::RightButton}, Outcome::Nothing},
        PressCase{"TitleLeft", "title", {Qt::LeftButton}, Outcome::Nothing},
        PressCase{"LabelRight", "Label3", {Qt::RightButton}, Outcome::Nothing},
        PressCase{"ConsoleLabelRight", "Label9", {Qt::RightButton}, Outcome::Nothing},
        PressCase{"PanelRight", "Pictab_main", {Qt::RightButton}, Outcome::Nothing},
        PressCase{"PanelLeft", "Pictab_main", {Qt::LeftButton}, Outcome::Nothing},
        PressCase{"PanelLabelRight", "mainLabel2", {Qt::RightButton}, Outcome::Nothing},
        PressCase{"DisabledBoxRight", "mainText2", {Qt::RightButton}, Outcome::Nothing}),
    [](const auto& info) { return std::string(info.param.name); });

#include "frame_test.moc"
