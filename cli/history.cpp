// hoteldb history, show and undo: the saves of the tree that any of the
// three programs made, newest first; one save's line diff; and its undo,
// which puts back the files that save replaced, refuses (naming it) a file
// changed since unless --force, and is itself a save that can be undone.
#include "store/history.h"
#include "cli/commands.h"
#include "cli/diff.h"
#include "cli/output.h"
#include "rules/saves.h"
#include "store/codepage.h"
#include "store/diskio.h"
#include "store/treelayout.h"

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
            shown.insert("oldSize", double(file.oldSize));
            shown.insert("newSize", double(file.newSize));
        }
        files.append(shown);
    }
    QJsonObject shown{{"id", entry.id},
                      {"time", entry.time.toString(Qt::ISODateWithMs)},
                      {"program", entry.program},
                      {"saved", entry.what},
                      {"files", files}};
    if (!entry.damage.isEmpty())
        shown.insert("damaged", entry.damage);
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
    refuse(QStringLiteral("There is no save %1 in the history of this tree.").arg(id));
}

QString sizeChange(const history::FileChange& file)
{
    if (isPasswordFile(file.path))
        return kPasswordChanged;
    const QString before = file.existed ? QString::number(file.oldSize) : "new";
    const QString after = file.deleted ? "deleted" : QString::number(file.newSize);
    return before + " -> " + after;
}

// The line diff of one file of a save, from before to after (either absent:
// not there); of a password file only its name and that its password
// changed, never its text.
QString fileDiff(const std::optional<QByteArray>& before, const std::optional<QByteArray>& after,
                 const QString& path, bool future)
{
    if (isPasswordFile(path) && before != after) {
        const QString verb = !before  ? (future ? "would create" : "created")
                             : !after ? (future ? "would delete" : "deleted")
                                      : (future ? "would change" : "changed");
        return verb + ' ' + path + "\n  (" + kPasswordChanged + ")\n";
    }
    const QString a = before ? store::decode(*before) : QString();
    const QString b = after ? store::decode(*after) : QString();
    return lineDiff(before ? &a : nullptr, after ? &b : nullptr, path);
}

} // namespace

void historyList(Session& session, const QStringList& operands)
{
    expectOperands(operands, 0, "hoteldb history");
    const std::vector<history::Entry> entries = history::entries(session.folder);
    if (session.options.json) {
        QJsonArray all;
        for (const history::Entry& entry : entries)
            all.append(toJson(entry));
        printJson(session.out, all);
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

void historyShow(Session& session, const QStringList& operands)
{
    if (operands.size() > 1)
        expectOperands(operands, 1, "hoteldb show ENTRY");
    const history::Entry entry = entryNamed(session, operands.value(0));
    if (session.options.json) {
        printJson(session.out, toJson(entry));
        return;
    }
    session.out << "save " << entry.id << "  " << shownTime(entry) << "  " << entry.program << "  "
                << oneLineShown(entry.what) << '\n';
    const QStringList changed = history::changedSince(session.folder, entry);
    for (const history::FileChange& file : entry.files) {
        const std::optional<QByteArray> kept = history::before(session.folder, entry, file);
        std::optional<QByteArray> now = store::diskio::readBytes(session.folder + '/' + file.path);
        if (file.deleted)
            now.reset();
        // What the save changed: from the bytes before it to what it wrote,
        // which the file holds unless it changed since.
        if (changed.contains(file.path))
            session.out << "(" << file.path << " changed since this save: the diff is to what it "
                        << "holds now)\n";
        session.out << fileDiff(kept, now, file.path, false);
    }
}

void historyUndo(Session& session, const QStringList& operands)
{
    if (operands.size() > 1)
        expectOperands(operands, 1, "hoteldb undo [ENTRY]");
    const history::Entry entry = entryNamed(session, operands.value(0));
    const bool force = session.options.given.contains("force");
    if (!force) {
        const QStringList changed = history::changedSince(session.folder, entry);
        if (!changed.isEmpty())
            refuse(QStringLiteral("These files changed since save %1, so it is not undone (--force "
                                  "puts them back anyway): %2")
                       .arg(entry.id, changed.join(", ")));
    }
    if (session.options.dryRun) {
        for (const history::FileChange& file : entry.files) {
            const std::optional<QByteArray> kept = history::before(session.folder, entry, file);
            const std::optional<QByteArray> now =
                store::diskio::readBytes(session.folder + '/' + file.path);
            session.out << fileDiff(now, kept, file.path, true);
        }
        return;
    }
    const store::Written undone = history::undo(session.folder, entry, force);
    if (!undone)
        refuse(undone.reason);
    session.out << "Undid save " << entry.id << " (" << entry.files.size() << " files).\n";
}

} // namespace hoteldb
