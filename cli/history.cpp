// hoteldb history, show and undo: the saves of the tree that any of the
// three programs made, newest first; one save's line diff; and its undo,
// which puts back the files that save replaced, refuses (naming it) a file
// changed since unless --force, and is itself a save that can be undone.
#include "store/history.h"
#include "cli/changes.h"
#include "cli/command.h"
#include "cli/lookups.h"
#include "cli/output.h"
#include "rules/saves.h"
#include "store/codepage.h"
#include "store/diskio.h"
#include "store/linediff.h"
#include "store/treelayout.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

namespace hoteldb {
namespace {

namespace history = store::history;
using store::tree::isPasswordFile;
using store::tree::kPasswordChanged;

QString shownTime(const history::Entry& entry)
{
    return saves::shownTime(entry.time);
}

QJsonObject toJson(const history::Entry& entry)
{
    QJsonArray files;
    for (const history::FileChange& file : entry.files) {
        QJsonObject shown{
            {"path", file.path}, {"existed", file.existed}, {"deleted", file.deleted}};
        // A password's sizes would tell its length: it is only named.
        if (isPasswordFile(file.path)) {
            shown.insert("password", true);
            shown.insert("note", kPasswordChanged);
        } else {
            shown.insert("password", false);
            shown.insert("old_size", file.existed ? QJsonValue(double(file.oldSize))
                                                  : QJsonValue(QJsonValue::Null));
            shown.insert("new_size", file.deleted ? QJsonValue(QJsonValue::Null)
                                                  : QJsonValue(double(file.newSize)));
        }
        files.append(shown);
    }
    QJsonObject shown{{"id", entry.id},
                      {"time", entry.time.toString(Qt::ISODateWithMs)},
                      {"program", entry.program},
                      {"saved", entry.what},
                      {"files", files}};
    shown.insert("damaged",
                 entry.damage.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(entry.damage));
    return shown;
}

// The entry an operand names: its id, or "last" (the newest).
history::Entry entryNamed(Session& session, const QString& id)
{
    const std::vector<history::Entry> entries = history::entries(session.folder);
    if (entries.empty())
        refuse("The history of this tree holds no save.");
    if (id.isEmpty() || id == "last")
        return entries.front();
    for (const history::Entry& entry : entries)
        if (entry.id == id)
            return entry;
    refuse(QStringLiteral("There is no save %1 in the history of this tree: \"hoteldb history\" "
                          "lists the saves.")
               .arg(id));
}

QString sizeChange(const history::FileChange& file)
{
    if (isPasswordFile(file.path))
        return kPasswordChanged;
    const QString before = file.existed ? QString::number(file.oldSize) : "new";
    const QString after = file.deleted ? "deleted" : QString::number(file.newSize);
    return before + " -> " + after;
}

// The entries history lists: of the file --file names (relative to the
// tree's folder or to its database folder, letter case aside), at most
// --limit of them, newest first.
std::vector<history::Entry> listedEntries(Session& session)
{
    qsizetype limit = -1;
    if (session.options.has("limit")) {
        bool number = false;
        limit = session.options.value("limit").toLongLong(&number);
        if (!number || limit < 0)
            usage(QStringLiteral("--limit takes a count of saves (0, 1, 2, ...), not \"%1\".")
                      .arg(session.options.value("limit")));
    }
    QString file = QDir::cleanPath(session.options.value("file"));
    if (!session.options.has("file"))
        file.clear();
    else if (QDir::isAbsolutePath(file))
        file = QDir(session.folder).relativeFilePath(file);
    std::vector<history::Entry> listed;
    for (const history::Entry& entry : history::entries(session.folder)) {
        if (limit >= 0 && qsizetype(listed.size()) >= limit)
            break;
        const bool touches =
            file.isEmpty() ||
            std::any_of(entry.files.begin(), entry.files.end(), [&](const auto& changed) {
                return changed.path.compare(file, Qt::CaseInsensitive) == 0 ||
                       changed.path.compare("database/" + file, Qt::CaseInsensitive) == 0;
            });
        if (touches)
            listed.push_back(entry);
    }
    return listed;
}

void historyList(Session& session, const QStringList& operands)
{
    expectOperands(operands, 0, "history [--limit N] [--file PATH]");
    const std::vector<history::Entry> entries = listedEntries(session);
    if (session.options.json) {
        QJsonArray all;
        for (const history::Entry& entry : entries)
            all.append(toJson(entry));
        printJson(session.out, {{"saves", all}});
        return;
    }
    Table table;
    table.add({"ENTRY", "TIME", "PROGRAM", "SAVED", "FILES"});
    for (const history::Entry& entry : entries) {
        QStringList files;
        for (const history::FileChange& file : entry.files)
            files << file.path + " (" + sizeChange(file) + ")";
        // An entry that cannot be trusted says why, and is never undone.
        const QString saved = entry.damage.isEmpty() ? oneLineShown(entry.what)
                                                     : "damaged: " + oneLineShown(entry.damage);
        table.add({entry.id, shownTime(entry), entry.program, saved, files.join(", ")});
    }
    table.print(session.out);
}

// An entry as JSON with each file's diff, as data: the lines of the diff
// (none for a password), and whether the file changed since.
QJsonObject withDiffs(Session& session, const history::Entry& entry)
{
    QJsonObject json = toJson(entry);
    QJsonArray files = json.value("files").toArray();
    const QStringList changed = history::changedSince(session.folder, entry);
    for (size_t i = 0; i < entry.files.size(); ++i) {
        const history::FileChange& file = entry.files[i];
        QJsonObject shown = files[qsizetype(i)].toObject();
        shown.insert("changed_since", changed.contains(file.path));
        if (isPasswordFile(file.path)) {
            shown.insert("diff", QJsonValue::Null);
        } else {
            shown.insert(
                "diff",
                QJsonArray::fromStringList(
                    history::diff(session.folder, entry, file).split('\n', Qt::SkipEmptyParts)));
        }
        files[qsizetype(i)] = shown;
    }
    json.insert("files", files);
    return json;
}

void historyShow(Session& session, const QStringList& operands)
{
    if (operands.size() > 1)
        expectOperands(operands, 1, "show [ENTRY]");
    // The last save of an empty history: nothing found, which is no error.
    if (operands.value(0, "last") == QLatin1String("last") &&
        history::entries(session.folder).empty()) {
        if (session.options.json)
            printJson(session.out, {{"save", QJsonValue::Null}});
        else
            session.out << "The history of this tree holds no save.\n";
        return;
    }
    const history::Entry entry = entryNamed(session, operands.value(0));
    if (session.options.json) {
        printJson(session.out, {{"save", withDiffs(session, entry)}});
        return;
    }
    session.out << "save " << entry.id << "  " << shownTime(entry) << "  " << entry.program << "  "
                << oneLineShown(entry.what) << '\n';
    const QStringList changed = history::changedSince(session.folder, entry);
    for (const history::FileChange& file : entry.files) {
        // What the save changed: from the bytes before it to what it wrote,
        // which the file holds unless it changed since.
        if (changed.contains(file.path))
            session.out << "(" << file.path << " changed since this save: the diff is to what it "
                        << "holds now)\n";
        session.out << history::diff(session.folder, entry, file);
    }
}

void historyUndo(Session& session, const QStringList& operands)
{
    if (operands.size() > 1)
        expectOperands(operands, 1, "hoteldb undo [ENTRY]");
    const history::Entry entry = entryNamed(session, operands.value(0));
    const bool force = session.options.has("force");
    if (!force) {
        const QStringList changed = history::changedSince(session.folder, entry);
        if (!changed.isEmpty())
            refuse(QStringLiteral("These files changed since save %1, so it is not undone (--force "
                                  "puts them back anyway): %2")
                       .arg(entry.id, changed.join(", ")));
    }
    if (session.options.dryRun) {
        QJsonArray files;
        for (const history::FileChange& file : entry.files) {
            const std::optional<QByteArray> kept = history::before(session.folder, entry, file);
            const std::optional<QByteArray> now =
                store::diskio::readBytes(session.folder + '/' + file.path);
            const QString diff = store::fileDiff(now, kept, file.path, true);
            if (!session.options.json) {
                session.out << diff;
                continue;
            }
            files.append(QJsonObject{{"path", file.path},
                                     {"diff", isPasswordFile(file.path)
                                                  ? QJsonValue(QJsonValue::Null)
                                                  : QJsonValue(QJsonArray::fromStringList(
                                                        diff.split('\n', Qt::SkipEmptyParts)))}});
        }
        if (session.options.json)
            printJson(session.out, {{"command", "undo"},
                                    {"dry_run", true},
                                    {"undone", entry.id},
                                    {"entry", QJsonValue::Null},
                                    {"files", files}});
        return;
    }
    const store::Written undone = history::undo(session.folder, entry, force);
    if (!undone)
        stop(exitCodeOf(undone.reason), undone.reason);
    QStringList paths;
    for (const history::FileChange& file : entry.files)
        paths << file.path;
    const QString made = history::lastEntryId();
    const std::optional<QString> id = made.isEmpty() ? std::nullopt : std::optional<QString>(made);
    if (session.options.json) {
        QJsonArray files;
        for (const QString& path : paths)
            files.append(QJsonObject{{"path", path}, {"change", "put back"}});
        printJson(session.out, {{"command", "undo"},
                                {"dry_run", false},
                                {"undone", entry.id},
                                {"entry", id ? QJsonValue(*id) : QJsonValue(QJsonValue::Null)},
                                {"files", files}});
        return;
    }
    session.out << "Undid save " << entry.id << " (" << entry.files.size() << " files).\n";
    if (id)
        session.out << "Saved as history entry " << *id << " (\"hoteldb undo " << *id
                    << "\" undoes it).\n";
}

} // namespace

std::vector<Command> historyCommands()
{
    return {
        {{"history"},
         "history [--limit N] [--file PATH]",
         "the saves of this tree by any of the three programs, newest first: entry, time, "
         "program, what was saved, the files with their sizes before and after",
         {jsonOption(),
          {"limit", "N", "the newest N saves only"},
          {"file", "PATH", "only the saves of that file (as history names it, or from database)"}},
         false,
         {},
         {},
         historyList},
        {{"show"},
         "show [ENTRY]",
         "one save's line diff (ENTRY: as history lists it, or \"last\", the default)",
         {jsonOption()},
         false,
         {},
         {},
         historyShow},
        {{"undo"},
         "undo [ENTRY] [--force]",
         "puts back the files of a save (the last by default) as they were before it; refuses a "
         "file changed since, naming it, unless --force; the undo is a save of its own",
         {dryRunOption(),
          jsonOption(),
          {"force", {}, "puts back files changed since the save too"}},
         true,
         {},
         {},
         historyUndo},
    };
}

} // namespace hoteldb
