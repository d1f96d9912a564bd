#include "store/treewalk.h"

#include "store/parallel.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace store {

namespace {

// Folders with at least this many subfolders have them walked on the pool.
constexpr qsizetype kShared = 64;

WalkedFolder::Type typeOf(int folder, const char* name, unsigned char type)
{
    switch (type) {
    case DT_REG: return WalkedFolder::Type::File;
    case DT_DIR: return WalkedFolder::Type::Folder;
    case DT_LNK: return WalkedFolder::Type::Link;
    case DT_UNKNOWN: break;
    default: return WalkedFolder::Type::Other;
    }
    struct stat info {};
    if (fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return WalkedFolder::Type::Other;
    if (S_ISREG(info.st_mode))
        return WalkedFolder::Type::File;
    if (S_ISDIR(info.st_mode))
        return WalkedFolder::Type::Folder;
    return S_ISLNK(info.st_mode) ? WalkedFolder::Type::Link : WalkedFolder::Type::Other;
}

// Calls each(name, type) for every entry of the folder open as fd but . and
// .., with the type the listing gives (DT_UNKNOWN where it gives none).
// False when the folder cannot be read.
template <class Each> bool listEntries(int fd, const Each& each)
{
#ifdef __linux__
    // The kernel's records read straight into a buffer: no stream around
    // the open folder, which would test it and mark it once more.
    struct Record {
        ino64_t inode;
        off64_t next;
        unsigned short length;
        unsigned char type;
        char name[1];
    };
    alignas(Record) char buffer[32768];
    for (;;) {
        const long got = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        for (long at = 0; at < got;) {
            const auto* record = reinterpret_cast<const Record*>(buffer + at);
            const char* name = record->name;
            if (!(name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))))
                each(name, record->type);
            at += record->length;
        }
    }
#else
    const int listed = dup(fd);
    DIR* dir = listed >= 0 ? fdopendir(listed) : nullptr;
    if (!dir) {
        if (listed >= 0)
            close(listed);
        return false;
    }
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (!(name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))))
            each(name, entry->d_type);
    }
    closedir(dir);
    return true;
#endif
}

} // namespace

qsizetype WalkedFolder::find(const QString& wanted) const
{
    qsizetype blind = -1;
    for (qsizetype i = 0; i < qsizetype(entries.size()); ++i) {
        const QString& name = entries[size_t(i)].name;
        if (name == wanted)
            return i;
        if (blind < 0 && name.compare(wanted, Qt::CaseInsensitive) == 0)
            blind = i;
    }
    return blind;
}

std::optional<QByteArray> WalkedFolder::read(qsizetype i) const
{
    const int fd = openat(fd_, raw_[size_t(i)].constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes;
    char buffer[16384];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, got);
        if (size_t(got) < sizeof buffer)
            break; // a short read of a regular file is its end
    }
    close(fd);
    if (got < 0)
        return std::nullopt;
    return bytes;
}

class TreeWalk {
public:
    explicit TreeWalk(const std::function<void(const WalkedFolder&)>& visit) : visit_(visit) {}

    // Lists the folder open as fd (which it closes), visits it, then walks
    // its subfolders: on the pool when shared and there are many.
    bool walk(int fd, const QString& path, qsizetype index, bool shared) const
    {
        WalkedFolder folder;
        folder.fd_ = fd;
        folder.path = path;
        folder.index = index;
        const bool listed = listEntries(fd, [&](const char* name, unsigned char type) {
            folder.raw_.emplace_back(name);
            folder.entries.push_back({QFile::decodeName(name), typeOf(fd, name, type)});
        });
        if (!listed) {
            close(fd);
            return false;
        }
        visit_(folder);
        std::vector<qsizetype> below;
        for (qsizetype i = 0; i < qsizetype(folder.entries.size()); ++i)
            if (folder.entries[size_t(i)].type == WalkedFolder::Type::Folder)
                below.push_back(i);
        const auto into = [&](qsizetype k, bool sharedBelow) {
            const qsizetype i = below[size_t(k)];
            const int child = openat(fd, folder.raw_[size_t(i)].constData(),
                                     O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0)
                walk(child,
                     path.isEmpty() ? folder.entries[size_t(i)].name
                                    : path + '/' + folder.entries[size_t(i)].name,
                     i, sharedBelow);
        };
        if (shared && qsizetype(below.size()) >= kShared)
            forEachShared(qsizetype(below.size()), [&](qsizetype k) { into(k, false); });
        else
            for (qsizetype k = 0; k < qsizetype(below.size()); ++k)
                into(k, shared);
        close(fd);
        return true;
    }

private:
    const std::function<void(const WalkedFolder&)>& visit_;
};

bool walkTree(const QString& top, const std::function<void(const WalkedFolder&)>& visit)
{
    const int fd = open(QFile::encodeName(top).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    return TreeWalk(visit).walk(fd, QString(), -1, true);
}

} // namespace store
