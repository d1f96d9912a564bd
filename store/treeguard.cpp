#include "store/treeguard.h"

#include "store/diskio.h"
#include "store/paths.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(Q_OS_LINUX) && __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#include <sys/syscall.h>
#define HOTEL_HAVE_OPENAT2 1
#endif
#endif

namespace store::treeguard {

namespace {

// An absolute host path in bytes, its dots kept: a relative one counts from
// the current folder.
QByteArray absolute(const QString& hostPath)
{
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(hostPath);
    if (path.startsWith('/'))
        return path;
    return QFile::encodeName(QDir::currentPath()) + '/' + path;
#else
    return QFile::encodeName(QDir::fromNativeSeparators(QFileInfo(hostPath).absoluteFilePath()));
#endif
}

// The path with empty and "." components dropped and each ".." taking the
// component before it away: the form a real location has.
QByteArray plain(const QByteArray& path)
{
    const QByteArray start = path.startsWith('/') ? QByteArray("/") : QByteArray();
    QByteArrayList kept;
    for (const QByteArray& part : path.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            if (!kept.isEmpty())
                kept.removeLast();
            continue;
        }
        kept.append(part);
    }
    return start + kept.join('/');
}

// True when path holds no empty, "." or ".." component and is absolute.
bool isPlain(const QByteArray& path)
{
    return path.startsWith('/') && (path == "/" || plain(path) == path);
}

// Whether location is base or lies inside it.
bool within(const QByteArray& location, const QByteArray& base)
{
    if (base.isEmpty() || !location.startsWith(base))
        return false;
    return location.size() == base.size() || base == "/" || location[base.size()] == '/';
}

// The components of a host path.
QStringList componentsOf(const QString& hostPath)
{
    return hostPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

#ifdef Q_OS_UNIX
std::optional<QByteArray> realPath(const QByteArray& path)
{
    char resolved[PATH_MAX];
    if (!::realpath(path.constData(), resolved))
        return std::nullopt;
    return QByteArray(resolved);
}

// The text of a link, or nothing when path is no link.
std::optional<QByteArray> linkText(const QByteArray& path)
{
    char target[PATH_MAX];
    const ssize_t size = ::readlink(path.constData(), target, sizeof target);
    if (size <= 0 || size_t(size) >= sizeof target)
        return std::nullopt;
    return QByteArray(target, size);
}

bool isLink(const QByteArray& path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISLNK(info.st_mode);
}
#endif

#ifdef HOTEL_HAVE_OPENAT2
// Opens path as ::open does, but fails with ELOOP where any of its
// components is a link.
int openWithoutLinks(const QByteArray& path, int flags)
{
    struct open_how how {};
    how.flags = std::uint64_t(unsigned(flags));
    how.resolve = RESOLVE_NO_SYMLINKS;
    return int(::syscall(SYS_openat2, AT_FDCWD, path.constData(), &how, sizeof how));
}
#endif

} // namespace

Root::Root(const QString& path)
{
    // The folder is the first component named database or locale that
    // follows a backslash. Not simply the one after the first backslash: the
    // program folder's own name may hold backslashes ("/srv/x\y"), which the
    // store maps to separators as it maps every other, and the tree then
    // begins after a later one.
    const auto separator = [](QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); };
    for (qsizetype at = path.indexOf(QLatin1Char('\\')); at >= 0;) {
        qsizetype begin = at;
        while (begin < path.size() && separator(path[begin]))
            ++begin;
        qsizetype end = begin;
        while (end < path.size() && !separator(path[end]))
            ++end;
        const QStringView name = QStringView(path).mid(begin, end - begin);
        if (name.compare(QLatin1String("database"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("locale"), Qt::CaseInsensitive) == 0) {
            path_ = path;
            end_ = end;
            return;
        }
        at = path.indexOf(QLatin1Char('\\'), end);
    }
}

const QString& Root::lexical() const
{
    if (!lexical_)
        lexical_ = diskio::mapped(path_.left(end_));
    return *lexical_;
}

const QByteArray& Root::linkWay() const
{
    if (!linkWay_) {
        linkWay_ = QByteArray();
#ifdef Q_OS_UNIX
        const QByteArray folder = QFile::encodeName(lexical());
        if (const std::optional<QByteArray> text = linkText(folder))
            linkWay_ =
                text->startsWith('/') ? *text : folder.left(folder.lastIndexOf('/') + 1) + *text;
#endif
    }
    return *linkWay_;
}

bool Root::plainUnder(const QString& hostFile) const
{
    // The folder as the path writes it, then a separator or the end.
    if (hostFile.size() < end_)
        return false;
    for (qsizetype i = 0; i < end_; ++i) {
        const QChar written = path_[i];
        if (hostFile[i] != written &&
            !(written == QLatin1Char('\\') && hostFile[i] == QLatin1Char('/')))
            return false;
    }
    if (hostFile.size() > end_ && hostFile[end_] != QLatin1Char('/'))
        return false;
    // No "." or ".." anywhere: the path's text is then its way on the disk.
    qsizetype start = 0;
    for (qsizetype i = 0; i <= hostFile.size(); ++i) {
        if (i < hostFile.size() && hostFile[i] != QLatin1Char('/'))
            continue;
        const qsizetype length = i - start;
        if ((length == 1 || length == 2) && hostFile[start] == QLatin1Char('.') &&
            (length == 1 || hostFile[start + 1] == QLatin1Char('.')))
            return false;
        start = i + 1;
    }
    return true;
}

#ifdef Q_OS_UNIX
int Root::open(const QString& hostFile, const QByteArray& name, int flags, QString* refused) const
{
#ifdef HOTEL_HAVE_OPENAT2
    // The two usual trees: no link on the way, and the folder itself a link
    // with no link below it. Opened with no link followed, the file is where
    // the path says, in the folder (or where the folder's link says), so the
    // open is the whole check. A tree with links below the folder takes the
    // longer way after them.
    //
    // Which of the two to try first is what the last path of this thread
    // found (the paths of a listing share their folder): only the order,
    // every answer is the disk's.
    thread_local bool lastFolderWasLink = false;
    if (plainUnder(hostFile)) {
        // An answer of the open itself, not a sign that it met a link (or
        // that the system has no such open).
        const auto decisive = [](int fd) {
            return fd >= 0 || (errno != ELOOP && errno != ENOSYS && errno != EPERM &&
                               errno != EINVAL && errno != E2BIG);
        };
        const auto throughLink = [&] {
            return openWithoutLinks(linkWay() + QFile::encodeName(hostFile.mid(end_)), flags);
        };
        if (lastFolderWasLink && linkWay().isEmpty())
            lastFolderWasLink = false;
        if (lastFolderWasLink) {
            if (const int fd = throughLink(); decisive(fd))
                return fd;
        } else {
            if (const int fd = openWithoutLinks(name, flags); decisive(fd))
                return fd;
            if (errno == ELOOP && !linkWay().isEmpty()) {
                lastFolderWasLink = true;
                if (const int fd = throughLink(); decisive(fd))
                    return fd;
            }
        }
    }
#endif
    // Some link on the way: where the opened file really is decides.
    const int fd = ::open(name.constData(), flags);
    if (fd < 0)
        return fd;
    const QByteArray real = realLocationOf(fd, hostFile);
    if (holds(real))
        return fd;
    ::close(fd);
    if (refused)
        *refused = refusal(hostFile, real);
    errno = EACCES;
    return -1;
}
#endif

detail::HostKind Root::kindOf(const QString& hostFile, bool* refused) const
{
    if (refused)
        *refused = false;
    if (hostFile.isEmpty() || hostFile.contains(QChar(0)))
        return detail::HostKind::Nothing;
#if defined(Q_OS_UNIX) && defined(O_PATH)
    QString why;
    const int fd = open(hostFile, QFile::encodeName(hostFile), O_PATH | O_CLOEXEC, &why);
    if (refused)
        *refused = !why.isEmpty();
    if (fd < 0)
        return detail::HostKind::Nothing;
    struct stat info {};
    const bool looked = ::fstat(fd, &info) == 0;
    ::close(fd);
    if (!looked)
        return detail::HostKind::Nothing;
    return S_ISREG(info.st_mode)   ? detail::HostKind::File
           : S_ISDIR(info.st_mode) ? detail::HostKind::Folder
                                   : detail::HostKind::Other;
#else
    const detail::HostKind kind = detail::hostKind(hostFile);
    if (kind == detail::HostKind::Nothing || holds(realLocationOf(hostFile)))
        return kind;
    if (refused)
        *refused = true;
    return detail::HostKind::Nothing;
#endif
}

bool Root::holds(const QByteArray& realLocation) const
{
    if (realLocation.isEmpty())
        return false;
    // A real location holds no link: when it passes through the folder as
    // written, every component of that is a real folder, and so the folder
    // is itself.
    if (!clean_) {
        const QByteArray whole = absolute(lexical());
        bool dots = false; // after a link, "." and ".." lead elsewhere than the text says
        for (const QByteArray& part : whole.split('/'))
            dots = dots || part == "." || part == "..";
        clean_ = dots ? QByteArray() : plain(whole);
    }
    if (within(realLocation, *clean_))
        return true;
    // The folder a link to a plain path, as operators make it: for the
    // same reason, its text is its real location if the location passes
    // through it.
    if (isPlain(linkWay()) && within(realLocation, linkWay()))
        return true;
    return within(realLocation, realRoot());
}

QByteArray Root::realRoot() const
{
    if (!real_)
        real_ = realLocationOf(hostPath(lexical()));
    return *real_;
}

QString Root::dataName(const QString& host) const
{
    // The folder's own name and what follows it, in the data's form.
    const QStringList parts = componentsOf(host);
    const qsizetype depth = componentsOf(lexical()).size();
    if (depth < 1 || depth > parts.size())
        return host;
    return parts.mid(depth - 1).join(QLatin1Char('\\'));
}

QString Root::refusal(const QString& host, const QByteArray& realLocation) const
{
#ifdef Q_OS_UNIX
    // Name the link that leads out, the first one below the folder.
    const QStringList parts = componentsOf(host);
    const qsizetype depth = componentsOf(lexical()).size();
    QString prefix = host.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        prefix += (i == 0 ? QString() : QStringLiteral("/")) + parts[i];
        if (i < depth)
            continue;
        const QByteArray bytes = QFile::encodeName(prefix);
        if (!isLink(bytes))
            continue;
        const QByteArray where = realLocationOf(prefix);
        if (!holds(where))
            return QStringLiteral("%1 leads out of the tree (a link to %2).")
                .arg(dataName(prefix), QFile::decodeName(where));
    }
#endif
    if (realLocation.isEmpty())
        return QStringLiteral("%1 leads out of the tree.").arg(dataName(host));
    return QStringLiteral("%1 leads out of the tree (to %2).")
        .arg(dataName(host), QFile::decodeName(realLocation));
}

QByteArray realLocationOf(int fd, const QString& hostFile)
{
#if defined(Q_OS_LINUX)
    // The kernel keeps the opened file's real location: one call, and it is
    // the file that was opened, whatever the path names by now.
    char proc[32];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    if (const std::optional<QByteArray> text = linkText(proc); text && text->startsWith('/'))
        return *text;
#elif defined(Q_OS_UNIX) && defined(F_GETPATH)
    char path[PATH_MAX];
    if (::fcntl(fd, F_GETPATH, path) == 0)
        return QByteArray(path);
#else
    Q_UNUSED(fd);
#endif
    return realLocationOf(hostFile);
}

QByteArray realLocationOf(const QString& hostPath)
{
    if (hostPath.isEmpty() || hostPath.contains(QChar(0)))
        return {};
#ifdef Q_OS_UNIX
    QByteArray path = absolute(hostPath);
#ifdef O_PATH
    const int fd = ::open(path.constData(), O_PATH | O_CLOEXEC);
    if (fd >= 0) {
        QByteArray real;
        char proc[32];
        std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
        if (const std::optional<QByteArray> text = linkText(proc); text && text->startsWith('/'))
            real = *text;
        ::close(fd);
        if (!real.isEmpty())
            return real;
    }
#endif
    // Not there (or no way to ask the kernel): the deepest part that is
    // there, resolved, then the rest as written. A link that leads nowhere
    // is followed to where it points; a loop of links is the link itself.
    QByteArray rest;
    QByteArray firstLink, restAtFirstLink;
    int hops = 0;
    constexpr int kMaxHops = 40; // as the kernel allows
    for (;;) {
        while (path.size() > 1 && path.endsWith('/'))
            path.chop(1);
        if (const std::optional<QByteArray> real = realPath(path))
            return plain(*real + rest);
        if (hops < kMaxHops && isLink(path)) {
            const std::optional<QByteArray> text = linkText(path);
            if (!text)
                return {};
            if (hops == 0) {
                firstLink = path;
                restAtFirstLink = rest;
            }
            ++hops;
            path = text->startsWith('/') ? *text : path.left(path.lastIndexOf('/') + 1) + *text;
            continue;
        }
        if (hops == kMaxHops) {
            // A loop: nothing is reached through it; it stands where it is.
            path = firstLink;
            rest = restAtFirstLink;
            hops = kMaxHops + 1;
        }
        const qsizetype cut = path.lastIndexOf('/');
        if (cut < 0 || path == "/")
            return {};
        rest = path.mid(cut) + rest;
        path = cut == 0 ? QByteArray("/") : path.left(cut);
    }
#else
    // The deepest part that is there, resolved, then the rest as written.
    QString path = QFileInfo(hostPath).absoluteFilePath();
    QString rest;
    for (;;) {
        const QString real = QFileInfo(path).canonicalFilePath();
        if (!real.isEmpty())
            return plain(QFile::encodeName(real + rest));
        const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
        if (cut <= 0)
            return {};
        rest = path.mid(cut) + rest;
        path = path.left(cut);
    }
#endif
}

std::optional<QString> leadsOut(const QString& path, const QString& hostPath)
{
    const Root root(path);
    if (!root)
        return std::nullopt;
    const QByteArray real = realLocationOf(hostPath);
    if (root.holds(real))
        return std::nullopt;
    return root.refusal(hostPath, real);
}

QString refusedTarget(const QString& reason)
{
    return QChar(0) + reason;
}

std::optional<QString> refusalOf(const QString& target)
{
    if (!target.startsWith(QChar(0)))
        return std::nullopt;
    return target.mid(1);
}

} // namespace store::treeguard
