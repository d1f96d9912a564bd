#include "cli/changes.h"

#include "cli/diff.h"
#include "rules/textlines.h"
#include "store/codepage.h"
#include "store/diskio.h"
#include "store/files.h"
#include "store/history.h"
#include "store/profile.h"

#include <functional>

namespace hoteldb {

std::optional<QByteArray> bytesOf(const QString& path)
{
    if (!store::isFile(path))
        return std::nullopt;
    return store::diskio::readBytes(path).value_or(QByteArray());
}

std::optional<QByteArray> bytesAfter(const FileChange& change,
                                     const std::optional<QByteArray>& before)
{
    switch (change.kind) {
    case FileChange::Kind::Record:
    case FileChange::Kind::Whole: return store::encode(change.text);
    case FileChange::Kind::Profile: {
        QByteArray bytes = before.value_or(QByteArray());
        for (const ProfileSet& set : change.values)
            bytes = store::withProfileValue(bytes, set.section, set.key, set.value);
        return bytes;
    }
    case FileChange::Kind::Create: return QByteArray();
    case FileChange::Kind::Remove: return std::nullopt;
    }
    return std::nullopt;
}

void Changes::add(FileChange change)
{
    changes_.push_back(std::move(change));
}

namespace {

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

// Writes one change; what it wrote goes to written (nothing: deleted).
store::Written write(const FileChange& change, std::optional<QByteArray>& written)
{
    switch (change.kind) {
    case FileChange::Kind::Record:
        written = store::encode(change.text);
        return store::writeExisting(change.path, change.text);
    case FileChange::Kind::Whole: {
        written = store::encode(change.text);
        if (store::isFile(change.path))
            return store::writeExisting(change.path, change.text);
        // A new file is made and then filled; one that cannot be filled
        // leaves no empty file behind.
        if (store::Written made = store::createEmpty(change.path); !made)
            return made;
        store::Written filled = store::writeExisting(change.path, change.text);
        if (!filled)
            store::deleteFile(change.path);
        return filled;
    }
    case FileChange::Kind::Profile: {
        // As WriteIni writes one key: read, change, replace, made again on
        // the fresh content when another writer came in between.
        const QString host = store::diskio::resolvedForWrite(change.path);
        return store::diskio::updateAtomically(host, [&](const std::optional<QByteArray>& current) {
            written = bytesAfter(change, current);
            return *written;
        });
    }
    case FileChange::Kind::Create: written = QByteArray(); return store::createEmpty(change.path);
    case FileChange::Kind::Remove: written.reset(); return store::deleteFile(change.path);
    }
    return store::Written::failed(QStringLiteral("Nothing to write."));
}

// Puts a file back to before, when it still holds what the write left.
bool restore(const FileChange& change, const std::optional<QByteArray>& before,
             const std::optional<QByteArray>& written)
{
    if (bytesOf(change.path) != written)
        return false; // another program changed it since: its change stays
    if (!before)
        return store::deleteFile(change.path);
    if (!written && !store::createEmpty(change.path))
        return false;
    return before->isEmpty() || store::writeExisting(change.path, store::decode(*before));
}

} // namespace

void Changes::preview(Session& session) const
{
    bool any = false;
    // Each change is shown on the file as the changes before it leave it.
    std::vector<std::pair<QString, std::optional<QByteArray>>> pending;
    const auto current = [&](const QString& path) {
        for (auto it = pending.rbegin(); it != pending.rend(); ++it)
            if (it->first == path)
                return it->second;
        return bytesOf(path);
    };
    for (const FileChange& change : changes_) {
        const std::optional<QByteArray> before = current(change.path);
        const std::optional<QByteArray> after = bytesAfter(change, before);
        pending.emplace_back(change.path, after);
        if (before == after)
            continue;
        any = true;
        const QString shown = session.shown(change.path);
        session.out << verb(before, after, true) << ' ' << shown << '\n';
        if (change.secret) {
            session.out << "  (a password: its text is not shown)\n";
            continue;
        }
        const std::optional<QString> a =
            before ? std::optional<QString>(store::decode(*before)) : std::nullopt;
        const std::optional<QString> b =
            after ? std::optional<QString>(store::decode(*after)) : std::nullopt;
        session.out << lineDiff(a ? &*a : nullptr, b ? &*b : nullptr, shown);
    }
    if (!any)
        session.out << "No file would change.\n";
}

std::optional<Failure> Changes::apply(Session& session, const QString& what) const
{
    struct Done {
        const FileChange* change;
        std::optional<QByteArray> before;
        std::optional<QByteArray> written;
    };
    std::vector<Done> done;
    store::history::Save save(what);
    for (const FileChange& change : changes_) {
        const std::optional<QByteArray> before = bytesOf(change.path);
        if (before == bytesAfter(change, before))
            continue; // every byte stays: nothing to write
        std::optional<QByteArray> written;
        const store::Written result = write(change, written);
        if (!result) {
            Failure failure{change, result.reason, {}};
            for (auto it = done.rbegin(); it != done.rend(); ++it)
                if (!restore(*it->change, it->before, it->written))
                    failure.notRestored << it->change->name;
            return failure;
        }
        done.push_back({&change, before, written});
    }
    for (const Done& file : done)
        session.out << verb(file.before, file.written, false) << ' '
                    << session.shown(file.change->path) << '\n';
    if (done.empty())
        session.out << "No file changed: each already holds what was given.\n";
    return std::nullopt;
}

void Changes::carryOut(Session& session, const QString& what,
                       const std::function<QString(const Failure&)>& failed) const
{
    if (session.options.dryRun) {
        preview(session);
        return;
    }
    if (const std::optional<Failure> failure = apply(session, what)) {
        QString message = failed(*failure);
        if (!failure->notRestored.isEmpty())
            message = textlines::sentence(message) +
                      QStringLiteral(" These files already written could not be put back: %1.")
                          .arg(failure->notRestored.join(QStringLiteral(", ")));
        refuse(message);
    }
}

} // namespace hoteldb
