// hoteldb's users: the list of names, a user's record, and its edits by the
// rules of the Editor's users panel or of Lorimen's user editor.
#include "rules/users.h"
#include "cli/command.h"
#include "cli/lookups.h"
#include "cli/output.h"
#include "rules/jobs.h"
#include "rules/numbers.h"
#include "rules/textlines.h"
#include "store/codepage.h"
#include "store/files.h"
#include "store/parallel.h"
#include "store/paths.h"
#include "store/treelayout.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace hoteldb {

namespace tree = store::tree;
using store::diskio::Changed;

namespace {

// How a lookup that finds nothing stops: a write with the window's words
// alone, as the window refuses; a read names what was looked for as well.
enum class Refusal { WindowsWords, Named };

// Stops for a user name that names no folder (the Editor lowers it), with the
// users panel's "user_doesnt_exists" text.
[[noreturn]] void noSuchUser(Session& session, const std::optional<QString>& folder,
                             Refusal refusal)
{
    if (refusal == Refusal::WindowsWords)
        refuse(session.localeText("user_doesnt_exists"));
    refuse(notFound(session.localeText("user_doesnt_exists"),
                    folder ? session.shown(*folder) : QString(),
                    "\"hoteldb users list\" lists the users."));
}

// Every user the users panel lists, in the order of their folders: row gets
// each one's name and folder name, read a chunk of name files at a time.
// Calls row for each user the list shows, read on the pool and handed
// over batch by batch as read; false when there is no habbos folder.
bool forEachListedUser(const QString& databasePath,
                       const std::function<void(const QString& name, const QString& folder)>& row)
{
    return users::listUsersInBatches(databasePath, [&](std::vector<users::ListedUser>& batch) {
        for (const users::ListedUser& user : batch)
            // An empty or unreadable name.txt lists nothing, as in the panel.
            if (user.name && !user.name->isEmpty())
                row(*user.name, user.folder);
    });
}

// A number as typed for users add: a sign, digits, a fraction.
bool isNumberText(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?\\d+(\\.\\d+)?\\s*$"));
    return number.match(text).hasMatch();
}

void usersList(Session& session, const QStringList& operands)
{
    expectOperands(operands, 0, "users list [--match TEXT] [--sort]");
    session.requireSettings();
    const QString habbos = tree::at(session.databasePath, tree::kUsers);
    const auto noFolder = [&] {
        refuse(QStringLiteral("The folder %1 does not exist, so no user can be listed.")
                   .arg(session.shown(habbos)));
    };
    // A missing folder lists nothing: the listing itself tells.
    const QString match = session.options.value("match");
    const bool sort = session.options.has("sort");
    Listing listing(session.out, session.options.json, "users");
    const bool json = session.options.json;
    const auto add = [&](const QString& name, const QString& folder) {
        // No JSON is made for a line of plain text.
        listing.add(oneLineShown(name),
                    json ? QJsonObject{{"name", name},
                                       {"folder", session.shown(tree::userFolder(
                                                      session.databasePath, folder))}}
                         : QJsonValue());
    };
    std::vector<std::pair<QString, QString>> kept; // for --sort: name, folder
    const bool listed =
        forEachListedUser(session.databasePath, [&](const QString& name, const QString& folder) {
            if (!match.isEmpty() && !name.contains(match, Qt::CaseInsensitive))
                return;
            if (sort)
                kept.emplace_back(name, folder);
            else
                add(name, folder);
        });
    if (!listed)
        noFolder();
    if (sort) {
        std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
            return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
        });
        for (const auto& [name, folder] : kept)
            add(name, folder);
    }
    listing.finish();
}

// Every record file of a user, either program's, name.txt first.
const QStringList& recordFiles()
{
    static const QStringList files{tree::user::kName,    tree::user::kPassword,
                                   tree::user::kMission, tree::user::kConsoleMission,
                                   tree::user::kBadges,  tree::user::kCredits,
                                   tree::user::kTickets, tree::user::kRank,
                                   tree::user::kJob,     tree::user::kStrength};
    return files;
}

void usersShow(Session& session, const QStringList& operands)
{
    expectOperands(operands, 1, "users show NAME");
    session.requireSettings();
    const std::optional<QString> found = users::editorUserFolder(session.databasePath, operands[0]);
    if (!found)
        noSuchUser(session, found, Refusal::Named);
    const QString folder = *found;
    // The folder and every record file looked at in one read.
    const QStringList& files = recordFiles();
    const users::LoadedUser loaded = users::loadUser(folder, files);
    if (!loaded.folder)
        noSuchUser(session, found, Refusal::Named);
    // As recordOf gives it: nothing for no file, empty for an empty or
    // unreadable one.
    const auto record = [&](const QString& file) -> std::optional<QString> {
        const users::LoadedUser::File& got = loaded.files[size_t(files.indexOf(file))];
        return got.there ? std::optional<QString>(got.text) : std::nullopt;
    };

    QJsonObject json{{"folder", session.shown(folder)}};
    Table table;
    const auto add = [&](const QString& field, const std::optional<QString>& value,
                         const QString& note = {}) {
        json.insert(field, jsonOf(value));
        table.add({field, value ? oneLineShown(*value) + note : QStringLiteral("(missing)")});
    };
    const auto addNumber = [&](const QString& field, const std::optional<QString>& value,
                               const QString& note = {}) {
        add(field, value, note);
        json.insert(field + "_number", numberOf(value));
    };
    add("name", record(tree::user::kName));
    // The password is the server's plain text; it is never printed: only
    // whether the file holds one.
    const std::optional<QString> pass = record(tree::user::kPassword);
    table.add({"pass", pass ? (pass->isEmpty() ? QString() : "(hidden)") : "(missing)"});
    json.insert("pass", pass ? QJsonValue("(hidden)") : QJsonValue(QJsonValue::Null));
    json.insert("pass_set", pass ? QJsonValue(!pass->isEmpty()) : QJsonValue(QJsonValue::Null));
    add("mission", record(tree::user::kMission));
    add("consolemission", record(tree::user::kConsoleMission));
    add("badges", record(tree::user::kBadges));
    addNumber("credits", record(tree::user::kCredits));
    addNumber("tickets", record(tree::user::kTickets));
    addNumber("rank", record(tree::user::kRank));
    const std::optional<QString> job = record(tree::user::kJob);
    const QString jobName = job ? ::jobName(session.databasePath, *job) : QString();
    addNumber("job", job, job ? " (" + jobName + ")" : QString());
    json.insert("job_name", job ? QJsonValue(jobName) : QJsonValue(QJsonValue::Null));
    addNumber("strength", record(tree::user::kStrength));
    if (session.options.json)
        printJson(session.out, json);
    else
        table.print(session.out);
}

enum class Program { Editor, Lorimen };

// Which program's rules a user edit follows: as given, else Lorimen's when a
// field only Lorimen edits is named, else the Editor's.
// Nothing when --program names neither.
std::optional<Program> programOf(const Session& session, const QStringList& fields)
{
    const QString given = session.options.value("program");
    if (given.compare("editor", Qt::CaseInsensitive) == 0)
        return Program::Editor;
    if (given.compare("lorimen", Qt::CaseInsensitive) == 0)
        return Program::Lorimen;
    if (!given.isEmpty())
        return std::nullopt;
    for (const QString& field : fields)
        if (field.compare("job", Qt::CaseInsensitive) == 0 ||
            field.compare("strength", Qt::CaseInsensitive) == 0)
            return Program::Lorimen;
    return Program::Editor;
}

Program programFor(Session& session, const QStringList& fields)
{
    if (const std::optional<Program> program = programOf(session, fields))
        return *program;
    usage(QStringLiteral("--program is editor or lorimen, not \"%1\".")
              .arg(session.options.value("program")));
}

// The record file of a field, when the program edits it.
users::Record recordFor(Program program, const QString& field)
{
    const std::optional<users::Record> record = users::record(field);
    if (!record)
        usage(
            QStringLiteral("There is no user field \"%1\"%2: pass, mission, consolemission, "
                           "badges, credits, tickets, rank (the Editor's); pass, mission, job, "
                           "credits, rank, strength (Lorimen's).")
                .arg(field, didYouMean(field, {"pass", "mission", "consolemission", "badges",
                                               "credits", "tickets", "rank", "job", "strength"})));
    if (program == Program::Editor) {
        for (const users::Record& own : users::editorRecords())
            if (QLatin1String(own.field) == QLatin1String(record->field))
                return own;
        usage(QStringLiteral("The Editor does not edit %1: give --program lorimen.")
                  .arg(record->field));
    }
    for (const users::Record& own : users::lorimenRecords())
        if (QLatin1String(own.field) == QLatin1String(record->field))
            return own;
    usage(QStringLiteral("Lorimen does not edit %1: give --program editor.").arg(record->field));
}

// The user a program edits, found and checked as that program does.
struct User {
    Program program;
    QString name;        // as given
    QString folder;      // data path
    QString shown;       // the folder as the program's messages name it ("habbos\\alice")
    QStringList present; // the program's record files that are there
};

// Whether folder is a folder, and which of the records are files in it: all
// looked at in one read (one request on a tree on another machine), which
// keeps their bytes for the save's swaps there.
template <class Records>
bool lookAtUser(const QString& folder, const Records& records, QStringList& present)
{
    QStringList files;
    for (const users::Record& record : records)
        files << QLatin1String(record.file);
    const users::LoadedUser loaded = users::loadUser(folder, files);
    for (qsizetype i = 0; i < files.size(); ++i)
        if (loaded.files[size_t(i)].there)
            present << files[i];
    return loaded.folder;
}

User findUser(Session& session, Program program, const QString& name)
{
    User user{program, name, {}, {}, {}};
    if (program == Program::Editor) {
        session.requireSettings();
        const std::optional<QString> folder = users::editorUserFolder(session.databasePath, name);
        if (!folder || !lookAtUser(*folder, users::editorRecords(), user.present))
            noSuchUser(session, folder, Refusal::WindowsWords);
        user.folder = *folder;
        user.shown = tree::userFolder(QString(), store::lowerCase(name));
        return user;
    }
    // Lorimen finds the folder by the name as listed, and writes a save's
    // six files or none.
    if (!store::isPlainName(name))
        refuse(users::lorimenNotAName(name));
    user.folder = tree::userFolder(session.databasePath, name);
    if (!lookAtUser(user.folder, users::lorimenRecords(), user.present))
        refuse(users::lorimenNoFolder(name));
    QStringList missing;
    for (const users::Record& record : users::lorimenRecords())
        if (!user.present.contains(QLatin1String(record.file)))
            missing << record.file;
    if (!missing.isEmpty())
        refuse(users::lorimenMissingFiles(name, missing));
    user.shown = tree::userFolder(QString(), name);
    return user;
}

// What a field's record file gets: a text, or a change made on the bytes
// the file holds when it is written (a sum).
struct FieldValue {
    QString text;
    store::diskio::Change make;
};

// Writes the record files of the fields, in the program's order.
void saveUser(Session& session, const User& user, const std::map<QString, FieldValue>& values,
              const QString& what)
{
    Changes changes;
    const auto add = [&](const users::Record& record) {
        const auto value = values.find(record.field);
        if (value == values.end())
            return;
        const QString path = tree::within(user.folder, record.file);
        const QString name = tree::within(user.shown, record.file);
        // The Editor's save writes existing files only, one by one.
        if (user.program == Program::Editor && !user.present.contains(QLatin1String(record.file)))
            refuse(notSaved(name, QStringLiteral("No such file or directory")));
        changes.add({FileChange::Kind::Record,
                     path,
                     name,
                     value->second.text,
                     {},
                     QLatin1String(record.field) == QLatin1String("pass"),
                     value->second.make});
    };
    if (user.program == Program::Editor)
        for (const users::Record& record : users::editorRecords())
            add(record);
    else
        for (const users::Record& record : users::lorimenRecords())
            add(record);
    changes.carryOut(session, what, [&](const Failure& failure) {
        if (user.program == Program::Editor)
            return notSaved(failure);
        return users::lorimenNotWritten(failure.change.path.section('\\', -1), user.name,
                                        failure.reason);
    });
}

void usersSet(Session& session, const QStringList& operands)
{
    const QString synopsis = "users set NAME FIELD VALUE [FIELD VALUE ...] [--program P]";
    const auto pairs = pairsOf(operands, 1, synopsis);
    QStringList fields;
    for (const auto& pair : pairs)
        fields << pair.first;
    const Program program = programFor(session, fields);
    std::map<QString, FieldValue> values;
    bool password = false;
    for (const auto& [field, value] : pairs) {
        const users::Record record = recordFor(program, field);
        password = password || QLatin1String(record.field) == QLatin1String("pass");
        values[record.field] = {value, {}};
    }
    const User user = findUser(session, program, operands[0]);
    // The password is read only once the user is known to be there.
    if (password)
        values["pass"].text = passwordValue(session, values["pass"].text);
    saveUser(session, user, values, "hoteldb users set");
}

void usersAdd(Session& session, const QStringList& operands)
{
    expectOperands(operands, 3, "users add NAME FIELD NUMBER [--program P]");
    const QString& amount = operands[2];
    if (!isNumberText(amount))
        usage(QStringLiteral("\"%1\" is no number to add (such as 500, +500 or -20).").arg(amount));
    const Program program = programFor(session, {operands[1]});
    const users::Record record = recordFor(program, operands[1]);
    const QString field = QLatin1String(record.field);
    if (field != "credits" && field != "tickets" && field != "strength")
        usage(QStringLiteral("%1 is no number: only credits, tickets and strength are added to.")
                  .arg(field));
    const User user = findUser(session, program, operands[0]);
    if (!user.present.contains(QLatin1String(record.file)))
        refuse(notSaved(tree::within(user.shown, record.file), "No such file or directory"));
    // The sum is made on the number the file holds when it is written, so
    // that an add another writer makes meanwhile counts too.
    const QString file = QLatin1String(record.file);
    const QString userName = user.name;
    FieldValue sum;
    sum.make = [file, userName, amount](const std::optional<QByteArray>& bytes) -> Changed {
        const QString current = store::decode(bytes.value_or(QByteArray()));
        if (!current.isEmpty() && !isNumberText(current))
            return Changed::refuse(
                QStringLiteral("The file %1 of the user \"%2\" holds \"%3\", which is no number. "
                               "Nothing was changed.")
                    .arg(file, userName, current));
        return store::encode(numberText(leadingNumber(current) + leadingNumber(amount)));
    };
    saveUser(session, user, {{field, sum}}, "hoteldb users add");
}

OptionSpec programOption()
{
    return {"program", "P",
            "whose rules the edit follows: editor or lorimen (job or strength "
            "choose lorimen)"};
}

} // namespace

// A command on one user looks first at the user's folder and its record
// files, as the program whose rules it follows finds the folder: the Editor
// lowers the name, Lorimen takes it as given.
QStringList userPaths(const Session& session, const QString& name, Program program)
{
    const std::optional<QString> folder =
        program == Program::Editor ? users::editorUserFolder(session.databasePath, name)
                                   : users::lorimenUserFolder(session.databasePath, name);
    if (!folder)
        return {};
    QStringList paths{*folder};
    for (const QString& file : recordFiles())
        paths << users::recordFile(*folder, file);
    return paths;
}

// users show: the Editor's folder.
QStringList shownUserPaths(const Session& session, const QStringList& operands)
{
    return operands.isEmpty() ? QStringList() : userPaths(session, operands[0], Program::Editor);
}

// users set and add: the folder of the program that the fields (every other
// operand from the second on) choose.
QStringList editedUserPaths(const Session& session, const QStringList& operands)
{
    QStringList fields;
    for (qsizetype i = 1; i < operands.size(); i += 2)
        fields << operands[i];
    const std::optional<Program> program = programOf(session, fields);
    if (operands.isEmpty() || !program)
        return {};
    return userPaths(session, operands[0], *program);
}

std::vector<Command> usersCommands()
{
    const QStringList fields{"pass", "mission", "consolemission", "badges", "credits", "tickets",
                             "rank", "job",     "strength"};
    return {
        {{"users", "list"},
         "users list [--match TEXT] [--sort]",
         "the users' names (TEXT: a part of the name, letter case aside)",
         {jsonOption(),
          {"match", "TEXT", "only the names that hold TEXT, letter case aside"},
          sortOption()},
         false,
         {},
         {},
         usersList},
        {{"users", "show"},
         "users show NAME",
         "a user's record (the password is not shown)",
         {jsonOption()},
         false,
         OperandWords::names(TreeNames::Users),
         {},
         usersShow,
         true,
         shownUserPaths},
        {{"users", "set"},
         "users set NAME FIELD VALUE [FIELD VALUE ...] [--program editor|lorimen]",
         "the Editor's fields: pass mission consolemission badges credits tickets rank; "
         "Lorimen's: pass mission job credits rank strength (job or strength choose Lorimen); "
         "pass takes \"-\" and reads the password from the standard input",
         {dryRunOption(), programOption()},
         true,
         OperandWords::names(TreeNames::Users, 1, fields),
         "  pass: - (the password is read from the standard input)\n"
         "  credits, tickets, strength: numbers\n"
         "  job: a job's id (\"hoteldb jobs list\")\n",
         usersSet,
         true,
         editedUserPaths},
        {{"users", "add"},
         "users add NAME FIELD NUMBER",
         "adds to credits, tickets or strength (\"credits +500\", \"credits -20\")",
         {dryRunOption(), programOption()},
         true,
         OperandWords::names(TreeNames::Users, 1, {"credits", "tickets", "strength"}),
         {},
         usersAdd,
         true,
         editedUserPaths},
    };
}

} // namespace hoteldb
