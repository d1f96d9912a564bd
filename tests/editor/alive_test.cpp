// Long work on a worker thread: the event loop goes on turning (timers fire,
// the progress note shows, with the busy cursor) and everything is as it
// was once the work is done. (The operator's input is held by the event
// loop's flag for it, which input sent straight to a widget, as a test
// sends it, does not go through.)
#include "ui/alive.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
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

} // namespace
