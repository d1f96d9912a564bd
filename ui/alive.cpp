#include "ui/alive.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// The wait turns no event loop. An event loop turned here would deliver, in
// the middle of the running handler, whatever else is due: a queued call, a
// timer, a notice from a socket, an assistive tool's request (these come as
// queued calls). That action would end before the handler that is waiting,
// which would then go on over it (two loads: the first one's values written
// over the second's). Qt hands a delivered event to its receiver and frees
// it, so an event loop cannot take an event out and give it back later;
// instead nothing leaves Qt's queues while the work runs, and everything
// queued meanwhile is delivered, in the order it came, by the event loop
// the handler returns to. Only what repaints the window is delivered here:
// the layout and repaint requests queued for its widgets (by type, which
// leaves every other queued event where it is), and the progress note.
// What the window system reports meanwhile (a window moved, resized or
// uncovered) comes with the rest, once the work has ended.
namespace ui {
namespace {

constexpr int kQuietMilliseconds = 500;               // work this short shows nothing
constexpr std::chrono::milliseconds kPaintEvery{100}; // how often the window is repainted

// The queued events that lay out and repaint widgets, in the order they are
// due: a widget is polished and laid out before it is painted.
constexpr QEvent::Type kPaintingEvents[] = {QEvent::PolishRequest, QEvent::LayoutRequest,
                                            QEvent::UpdateLater, QEvent::UpdateRequest};

QString progressText(const Progress& progress)
{
    if (!progress.done)
        return progress.what + QStringLiteral("\u2026");
    const QLocale locale;
    const qsizetype done = progress.done->load();
    if (progress.total > 0)
        return QStringLiteral("%1\u2026 %2 of %3")
            .arg(progress.what, locale.toString(done), locale.toString(progress.total));
    return QStringLiteral("%1\u2026 %2").arg(progress.what, locale.toString(done));
}

// Paints what is due and sends it to the screen. A platform that holds
// back what is drawn (Wayland's) sends it when told the thread is about to
// wait, which this one is; the event loop tells it so before each of its
// own waits.
void paintDue()
{
    for (const QEvent::Type type : kPaintingEvents)
        QCoreApplication::sendPostedEvents(nullptr, type);
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        emit dispatcher->aboutToBlock();
}

// The work's end, told by the worker thread to the waiting one.
class Ending {
public:
    void done()
    {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_one();
    }
    // True once the work has ended; waits at most the given time for it.
    bool waitFor(std::chrono::milliseconds time)
    {
        std::unique_lock lock(mutex_);
        return ended_.wait_for(lock, time, [this] { return done_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
};

} // namespace

void runAlive(QWidget* window, const Progress& progress, const std::function<void()>& work)
{
    // Called from a worker (work that has more work of its own to do) there
    // is no window to keep painting: the work runs where it is.
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread()) {
        work();
        return;
    }

    Ending ending;
    std::thread worker([&] {
        work();
        ending.done();
    });

    QPointer<QLabel> note;
    bool cursorSet = false;
    QElapsedTimer running;
    running.start();
    while (!ending.waitFor(kPaintEvery)) {
        if (running.elapsed() >= kQuietMilliseconds) {
            if (!cursorSet) {
                QApplication::setOverrideCursor(Qt::WaitCursor);
                cursorSet = true;
            }
            if (!note && window) {
                note = new QLabel(window);
                note->setObjectName("progressNote");
                note->setAutoFillBackground(true);
                note->setFrameShape(QFrame::Box);
                note->setMargin(6);
                note->setAttribute(Qt::WA_TransparentForMouseEvents);
            }
            if (note) {
                note->setText(progressText(progress));
                note->adjustSize();
                note->move((window->width() - note->width()) / 2,
                           (window->height() - note->height()) / 2);
                note->show();
                note->raise();
            }
        }
        paintDue();
    }
    worker.join();
    delete note;
    if (cursorSet)
        QApplication::restoreOverrideCursor();
}

} // namespace ui
