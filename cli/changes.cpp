#include "cli/changes.h"

#include "cli/output.h"
#include "rules/textlines.h"
#include "store/codepage.h"
#include "store/diskio.h"
#include "store/files.h"
#include "store/history.h"
#include "store/linediff.h"
#include "store/profile.h"

#include <QJsonArray>
#include <QJsonObject>
#include <functional>

namespace hoteldb {

using store::diskio::Changed;

QByteArray withProfileValues(QByteArray bytes, const std::vector<ProfileSet>& values)
{
    for (const ProfileSet& set : values)
        bytes = store::withProfileValue(std::move(bytes), set.section, set.key, set.value);
    return bytes;
}

void Changes::add(FileChange change)
{
    changes_.push_back(std::move(change));
}

namespace {

QString noSuchFile()
{
    return QStringLiteral("No such file or directory");
}

// What the file holds now (nothing when it is not there); false, with why
// in reason, when it is there but cannot be read: a file that cannot be
// read is never taken as empty.
bool readNow(const QString& path, std::optional<QByteArray>& bytes, QString& reason)
{
    bytes.reset();
    if (!store::isFile(path))
        return true;
    QString why;
    bytes = store::diskio::readBytes(path, &why);
    if (bytes)
        return true;
    reason = why.isEmpty() ? QStringLiteral("The file cannot be read.") : why;
    return false;
}

// What a change other than a removal makes of its file, given what the file
// holds (nothing: not there). Leaves the file when every byte would stay.
// refusedBy gets the reason when the change's own make refused.
Changed madeOf(const FileChange& change, const std::optional<QByteArray>& before,
               std::optional<QString>& refusedBy)
{
    refusedBy.reset();
    Changed made = [&]() -> Changed {
        switch (change.kind) {
        case FileChange::Kind::Record:
            if (!before)
                return Changed::refuse(noSuchFile()); // none is created
            break;
        case FileChange::Kind::Create: return QByteArray();
        case FileChange::Kind::Whole:
        case FileChange::Kind::Profile:
        case FileChange::Kind::Remove: break;
        }
        if (change.make) {
            Changed own = change.make(before);
            if (own.kind == Changed::Kind::Refuse)
                refusedBy = own.reason;
            return own;
        }
        if (change.kind == FileChange::Kind::Profile)
            return withProfileValues(before.value_or(QByteArray()), change.values);
        return store::encode(change.text);
    }();
    if (made.kind == Changed::Kind::Write && before && made.bytes == *before)
        return Changed::leave();
    return made;
}

// "changed", "created" or "deleted", as a file goes from before to after.
QString verb(const std::optional<QByteArray>& before, const std::optional<QByteArray>& after,
             bool future)
{
    if (!before)
        return future ? QStringLiteral("would create") : QStringLiteral("created");
    if (!after)
        return future ? QStringLiteral("would delete") : QStringLiteral("deleted");
    return future ? QStringLiteral("would change") : QStringLiteral("changed");
}

// One change written, as its file is found when it is written.
struct Outcome {
    store::Written result;
    std::optional<QByteArray> before;  // what the file held (nothing: not there)
    std::optional<QByteArray> written; // what it holds now (nothing: deleted)
    bool changed = false;              // false: every byte stayed
    bool refused = false;              // the change's make refused: result.reason its words
};

// Writes one change in one swap of the store: what it makes is made on the
// bytes the swap finds, and made again on another writer's.
Outcome write(const FileChange& change)
{
    Outcome outcome;
    if (change.kind == FileChange::Kind::Remove) {
        QString why;
        if (!readNow(change.path, outcome.before, why)) {
            outcome.result = store::Written::failed(why);
            return outcome;
        }
        if (!outcome.before) {
            outcome.result = store::Written::done(); // not there: nothing to delete
            return outcome;
        }
        outcome.result = store::deleteFile(change.path);
        outcome.changed = outcome.result.ok;
        return outcome;
    }
    // A new job file is made and then filled; one that cannot be filled
    // leaves no empty file behind.
    bool created = false;
    if (change.kind == FileChange::Kind::Whole && !store::isFile(change.path)) {
        if (store::Written made = store::createEmpty(change.path); !made) {
            outcome.result = made;
            return outcome;
        }
        created = true;
    }
    std::optional<QString> refusedBy;
    const QString host = store::diskio::resolvedForWrite(change.path);
    outcome.result =
        store::diskio::updateAtomically(host, [&](const std::optional<QByteArray>& current) {
            // The last round is the one that counts: the bytes it was made on
            // are what the file held before.
            outcome.before = current;
            Changed made = madeOf(change, current, refusedBy);
            outcome.changed = made.kind == Changed::Kind::Write;
            outcome.written = outcome.changed ? made.bytes : current;
            return made;
        });
    outcome.refused = !outcome.result && refusedBy && *refusedBy == outcome.result.reason;
    if (created) {
        if (!outcome.result) {
            store::deleteFile(change.path);
        } else {
            outcome.before.reset();
            outcome.changed = true;
        }
    }
    if (!outcome.result)
        outcome.changed = false;
    return outcome;
}

// Puts a file back to before, when it still holds what the write left:
// judged in the same swap that puts it back, so that a change another
// program made since stays.
bool restore(const FileChange& change, const std::optional<QByteArray>& before,
             const std::optional<QByteArray>& written)
{
    if (!before) {
        // Made by the write: deleted again.
        std::optional<QByteArray> now;
        QString why;
        if (!readNow(change.path, now, why) || now != written)
            return false;
        return store::deleteFile(change.path);
    }
    return store::diskio::updateAtomically(
        store::diskio::resolvedForWrite(change.path),
        [&](const std::optional<QByteArray>& current) {
            // Already back: a server whose save could not be ended put it back.
            if (current == before)
                return Changed::leave();
            if (current != written)
                return Changed::refuse(QStringLiteral("Another program changed it since."));
            return Changed(*before);
        });
}

} // namespace

std::optional<Failure> Changes::preview(Session& session) const
{
    QString shownText;
    QJsonArray files;
    bool any = false;
    // Each change is shown on the file as the changes before it leave it.
    std::vector<std::pair<QString, std::optional<QByteArray>>> pending;
    const auto current = [&](const QString& path, std::optional<QByteArray>& bytes,
                             QString& reason) {
        for (auto it = pending.rbegin(); it != pending.rend(); ++it)
            if (it->first == path) {
                bytes = it->second;
                return true;
            }
        return readNow(path, bytes, reason);
    };
    for (const FileChange& change : changes_) {
        std::optional<QByteArray> before;
        QString reason;
        if (!current(change.path, before, reason))
            return Failure{change, reason, {}, false};
        std::optional<QByteArray> after;
        if (change.kind != FileChange::Kind::Remove) {
            std::optional<QString> refusedBy;
            const Changed made = madeOf(change, before, refusedBy);
            if (made.kind == Changed::Kind::Refuse)
                return Failure{change, made.reason, {}, bool(refusedBy)};
            after =
                made.kind == Changed::Kind::Write ? std::optional<QByteArray>(made.bytes) : before;
        }
        pending.emplace_back(change.path, after);
        if (before == after)
            continue;
        any = true;
        const QString shown = session.shown(change.path);
        shownText += verb(before, after, true) + ' ' + shown + '\n';
        QJsonObject file{{"path", shown}, {"change", verb(before, after, false)}};
        if (change.secret) {
            shownText += QStringLiteral("  (a password: its text is not shown)\n");
            file.insert("diff", QJsonValue::Null);
            files.append(file);
            continue;
        }
        const std::optional<QString> a =
            before ? std::optional<QString>(store::decode(*before)) : std::nullopt;
        const std::optional<QString> b =
            after ? std::optional<QString>(store::decode(*after)) : std::nullopt;
        const QString diff = store::lineDiff(a ? &*a : nullptr, b ? &*b : nullptr, shown);
        shownText += diff;
        file.insert("diff", QJsonArray::fromStringList(diff.split('\n', Qt::SkipEmptyParts)));
        files.append(file);
    }
    if (session.options.json) {
        QJsonObject json{{"command", command_},
                         {"dry_run", true},
                         {"entry", QJsonValue::Null},
                         {"files", files}};
        if (previewNote_)
            json.insert("note", previewNote_().trimmed());
        printJson(session.out, withExtra(json));
        return std::nullopt;
    }
    if (!any)
        shownText += QStringLiteral("No file would change.\n");
    if (previewNote_)
        session.out << previewNote_();
    session.out << shownText;
    return std::nullopt;
}

QJsonObject Changes::withExtra(QJsonObject json) const
{
    if (jsonExtra_) {
        const QJsonObject extra = jsonExtra_();
        for (auto it = extra.begin(); it != extra.end(); ++it)
            json.insert(it.key(), it.value());
    }
    return json;
}

std::optional<Failure> Changes::apply(Session& session, const QString& what) const
{
    struct Done {
        const FileChange* change;
        std::optional<QByteArray> before;
        std::optional<QByteArray> written;
    };
    std::vector<Done> done;
    {
        store::history::Save save(what);
        for (const FileChange& change : changes_) {
            const Outcome outcome = write(change);
            if (!outcome.result) {
                Failure failure{change, outcome.result.reason, {}, outcome.refused};
                for (auto it = done.rbegin(); it != done.rend(); ++it)
                    if (!restore(*it->change, it->before, it->written))
                        failure.notRestored << it->change->name;
                return failure;
            }
            if (outcome.changed)
                done.push_back({&change, outcome.before, outcome.written});
        }
    }
    QStringList written;
    QJsonArray files;
    for (const Done& file : done) {
        written << session.shown(file.change->path);
        files.append(QJsonObject{{"path", written.last()},
                                 {"change", verb(file.before, file.written, false)}});
    }
    const QString made = store::history::lastEntryId();
    const std::optional<QString> entry =
        done.empty() || made.isEmpty() ? std::nullopt : std::optional<QString>(made);
    if (session.options.json) {
        QJsonObject json{{"command", command_},
                         {"dry_run", false},
                         {"entry", entry ? QJsonValue(*entry) : QJsonValue(QJsonValue::Null)},
                         {"files", files}};
        printJson(session.out, withExtra(json));
        return std::nullopt;
    }
    for (const Done& file : done)
        session.out << verb(file.before, file.written, false) << ' '
                    << session.shown(file.change->path) << '\n';
    if (done.empty())
        session.out << "No file changed: each already holds what was given.\n";
    if (entry)
        session.out << "Saved as history entry " << *entry << " (\"hoteldb undo " << *entry
                    << "\" undoes it).\n";
    return std::nullopt;
}

int exitCodeOf(const QString& reason)
{
    // The store's own words for these two (store/treeguard.cpp,
    // store/diskio.cpp).
    if (reason.contains(QLatin1String("leads out of the tree")))
        return LinkRefused;
    if (reason.contains(QLatin1String("kept changing")))
        return KeptChanging;
    return Refused;
}

void Changes::carryOut(Session& session, const QString& what,
                       const std::function<QString(const Failure&)>& failed)
{
    command_ = what.startsWith(QLatin1String("hoteldb ")) ? what.mid(8) : what;
    const std::optional<Failure> failure =
        session.options.dryRun ? preview(session) : apply(session, what);
    if (!failure)
        return;
    QString message = failure->refused ? failure->reason : failed(*failure);
    if (!failure->notRestored.isEmpty())
        message = textlines::sentence(message) +
                  QStringLiteral(" These files already written could not be put back: %1.")
                      .arg(failure->notRestored.join(QStringLiteral(", ")));
    if (const QString hint = failure->reason.contains(QLatin1String("Permission denied"))
                                 ? session.ownerHint(failure->change.path)
                                 : QString();
        !hint.isEmpty())
        message = textlines::sentence(message) + ' ' + hint;
    stop(exitCodeOf(failure->reason), message);
}

} // namespace hoteldb
