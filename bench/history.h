#pragma once
// The history of saves at length (bench/history.cpp): a history of many
// entries laid out directly in the history's own format, and the cases that
// time opening it and saving beside it.

namespace bench {

// The entries of the long history.
constexpr int kHistoryEntries = 10000;

// Checks that the generated history reads as one the programs wrote: every
// entry whole and done, the index the one the programs would rebuild from
// the entry folders, a real save's record shaped as the generated ones.
// Prints what it checked; 0 when all holds.
int checkHistory();

} // namespace bench
