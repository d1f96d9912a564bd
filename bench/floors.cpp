// The single-thread floors: plain loops on one thread that do only what the
// disk demands for the same result as the path they stand beside. Directory
// reads, one read of each file that must be read, a sort where the list is
// sorted, and for a save the same durable atomic replacement the store gives
// (a temporary file, flushed to the disk, renamed over the old one). No Qt,
// no store. The parallel floors of the list loads are in parallel.cpp.
#include "bench/floors.h"
#include "bench/harness.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Calls each(name, isFolder) for every entry of the folder but . and ..
template <typename Each> bool listFolder(const std::string& folder, Each&& each)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    while (dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            isFolder = fstatat(dirfd(dir), name, &info, 0) == 0 && S_ISDIR(info.st_mode);
        }
        each(std::string_view(name), isFolder);
    }
    closedir(dir);
    return true;
}

// The whole content of a file, in one read when it fits the buffer.
bool readFile(const std::string& path, std::string& content)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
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

// A large file: its size first, then one read into a new buffer of that
// size (a read of the real paths cannot keep its buffer for the next call).
struct Bytes {
    std::unique_ptr<char[]> data;
    size_t size = 0;
    std::string_view view() const { return {data.get(), size}; }
};

Bytes readLargeFile(const std::string& path)
{
    Bytes bytes;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    struct stat info {};
    fstat(fd, &info);
    bytes.data.reset(new char[size_t(info.st_size)]); // left uninitialized: the read fills it
    while (bytes.size < size_t(info.st_size)) {
        const ssize_t got =
            read(fd, bytes.data.get() + bytes.size, size_t(info.st_size) - bytes.size);
        if (got <= 0)
            break;
        bytes.size += size_t(got);
    }
    close(fd);
    return bytes;
}

// Replaces the file: a temporary file beside it, flushed to the disk, renamed over it.
bool replaceFile(const std::string& path, std::string_view bytes)
{
    const std::string temporary = path + ".floor";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written =
        write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) && fdatasync(fd) == 0;
    close(fd);
    return written && rename(temporary.c_str(), path.c_str()) == 0;
}

bool caseBlindLess(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

// The sorted list of lines: split at CR LF, empty lines left out, sorted case-blind.
std::vector<std::string> sortedLines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find("\r\n", at);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > at)
            lines.emplace_back(text.substr(at, end - at));
        at = end + 2;
    }
    std::stable_sort(lines.begin(), lines.end(), caseBlindLess);
    return lines;
}

} // namespace

namespace floors {

// The users list: every subfolder's name.txt.
std::vector<std::string> userNames(bool sorted)
{
    const std::string habbos = bench::hostRoot() + "/habbos/";
    std::vector<std::string> names;
    std::string name;
    listFolder(habbos, [&](std::string_view folder, bool isFolder) {
        if (isFolder && readFile(habbos + std::string(folder) + "/name.txt", name) &&
            (!sorted || !name.empty()))
            names.push_back(name);
    });
    if (sorted)
        std::stable_sort(names.begin(), names.end(), caseBlindLess);
    return names;
}

// The room list. Names match without regard to letter case, so only the room
// folder's listing tells that no deleted.txt (in any case) is there; then the
// name and the owner are read.
std::vector<std::string> roomLines()
{
    const std::string rooms = bench::hostRoot() + "/privaterooms/";
    std::vector<std::string> lines;
    std::string name, owner;
    listFolder(rooms, [&](std::string_view id, bool isFolder) {
        if (!isFolder)
            return;
        const std::string folder = rooms + std::string(id) + "/";
        std::string nameFile, ownerFile;
        bool deleted = false;
        listFolder(folder, [&](std::string_view entry, bool) {
            if (entry.size() == 11 && strncasecmp(entry.data(), "deleted.txt", 11) == 0)
                deleted = true;
            else if (entry.size() == 8 && strncasecmp(entry.data(), "name.txt", 8) == 0)
                nameFile = entry;
            else if (entry.size() == 9 && strncasecmp(entry.data(), "owner.txt", 9) == 0)
                ownerFile = entry;
        });
        if (deleted || nameFile.empty() || ownerFile.empty())
            return;
        if (!readFile(folder + nameFile, name) || name.empty() ||
            !readFile(folder + ownerFile, owner) || owner.empty())
            return;
        lines.push_back(std::string(id) + ") Name: " + name + " # Owner: " + owner);
    });
    std::stable_sort(lines.begin(), lines.end(), caseBlindLess);
    return lines;
}

// The job lookup: the job files in the folder's order, each read once and its
// id compared, until one has the id wanted.
std::string jobWithId(const std::string& wanted, size_t* filesRead)
{
    const std::string jobs = bench::hostRoot() + "/jobs/";
    std::string content;
    std::string found;
    size_t files = 0;
    listFolder(jobs, [&](std::string_view name, bool isFolder) {
        if (isFolder || !found.empty())
            return;
        ++files;
        if (!readFile(jobs + std::string(name), content))
            return;
        const size_t at = content.find("\nid=");
        if (at == std::string::npos)
            return;
        const size_t end = content.find('\r', at + 4);
        if (content.compare(at + 4, end - at - 4, wanted) == 0)
            found = name;
    });
    if (filesRead)
        *filesRead = files;
    return found;
}

} // namespace floors

namespace {

void UsersTab_floor(benchmark::State& state)
{
    // Warm the caches, as the real path finds them warm (unless this is the cold run).
    size_t count = bench::cold() ? 0 : floors::userNames(true).size();
    for (auto _ : state) {
        std::vector<std::string> names = floors::userNames(true);
        count = names.size();
        benchmark::DoNotOptimize(names.data());
    }
    state.counters["entries"] = double(count);
    bench::finish(state);
}

void UserEditor_floor(benchmark::State& state)
{
    size_t count = bench::cold() ? 0 : floors::userNames(false).size();
    for (auto _ : state) {
        // The combo box keeps the folder order.
        std::vector<std::string> names = floors::userNames(false);
        count = names.size();
        benchmark::DoNotOptimize(names.data());
    }
    state.counters["entries"] = double(count);
    bench::finish(state);
}

// The room list, sorted.
void GuestRooms_floor(benchmark::State& state)
{
    size_t count = bench::cold() ? 0 : floors::roomLines().size();
    for (auto _ : state) {
        std::vector<std::string> lines = floors::roomLines();
        count = lines.size();
        benchmark::DoNotOptimize(lines.data());
    }
    state.counters["entries"] = double(count);
    bench::finish(state);
}

// The word list's first fill: read the list, split and sort it.
void FilterLoad_floor(benchmark::State& state)
{
    const std::string file = bench::hostRoot() + "/configuration/bobbafilter.ini";
    size_t count = bench::cold() ? 0 : sortedLines(readLargeFile(file).view()).size();
    for (auto _ : state) {
        std::vector<std::string> lines = sortedLines(readLargeFile(file).view());
        count = lines.size();
        benchmark::DoNotOptimize(lines.data());
    }
    state.counters["entries"] = double(count);
    bench::finish(state);
}

// One add and one remove of a word: each reads the list, writes it back and
// fills the sorted list once.
void FilterAddRemove_floor(benchmark::State& state)
{
    const std::string file = bench::hostRoot() + "/configuration/bobbafilter.ini";
    const std::string word = "zzbenchword";
    std::string text;
    size_t count = 0;
    for (auto _ : state) {
        // Add: read, make sure it is not a line yet, append, write, fill.
        text = readLargeFile(file).view();
        if (text.find("\r\n" + word + "\r\n") == std::string::npos &&
            text.compare(0, word.size() + 2, word + "\r\n") != 0)
            text += word + "\r\n";
        replaceFile(file, text);
        count = sortedLines(text).size();
        // Remove: read, take the line out, write, fill.
        text = readLargeFile(file).view();
        const size_t at = text.find("\r\n" + word + "\r\n");
        if (at != std::string::npos)
            text.erase(at + 2, word.size() + 2);
        replaceFile(file, text);
        benchmark::DoNotOptimize(sortedLines(text).data());
    }
    state.counters["entries"] = double(count);
    bench::finish(state);
}

// One keystroke in the job box: every job file read once, its id compared.
void JobName_floor(benchmark::State& state)
{
    size_t files = 0;
    if (!bench::cold())
        floors::jobWithId("");
    bool odd = false;
    for (auto _ : state) {
        const std::string found = floors::jobWithId(odd ? "0" : "", &files);
        odd = !odd;
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["files"] = double(files);
    bench::finish(state);
}

void ReadIni_floor(benchmark::State& state)
{
    const std::string file = bench::hostRoot() + "/configuration/longprofile.ini";
    size_t size = 0;
    for (auto _ : state) {
        const Bytes bytes = readLargeFile(file);
        size = bytes.size;
        benchmark::DoNotOptimize(bytes.data.get());
    }
    state.counters["bytes"] = double(size);
    bench::finish(state);
}

void WriteIni_floor(benchmark::State& state)
{
    const std::string file = bench::hostRoot() + "/configuration/longprofile.ini";
    size_t size = 0;
    for (auto _ : state) {
        const Bytes bytes = readLargeFile(file);
        replaceFile(file, bytes.view());
        size = bytes.size;
    }
    state.counters["bytes"] = double(size);
    bench::finish(state);
}

const bool registered = [] {
    bench::registerCase("UsersTab/floor", UsersTab_floor);
    bench::registerCase("UserEditor/floor", UserEditor_floor);
    bench::registerCase("GuestRooms/floor", GuestRooms_floor);
    bench::registerCase("FilterLoad/floor", FilterLoad_floor);
    bench::registerCase("FilterAddRemove/floor", FilterAddRemove_floor);
    bench::registerCase("JobName/floor", JobName_floor);
    bench::registerCase("ReadIni/floor", ReadIni_floor);
    bench::registerCase("WriteIni/floor", WriteIni_floor);
    return true;
}();

} // namespace
