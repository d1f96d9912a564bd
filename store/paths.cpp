#include "store/paths.h"

#include "store/hostfs.h"
#include "store/remote/routing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <dirent.h>
#endif

namespace store {

QString collapseDoubledBackslashes(const QString& path)
{
    QString result = path;
    result.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return result;
}

QString databasePath(const QString& programFolder)
{
    return collapseDoubledBackslashes(programFolder + QStringLiteral("\\database\\"));
}

QString settingsPath(const QString& programFolder)
{
    return collapseDoubledBackslashes(programFolder +
                                      QStringLiteral("\\database\\configuration\\settings.ini"));
}

QString lowerCase(const QString& text)
{
    return text.toLower();
}

bool isPlainName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.isNull())
            return false;
    return true;
}

namespace {

// Looks in folder for the entry whose name equals name letter case aside,
// in the order the folder lists its entries (all of them, hidden and system
// ones included). Gives that entry's name, or an empty text when none
// matches; listed tells whether the folder could be read at all.
QString caseBlindEntry(const QString& folder, const QString& name, bool* listed = nullptr)
{
    if (listed)
        *listed = false;
#ifdef Q_OS_UNIX
    // Read straight from the folder, without a look at each entry's kind.
    const QString host = folder.isEmpty() ? QStringLiteral(".") : folder;
    if (host.contains(QChar(0)))
        return {};
    DIR* dir = ::opendir(QFile::encodeName(host).constData());
    if (!dir)
        return {};
    if (listed)
        *listed = true;
    QString found;
    while (const dirent* entry = ::readdir(dir)) {
        const char* raw = entry->d_name;
        if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0)))
            continue;
        const QString candidate = QFile::decodeName(raw);
        if (candidate.compare(name, Qt::CaseInsensitive) == 0) {
            found = candidate;
            break;
        }
    }
    ::closedir(dir);
    return found;
#else
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (listed)
        *listed = dir.exists();
    const QStringList entries = dir.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return {};
#endif
}

// The data path with slashes for backslashes, split into its components.
struct Components {
    explicit Components(const QString& path)
    {
        QString host = path;
        host.replace(QLatin1Char('\\'), QLatin1Char('/'));
        root = host.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
        parts = host.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    }
    // The components joined again: doubled separators folded, none at the end.
    QString joined() const { return root + parts.join(QLatin1Char('/')); }

    QString root;
    QStringList parts;
};

// The host path of a path whose exact form is not there. Sets unchanged when
// the result is that exact form, which then names nothing.
QString resolveMissing(const Components& path, bool& unchanged)
{
    unchanged = false;
    const QStringList& parts = path.parts;
    // A file still to be created, or one named in another case, usually lies
    // in a folder that is there under its exact name; then every component
    // before it is there too, and only the last one needs the folder's listing.
    if (parts.size() > 1) {
        const QString& last = parts.last();
        if (last != QLatin1String(".") && last != QLatin1String("..")) {
            const QString folder =
                path.root + parts.mid(0, parts.size() - 1).join(QLatin1Char('/'));
            bool listed = false;
            const QString entry = caseBlindEntry(folder, last, &listed);
            if (listed) {
                unchanged = entry.isEmpty();
                return folder + QLatin1Char('/') + (entry.isEmpty() ? last : entry);
            }
        }
    }

    QString resolved = path.root;
    bool missing = false; // once a component matches nothing, the rest cannot exist
    for (const QString& part : parts) {
        QString folder = resolved;
        QString candidate = folder.isEmpty() || folder.endsWith(QLatin1Char('/'))
                                ? folder + part
                                : folder + QLatin1Char('/') + part;
        if (!missing && part != QLatin1String(".") && part != QLatin1String("..") &&
            !QFileInfo::exists(candidate)) {
            const QString entry = caseBlindEntry(folder, part);
            if (entry.isEmpty())
                missing = true;
            else
                candidate.replace(candidate.size() - part.size(), part.size(), entry);
        }
        resolved = candidate;
    }
    return resolved;
}

} // namespace

namespace detail {

// For the file operations: the host path of a path already known not to be
// there under its exact name; empty when it names nothing at all.
QString hostPathOfMissing(const QString& path)
{
    bool unchanged = false;
    const QString resolved = resolveMissing(Components(path), unchanged);
    return unchanged ? QString() : resolved;
}

} // namespace detail

QString hostPath(const QString& path)
{
    if (remote::treeOf(path))
        return path; // found on the server
#ifdef Q_OS_WIN
    QString host = path;
    host.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(host); // the file system ignores letter case itself
#else
    // Most paths name an entry that is there under its exact name: one test
    // answers for every component.
    const Components components(path);
    const QString exact = components.joined();
    if (QFileInfo::exists(exact))
        return exact;
    bool unchanged = false;
    return resolveMissing(components, unchanged);
#endif
}

} // namespace store
