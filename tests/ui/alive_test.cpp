// Long work on a worker thread: the window paints, the progress note shows
// (with the busy cursor), and everything is as it was once the work is done.
// Every other action that comes during the work (a queued call, an
// assistive tool's request from another thread, a timer, a socket's notice)
// waits until the handler that started the work has ended, then comes in
// the order it arrived: a handler never runs inside another. (The
// operator's input waits likewise; input sent straight to a widget, as a
// test sends it, goes by no event loop at all.)
#include "ui/alive.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Watches what is painted: the progress note (shown, with its text and the
// cursor at that moment) and the window, while the work runs.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }

    std::atomic<bool> working{false};
    bool noteShown = false;
    bool busyCursor = false;
    QString noteText;
    bool windowPainted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        if (auto* note = qobject_cast<QLabel*>(watched);
            note && note->objectName() == "progressNote") {
            noteShown = noteShown || note->isVisible();
            noteText = note->text();
            if (QApplication::overrideCursor())
                busyCursor =
                    busyCursor || QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        }
        if (watched == window_ && working)
            windowPainted = true;
        return false;
    }

private:
    QWidget* window_;
};

TEST(RunAlive, TheWindowAndTheProgressPaintWhileTimersAndInputWait)
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    PaintWatch watch(&window);

    std::atomic<bool> timerFired{false};
    bool firedInTheWork = false;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        timerFired = true;
        firedInTheWork = firedInTheWork || watch.working;
    });
    timer.start();

    window.update(); // a repaint due when the work starts is painted while it runs
    std::atomic<qsizetype> done{0};
    watch.working = true;
    ui::runAlive(&window, {"Reading users", &done, 100}, [&] {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 900) {
            done = waited.elapsed() / 10;
            QThread::msleep(10);
        }
    });
    watch.working = false;

    EXPECT_TRUE(watch.noteShown);
    EXPECT_TRUE(watch.noteText.startsWith(QStringLiteral("Reading users\u2026 ")));
    EXPECT_TRUE(watch.noteText.endsWith(QStringLiteral(" of 100"))) << watch.noteText.toStdString();
    EXPECT_TRUE(watch.busyCursor);
    EXPECT_TRUE(watch.windowPainted);
    EXPECT_EQ(window.findChild<QLabel*>("progressNote"), nullptr); // gone at the end
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The timer waited for the work, and fires once the handler is over.
    EXPECT_FALSE(timerFired);
    EXPECT_TRUE(QTest::qWaitFor([&] { return timerFired.load(); }, 2000));
    EXPECT_FALSE(firedInTheWork);
}

TEST(RunAlive, ShortWorkShowsNothingAndGivesItsResult)
{
    QWidget window;
    const int result = ui::runAliveFor<int>(&window, {"Saving"}, [] { return 42; });
    EXPECT_EQ(result, 42);
    EXPECT_EQ(window.findChild<QLabel*>("progressNote"), nullptr);
}

// An object that takes posted events of its own type.
class PostedReceiver : public QObject {
public:
    std::function<void()> taken;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        taken();
        return true;
    }
};

// Every kind of action that may come while the work runs waits until the
// handler has ended, and those queued come in the order they were queued.
TEST(RunAlive, ActionsThatComeDuringTheWorkWaitForTheHandlerAndKeepTheirOrder)
{
    QWidget window;
    QObject context;
    PostedReceiver receiver;
    QTimer repeating;
    int sockets[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    QSocketNotifier notifier(sockets[0], QSocketNotifier::Read);

    bool handlerRunning = false;
    QStringList ran;       // in the order run
    QStringList ranInside; // run while the handler was running
    const auto run = [&](const QString& name) {
        if (!ran.contains(name))
            ran << name;
        if (handlerRunning)
            ranInside << name;
    };

    struct Source {
        QString name;
        bool queued;               // comes in the order queued
        std::function<void()> arm; // before the work, or in it (other thread)
        bool fromTheWork;
    };
    const std::vector<Source> sources = {
        {"queued call", true,
         [&] {
             QMetaObject::invokeMethod(
                 &context, [&] { run("queued call"); }, Qt::QueuedConnection);
         },
         false},
        {"zero timer", true, [&] { QTimer::singleShot(0, &context, [&] { run("zero timer"); }); },
         false},
        {"posted event", true,
         [&] {
             receiver.taken = [&] { run("posted event"); };
             QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
         },
         false},
        {"timer", false, [&] { QTimer::singleShot(20, &context, [&] { run("timer"); }); }, false},
        {"repeating timer", false,
         [&] {
             repeating.setInterval(10);
             QObject::connect(&repeating, &QTimer::timeout, [&] { run("repeating timer"); });
             repeating.start();
         },
         false},
        {"call from another thread", true,
         [&] {
             QMetaObject::invokeMethod(
                 &context, [&] { run("call from another thread"); }, Qt::QueuedConnection);
         },
         true},
        {"socket", false,
         [&] {
             QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
                 char byte;
                 EXPECT_EQ(::read(sockets[0], &byte, 1), 1);
                 run("socket");
             });
             EXPECT_EQ(::write(sockets[1], "x", 1), 1);
         },
         true},
    };

    for (const Source& source : sources)
        if (!source.fromTheWork)
            source.arm();
    handlerRunning = true;
    ui::runAlive(&window, {"Reading"}, [&] {
        QThread::msleep(50);
        for (const Source& source : sources)
            if (source.fromTheWork)
                source.arm();
        QThread::msleep(250);
    });
    handlerRunning = false;

    EXPECT_TRUE(ran.isEmpty()) << ran.join(", ").toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran.size() == qsizetype(sources.size()); }, 2000))
        << ran.join(", ").toStdString();
    repeating.stop();
    EXPECT_TRUE(ranInside.isEmpty()) << ranInside.join(", ").toStdString();
    QStringList queued;
    for (const Source& source : sources)
        if (source.queued)
            queued << source.name;
    QStringList queuedRan;
    for (const QString& name : ran)
        if (queued.contains(name))
            queuedRan << name;
    EXPECT_EQ(queuedRan.join(", ").toStdString(), queued.join(", ").toStdString());
    ::close(sockets[0]);
    ::close(sockets[1]);
}

// Work that has more long work of its own runs it on its own thread: no
// second note, no widget touched from the worker.
TEST(RunAlive, WorkInsideWorkRunsOnTheWorkersThread)
{
    QWidget window;
    window.resize(400, 300);
    QThread* inner = nullptr;
    const int result = ui::runAliveFor<int>(&window, {"Reading"}, [&] {
        return ui::runAliveFor<int>(&window, {"Decoding"}, [&] {
            inner = QThread::currentThread();
            QThread::msleep(700);
            return 7;
        });
    });
    EXPECT_EQ(result, 7);
    EXPECT_NE(inner, nullptr);
    EXPECT_NE(inner, QThread::currentThread());
    EXPECT_EQ(window.findChild<QLabel*>("progressNote"), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
