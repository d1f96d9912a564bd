#pragma once
// The floors' loops, callable outside a benchmark so that the bench run can
// check that the parallel ones give what the single-thread ones give.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace floors {

// One thread: the users' names (sorted case-blind and without empty names,
// or in the folder's order with every name), the guest room lines (sorted),
// and the job lookup (the first job file, in the folder's order, whose id is
// the one wanted; empty when none is).
std::vector<std::string> userNames(bool sorted);
std::vector<std::string> roomLines();
std::string jobWithId(const std::string& wanted, size_t* filesRead = nullptr);

// A fixed set of threads that run one task together; made once, before the
// clock starts, as a program would keep its pool.
class Pool {
public:
    explicit Pool(int threads);
    ~Pool();
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    int size() const { return int(workers_.size()) + 1; }
    // Runs task(t) on every thread t of the pool (the calling thread is t = 0)
    // and returns when every one has finished.
    void run(const std::function<void(int)>& task);

private:
    void work(int index);

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* task_ = nullptr;
    unsigned long round_ = 0;
    int busy_ = 0;
    bool stopping_ = false;
};

// The same as the one-thread loops, on the pool's threads.
std::vector<std::string> parallelUserNames(Pool& pool, bool sorted);
std::vector<std::string> parallelRoomLines(Pool& pool);
std::string parallelJobWithId(Pool& pool, const std::string& wanted, size_t* filesRead = nullptr);

} // namespace floors
