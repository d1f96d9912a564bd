#pragma once
// The jobs of the roleplay hotel: one job file each in the folder jobs
// (jobs\{name}.ini, section job), and the counter [server] jobs of the
// settings file, which holds the last id handed out.
#include "rules/numbers.h"
#include "store/written.h"

#include <QString>
#include <array>
#include <optional>

// The name of the job whose id equals the lowered text, from the job files of
// databasePath + "jobs" in the order the file system lists them (every file,
// whatever its extension; the first match wins). The comparison is exact and
// case-sensitive after lowering the text. Empty when no job has that id or
// the folder cannot be listed.
QString jobName(const QString& databasePath, const QString& jobId);

namespace jobs {

// The id the next job gets from the counter as stored: its leading number
// plus one, in its shortest writing ("1" for a missing counter, "8" for
// "7abc").
QString nextJobId(const QString& counter);

// Why a job name cannot name a job file of the folder jobs; empty when it
// can. The empty name is accepted: it gives the file ".ini".
QString nameProblem(const QString& name);

// The roleplay commands a job may allow: the caption of the box and the
// token in the job file, in the order the tokens are written.
struct Command {
    const char* caption;
    const char* token;
};
inline constexpr int kCommandCount = 7;
const std::array<Command, kCommandCount>& commands();

// The choices the positions box offers.
inline constexpr std::array<const char*, 10> kPositionChoices = {"1",  "2",  "3",  "4",  "5",
                                                                 "10", "20", "30", "50", "100"};

// What the job creator writes for one job, as typed.
struct Job {
    QString id;
    QString name;
    QString description;
    QString wage;
    QString positions; // the positions box as typed
    QString roomId;
    std::array<bool, kCommandCount> commands{};
    QString badge;
};

// The commands value: the tokens of the allowed commands, in order.
QString commandsValue(const std::array<bool, kCommandCount>& allowed);

// The job file's whole text: nine lines separated by CR LF, none after the
// last; positions as the shortest writing of the number it begins with.
QString fileText(const Job& job);

// The caption of the first box of the job (Description, Wage, RoomID,
// Badge) whose text holds a line break; empty when none does.
QString boxWithLineBreak(const Job& job);

// Advances the job counter of the settings file for the job being created,
// in one replacement of the file. The shown id is handed out while the
// counter still holds what it held when the window showed that id
// (loadedCounter); when the server handed out ids meanwhile, the id follows
// the counter as it is then, so that no job takes an id in use. The id
// written goes to id.
store::Written advanceCounter(const QString& settingsFile, const QString& loadedCounter,
                              const QString& shownId, QString& id);

// Writes the job file whole, replacing a job file of the same name. A file
// that cannot be written whole leaves an earlier job file as it was and no
// new, empty one behind.
store::Written writeJobFile(const QString& path, const QString& text);

// The job file a new job of the name would replace: jobs\{name}.ini, found
// letter case aside as every path of the tree is found. Its id is what the
// job lookup reads of it.
struct ExistingJob {
    QString fileName; // its name as it stands on disk, without ".ini"
    QString id;       // empty when it holds none or cannot be read
};
// Nothing when no job file has the name (a folder of that name is no job).
std::optional<ExistingJob> existingJob(const QString& databasePath, const QString& name);

// What the job creator tells the operator.
QString alreadyExists(const ExistingJob& job);   // A job named "Chef" already exists (id 3)
QString replaceQuestion(const ExistingJob& job); // ... Replace it?
QString nameRefusal(const QString& name, const QString& problem);
QString lineBreakRefusal(const QString& box);
QString noJobsFolder();
QString counterNotWritten(const QString& reason);
QString fileNotWritten(const QString& name, const QString& id, const QString& reason);
QString created(); // "Job Created"

} // namespace jobs
