#pragma once
// Reading many small files at once. Listing a hotel's 100,000 users means
// 100,000 opens and reads, most of the time spent in the kernel; one thread
// doing them leaves the machine's other cores idle. These reads are shared
// over a pool of threads sized to the machine, and the results come back in
// the order asked, so what a list shows does not depend on how it was read.
#include <QByteArray>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace store {

// The bytes of each file (as diskio::readBytes gives them: nullopt for a
// missing or unreadable one), in the order of paths. done, when given,
// counts the files read so far, for a progress display on another thread.
std::vector<std::optional<QByteArray>> readMany(const QStringList& paths,
                                                std::atomic<qsizetype>* done = nullptr);

// What is at a path, as isFile and isFolder tell.
enum class PathKind { Nothing, File, Folder };

// The same, with what is at each path in kinds: a file for each file read,
// and for the others what isFile and isFolder tell (a file that cannot be
// read, a folder, nothing). On a tree on another machine, one request.
std::vector<std::optional<QByteArray>> readMany(const QStringList& paths,
                                                std::vector<PathKind>& kinds);

// The number of threads readMany uses for count files.
int readThreads(qsizetype count);

// Runs work(i) for every i from 0 to count - 1 on the process's pool of
// threads (started by the first call, kept until the program ends; each
// thread takes the next share of indices), and returns when all have run.
// done, when given, counts the indices done so far. work must be safe to
// run on several threads at once, each i on one.
void forEachShared(qsizetype count, const std::function<void(qsizetype)>& work,
                   std::atomic<qsizetype>* done = nullptr);

// Runs work(i) for every i from 0 to count - 1 as forEachShared does (on
// the pool, from a thread of its own) and, meanwhile, use(begin, end) on the
// calling thread for each run of indices [begin, end) whose work has all
// run, in order, as soon as it has: a list read on the pool is printed
// from its first entries on while the rest is read (hoteldb's lists).
// Returns when every index has been used.
void forEachInOrder(qsizetype count, const std::function<void(qsizetype)>& work,
                    const std::function<void(qsizetype, qsizetype)>& use);

// The entries sorted in parallel: each of the pool's threads sorts a run of
// them with sortRun (a stable sort: equal entries keep their order), then the
// runs are merged pairwise by less, the merges of a round on threads of
// their own. less must be the order sortRun sorts by; the result is then
// what sortRun(entries) gives.
using SortRun = std::function<QStringList(const QStringList&)>;
using Less = std::function<bool(const QString&, const QString&)>;
QStringList sortedShared(const QStringList& entries, const SortRun& sortRun, const Less& less);

// The order of the sorted lists: QString::compare(a, b, Qt::CaseInsensitive)
// < 0, compared without a call into the Unicode tables while both entries
// are plain ASCII (most are), where the two are the same.
bool caseBlindLess(const QString& a, const QString& b);

} // namespace store
