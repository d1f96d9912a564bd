#include "rules/jobs.h"

#include "rules/textlines.h"
#include "store/diskio.h"
#include "store/files.h"
#include "store/parallel.h"
#include "store/paths.h"
#include "store/profile.h"
#include "store/treelayout.h"

#include <atomic>
#include <vector>

QString jobName(const QString& databasePath, const QString& jobId)
{
    const QString wanted = store::lowerCase(jobId);
    const store::Listing files(databasePath + "jobs", store::Listing::Kind::Files,
                               {{}, false, true});
    if (!files)
        return {};
    // The files are read on a pool of threads, each relative to the open
    // folder. The first job in the folder's order with the id wins, as
    // before: a file after a match already found is not read, and among the
    // matches the earliest is taken.
    std::atomic<qsizetype> first{files.size()};
    std::vector<QString> names(size_t(files.size()));
    store::forEachShared(files.size(), [&](qsizetype i) {
        if (i > first.load(std::memory_order_relaxed))
            return;
        // A file without a job section (or one that cannot be read) has an
        // empty id, which an empty text matches, as the server's own lookup
        // does.
        const QByteArray job = files.read(i).value_or(QByteArray());
        if (store::profileValue(job, "Job", "id") != wanted)
            return;
        names[size_t(i)] = store::profileValue(job, "Job", "name");
        qsizetype earliest = first.load();
        while (i < earliest && !first.compare_exchange_weak(earliest, i)) {
        }
    });
    const qsizetype found = first.load();
    return found < files.size() ? names[size_t(found)] : QString();
}

namespace jobs {

QString nextJobId(const QString& counter)
{
    return numberText(leadingNumber(counter) + 1);
}

QString nameProblem(const QString& name)
{
    // The name becomes part of a path, so a separator would lead out of the jobs folder or into a
    // subfolder.
    if (name.contains('\\') || name.contains('/'))
        return "it holds a folder separator";
    if (name == "." || name == "..")
        return "it names a folder, not a file";
    for (const QChar c : name) {
        // This also keeps line breaks out of the name= line that fileText writes.
        if (c.category() == QChar::Other_Control)
            return "it holds a control character, such as a line end";
        if (QStringLiteral("<>:\"|?*").contains(c))
            return QString("it holds the character %1, which file names cannot hold").arg(c);
    }
    return {};
}

const std::array<Command, kCommandCount>& commands()
{
    static const std::array<Command, kCommandCount> list = {{
        {"Arrest", ",arrest"},
        {"Release", ",release"},
        {"Get 911 calls", ",911"},
        {"backup", ",backup"},
        {"Stun", ",stun"},
        {"Unstun", ",unstun"},
        {"Healuser", ",healuser"},
    }};
    return list;
}

QString commandsValue(const std::array<bool, kCommandCount>& allowed)
{
    QString value;
    // Each token brings its own comma, so Arrest and Stun give ",arrest,stun", and no ticked box
    // gives an empty value.
    for (int i = 0; i < kCommandCount; ++i)
        if (allowed[size_t(i)])
            value += QString::fromLatin1(commands()[size_t(i)].token);
    return value;
}

QString fileText(const Job& job)
{
    return "[job]\r\nid=" + job.id + "\r\nname=" + job.name + "\r\ndescription=" + job.description +
           "\r\nwage=" + job.wage + "\r\npositions=" + numberText(leadingNumber(job.positions)) +
           "\r\nroomid=" + job.roomId + "\r\ncommands=" + commandsValue(job.commands) +
           "\r\nbadge=" + job.badge;
}

QString boxWithLineBreak(const Job& job)
{
    // The name is not among these boxes because nameProblem already refuses control characters.
    // The first pair in this order decides which caption the operator sees.
    return textlines::firstWithLineBreak({{"Description", job.description},
                                          {"Wage", job.wage},
                                          {"RoomID", job.roomId},
                                          {"Badge", job.badge}});
}

store::Written advanceCounter(const QString& settingsFile, const QString& loadedCounter,
                              const QString& shownId, QString& id)
{
    // Made on the content the rename replaces: when another writer changes
    // the file in between, the change is made again on its fresh counter.
    return store::diskio::updateAtomically(
        store::diskio::resolvedForWrite(settingsFile),
        [&](const std::optional<QByteArray>& current) {
            // Absent content is treated as an empty file, so the change can still be made.
            const QByteArray bytes = current.value_or(QByteArray());
            const QString stored = store::profileValue(bytes, "server", "jobs");
            // With loadedCounter "7" and shownId "8", a stored "7" hands out 8, while a stored "9"
            // hands out 10. The comparison is on the text, not the number. A repeated run
            // overwrites id, so it matches the last content produced; it is set before the outcome
            // of the write is known.
            id = stored == loadedCounter ? shownId : nextJobId(stored);
            return store::withProfileValue(bytes, "server", "jobs", id);
        });
}

store::Written writeJobFile(const QString& path, const QString& text)
{
    // An existing file takes this path so that the clean-up below can never delete an earlier job.
    if (store::isFile(path))
        return store::writeExisting(path, text);
    if (store::Written created = store::createEmpty(path); !created)
        return created;
    const store::Written written = store::writeExisting(path, text);
    // Only the file created just above is removed here. The result returned is still that of the
    // failed write, not of the deletion.
    if (!written)
        store::deleteFile(path);
    return written;
}

std::optional<ExistingJob> existingJob(const QString& databasePath, const QString& name)
{
    const QString path = store::tree::jobFile(databasePath, name);
    if (!store::isFile(path))
        return std::nullopt;
    ExistingJob job;
    // The file that a write to the path goes to, under its own letter case,
    // as the folder lists it (on this machine or on the server).
    const QString file = name + QStringLiteral(".ini");
    const store::Listing jobs(store::tree::at(databasePath, store::tree::kJobs),
                              store::Listing::Kind::Files);
    const qsizetype found = jobs ? jobs.find(file) : -1;
    job.fileName = found >= 0 ? jobs.name(found) : file;
    job.fileName.chop(int(QStringLiteral(".ini").size()));
    job.id =
        store::profileValue(store::diskio::readBytes(path).value_or(QByteArray()), "Job", "id");
    return job;
}

QString alreadyExists(const ExistingJob& job)
{
    if (job.id.isEmpty())
        return QString("A job named \"%1\" already exists (it holds no id)").arg(job.fileName);
    return QString("A job named \"%1\" already exists (id %2)").arg(job.fileName, job.id);
}

QString replaceQuestion(const ExistingJob& job)
{
    return alreadyExists(job) + ". Replace it?";
}

QString nameRefusal(const QString& name, const QString& problem)
{
    // Both texts go in with one arg call, so a "%2" typed in the job name is not taken for a place
    // marker.
    return QString("The job name \"%1\" cannot name a job file: %2. No job was created.")
        .arg(name, problem);
}

QString lineBreakRefusal(const QString& box)
{
    return QString("The %1 box holds a line break, which a line of the job file cannot hold. "
                   "No job was created.")
        .arg(box);
}

QString noJobsFolder()
{
    return "The folder jobs of the database does not exist. No job was created.";
}

QString counterNotWritten(const QString& reason)
{
    return QString("The job counter could not be written to configuration\\settings.ini: %1 No "
                   "job was created.")
        .arg(textlines::sentence(reason));
}

QString fileNotWritten(const QString& name, const QString& id, const QString& reason)
{
    // The arguments follow the marker numbers, not the order of the sentence: name, reason, id.
    // One call again keeps a "%" in the name or reason from being replaced.
    return QString("The job file jobs\\%1.ini could not be written: %2 The job counter already "
                   "holds its id %3; the job was not created.")
        .arg(name, textlines::sentence(reason), id);
}

QString created()
{
    return "Job Created";
}

} // namespace jobs
