#include "store/parallel.h"

#include "store/diskio.h"

#include <algorithm>
#include <thread>

namespace store {
namespace {

// Files per share of the work: large enough that taking a share costs
// nothing beside its reads, small enough that the threads end together.
constexpr qsizetype kShare = 256;

} // namespace

int readThreads(qsizetype count)
{
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    return int(std::clamp<qsizetype>(count / kShare, 1, std::min(cores, 32)));
}

void forEachShared(qsizetype count, const std::function<void(qsizetype)>& work,
                   std::atomic<qsizetype>* done)
{
    std::atomic<qsizetype> next{0};
    const auto share = [&] {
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
    };
    const int threads = readThreads(count);
    std::vector<std::thread> pool;
    pool.reserve(size_t(threads - 1));
    for (int i = 1; i < threads; ++i)
        pool.emplace_back(share);
    share();
    for (std::thread& thread : pool)
        thread.join();
}

std::vector<std::optional<QByteArray>> readMany(const QStringList& paths,
                                                std::atomic<qsizetype>* done)
{
    std::vector<std::optional<QByteArray>> results(size_t(paths.size()));
    forEachShared(
        paths.size(), [&](qsizetype i) { results[size_t(i)] = diskio::readBytes(paths[i]); }, done);
    return results;
}

} // namespace store
