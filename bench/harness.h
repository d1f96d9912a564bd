#pragma once
// What the benchmarks share: the generated tree they run on, the panels'
// context, letting pending window work run, the event-loop ping that finds
// the longest stall, and the peak memory counter.
#include "editor/tabcontext.h"

#include <benchmark/benchmark.h>

#include <QObject>
#include <QString>
#include <chrono>
#include <string>

class QTimer;
class QWidget;

namespace bench {

// The program folder of the generated tree (host form), given with --tree=.
const QString& programFolder();
void setProgramFolder(const QString& folder);
// The same as a host path for the floors' plain loops.
std::string hostRoot(); // "<tree>/database"

// The threads of the parallel floors: the machine's hardware threads unless
// --threads=N (or BENCH_THREADS) says otherwise.
int threads();
void setThreads(int count);

// A cold run (--cold): the tree is on a file system mounted just before the
// process started, so nothing of it is cached. The cases then skip their
// warming run and measure one pass, registered under NAME/cold.
bool cold();
void setCold(bool value);

// A panel's context over the tree; ActivateTab does nothing here.
TabContext context();

// Runs the window events that the handler left pending (the list view's
// layout among them), as the event loop does right after the handler.
void settle();

// The peak resident memory of this process so far, in kilobytes.
double peakKilobytes();

// Sets the counters every case reports: the peak memory of its process.
void finish(benchmark::State& state);

// The entries of the list (or combo box) of that name in the window: its
// model's rows, so the count holds whether the list keeps its own items or
// is a view over a model.
int entryCount(QWidget* window, const char* name);
// The entries' text as a file of lines would hold it (UTF-8, CR LF after each).
double entryBytes(QWidget* window, const char* name);

// A ping to the event loop: a timer of a few milliseconds started right
// before the operator's action; the longest gap between two of its ticks
// (from the start to the first, from the last to the stop included) is the
// longest time the window could not answer.
class Ping : public QObject {
public:
    Ping();
    ~Ping() override;
    void start();
    void stop();
    double longestStallMs() const { return longest_; }

private:
    void tick();
    QTimer* timer_;
    std::chrono::steady_clock::time_point last_;
    double longest_ = 0;
};

// Registers a case as NAME (timed over as many runs as Google Benchmark
// wants, or `iterations` when that is not 0) and NAME/cold (one run).
// Manual-time cases report the time they measured themselves with
// SetIterationTime.
void registerCase(const char* name, void (*function)(benchmark::State&), bool manualTime = false,
                  int iterations = 0);

} // namespace bench
