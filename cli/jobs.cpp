// hoteldb's jobs: the list, a job's file, and the job creator's new job.
#include "rules/jobs.h"
#include "cli/command.h"
#include "cli/lookups.h"
#include "cli/output.h"
#include "rules/numbers.h"
#include "rules/textlines.h"
#include "store/codepage.h"
#include "store/files.h"
#include "store/parallel.h"
#include "store/paths.h"
#include "store/profile.h"
#include "store/treelayout.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <memory>

namespace hoteldb {

namespace tree = store::tree;
using store::diskio::Changed;

namespace {

void jobsList(Session& session, const QStringList& operands)
{
    expectOperands(operands, 0, "jobs list [--sort]");
    const QString folder = tree::at(session.databasePath, tree::kJobs);
    const std::optional<QStringList> files = store::fileNames(folder);
    if (!files)
        refuse(QStringLiteral("The folder %1 does not exist.").arg(session.shown(folder)));
    Listing listing(session.out, session.options.json, "jobs");
    std::vector<std::tuple<double, QString, QJsonObject>> kept;
    for (qsizetype at = 0; at < files->size(); at += kChunk) {
        const QStringList chunk = files->mid(at, kChunk);
        QStringList paths;
        for (const QString& file : chunk)
            paths.append(tree::within(folder, file));
        const std::vector<std::optional<QByteArray>> read = store::readMany(paths);
        for (qsizetype i = 0; i < chunk.size(); ++i) {
            const QByteArray bytes = read[size_t(i)].value_or(QByteArray());
            const QString id = store::profileValue(bytes, "Job", "id");
            const QString name = store::profileValue(bytes, "Job", "name");
            const QString line = QStringLiteral("%1  %2  (%3)")
                                     .arg(oneLineShown(id).rightJustified(4), oneLineShown(name),
                                          oneLineShown(chunk[i]));
            const QJsonObject object{{"id", id},
                                     {"id_number", numberOf(id)},
                                     {"name", name},
                                     {"file", session.shown(paths[i])}};
            if (session.options.has("sort"))
                kept.emplace_back(leadingNumber(id), line, object);
            else
                listing.add(line, object);
        }
    }
    if (session.options.has("sort")) {
        std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
            return std::get<0>(a) < std::get<0>(b);
        });
        for (const auto& [number, line, object] : kept)
            listing.add(line, object);
    }
    listing.finish();
}

void jobsShow(Session& session, const QStringList& operands)
{
    QString file;
    const QString jobsFolder = tree::at(session.databasePath, tree::kJobs);
    if (!session.options.value("id").isEmpty()) {
        expectOperands(operands, 0, "jobs show NAME | jobs show --id ID");
        // The job the user editor names for that id: the first file listed.
        const QString wanted = store::lowerCase(session.options.value("id"));
        for (const QString& name : store::fileNames(jobsFolder).value_or(QStringList()))
            if (profileText(tree::within(jobsFolder, name), "Job", "id") == wanted) {
                file = tree::within(jobsFolder, name);
                break;
            }
        if (file.isEmpty())
            refuse(QStringLiteral("No job has the id %1: \"hoteldb jobs list\" lists the jobs.")
                       .arg(session.options.value("id")));
    } else {
        expectOperands(operands, 1, "jobs show NAME | jobs show --id ID");
        file = tree::jobFile(session.databasePath, operands[0]);
        if (!jobs::nameProblem(operands[0]).isEmpty() || !store::isFile(file))
            refuse(QStringLiteral("There is no job file %1: \"hoteldb jobs list\" lists the jobs.")
                       .arg(session.shown(file)));
    }
    QJsonObject json{{"file", session.shown(file)}};
    Table table;
    for (const char* key :
         {"id", "name", "description", "wage", "positions", "roomid", "commands", "badge"}) {
        const QString value = profileText(file, "Job", key);
        json.insert(key, value);
        table.add({key, oneLineShown(value)});
    }
    // What the job creator's numbers and commands mean.
    for (const char* key : {"id", "wage", "positions", "roomid"})
        json.insert(QString::fromLatin1(key) + "_number", numberOf(profileText(file, "Job", key)));
    const QStringList commands =
        profileText(file, "Job", "commands").split(',', Qt::SkipEmptyParts);
    json.insert("commands_list", QJsonArray::fromStringList(commands));
    if (session.options.json)
        printJson(session.out, json);
    else
        table.print(session.out);
}

void jobsCreate(Session& session, const QStringList& operands)
{
    if (operands.isEmpty())
        usage("usage: hoteldb jobs create NAME [FIELD VALUE ...]");
    refuseUnholdable(QStringLiteral("name"), operands[0]);
    jobs::Job job;
    job.name = operands[0];
    if (operands.size() > 1) {
        const auto pairs = pairsOf(operands, 1, "jobs create NAME [FIELD VALUE ...]");
        for (const auto& [field, value] : pairs) {
            const QString name = field.toLower();
            if (name == "description")
                job.description = value;
            else if (name == "wage")
                job.wage = value;
            else if (name == "positions")
                job.positions = value;
            else if (name == "roomid")
                job.roomId = value;
            else if (name == "badge")
                job.badge = value;
            else if (name == "commands") {
                job.commands = {};
                for (const QString& item : value.split(',', Qt::SkipEmptyParts)) {
                    QString bare = item.trimmed();
                    if (bare.startsWith(','))
                        bare.remove(0, 1);
                    int found = -1;
                    for (int i = 0; i < jobs::kCommandCount; ++i) {
                        const jobs::Command& command = jobs::commands()[size_t(i)];
                        if (bare.compare(QString::fromLatin1(command.token).mid(1),
                                         Qt::CaseInsensitive) == 0 ||
                            bare.compare(QLatin1String(command.caption), Qt::CaseInsensitive) == 0)
                            found = i;
                    }
                    if (found < 0)
                        usage(QStringLiteral("\"%1\" is no command of the job creator: arrest, "
                                             "release, 911, backup, stun, unstun, healuser.")
                                  .arg(bare));
                    job.commands[size_t(found)] = true;
                }
            } else {
                usage(
                    QStringLiteral("There is no job field \"%1\"%2: description, wage, positions, "
                                   "roomid, commands or badge.")
                        .arg(field, didYouMean(field, {"description", "wage", "positions", "roomid",
                                                       "commands", "badge"})));
            }
        }
    }
    // The job creator's checks, in its order.
    if (const QString problem = jobs::nameProblem(job.name); !problem.isEmpty())
        refuse(jobs::nameRefusal(job.name, problem));
    if (const QString box = jobs::boxWithLineBreak(job); !box.isEmpty())
        refuse(jobs::lineBreakRefusal(box));
    if (!store::isFolder(tree::at(session.databasePath, tree::kJobs)))
        refuse(jobs::noJobsFolder());
    // A job file of the name, letter case aside, holds another job: it goes
    // only when asked for.
    if (std::optional<jobs::ExistingJob> existing =
            jobs::existingJob(session.databasePath, job.name);
        existing && !session.options.has("replace")) {
        existing->id = oneLineShown(existing->id);
        refuse(jobs::alreadyExists(*existing) + ": give --replace to replace it.");
    }

    // The counter goes first and then holds the id of the job; the job
    // file follows. Should the job file fail, the counter is put back. The
    // id is the one after the counter as the file holds it when it is
    // written, so that two jobs created at once get two ids.
    const QString settingsFile = tree::at(session.databasePath, tree::kSettings);
    const QString jobFile = tree::jobFile(session.databasePath, job.name);
    const auto id = std::make_shared<QString>();
    FileChange counter{FileChange::Kind::Profile, settingsFile, tree::kSettings, {}, {}, false, {}};
    counter.make = [id](const std::optional<QByteArray>& current) -> Changed {
        const QByteArray bytes = current.value_or(QByteArray());
        *id = jobs::nextJobId(store::profileValue(bytes, "server", "jobs"));
        return store::withProfileValue(bytes, "server", "jobs", *id);
    };
    // Made after the counter, with the id it handed out.
    FileChange file{
        FileChange::Kind::Whole, jobFile, tree::jobFile(QString(), job.name), {}, {}, false, {}};
    file.make = [id, job](const std::optional<QByteArray>&) -> Changed {
        jobs::Job numbered = job;
        numbered.id = *id;
        return store::encode(jobs::fileText(numbered));
    };
    Changes changes;
    changes.add(counter);
    changes.add(file);
    changes.setPreviewNote(
        [id] { return QStringLiteral("The new job would get the id %1.\n").arg(*id); });
    changes.setJsonExtra([id] { return QJsonObject{{"job_id", *id}}; });
    changes.carryOut(session, "hoteldb jobs create", [&](const Failure& failure) {
        if (failure.change.kind == FileChange::Kind::Profile)
            return jobs::counterNotWritten(failure.reason);
        return QStringLiteral("The job file %1 could not be written: %2 No job was created; the "
                              "job counter was put back.")
            .arg(tree::jobFile(QString(), job.name), textlines::sentence(failure.reason));
    });
    if (!session.options.dryRun && !session.options.json)
        session.out << jobs::created() << ": id " << *id << '\n';
}

} // namespace

std::vector<Command> jobsCommands()
{
    return {
        {{"jobs", "list"},
         "jobs list [--sort]",
         "the jobs: id and name",
         {jsonOption(), sortOption()},
         false,
         {},
         {},
         jobsList},
        {{"jobs", "show"},
         "jobs show NAME | --id ID",
         "a job's file",
         {jsonOption(), {"id", "ID", "the job of that id, in place of NAME"}},
         false,
         {},
         {},
         jobsShow},
        {{"jobs", "create"},
         "jobs create NAME [FIELD VALUE ...] [--replace]",
         "description wage positions roomid badge, and commands \"arrest,stun\" (arrest release "
         "911 backup stun unstun healuser); takes the next id from the job counter; refuses a "
         "name a job file has (letter case aside) unless --replace",
         {dryRunOption(), {"replace", {}, "replaces the job file of the name"}},
         true,
         OperandWords::pairs(1,
                             {"description", "wage", "positions", "roomid", "commands", "badge"}),
         "  commands: a comma list of arrest release 911 backup stun unstun healuser\n",
         jobsCreate},
    };
}

} // namespace hoteldb
