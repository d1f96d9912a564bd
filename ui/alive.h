#pragma once
// Long work without a frozen window. The work runs on a worker thread while
// the window goes on painting; the operator's input, and every other action
// that comes meanwhile (a queued call, an assistive tool's request, a timer,
// a socket's notice), waits until the work is done and the handler has
// ended, then comes in the order it arrived: a handler never runs inside
// another, as if the work ran on its own. Work that lasts longer than about
// half a second shows a progress note over the window (what is done, with a
// count when one is given) and the busy cursor.
#include <QString>
#include <atomic>
#include <functional>

class QWidget;

namespace ui {

struct Progress {
    QString what;                                 // "Reading users"
    const std::atomic<qsizetype>* done = nullptr; // counted by the work, if it counts
    qsizetype total = 0;
};

// Runs work on a worker thread and returns when it has ended. The work must
// not touch widgets. Called from a worker thread, it runs the work there.
void runAlive(QWidget* window, const Progress& progress, const std::function<void()>& work);

// Returns a value: as above.
template <class Result>
Result runAliveFor(QWidget* window, const Progress& progress, const std::function<Result()>& work)
{
    Result result{};
    runAlive(window, progress, [&] { result = work(); });
    return result;
}

} // namespace ui
