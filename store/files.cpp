#include "store/files.h"

#include "store/codepage.h"
#include "store/diskio.h"
#include "store/history.h"
#include "store/hostfs.h"
#include "store/parallel.h"
#include "store/paths.h"
#include "store/remote/routing.h"
#include "store/treeguard.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>
#include <map>
#include <memory>
#include <mutex>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/syscall.h>
#endif
#endif

namespace store {

std::optional<QString> readAll(const QString& path)
{
    std::optional<QByteArray> bytes = diskio::readBytes(path);
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    return decode(*bytes);
}

namespace {
QString noSuchFile()
{
    return QStringLiteral("No such file or directory");
}
} // namespace

Written writeExisting(const QString& path, const QString& text)
{
    const QString host = diskio::resolvedForWrite(path);
    if (const std::optional<QString> refused = treeguard::refusalOf(host))
        return Written::failed(*refused);
    if (QFileInfo(host).isDir())
        return Written::failed(QStringLiteral("It is a folder."));
    const QByteArray bytes = encode(text);
    // The file must be there when the swap finds it, not only a moment
    // before: one deleted meanwhile is not made anew.
    return diskio::updateAtomically(host, [&](const std::optional<QByteArray>& current) {
        return current ? diskio::Changed(bytes) : diskio::Changed::refuse(noSuchFile());
    });
}

Written createEmpty(const QString& path)
{
    if (Tree* remote = remote::treeOf(path))
        return remote->createEmpty(path);
    const QString host = diskio::resolvedForWrite(path);
    return diskio::replaceAtomically(host, QByteArray());
}

Written deleteFile(const QString& path)
{
    if (Tree* remote = remote::treeOf(path))
        return remote->deleteFile(path);
    const QString host = diskio::resolvedForWrite(path);
    if (const std::optional<QString> refused = treeguard::refusalOf(host))
        return Written::failed(*refused);
    const QFileInfo info(host);
    if (!info.isFile())
        return Written::failed(info.isDir() ? QStringLiteral("It is a folder.") : noSuchFile());
    if (diskio::isReadOnly(host))
        return Written::failed(QStringLiteral("The file is read-only."));
    return diskio::removeAtomically(host);
}

namespace {

// What a data path names. Its exact name is tried first: when that is there
// it is the entry the case-blind path names too, and one look at the disk
// answers. Below the tree's folders, an entry that a link leading out of
// them reaches is nothing.
detail::HostKind kindOf(const QString& path)
{
    if (Tree* remote = remote::treeOf(path))
        switch (remote->kindOf(path)) {
        case PathKind::File: return detail::HostKind::File;
        case PathKind::Folder: return detail::HostKind::Folder;
        case PathKind::Nothing: return detail::HostKind::Nothing;
        }
    const treeguard::Root root(path);
    const auto kind = [&root](const QString& host, bool* refused = nullptr) {
        return root ? root.kindOf(host, refused) : detail::hostKind(host);
    };
    bool refused = false;
    const detail::HostKind exact = kind(diskio::mapped(path), &refused);
    if (exact != detail::HostKind::Nothing || refused)
        return exact;
#ifdef Q_OS_WIN
    return kind(hostPath(path));
#else
    const QString resolved = detail::hostPathOfMissing(path);
    return resolved.isEmpty() ? detail::HostKind::Nothing : kind(resolved);
#endif
}

} // namespace

bool isFile(const QString& path)
{
    return kindOf(path) == detail::HostKind::File;
}

bool isFolder(const QString& path)
{
    return kindOf(path) == detail::HostKind::Folder;
}

bool fileExists(const QString& path)
{
    if (Tree* remote = remote::treeOf(path))
        return remote->isFile(path) && !path.section(u'\\', -1).startsWith(u'.');
    const QString host = hostPath(path);
    const QFileInfo info(host);
    return info.isFile() && !info.isHidden() && !treeguard::leadsOut(path, host);
}

std::optional<QStringList> subFolderNames(const QString& folder)
{
    const Listing listing(folder, Listing::Kind::Folders);
    if (!listing)
        return std::nullopt;
    return listing.names();
}

std::optional<QStringList> fileNames(const QString& folder)
{
    const Listing listing(folder, Listing::Kind::Files);
    if (!listing)
        return std::nullopt;
    return listing.names();
}

namespace {

bool isAscii(const char* raw)
{
    for (; *raw; ++raw)
        if (uchar(*raw) >= 0x80)
            return false;
    return true;
}

bool isAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80 || c.isNull())
            return false;
    return true;
}

bool isDotOrDotDot(const char* raw)
{
    return raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0));
}

#ifdef Q_OS_UNIX
// Whether an entry the listing calls a link (or whose kind it does not
// tell) is listed: a link as what it leads to (nothing when it leads
// nowhere), and only when it stays in the tree; an entry that is no link as
// it is (a folder, or a regular file). As Qt's listings have always given
// them, a link to something that is neither a folder nor a regular file (a
// pipe, a device) counts among both.
bool lookedAt(int folder, const char* raw, unsigned char type, Listing::Kind kind,
              const treeguard::Root& root, const QString& host)
{
    const bool folders = kind == Listing::Kind::Folders;
    struct stat info {};
    if (type == DT_UNKNOWN) {
        if (::fstatat(folder, raw, &info, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        if (!S_ISLNK(info.st_mode))
            return folders ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode);
    }
    if (::fstatat(folder, raw, &info, 0) != 0)
        return false;
    if (folders ? S_ISREG(info.st_mode) : S_ISDIR(info.st_mode))
        return false;
    return !root ||
           root.holds(treeguard::realLocationOf(host + QLatin1Char('/') + QFile::decodeName(raw)));
}
#endif

} // namespace

struct Listing::RemoteReads {
    // Fetched with the listing (none of it changes afterwards): the files
    // read below every entry, in the order of fetched, or, when named, each
    // entry's listing of files with those files read as it finds them.
    QStringList fetched;
    bool named = false;
    bool read = false; // a listing of files: each file's bytes
    std::vector<Tree::Entry> entries;
    // For the listing of an entry of such a listing: the files fetched, by
    // their place in it.
    std::map<qsizetype, std::optional<QByteArray>> found;

    std::mutex mutex;
    std::map<QString, std::vector<std::optional<QByteArray>>> files; // by name ("": the entry)
};

Listing::Listing(const QString& folder, Kind kind) : Listing(folder, kind, Fetch{{}, false, false})
{
}

Listing::Listing(const QString& folder, Kind kind, const Fetch& fetch)
    : folder_(folder), host_(hostPath(folder))
{
    if (Tree* remote = remote::treeOf(folder)) {
        // Listed on the server with what it fetches; other files are read by
        // their paths.
        const bool folders = kind == Kind::Folders;
        std::optional<std::vector<Tree::Entry>> entries = remote->list(folder, kind, fetch);
        remote_ = std::make_shared<RemoteReads>();
        listed_ = entries.has_value();
        if (!entries)
            return;
        for (const Tree::Entry& entry : *entries) {
            begins_.push_back(names_.size());
            names_ += QFile::encodeName(entry.name) + '\0';
        }
        if (folders ? fetch.names || !fetch.files.isEmpty() : fetch.contents) {
            remote_->fetched = folders ? fetch.files : QStringList();
            remote_->named = folders && fetch.names;
            remote_->read = !folders;
            remote_->entries = std::move(*entries);
        }
        return;
    }
    // A folder reached through a link out of the tree lists nothing.
    const treeguard::Root root(folder);
#ifdef Q_OS_UNIX
    if (host_.isEmpty() || host_.contains(QChar(0)))
        return;
    const QByteArray name = QFile::encodeName(host_);
    constexpr int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    QString refused;
    int fd;
    do
        fd = root ? root.open(host_, name, flags, &refused) : ::open(name.constData(), flags);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A folder that cannot be read lists nothing; anything else fails.
        listed_ = refused.isEmpty() &&
                  (root ? root.kindOf(host_) : detail::hostKind(host_)) == detail::HostKind::Folder;
        return;
    }
    fd_ = fd;
    list(kind);
#else
    if (root ? root.kindOf(host_) != detail::HostKind::Folder : !QFileInfo(host_).isDir())
        return;
    listed_ = true;
    QDirIterator it(host_, (kind == Kind::Folders ? QDir::Dirs : QDir::Files) | QDir::Hidden |
                               QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        if (diskio::isSaveLeftover(it.fileName()))
            continue;
        if (root && it.fileInfo().isSymLink() &&
            !root.holds(treeguard::realLocationOf(it.filePath())))
            continue;
        begins_.push_back(names_.size());
        names_ += QFile::encodeName(it.fileName());
        names_ += '\0';
    }
#endif
}

Listing::Listing(const Listing& parent, qsizetype i, Kind kind)
{
    if (parent.remote_ && parent.remote_->named && kind == Kind::Files) {
        listFetched(parent, i);
        return;
    }
    // A folder that is there under its exact name with no link on the way
    // is opened where the parent's listing found it; any other goes the
    // path's way (letter case, links and the tree's boundary judged there).
#ifdef Q_OS_UNIX
    if (parent.fd_ >= 0 && parent.usableRaw(i)) {
        const int fd =
            diskio::openBelow(parent.fd_, parent.rawName(i), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            // Its paths are made only when asked for (a link among its
            // entries, a read that goes the path's way).
            parent_ = &parent;
            index_ = i;
            fd_ = fd;
            list(kind);
            return;
        }
    }
#endif
    *this = Listing(parent.path(i), kind);
}

Listing::~Listing()
{
#ifdef Q_OS_UNIX
    if (fd_ >= 0)
        ::close(fd_);
#endif
}

void Listing::listFetched(const Listing& parent, qsizetype i)
{
    parent_ = &parent;
    index_ = i;
    remote_ = std::make_shared<RemoteReads>();
    const Tree::Entry& entry = parent.remote_->entries[size_t(i)];
    listed_ = entry.names.has_value();
    for (const QString& name : entry.names.value_or(QStringList())) {
        begins_.push_back(names_.size());
        names_ += QFile::encodeName(name) + '\0';
    }
    // The server found each file as find() finds it here, in the same names.
    const QStringList& fetched = parent.remote_->fetched;
    for (qsizetype file = 0; file < fetched.size(); ++file)
        if (const qsizetype at = find(fetched[file]); at >= 0)
            remote_->found.emplace(at, entry.files[size_t(file)]);
}

std::optional<QByteArray> Listing::readRemote(qsizetype i, const QString& file) const
{
    if (file.isEmpty()) {
        if (remote_->read)
            return remote_->entries[size_t(i)].files.front();
        if (const auto fetched = remote_->found.find(i); fetched != remote_->found.end())
            return fetched->second;
        if (parent_) // an entry's listing: its other files one at a time
            return diskio::readBytes(path(i));
    } else if (!remote_->named) {
        if (const qsizetype at = remote_->fetched.indexOf(file); at >= 0)
            return remote_->entries[size_t(i)].files[size_t(at)];
    }
    const std::lock_guard<std::mutex> lock(remote_->mutex);
    auto found = remote_->files.find(file);
    if (found == remote_->files.end()) {
        QStringList paths;
        paths.reserve(size());
        for (qsizetype entry = 0; entry < size(); ++entry)
            paths << (file.isEmpty() ? path(entry) : path(entry) + QLatin1Char('\\') + file);
        found = remote_->files.emplace(file, readMany(paths)).first;
    }
    return found->second[size_t(i)];
}

Listing::Listing(Listing&& other) noexcept
    : folder_(std::move(other.folder_)), host_(std::move(other.host_)),
      remote_(std::move(other.remote_)), parent_(other.parent_), index_(other.index_),
      fd_(other.fd_), names_(std::move(other.names_)), begins_(std::move(other.begins_)),
      listed_(other.listed_)
{
    other.fd_ = -1;
    other.listed_ = false;
}

Listing& Listing::operator=(Listing&& other) noexcept
{
    if (this == &other)
        return *this;
#ifdef Q_OS_UNIX
    if (fd_ >= 0)
        ::close(fd_);
#endif
    remote_ = std::move(other.remote_);
    folder_ = std::move(other.folder_);
    host_ = std::move(other.host_);
    parent_ = other.parent_;
    index_ = other.index_;
    fd_ = other.fd_;
    names_ = std::move(other.names_);
    begins_ = std::move(other.begins_);
    listed_ = other.listed_;
    other.fd_ = -1;
    other.listed_ = false;
    return *this;
}

void Listing::list(Kind kind)
{
    listed_ = true;
#ifdef Q_OS_UNIX
    std::optional<treeguard::Root> root; // made at the first link
    const auto consider = [&](const char* raw, unsigned char type) {
        if (isDotOrDotDot(raw))
            return;
        // A save cut by a kill may have left its temporary file: no data.
        if (raw[0] == '.' && diskio::isSaveLeftover(QFile::decodeName(raw)))
            return;
        bool wanted = false;
        switch (type) {
        case DT_DIR: wanted = kind == Kind::Folders; break;
        case DT_REG: wanted = kind == Kind::Files; break;
        case DT_LNK:
        case DT_UNKNOWN:
            if (!root)
                root.emplace(folder());
            wanted = lookedAt(fd_, raw, type, kind, *root, hostFolder());
            break;
        default: break; // pipes, sockets, devices: no entries of the tree
        }
        if (!wanted)
            return;
        begins_.push_back(names_.size());
        names_.append(raw, qsizetype(std::strlen(raw)) + 1);
    };
#ifdef Q_OS_LINUX
    // The whole folder in a few large reads (100,000 users are some 3 MB of
    // entries), in the order the file system keeps them. A room folder's
    // few entries fit the first, small buffer.
    struct Entry {
        quint64 inode;
        qint64 next;
        unsigned short length;
        unsigned char type;
        char name[1];
    };
    alignas(Entry) char first[16384];
    std::unique_ptr<char[]> large;
    constexpr size_t kLarge = size_t(1) << 20;
    char* buffer = first;
    size_t size = sizeof first;
    for (int reads = 1;; ++reads) {
        const long got = ::syscall(SYS_getdents64, fd_, buffer, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        for (long at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const Entry*>(buffer + at);
            consider(entry->name, entry->type);
            at += entry->length;
        }
        if (reads == 2) {
            large.reset(new char[kLarge]); // a long folder: the rest in larger reads
            buffer = large.get();
            size = kLarge;
        }
    }
#else
    const int copy = ::dup(fd_);
    DIR* dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (!dir) {
        if (copy >= 0)
            ::close(copy);
        return;
    }
    while (const dirent* entry = ::readdir(dir))
        consider(entry->d_name, entry->d_type);
    ::closedir(dir);
#endif
#else
    Q_UNUSED(kind);
#endif
}

bool Listing::usableRaw(qsizetype i) const
{
    const char* raw = rawName(i);
    return isAscii(raw) || QFile::encodeName(QFile::decodeName(raw)) == QByteArray(raw);
}

QString Listing::name(qsizetype i) const
{
    return QFile::decodeName(rawName(i));
}

QStringList Listing::names() const
{
    QStringList all;
    all.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        all.append(name(i));
    return all;
}

QString Listing::path(qsizetype i) const
{
    return folder() + QLatin1Char('\\') + name(i);
}

QString Listing::folder() const
{
    return parent_ ? parent_->path(index_) : folder_;
}

QString Listing::hostFolder() const
{
    return parent_ ? parent_->hostFolder() + QLatin1Char('/') + parent_->name(index_) : host_;
}

qsizetype Listing::find(const QString& wanted) const
{
    // Names in plain ASCII (nearly all) are compared as they are listed, not
    // decoded first: for them the two comparisons are the same.
    const QByteArray asciiWanted = isAscii(wanted) ? wanted.toLatin1() : QByteArray();
    qsizetype found = -1;
    for (qsizetype i = 0; i < size(); ++i) {
        const char* raw = rawName(i);
        if (!asciiWanted.isEmpty() && isAscii(raw)) {
            if (std::strcmp(raw, asciiWanted.constData()) == 0)
                return i;
            if (found < 0 && qstricmp(raw, asciiWanted.constData()) == 0)
                found = i;
            continue;
        }
        const QString candidate = QFile::decodeName(raw);
        if (candidate == wanted)
            return i;
        if (found < 0 && candidate.compare(wanted, Qt::CaseInsensitive) == 0)
            found = i;
    }
    return found;
}

std::optional<QByteArray> Listing::read(qsizetype i) const
{
    if (remote_)
        return readRemote(i, {});
    if (fd_ >= 0 && usableRaw(i)) {
        bool answered = false;
        std::optional<QByteArray> bytes = diskio::readBelow(fd_, rawName(i), answered);
        if (answered)
            return bytes;
    }
    return diskio::readBytes(path(i));
}

std::optional<QByteArray> Listing::readBelow(qsizetype i, const QString& file) const
{
    if (remote_)
        return readRemote(i, file);
    if (fd_ >= 0 && usableRaw(i)) {
        const QByteArray below = QFile::encodeName(file);
        const char* raw = rawName(i);
        const size_t length = std::strlen(raw);
        QVarLengthArray<char, 512> relative(qsizetype(length + 1 + size_t(below.size()) + 1));
        std::memcpy(relative.data(), raw, length);
        relative[qsizetype(length)] = '/';
        std::memcpy(relative.data() + length + 1, below.constData(), size_t(below.size()) + 1);
        bool answered = false;
        std::optional<QByteArray> bytes = diskio::readBelow(fd_, relative.constData(), answered);
        if (answered)
            return bytes;
    }
    return diskio::readBytes(path(i) + QLatin1Char('\\') + file);
}

} // namespace store
