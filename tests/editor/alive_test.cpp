// Long work on a worker thread: the event loop goes on turning (timers fire,
// the progress note shows, with the busy cursor) and everything is as it
// was once the work is done. (The operator's input is held by the event
// loop's flag for it, which input sent straight to a widget, as a test
// sends it, does not go through.)
#include "editor/userstab.h"
#include "support/find.h"
#include "support/tree.h"
#include "ui/alive.h"
#include "ui/entrylist.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(RunAlive, TimersFireAndTheProgressShowsWhileInputWaits)
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    std::atomic<bool> timerFired{false};
    bool noteShown = false;
    bool busyCursor = false;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        timerFired = true;
        if (auto* note = window.findChild<QLabel*>("progressNote"))
            noteShown = noteShown || note->isVisible();
        if (QApplication::overrideCursor())
            busyCursor = busyCursor || QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    });
    timer.start();

    std::atomic<qsizetype> done{0};
    ui::runAlive(&window, {"Reading users", &done, 100}, [&] {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 900) {
            done = waited.elapsed() / 10;
            QThread::msleep(10);
        }
    });

    EXPECT_TRUE(timerFired);
    EXPECT_TRUE(noteShown);
    EXPECT_TRUE(busyCursor);
    EXPECT_EQ(window.findChild<QLabel*>("progressNote"), nullptr); // gone at the end
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(RunAlive, ShortWorkShowsNothingAndGivesItsResult)
{
    QWidget window;
    const int result = ui::runAliveFor<int>(&window, {"Saving"}, [] { return 42; });
    EXPECT_EQ(result, 42);
    EXPECT_EQ(window.findChild<QLabel*>("progressNote"), nullptr);
}

// A user whose mission.txt is a few megabytes (the server stores what it is
// given): its record files are read and decoded on another thread, and the
// whole text reaches its box.
TEST(RunAlive, TheEventLoopTurnsWhileAUserWithALargeRecordLoads)
{
    FixtureTree tree;
    const QByteArray piece = "Living in the hotel since 2001 \x80 caf\xE9. ";
    QByteArray mission;
    while (mission.size() < 4'000'000)
        mission += piece;
    tree.write("habbos/big/name.txt", "Big");
    for (const char* file :
         {"pass.txt", "consolemission.txt", "badges.txt", "credits.txt", "tickets.txt", "rank.txt"})
        tree.write(QStringLiteral("habbos/big/") + file, "1");
    tree.write("habbos/big/mission.txt", mission);
    UsersTab tab(TabContext{tree.programFolder(), tree.databasePath(), tree.settingsPath(), [] {}});
    tab.load();
    auto* list = find<ui::EntryListView>(tab, "habbosList1");
    ASSERT_EQ(list->count(), 1);
    list->setCurrentRow(0);

    // Nothing turns the event loop between here and the load but the load:
    // a timer that has fired when it returns fired while it ran.
    int ticks = 0;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    bool turned = false;
    QTimer::singleShot(0, &tab, [&] { turned = true; });
    QTest::keyClick(list, Qt::Key_Return); // loads the user
    timer.stop();

    EXPECT_TRUE(turned);
    EXPECT_GT(ticks, 0);
    const QString shown = find<QLineEdit>(tab, "habbosText3")->text();
    EXPECT_EQ(shown.size(), mission.size());
    EXPECT_TRUE(
        shown.startsWith(QString::fromUtf8("Living in the hotel since 2001 \u20AC caf\u00E9. ")));
    EXPECT_EQ(find<QLineEdit>(tab, "habbosText1")->text(), "Big");
    EXPECT_EQ(find<QLineEdit>(tab, "habbosText6")->text(), "1");
    EXPECT_TRUE(tab.loadedUser().endsWith("habbos\\big"));
}

} // namespace
