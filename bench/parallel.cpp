// The parallel floors of the list loads: the same reads as the single-thread
// floors, spread over a pool of threads (the machine's hardware threads
// unless --threads=N says otherwise). Plain C++, no Qt, no store:
//
// - each folder is read with getdents64 into one large buffer (more calls
//   only until the kernel says the end), not entry by entry;
// - files are opened relative to their folder's descriptor (openat), so the
//   kernel walks one or two names, not the whole path;
// - the entries are handed out in chunks from one shared counter, so a
//   thread that finishes early takes the next chunk;
// - each thread sorts what it read (case-blind, ties by the folder's order,
//   as the one-thread floor's stable sort leaves them) and one pass merges
//   the sorted runs.
#include "bench/floors.h"
#include "bench/harness.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace floors {

Pool::Pool(int threads)
{
    for (int index = 1; index < threads; ++index)
        workers_.emplace_back([this, index] { work(index); });
}

Pool::~Pool()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
}

void Pool::run(const std::function<void(int)>& task)
{
    {
        std::lock_guard lock(mutex_);
        task_ = &task;
        busy_ = int(workers_.size());
        ++round_;
    }
    wake_.notify_all();
    task(0);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
    task_ = nullptr;
}

void Pool::work(int index)
{
    unsigned long seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
        if (stopping_)
            return;
        seen = round_;
        const std::function<void(int)>* task = task_;
        lock.unlock();
        (*task)(index);
        lock.lock();
        if (--busy_ == 0)
            done_.notify_one();
    }
}

} // namespace floors

namespace {

// An open descriptor, closed when it goes.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int value) : fd(value) {}
    ~Descriptor()
    {
        if (fd >= 0)
            close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

// A folder's entries, read with getdents64 into one buffer that is kept
// for the next read (and grows when a folder does not fit).
class Listing {
public:
    struct Entry {
        uint32_t offset; // of the name in the buffer
        uint16_t length;
        bool isFolder;
    };

    explicit Listing(size_t capacity) : buffer_(new char[capacity]), capacity_(capacity) {}

    // Reads the folder open as fd; false when it cannot be read.
    bool read(int fd)
    {
        entries_.clear();
        size_t used = 0;
        for (;;) {
            if (capacity_ - used < kRoom) {
                std::unique_ptr<char[]> larger(new char[capacity_ * 2]);
                std::memcpy(larger.get(), buffer_.get(), used);
                buffer_ = std::move(larger);
                capacity_ *= 2;
            }
            const long got = syscall(SYS_getdents64, fd, buffer_.get() + used, capacity_ - used);
            if (got < 0)
                return false;
            if (got == 0)
                break;
            used += size_t(got);
        }
        for (size_t at = 0; at < used;) {
            const auto* record = reinterpret_cast<const Record*>(buffer_.get() + at);
            const char* name = record->name;
            const size_t length = std::strlen(name);
            const bool dot = name[0] == '.' && (length == 1 || (length == 2 && name[1] == '.'));
            if (!dot) {
                bool isFolder = record->type == kFolder;
                if (record->type == kUnknown) {
                    struct stat info {};
                    isFolder = fstatat(fd, name, &info, 0) == 0 && S_ISDIR(info.st_mode);
                }
                entries_.push_back({uint32_t(name - buffer_.get()), uint16_t(length), isFolder});
            }
            at += record->length;
        }
        return true;
    }

    const std::vector<Entry>& entries() const { return entries_; }
    std::string_view name(const Entry& entry) const
    {
        return {buffer_.get() + entry.offset, entry.length};
    }
    const char* cName(const Entry& entry) const { return buffer_.get() + entry.offset; }

private:
    // The kernel's record: inode, offset, record length, type, the name (NUL-ended).
    struct Record {
        uint64_t inode;
        int64_t next;
        unsigned short length;
        unsigned char type;
        char name[1];
    };
    static constexpr unsigned char kUnknown = 0; // DT_UNKNOWN
    static constexpr unsigned char kFolder = 4;  // DT_DIR
    static constexpr size_t kRoom = 64 * 1024;   // free space asked of each call

    std::unique_ptr<char[]> buffer_;
    size_t capacity_;
    std::vector<Entry> entries_;
};

// The whole content of the file at the path relative to the folder open as dir.
bool readAt(int dir, const char* relative, std::string& content)
{
    const int fd = openat(dir, relative, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    content.clear();
    char buffer[16384];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) {
        content.append(buffer, size_t(got));
        if (size_t(got) < sizeof buffer)
            break; // a short read of a regular file is its end
    }
    close(fd);
    return got >= 0;
}

// The chunks of entries the threads take in turn.
class Chunks {
public:
    explicit Chunks(size_t total) : total_(total) {}
    // The next chunk [begin, end); false when none is left.
    bool next(size_t& begin, size_t& end)
    {
        begin = next_.fetch_add(kSize, std::memory_order_relaxed);
        if (begin >= total_)
            return false;
        end = std::min(total_, begin + kSize);
        return true;
    }

private:
    static constexpr size_t kSize = 256;
    std::atomic<size_t> next_{0};
    size_t total_;
};

// One entry of a list, with its place in the folder for ties and for the
// folder's order.
struct Item {
    std::string text;
    size_t index;
};

bool caseBlindBefore(const Item& a, const Item& b)
{
    const int order = strcasecmp(a.text.c_str(), b.text.c_str());
    return order < 0 || (order == 0 && a.index < b.index);
}

bool folderBefore(const Item& a, const Item& b)
{
    return a.index < b.index;
}

// Merges the threads' sorted runs into one list.
template <typename Before>
std::vector<std::string> merge(std::vector<std::vector<Item>>& runs, Before before)
{
    size_t total = 0;
    for (const auto& run : runs)
        total += run.size();
    std::vector<std::string> merged;
    merged.reserve(total);
    struct Cursor {
        size_t run, at;
    };
    auto later = [&](const Cursor& a, const Cursor& b) {
        return before(runs[b.run][b.at], runs[a.run][a.at]);
    };
    std::priority_queue<Cursor, std::vector<Cursor>, decltype(later)> heads(later);
    for (size_t run = 0; run < runs.size(); ++run)
        if (!runs[run].empty())
            heads.push({run, 0});
    while (!heads.empty()) {
        Cursor head = heads.top();
        heads.pop();
        merged.push_back(std::move(runs[head.run][head.at].text));
        if (++head.at < runs[head.run].size())
            heads.push(head);
    }
    return merged;
}

} // namespace

namespace floors {

std::vector<std::string> parallelUserNames(Pool& pool, bool sorted)
{
    const std::string habbos = bench::hostRoot() + "/habbos";
    Descriptor folder(open(habbos.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    static Listing listing(4 << 20); // the top folder: one thread reads it, all use it
    if (folder.fd < 0 || !listing.read(folder.fd))
        return {};
    const auto& entries = listing.entries();
    Chunks chunks(entries.size());
    std::vector<std::vector<Item>> runs(size_t(pool.size()));
    pool.run([&](int thread) {
        std::vector<Item>& run = runs[size_t(thread)];
        std::string name;
        char path[512];
        size_t begin, end;
        while (chunks.next(begin, end))
            for (size_t i = begin; i < end; ++i) {
                const Listing::Entry& entry = entries[i];
                if (!entry.isFolder || size_t(entry.length) + 10 > sizeof path)
                    continue;
                std::memcpy(path, listing.cName(entry), entry.length);
                std::memcpy(path + entry.length, "/name.txt", 10);
                if (readAt(folder.fd, path, name) && (!sorted || !name.empty()))
                    run.push_back({name, i});
            }
        if (sorted)
            std::sort(run.begin(), run.end(), caseBlindBefore);
    });
    return sorted ? merge(runs, caseBlindBefore) : merge(runs, folderBefore);
}

std::vector<std::string> parallelRoomLines(Pool& pool)
{
    const std::string rooms = bench::hostRoot() + "/privaterooms";
    Descriptor folder(open(rooms.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    static Listing listing(4 << 20); // the top folder: one thread reads it, all use it
    if (folder.fd < 0 || !listing.read(folder.fd))
        return {};
    const auto& entries = listing.entries();
    Chunks chunks(entries.size());
    std::vector<std::vector<Item>> runs(size_t(pool.size()));
    pool.run([&](int thread) {
        std::vector<Item>& run = runs[size_t(thread)];
        thread_local Listing room(64 * 1024); // each thread its own
        std::string name, owner;
        size_t begin, end;
        while (chunks.next(begin, end))
            for (size_t i = begin; i < end; ++i) {
                const Listing::Entry& entry = entries[i];
                if (!entry.isFolder)
                    continue;
                Descriptor roomFolder(
                    openat(folder.fd, listing.cName(entry), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
                if (roomFolder.fd < 0 || !room.read(roomFolder.fd))
                    continue;
                // Names match without regard to case: the listing tells what is there.
                const char* nameFile = nullptr;
                const char* ownerFile = nullptr;
                bool deleted = false;
                for (const Listing::Entry& file : room.entries()) {
                    const char* text = room.cName(file);
                    if (file.length == 11 && strcasecmp(text, "deleted.txt") == 0)
                        deleted = true;
                    else if (file.length == 8 && strcasecmp(text, "name.txt") == 0)
                        nameFile = text;
                    else if (file.length == 9 && strcasecmp(text, "owner.txt") == 0)
                        ownerFile = text;
                }
                if (deleted || !nameFile || !ownerFile)
                    continue;
                if (!readAt(roomFolder.fd, nameFile, name) || name.empty() ||
                    !readAt(roomFolder.fd, ownerFile, owner) || owner.empty())
                    continue;
                std::string line;
                line.reserve(entry.length + name.size() + owner.size() + 18);
                line.append(listing.name(entry)).append(") Name: ").append(name);
                line.append(" # Owner: ").append(owner);
                run.push_back({std::move(line), i});
            }
        std::sort(run.begin(), run.end(), caseBlindBefore);
    });
    return merge(runs, caseBlindBefore);
}

std::string parallelJobWithId(Pool& pool, const std::string& wanted, size_t* filesRead)
{
    const std::string jobs = bench::hostRoot() + "/jobs";
    Descriptor folder(open(jobs.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    static Listing listing(1 << 20);
    if (folder.fd < 0 || !listing.read(folder.fd))
        return {};
    const auto& entries = listing.entries();
    Chunks chunks(entries.size());
    // The first match in the folder's order: entries after a match already
    // found are not read.
    std::atomic<size_t> first{entries.size()};
    std::atomic<size_t> files{0};
    pool.run([&](int) {
        std::string content;
        size_t begin, end, read = 0;
        while (chunks.next(begin, end))
            for (size_t i = begin; i < end && i < first.load(std::memory_order_relaxed); ++i) {
                const Listing::Entry& entry = entries[i];
                if (entry.isFolder)
                    continue;
                ++read;
                if (!readAt(folder.fd, listing.cName(entry), content))
                    continue;
                const size_t at = content.find("\nid=");
                if (at == std::string::npos)
                    continue;
                const size_t lineEnd = content.find('\r', at + 4);
                if (content.compare(at + 4, lineEnd - at - 4, wanted) != 0)
                    continue;
                size_t seen = first.load();
                while (i < seen && !first.compare_exchange_weak(seen, i)) {
                }
                break;
            }
        files += read;
    });
    if (filesRead)
        *filesRead = files;
    const size_t found = first.load();
    return found < entries.size() ? std::string(listing.name(entries[found])) : std::string();
}

} // namespace floors

namespace {

void UsersTab_parallel(benchmark::State& state)
{
    floors::Pool pool(bench::threads());
    size_t count = bench::cold() ? 0 : floors::parallelUserNames(pool, true).size();
    for (auto _ : state) {
        std::vector<std::string> names = floors::parallelUserNames(pool, true);
        count = names.size();
        benchmark::DoNotOptimize(names.data());
    }
    state.counters["entries"] = double(count);
    state.counters["threads"] = pool.size();
    bench::finish(state);
}

void UserEditor_parallel(benchmark::State& state)
{
    floors::Pool pool(bench::threads());
    size_t count = bench::cold() ? 0 : floors::parallelUserNames(pool, false).size();
    for (auto _ : state) {
        std::vector<std::string> names = floors::parallelUserNames(pool, false);
        count = names.size();
        benchmark::DoNotOptimize(names.data());
    }
    state.counters["entries"] = double(count);
    state.counters["threads"] = pool.size();
    bench::finish(state);
}

void GuestRooms_parallel(benchmark::State& state)
{
    floors::Pool pool(bench::threads());
    size_t count = bench::cold() ? 0 : floors::parallelRoomLines(pool).size();
    for (auto _ : state) {
        std::vector<std::string> lines = floors::parallelRoomLines(pool);
        count = lines.size();
        benchmark::DoNotOptimize(lines.data());
    }
    state.counters["entries"] = double(count);
    state.counters["threads"] = pool.size();
    bench::finish(state);
}

void JobName_parallel(benchmark::State& state)
{
    floors::Pool pool(bench::threads());
    size_t files = 0;
    if (!bench::cold())
        floors::parallelJobWithId(pool, "");
    bool odd = false;
    for (auto _ : state) {
        const std::string found = floors::parallelJobWithId(pool, odd ? "0" : "", &files);
        odd = !odd;
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["files"] = double(files);
    state.counters["threads"] = pool.size();
    bench::finish(state);
}

const bool registered = [] {
    bench::registerCase("UsersTab/parallel", UsersTab_parallel);
    bench::registerCase("UserEditor/parallel", UserEditor_parallel);
    bench::registerCase("GuestRooms/parallel", GuestRooms_parallel);
    bench::registerCase("JobName/parallel", JobName_parallel);
    return true;
}();

} // namespace
