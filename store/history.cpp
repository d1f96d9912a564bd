#include "store/history.h"

#include "store/diskio.h"
#include "store/treeguard.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace store::history {
namespace {

// The history being kept by this process, if any.
struct Session {
    QString programFolder; // as the program names it, without a separator at the end
    QString folder;        // the tree's history
    QString program;
    Limits limits;
};
std::optional<Session> session;

// The entry of the save in progress.
struct Current {
    QString folder;
    Entry entry;
};
int saveDepth = 0;
QString saveWhat;
std::optional<Current> current;
int entriesMade = 0;

QString problem; // why the history could not be written, until warned
bool warned = false;

QString historyBase()
{
    const QString asked = qEnvironmentVariable("HOTEL_HISTORY_DIR");
    if (!asked.isEmpty())
        return asked;
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty())
        state = QDir::homePath() + "/.local/state";
    return state + "/hotel-editors/history";
}

QString withoutTrailingSeparator(QString folder)
{
    folder.replace('\\', '/');
    while (folder.size() > 1 && folder.endsWith('/'))
        folder.chop(1);
    return folder;
}

// One history per tree: named after the tree's folder, found again from any
// path that leads to the same folder.
QString treeFolder(const QString& programFolder)
{
    const QString folder = withoutTrailingSeparator(programFolder);
    const QFileInfo info(folder);
    const QString canonical =
        info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    const QByteArray key =
        QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return historyBase() + '/' + QString::fromLatin1(key);
}

QByteArray digest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

void fail(const QString& why)
{
    if (problem.isEmpty() && !warned)
        problem = why;
}

bool writeWhole(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        fail(QString("The history of saves could not be written (%1): %2")
                 .arg(path, file.errorString()));
        return false;
    }
    return true;
}

QJsonObject toJson(const Entry& entry)
{
    QJsonArray files;
    for (const FileChange& file : entry.files)
        files.append(QJsonObject{{"path", file.path},
                                 {"existed", file.existed},
                                 {"deleted", file.deleted},
                                 {"oldSize", double(file.oldSize)},
                                 {"newSize", double(file.newSize)},
                                 {"newDigest", QString::fromLatin1(file.newDigest)}});
    return {{"id", entry.id},
            {"time", entry.time.toString(Qt::ISODateWithMs)},
            {"program", entry.program},
            {"what", entry.what},
            {"files", files}};
}

std::optional<Entry> fromJson(const QByteArray& bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    Entry entry;
    entry.id = object["id"].toString();
    entry.time = QDateTime::fromString(object["time"].toString(), Qt::ISODateWithMs);
    entry.program = object["program"].toString();
    entry.what = object["what"].toString();
    for (const QJsonValue& value : object["files"].toArray()) {
        const QJsonObject file = value.toObject();
        entry.files.push_back({file["path"].toString(), file["existed"].toBool(),
                               file["deleted"].toBool(), qint64(file["oldSize"].toDouble()),
                               qint64(file["newSize"].toDouble()),
                               file["newDigest"].toString().toLatin1()});
    }
    if (entry.id.isEmpty())
        return std::nullopt;
    return entry;
}

// The bytes a file held before the save, kept as "before-N" in the entry's folder.
QString beforeFile(const QString& entryFolder, std::size_t index)
{
    return entryFolder + "/before-" + QString::number(index);
}

qint64 folderSize(const QString& folder)
{
    qint64 size = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        size += it.fileInfo().size();
    }
    return size;
}

// Removes the entries past the limits, oldest first.
void prune(const Session& kept)
{
    QDir dir(kept.folder);
    QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    const QDateTime oldest = QDateTime::currentDateTimeUtc().addDays(-kept.limits.days);
    std::vector<std::pair<QString, qint64>> left;
    for (const QString& name : names) {
        const QString folder = dir.filePath(name);
        QFile file(folder + "/entry.json");
        std::optional<Entry> entry;
        if (file.open(QIODevice::ReadOnly))
            entry = fromJson(file.readAll());
        if (entry && entry->time < oldest) {
            QDir(folder).removeRecursively();
            continue;
        }
        left.emplace_back(folder, folderSize(folder));
    }
    qint64 total = 0;
    for (const auto& [folder, size] : left)
        total += size;
    for (const auto& [folder, size] : left) {
        if (total <= kept.limits.bytes || current)
            break;
        QDir(folder).removeRecursively();
        total -= size;
    }
}

QString newEntryId()
{
    return QDateTime::currentDateTimeUtc().toString("yyyyMMdd-HHmmss-zzz") + '-' +
           QString::number(QCoreApplication::applicationPid()) + '-' +
           QString::number(++entriesMade);
}

void finishEntry()
{
    if (!current)
        return;
    current.reset();
    if (session)
        prune(*session);
}

// A write outside any Save: in a program with an event loop, the writes of
// one handler (one turn of the loop) are one save, as the operator made
// them with one click; elsewhere each write is a save of its own.
void endWithThisTurn()
{
    static bool scheduled = false;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread()) {
        finishEntry();
        return;
    }
    if (scheduled)
        return;
    scheduled = true;
    QTimer::singleShot(0, application, [] {
        scheduled = false;
        if (saveDepth == 0)
            finishEntry();
    });
}

QString relativeInTree(const QString& hostFile)
{
    if (!session)
        return {};
    const QString file = QString(hostFile).replace('\\', '/');
    for (const char* root : {"/database/", "/locale/"}) {
        const QString prefix = session->programFolder + QLatin1String(root);
        if (file.startsWith(prefix, Qt::CaseSensitive))
            return file.mid(session->programFolder.size() + 1);
    }
    return {};
}

} // namespace

Limits limitsFromEnvironment()
{
    Limits limits;
    bool ok = false;
    const int days = qEnvironmentVariableIntValue("HOTEL_HISTORY_DAYS", &ok);
    if (ok && days > 0)
        limits.days = days;
    const int megabytes = qEnvironmentVariableIntValue("HOTEL_HISTORY_MB", &ok);
    if (ok && megabytes > 0)
        limits.bytes = qint64(megabytes) * 1024 * 1024;
    return limits;
}

void open(const QString& programFolder, const QString& program, const Limits& limits)
{
    close();
    problem.clear(); // a history opened anew is told about once of its own
    warned = false;
    Session opened{withoutTrailingSeparator(programFolder), treeFolder(programFolder), program,
                   limits};
    if (!QDir().mkpath(opened.folder)) {
        fail(QString("The history of saves could not be written: the folder %1 cannot be made.")
                 .arg(opened.folder));
    } else {
        writeWhole(opened.folder + "/tree.txt", opened.programFolder.toUtf8() + '\n');
        prune(opened);
    }
    session = std::move(opened);
}

void close()
{
    current.reset();
    session.reset();
    saveDepth = 0;
}

Save::Save(const QString& what)
{
    if (saveDepth++ == 0) {
        finishEntry(); // the writes before this save are a save of their own
        saveWhat = what;
    }
}

Save::~Save()
{
    if (--saveDepth == 0)
        finishEntry();
}

bool keeps(const QString& hostFile)
{
    return !relativeInTree(hostFile).isEmpty();
}

void recordBefore(const QString& hostFile, const std::optional<QByteArray>& before,
                  const std::optional<QByteArray>& after)
{
    const QString relative = relativeInTree(hostFile);
    if (relative.isEmpty())
        return;
    // A write that leaves a file's bytes as they were has nothing to undo:
    // the file stays out of the save's entry (so that an undo never puts it
    // back over what another program stored there since).
    const auto inEntry = [&] {
        return current &&
               std::any_of(current->entry.files.begin(), current->entry.files.end(),
                           [&](const FileChange& change) { return change.path == relative; });
    };
    if (before && after && *before == *after && !inEntry())
        return;
    if (!current) {
        Current made;
        made.entry.id = newEntryId();
        made.entry.time = QDateTime::currentDateTimeUtc();
        made.entry.program = session->program;
        made.entry.what = saveDepth > 0 ? saveWhat : QStringLiteral("save");
        made.folder = session->folder + '/' + made.entry.id;
        if (!QDir().mkpath(made.folder)) {
            fail(QString("The history of saves could not be written: the folder %1 cannot be made.")
                     .arg(made.folder));
            return;
        }
        current = std::move(made);
    }
    Entry& entry = current->entry;
    auto file = std::find_if(entry.files.begin(), entry.files.end(),
                             [&](const FileChange& change) { return change.path == relative; });
    if (file == entry.files.end()) {
        // The first change of a file in a save keeps its bytes from before
        // the save; later ones only move what the save left.
        FileChange change;
        change.path = relative;
        change.existed = bool(before);
        change.oldSize = before ? before->size() : 0;
        if (before && !writeWhole(beforeFile(current->folder, entry.files.size()), *before)) {
            if (saveDepth == 0)
                current.reset();
            return;
        }
        entry.files.push_back(change);
        file = entry.files.end() - 1;
    }
    file->deleted = !after;
    file->newSize = after ? after->size() : 0;
    file->newDigest = after ? digest(*after) : QByteArray();
    writeWhole(current->folder + "/entry.json", QJsonDocument(toJson(entry)).toJson());
    if (saveDepth == 0)
        endWithThisTurn();
}

QString warning()
{
    if (warned || problem.isEmpty())
        return {};
    warned = true;
    return problem + "\nThe saves go on without a history.";
}

std::vector<Entry> entries(const QString& programFolder)
{
    std::vector<Entry> found;
    QDir dir(treeFolder(programFolder));
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        QFile file(dir.filePath(name) + "/entry.json");
        if (!file.open(QIODevice::ReadOnly))
            continue;
        if (std::optional<Entry> entry = fromJson(file.readAll()))
            found.push_back(std::move(*entry));
    }
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
        return a.time != b.time ? a.time > b.time : a.id > b.id;
    });
    return found;
}

std::optional<Entry> entry(const QString& programFolder, const QString& id)
{
    for (Entry& each : entries(programFolder))
        if (each.id == id)
            return each;
    return std::nullopt;
}

std::optional<QByteArray> before(const QString& programFolder, const Entry& entry,
                                 const FileChange& file)
{
    if (!file.existed)
        return std::nullopt;
    for (std::size_t i = 0; i < entry.files.size(); ++i) {
        if (entry.files[i].path != file.path)
            continue;
        QFile kept(beforeFile(treeFolder(programFolder) + '/' + entry.id, i));
        if (!kept.open(QIODevice::ReadOnly))
            return std::nullopt;
        return kept.readAll();
    }
    return std::nullopt;
}

namespace {
QString hostOf(const QString& programFolder, const FileChange& file)
{
    return withoutTrailingSeparator(programFolder) + '/' + file.path;
}

// The file as a path of the tree (the program folder, a backslash, then the
// path in it), so that reading and putting it back go through the tree's
// boundary: a link put there since the save does not lead the undo out.
QString treePathOf(const QString& programFolder, const FileChange& file)
{
    return withoutTrailingSeparator(programFolder) + '\\' + file.path;
}
} // namespace

QStringList changedSince(const QString& programFolder, const Entry& entry)
{
    QStringList changed;
    for (const FileChange& file : entry.files) {
        const std::optional<QByteArray> now = diskio::readBytes(treePathOf(programFolder, file));
        const bool same = file.deleted ? !now && !QFileInfo::exists(hostOf(programFolder, file))
                                       : now && digest(*now) == file.newDigest;
        if (!same)
            changed << file.path;
    }
    return changed;
}

Written undo(const QString& programFolder, const Entry& entry, bool force)
{
    if (!force) {
        const QStringList changed = changedSince(programFolder, entry);
        if (!changed.isEmpty())
            return Written::failed(
                QString("These files changed since that save, so it is not undone: %1")
                    .arg(changed.join(", ")));
    }
    // Every kept copy is read before the first file is put back.
    std::vector<std::optional<QByteArray>> kept;
    for (const FileChange& file : entry.files) {
        kept.push_back(before(programFolder, entry, file));
        if (file.existed && !kept.back())
            return Written::failed(
                QString("The history has lost the copy of %1, so the save is not undone.")
                    .arg(file.path));
    }
    const Save save("undo " + entry.id);
    QStringList failed;
    for (std::size_t i = 0; i < entry.files.size(); ++i) {
        const FileChange& file = entry.files[i];
        const QString host = hostOf(programFolder, file);
        if (const auto out = treeguard::leadsOut(treePathOf(programFolder, file), host)) {
            failed << file.path + ": " + *out;
        } else if (file.existed) {
            if (Written written = diskio::replaceAtomically(host, *kept[i]); !written)
                failed << file.path + ": " + written.reason;
        } else if (QFileInfo::exists(host)) {
            if (Written removed = diskio::removeAtomically(host); !removed)
                failed << host + ": " + removed.reason;
        }
    }
    if (!failed.isEmpty())
        return Written::failed("These files could not be put back: " + failed.join("; "));
    return Written::done();
}

} // namespace store::history
