#include "ui/alive.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <thread>

namespace ui {
namespace {

constexpr int kQuietMilliseconds = 500; // work this short shows nothing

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

} // namespace

void runAlive(QWidget* window, const Progress& progress, const std::function<void()>& work)
{
    QEventLoop loop;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        work();
        finished = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });

    QPointer<QLabel> note;
    bool cursorSet = false;
    QTimer tick;
    tick.setInterval(100);
    QElapsedTimer running;
    running.start();
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (running.elapsed() < kQuietMilliseconds || finished)
            return;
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
    });
    tick.start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    tick.stop();
    delete note;
    if (cursorSet)
        QApplication::restoreOverrideCursor();
}

} // namespace ui
