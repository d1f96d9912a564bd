#include "store/parallel.h"

#include "store/diskio.h"
#include "store/files.h"
#include "store/remote/routing.h"

#include <algorithm>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <thread>

namespace store {
namespace {

// Files per share of the work: large enough that taking a share costs
// nothing beside its reads, small enough that the threads end together.
constexpr qsizetype kShare = 256;

// The most threads a read takes: the machine's, at most 32.
int maxThreads()
{
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    return std::min(cores, 32);
}

} // namespace

int readThreads(qsizetype count)
{
    return int(std::clamp<qsizetype>(count / kShare, 1, maxThreads()));
}

namespace {

// The process's reading threads: started by the first read that needs
// them and kept until the program ends, so that a list read a batch at a
// time (hoteldb prints each batch as it comes) starts no threads per batch.
// One read has them at a time; a read that finds them taken (another
// thread's, or one run from inside a read's work) starts threads of its
// own, as before there was a pool.
class Pool {
public:
    static Pool& process()
    {
        static Pool pool(maxThreads() - 1);
        return pool;
    }

    ~Pool()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& worker : workers_)
            worker.join();
    }

    // Runs task(seat) for every seat from 0 to seats - 1, seat 0 on the
    // calling thread and each other on a thread of its own, and returns
    // when all have run.
    void run(int seats, const std::function<void(int)>& task)
    {
        bool free = false;
        if (seats - 1 > int(workers_.size()) || !taken_.compare_exchange_strong(free, true)) {
            onThreadsOfItsOwn(seats, task);
            return;
        }
        {
            const std::lock_guard lock(mutex_);
            task_ = &task;
            helpers_ = seats - 1;
            busy_ = helpers_;
            ++round_;
        }
        wake_.notify_all();
        task(0);
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return busy_ == 0; });
        task_ = nullptr;
        taken_ = false;
    }

private:
    explicit Pool(int workers)
    {
        workers_.reserve(size_t(std::max(workers, 0)));
        for (int seat = 1; seat <= workers; ++seat)
            workers_.emplace_back([this, seat] { work(seat); });
    }

    void work(int seat)
    {
        unsigned long seen = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
            if (stopping_)
                return;
            seen = round_;
            if (seat > helpers_)
                continue;
            const std::function<void(int)>* task = task_;
            lock.unlock();
            (*task)(seat);
            lock.lock();
            if (--busy_ == 0)
                done_.notify_one();
        }
    }

    static void onThreadsOfItsOwn(int seats, const std::function<void(int)>& task)
    {
        std::vector<std::thread> threads;
        threads.reserve(size_t(std::max(seats - 1, 0)));
        for (int seat = 1; seat < seats; ++seat)
            threads.emplace_back(task, seat);
        task(0);
        for (std::thread& thread : threads)
            thread.join();
    }

    std::atomic<bool> taken_{false}; // a read has the threads
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> workers_;
    const std::function<void(int)>* task_ = nullptr;
    int helpers_ = 0;
    int busy_ = 0;
    unsigned long round_ = 0;
    bool stopping_ = false;
};

} // namespace

void forEachShared(qsizetype count, const std::function<void(qsizetype)>& work,
                   std::atomic<qsizetype>* done)
{
    std::atomic<qsizetype> next{0};
    Pool::process().run(readThreads(count), [&](int) {
        for (;;) {
            const qsizetype begin = next.fetch_add(kShare);
            if (begin >= count)
                return;
            const qsizetype end = std::min(begin + kShare, count);
            for (qsizetype i = begin; i < end; ++i)
                work(i);
            if (done)
                done->fetch_add(end - begin);
        }
    });
}

void forEachInOrder(qsizetype count, const std::function<void(qsizetype)>& work,
                    const std::function<void(qsizetype, qsizetype)>& use)
{
    const qsizetype shares = (count + kShare - 1) / kShare;
    // Whether each share's work has run; read and written under mutex.
    std::vector<char> finished(static_cast<size_t>(shares), 0);
    std::atomic<qsizetype> next{0};
    std::mutex mutex;
    std::condition_variable changed;
    std::thread reader([&] {
        Pool::process().run(readThreads(count), [&](int) {
            for (;;) {
                const qsizetype share = next.fetch_add(1);
                if (share >= shares)
                    return;
                const qsizetype end = std::min((share + 1) * kShare, count);
                for (qsizetype i = share * kShare; i < end; ++i)
                    work(i);
                {
                    const std::lock_guard lock(mutex);
                    finished[size_t(share)] = true;
                }
                changed.notify_one();
            }
        });
    });
    for (qsizetype used = 0; used < shares;) {
        qsizetype ready = used;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return finished[size_t(used)] != 0; });
            while (ready < shares && finished[size_t(ready)])
                ++ready;
        }
        use(used * kShare, std::min(ready * kShare, count));
        used = ready;
    }
    reader.join();
}

namespace {

// Runs work(i) for every i from 0 to count - 1, each on a thread of its own
// (the first on the calling thread), and returns when all have run.
void eachOnItsThread(qsizetype count, const std::function<void(qsizetype)>& work)
{
    if (count > 0)
        Pool::process().run(int(count), [&](int seat) { work(seat); });
}

} // namespace

bool caseBlindLess(const QString& a, const QString& b)
{
    const QChar* x = a.constData();
    const QChar* y = b.constData();
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        char16_t p = x[i].unicode(), q = y[i].unicode();
        if (p >= 0x80 || q >= 0x80)
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        if (p >= 'A' && p <= 'Z')
            p = char16_t(p + ('a' - 'A'));
        if (q >= 'A' && q <= 'Z')
            q = char16_t(q + ('a' - 'A'));
        if (p != q)
            return p < q;
    }
    return a.size() < b.size();
}

namespace {

// A run of sorted entries, each with its head: its first eight characters
// lowered into one number, the first the highest, when they are plain ASCII
// (a shorter entry ends in zeros). Two entries whose heads are known and
// differ are in the order of their heads, as caseBlindLess orders them; the
// entries themselves (scattered over the memory) are compared only where
// the heads do not tell.
struct Run {
    QStringList entries;
    std::vector<quint64> heads;
    std::vector<bool> known;
};

Run runOf(QStringList entries)
{
    Run run;
    run.heads.resize(size_t(entries.size()));
    run.known.resize(size_t(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString& entry = entries[i];
        quint64 head = 0;
        bool ascii = true;
        for (qsizetype c = 0; c < 8; ++c) {
            char16_t u = c < entry.size() ? entry[c].unicode() : 0;
            if (u >= 0x80) {
                ascii = false;
                break;
            }
            if (u >= 'A' && u <= 'Z')
                u = char16_t(u + ('a' - 'A'));
            head = (head << 8) | u;
        }
        run.heads[size_t(i)] = head;
        run.known[size_t(i)] = ascii;
    }
    run.entries = std::move(entries);
    return run;
}

// The two runs as one, the first run's entry first of two equal ones (so
// that equal entries keep the order they were given in). Moved, not copied:
// no count of the texts' users is touched.
Run merged(Run& a, Run& b, const Less& less)
{
    Run into;
    const size_t total = a.heads.size() + b.heads.size();
    into.entries.reserve(qsizetype(total));
    into.heads.reserve(total);
    into.known.reserve(total);
    size_t i = 0, j = 0;
    const auto take = [&into](Run& from, size_t& at) {
        into.entries.append(std::move(from.entries[qsizetype(at)]));
        into.heads.push_back(from.heads[at]);
        into.known.push_back(from.known[at]);
        ++at;
    };
    while (i < a.heads.size() && j < b.heads.size()) {
        const bool told = a.known[i] && b.known[j] && a.heads[i] != b.heads[j];
        const bool secondFirst =
            told ? b.heads[j] < a.heads[i] : less(b.entries[qsizetype(j)], a.entries[qsizetype(i)]);
        if (secondFirst)
            take(b, j);
        else
            take(a, i);
    }
    while (i < a.heads.size())
        take(a, i);
    while (j < b.heads.size())
        take(b, j);
    return into;
}

} // namespace

QStringList sortedShared(const QStringList& entries, const SortRun& sortRun, const Less& less)
{
    const qsizetype count = readThreads(entries.size());
    if (count <= 1)
        return sortRun(entries);
    std::vector<Run> runs(static_cast<size_t>(count));
    eachOnItsThread(count, [&](qsizetype run) {
        const qsizetype begin = entries.size() * run / count;
        const qsizetype end = entries.size() * (run + 1) / count;
        runs[size_t(run)] = runOf(sortRun(entries.mid(begin, end - begin)));
    });
    // Pairs of neighbouring runs merged, each pair on a thread, until one is
    // left.
    while (runs.size() > 1) {
        std::vector<Run> next((runs.size() + 1) / 2);
        eachOnItsThread(qsizetype(next.size()), [&](qsizetype pair) {
            const size_t first = size_t(2 * pair);
            next[size_t(pair)] = first + 1 == runs.size()
                                     ? std::move(runs[first])
                                     : merged(runs[first], runs[first + 1], less);
        });
        runs = std::move(next);
    }
    return std::move(runs.front().entries);
}

std::vector<std::optional<QByteArray>> readMany(const QStringList& paths,
                                                std::atomic<qsizetype>* done)
{
    if (Tree* remote = paths.isEmpty() ? nullptr : remote::treeOf(paths.front())) {
        std::vector<std::optional<QByteArray>> read = remote->readMany(paths); // one request
        if (done)
            *done = paths.size();
        return read;
    }
    std::vector<std::optional<QByteArray>> results(size_t(paths.size()));
    forEachShared(
        paths.size(), [&](qsizetype i) { results[size_t(i)] = diskio::readBytes(paths[i]); }, done);
    return results;
}

std::vector<std::optional<QByteArray>> readMany(const QStringList& paths,
                                                std::vector<PathKind>& kinds)
{
    if (Tree* remote = paths.isEmpty() ? nullptr : remote::treeOf(paths.front()))
        return remote->readMany(paths, &kinds);
    std::vector<std::optional<QByteArray>> read = readMany(paths);
    kinds.assign(read.size(), PathKind::File);
    for (size_t i = 0; i < read.size(); ++i)
        if (!read[i])
            kinds[i] = isFile(paths[qsizetype(i)])     ? PathKind::File
                       : isFolder(paths[qsizetype(i)]) ? PathKind::Folder
                                                       : PathKind::Nothing;
    return read;
}

} // namespace store
