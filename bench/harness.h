#pragma once
// What the benchmarks share: the generated tree they run on, the panels'
// context, letting pending window work run, and the peak memory counter.
#include "editor/tabcontext.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <string>

namespace bench {

// The program folder of the generated tree (host form), given with --tree=.
const QString& programFolder();
void setProgramFolder(const QString& folder);
// The same as a host path for the floors' plain loops.
std::string hostRoot();  // "<tree>/database"

// A panel's context over the tree; ActivateTab does nothing here.
TabContext context();

// Runs the window events that the handler left pending (the list view's
// layout among them), as the event loop does right after the handler.
void settle();

// The peak resident memory of this process so far, in kilobytes.
double peakKilobytes();

// Sets the counters every case reports: the peak memory of its process.
void finish(benchmark::State& state);

}  // namespace bench
