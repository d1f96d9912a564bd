#include "store/remote/remotetree.h"

#include "store/paths.h"

#include <QRegularExpression>
#include <algorithm>
#include <utility>

namespace store::remote {
namespace {

// How often a change is made again on another writer's newer bytes, as the
// local swap does.
constexpr int kRounds = 5;

// The most files whose bytes are kept for their next change, and the most
// bytes: a user's record, a panel's files; not a list's thousands.
constexpr qsizetype kKnownFiles = 64;
constexpr qsizetype kKnownBytes = 1 << 20;

Request request(Kind kind)
{
    Request made;
    made.kind = kind;
    return made;
}

} // namespace

RemoteTree::RemoteTree(const SshAddress& address, const QString& program, const Launch& launch)
    : connection_(address, program, launch), folder_(address.url())
{
}

QString RemoteTree::takeFailure()
{
    return std::exchange(failure_, QString());
}

QString RemoteTree::takeStored()
{
    return std::exchange(stored_, QString());
}

bool RemoteTree::saveLost() const
{
    return saveWhat_ && saveSession_ != 0 && saveSession_ != connection_.session();
}

QString RemoteTree::savedNothing() const
{
    return connection_.lostWords() + QStringLiteral("; nothing was saved.");
}

std::optional<QString> RemoteTree::treePath(const QString& path) const
{
    if (!path.startsWith(folder_))
        return std::nullopt;
    QStringList parts =
        path.mid(folder_.size())
            .split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts);
    const QString relative = parts.join(u'/');
    if (!isTreePath(relative))
        return std::nullopt;
    return relative;
}

Request RemoteTree::readOf(const QStringList& paths, std::vector<size_t>& places) const
{
    Request read = request(Kind::Read);
    for (qsizetype i = 0; i < paths.size(); ++i)
        if (const std::optional<QString> relative = treePath(paths[i])) {
            read.paths << *relative;
            places.push_back(size_t(i));
        }
    return read;
}

std::optional<QString> RemoteTree::connect(const QStringList& paths, std::vector<PathKind>& kinds)
{
    kinds.assign(size_t(paths.size()), PathKind::Nothing);
    std::vector<size_t> places;
    const Request read = readOf(paths, places);
    std::optional<Reply> reply;
    {
        const std::lock_guard<std::mutex> turn(turns_);
        if (const std::optional<QString> why = connection_.connect(read, &reply))
            return why;
    }
    if (!reply) {
        readMany(paths, &kinds); // connected before: a request of its own
        return std::nullopt;
    }
    const std::optional<std::vector<std::optional<QByteArray>>> bytes =
        taken(read.paths, places, *reply, kinds);
    const std::lock_guard<std::mutex> lock(knownMutex_);
    if (bytes)
        for (size_t i = 0; i < places.size(); ++i)
            looked_[read.paths[qsizetype(i)]] = {(*bytes)[places[i]], kinds[places[i]]};
    return std::nullopt;
}

std::optional<Reply> RemoteTree::call(Request request, QString* error, bool* lost, bool write)
{
    const std::lock_guard<std::mutex> turn(turns_);
    {
        // What connect() read is only as new as the first request after it.
        const std::lock_guard<std::mutex> lock(knownMutex_);
        looked_.clear();
    }
    QString why;
    std::optional<QString> refused;
    if (write && saveLost())
        refused = savedNothing();
    else
        refused = connection_.connect();
    const bool begins = write && !refused && saveWhat_ && saveSession_ != connection_.session();
    if (begins)
        request.save = saveWhat_;
    std::optional<Reply> reply;
    if (refused) {
        why = *refused;
        if (lost)
            *lost = false;
    } else {
        reply = connection_.call(request, &why, lost);
    }
    if (!reply) {
        failure_ = why;
        if (error)
            *error = why;
        return std::nullopt;
    }
    if (begins)
        saveSession_ = connection_.session();
    if (!reply->ok && error)
        *error = reply->error;
    return reply;
}

void RemoteTree::remember(const QString& relative, const std::optional<QByteArray>& bytes)
{
    const std::lock_guard<std::mutex> lock(knownMutex_);
    if (const auto was = known_.find(relative); was != known_.end()) {
        knownBytes_ -= was->second.size();
        known_.erase(was);
    }
    if (!bytes || bytes->size() > kKnownBytes)
        return;
    if (qsizetype(known_.size()) >= kKnownFiles || knownBytes_ + bytes->size() > kKnownBytes) {
        known_.clear();
        knownBytes_ = 0;
    }
    known_.emplace(relative, *bytes);
    knownBytes_ += bytes->size();
}

std::optional<QByteArray> RemoteTree::remembered(const QString& relative)
{
    const std::lock_guard<std::mutex> lock(knownMutex_);
    const auto found = known_.find(relative);
    return found == known_.end() ? std::nullopt : std::optional<QByteArray>(found->second);
}

std::optional<QByteArray> RemoteTree::readBytes(const QString& path, QString* reason)
{
    Request read = request(Kind::Read);
    if (const std::optional<QString> relative = treePath(path))
        read.paths << *relative;
    else
        return std::nullopt;
    const std::optional<Reply> reply = call(read, reason);
    if (!reply || !reply->ok || reply->contents.size() != 1)
        return std::nullopt;
    remember(read.paths.front(), reply->contents.front());
    return reply->contents.front();
}

std::vector<std::optional<QByteArray>> RemoteTree::readMany(const QStringList& paths,
                                                            std::vector<PathKind>* kinds)
{
    std::vector<PathKind> ignored;
    std::vector<PathKind>& found = kinds ? *kinds : ignored;
    found.assign(size_t(paths.size()), PathKind::Nothing);
    // Paths outside the tree read nothing; the others go in one request.
    std::vector<size_t> places;
    const Request read = readOf(paths, places);
    if (places.empty())
        return std::vector<std::optional<QByteArray>>(found.size());
    if (kinds) {
        // Looked at with the connection's first round trip, nothing asked since.
        const std::lock_guard<std::mutex> lock(knownMutex_);
        if (std::all_of(read.paths.cbegin(), read.paths.cend(),
                        [&](const QString& path) { return looked_.count(path) != 0; })) {
            std::vector<std::optional<QByteArray>> results(found.size());
            for (size_t i = 0; i < places.size(); ++i) {
                const Looked& at = looked_.at(read.paths[qsizetype(i)]);
                results[places[i]] = at.bytes;
                found[places[i]] = at.kind;
            }
            looked_.clear(); // once
            return results;
        }
    }
    const std::optional<Reply> reply = call(read);
    if (!reply)
        return std::vector<std::optional<QByteArray>>(found.size());
    return taken(read.paths, places, *reply, found)
        .value_or(std::vector<std::optional<QByteArray>>(found.size()));
}

std::optional<std::vector<std::optional<QByteArray>>>
RemoteTree::taken(const QStringList& relative, const std::vector<size_t>& places,
                  const Reply& reply, std::vector<PathKind>& kinds)
{
    std::vector<std::optional<QByteArray>> results(kinds.size());
    // The states come when a file was not read, one for each path.
    if (!reply.ok || reply.contents.size() != places.size() ||
        (!reply.states.empty() && reply.states.size() != places.size()))
        return std::nullopt;
    const bool few = qsizetype(places.size()) <= kKnownFiles;
    for (size_t i = 0; i < places.size(); ++i) {
        results[places[i]] = reply.contents[i];
        if (few)
            remember(relative[qsizetype(i)], reply.contents[i]);
        const PathState state = reply.contents[i]      ? PathState::File
                                : reply.states.empty() ? PathState::None
                                                       : reply.states[i];
        kinds[places[i]] = state == PathState::File     ? PathKind::File
                           : state == PathState::Folder ? PathKind::Folder
                                                        : PathKind::Nothing;
    }
    return results;
}

std::optional<PathState> RemoteTree::stateOf(const QString& path)
{
    Request stat = request(Kind::Stat);
    if (const std::optional<QString> relative = treePath(path))
        stat.paths << *relative;
    else
        return PathState::None;
    const std::optional<Reply> reply = call(stat);
    if (!reply || !reply->ok || reply->states.size() != 1)
        return std::nullopt;
    return reply->states.front();
}

PathKind RemoteTree::kindOf(const QString& path)
{
    const std::optional<PathState> state = stateOf(path);
    return state == PathState::File     ? PathKind::File
           : state == PathState::Folder ? PathKind::Folder
                                        : PathKind::Nothing;
}

std::optional<std::vector<Tree::Entry>> RemoteTree::list(const QString& folder, Listing::Kind kind,
                                                         const Listing::Fetch& fetch)
{
    const bool folders = kind == Listing::Kind::Folders;
    const QStringList files = folders ? fetch.files : QStringList();
    const bool names = folders && fetch.names;
    const bool contents = !folders && fetch.contents;
    Request list = request(Kind::List);
    if (const std::optional<QString> relative = treePath(folder))
        list.path = *relative;
    else
        return std::nullopt;
    list.folders = folders;
    list.files = files;
    list.names = names;
    list.contents = contents;
    std::optional<Reply> reply = call(list);
    if (!reply || !reply->ok)
        return std::nullopt;
    std::vector<Entry> entries;
    entries.reserve(reply->entries.size());
    for (ListedEntry& entry : reply->entries) {
        // A name that is no plain name, or files not as asked: not the
        // server's own answer, and not taken.
        if (!isPlainName(entry.name) || entry.files.size() != size_t(contents ? 1 : files.size()) ||
            entry.named != names)
            return std::nullopt;
        if (entry.names)
            for (const QString& name : *entry.names)
                if (!isPlainName(name))
                    return std::nullopt;
        entries.push_back({std::move(entry.name), std::move(entry.files), std::move(entry.names)});
    }
    return entries;
}

bool RemoteTree::current(const QString& relative, std::optional<QByteArray>& bytes, QString& why)
{
    Request read = request(Kind::Read);
    read.paths << relative;
    std::optional<Reply> reply = call(read, &why);
    if (!reply || !reply->ok || reply->contents.size() != 1)
        return false;
    bytes = reply->contents.front();
    remember(relative, bytes);
    if (bytes)
        return true;
    // Nothing read: not there, or there and not readable (never taken as empty).
    if (reply->states.size() != 1)
        return false;
    if (reply->states.front() == PathState::None)
        return true;
    why = reply->states.front() == PathState::Folder ? QStringLiteral("It is a folder.")
                                                     : QStringLiteral("The file cannot be read.");
    return false;
}

Written RemoteTree::lostDuring(const QString& relative, const std::optional<QByteArray>& written,
                               const QString& why, bool inSave)
{
    remember(relative, std::nullopt);
    if (inSave) {
        // The server puts back what a save it can no longer end had written.
        failure_ = savedNothing();
        return Written::failed(failure_);
    }
    // Connected again, the file tells whether the swap was made.
    std::optional<QByteArray> now;
    QString ignored;
    if (current(relative, now, ignored)) {
        if (now == written) {
            failure_.clear();
            stored_ = connection_.lostWords() + QStringLiteral("; the save was stored.");
            return Written::done();
        }
        failure_ = savedNothing();
        return Written::failed(failure_);
    }
    return Written::failed(why);
}

Written RemoteTree::update(const QString& path, const diskio::Change& change)
{
    if (saveLost())
        return Written::failed(savedNothing());
    const std::optional<QString> relative = treePath(path);
    if (!relative)
        return Written::failed(QStringLiteral("%1 is no path inside the tree.").arg(path));
    // The bytes last read, when they are kept; else what the file holds.
    std::optional<QByteArray> bytes = remembered(*relative);
    bool readNow = !bytes;
    QString why;
    if (readNow && !current(*relative, bytes, why))
        return Written::failed(why);
    for (int round = 0; round < kRounds; ++round) {
        diskio::Changed made = change(bytes);
        if (made.kind != diskio::Changed::Kind::Write && !readNow) {
            // Left or refused on bytes kept from before: decided again on
            // what the file holds now.
            if (!current(*relative, bytes, why))
                return Written::failed(why);
            readNow = true;
            made = change(bytes);
        }
        if (made.kind == diskio::Changed::Kind::Leave)
            return Written::done();
        if (made.kind == diskio::Changed::Kind::Refuse)
            return Written::failed(made.reason);
        Request swap = request(Kind::Update);
        swap.path = *relative;
        swap.expected = bytes;
        swap.bytes = made.bytes;
        bool lost = false;
        const bool inSave = saveWhat_.has_value();
        const std::optional<Reply> reply = call(swap, &why, &lost, true);
        if (!reply)
            return lost ? lostDuring(*relative, made.bytes, why, inSave) : Written::failed(why);
        if (!reply->ok)
            return Written::failed(reply->error);
        if (!reply->conflict) {
            remember(*relative, made.bytes);
            wroteInSave({Kind::Update, *relative, bytes, made.bytes});
            return Written::done();
        }
        bytes = reply->current; // another writer's: the change is made again on them
        readNow = true;
        remember(*relative, bytes);
    }
    return Written::failed(
        QStringLiteral("The file kept changing while it was saved; nothing was saved."));
}

Written RemoteTree::createEmpty(const QString& path)
{
    if (saveLost())
        return Written::failed(savedNothing());
    Request create = request(Kind::Create);
    if (const std::optional<QString> relative = treePath(path))
        create.path = *relative;
    else
        return Written::failed(QStringLiteral("%1 is no path inside the tree.").arg(path));
    QString why;
    bool lost = false;
    const bool inSave = saveWhat_.has_value();
    const std::optional<Reply> reply = call(create, &why, &lost, true);
    if (!reply)
        return lost ? lostDuring(create.path, QByteArray(), why, inSave) : Written::failed(why);
    if (!reply->ok)
        return Written::failed(reply->error);
    remember(create.path, QByteArray());
    wroteInSave({Kind::Create, create.path, std::nullopt, QByteArray()});
    return Written::done();
}

Written RemoteTree::deleteFile(const QString& path)
{
    if (saveLost())
        return Written::failed(savedNothing());
    const std::optional<QString> relative = treePath(path);
    if (!relative)
        return Written::failed(QStringLiteral("%1 is no path inside the tree.").arg(path));
    Request remove = request(Kind::Remove);
    remove.path = *relative;
    QString why;
    for (int round = 0; round < kRounds; ++round) {
        if (!current(*relative, remove.expected, why))
            return Written::failed(why);
        bool lost = false;
        const bool inSave = saveWhat_.has_value();
        const std::optional<Reply> reply = call(remove, &why, &lost, true);
        if (!reply)
            return lost ? lostDuring(*relative, std::nullopt, why, inSave) : Written::failed(why);
        if (!reply->ok)
            return Written::failed(reply->error);
        if (!reply->conflict) {
            remember(*relative, std::nullopt);
            wroteInSave({Kind::Remove, *relative, remove.expected, std::nullopt});
            return Written::done();
        }
    }
    return Written::failed(
        QStringLiteral("The file kept changing while it was deleted; nothing was deleted."));
}

void RemoteTree::wroteInSave(SaveWrite write)
{
    if (saveWhat_)
        saveWrites_.push_back(std::move(write));
}

QString RemoteTree::settleLostSave(const QString& what, const QString& why)
{
    const std::vector<SaveWrite> writes = std::exchange(saveWrites_, {});
    // Each file once: what the save left in it, and what it held before
    // the save's first write of it (not known for a file the save made).
    QStringList paths;
    std::vector<std::optional<QByteArray>> last, first;
    std::vector<bool> firstKnown;
    for (const SaveWrite& write : writes) {
        const qsizetype at = paths.indexOf(write.path);
        if (at >= 0) {
            last[size_t(at)] = write.after;
            continue;
        }
        paths << write.path;
        last.push_back(write.after);
        first.push_back(write.before);
        firstKnown.push_back(write.kind != Kind::Create);
    }
    Request read = request(Kind::Read);
    read.paths = paths;
    QString error;
    const std::optional<Reply> reply = call(read, &error);
    if (!reply || !reply->ok || reply->contents.size() != size_t(paths.size())) {
        failure_ = reply ? why : error;
        putBack_ = true;
        return {};
    }
    bool stored = true, putBack = true;
    for (size_t i = 0; i < last.size(); ++i) {
        stored = stored && reply->contents[i] == last[i];
        putBack = putBack && (!firstKnown[i] || reply->contents[i] == first[i]);
    }
    QString entry;
    // Put back whole: made again as the operator saved it. A file another
    // writer changed meanwhile is not written over: nothing is saved.
    if (stored || (putBack && makeAgain(what, writes, entry))) {
        failure_.clear(); // the lost answer is no failure
        stored_ = connection_.lostWords() + QStringLiteral("; the save was stored.");
    } else {
        failure_ = savedNothing();
        putBack_ = true;
    }
    return entry;
}

bool RemoteTree::makeAgain(const QString& what, const std::vector<SaveWrite>& writes,
                           QString& entry)
{
    saveWhat_ = what; // begun with the first write
    saveSession_ = 0;
    bool made = true;
    QString why;
    for (const SaveWrite& write : writes) {
        Request again = request(write.kind);
        again.path = write.path;
        if (write.kind != Kind::Create)
            again.expected = write.before;
        if (write.kind == Kind::Update)
            again.bytes = write.after.value_or(QByteArray());
        const std::optional<Reply> reply = call(again, &why, nullptr, true);
        made = reply && reply->ok && !reply->conflict;
        if (!made)
            break;
    }
    const bool begun = saveSession_ != 0 && saveSession_ == connection_.session();
    saveWhat_.reset();
    saveSession_ = 0;
    if (made && begun) {
        const std::optional<Reply> ended = call(request(Kind::SaveEnd), &why);
        made = ended && ended->ok;
        if (made)
            entry = ended->entry;
    }
    if (!made && begun)
        connection_.drop(); // the server puts back what was made again
    return made;
}

// A save of the server's history, begun there with its first write and
// ended with the object.
class RemoteTree::RemoteSave : public Tree::Save {
public:
    RemoteSave(RemoteTree& tree, const QString& what) : tree_(tree), what_(what)
    {
        tree_.saveWhat_ = what;
        tree_.saveSession_ = 0;
        tree_.saveWrites_.clear();
    }
    ~RemoteSave() override { end(); }
    QString warning() override
    {
        end();
        return warning_;
    }
    QString entryId() override { return entry_; }

private:
    void end()
    {
        if (ended_)
            return;
        ended_ = true;
        // Nothing to end when no write began it, or its session is gone
        // (the server put it back).
        const bool begun =
            tree_.saveSession_ != 0 && tree_.saveSession_ == tree_.connection_.session();
        tree_.saveWhat_.reset();
        tree_.saveSession_ = 0;
        if (!begun) {
            tree_.saveWrites_.clear();
            return;
        }
        QString why;
        if (const std::optional<Reply> reply = tree_.call(request(Kind::SaveEnd), &why)) {
            warning_ = reply->ok ? reply->warning : reply->error;
            entry_ = reply->entry;
            tree_.saveWrites_.clear();
            return;
        }
        // The end went out, or may have, and no answer came: the server
        // either ended the save or puts it back now that its link is gone.
        entry_ = tree_.settleLostSave(what_, why);
    }

    RemoteTree& tree_;
    const QString what_;
    bool ended_ = false;
    QString warning_;
    QString entry_;
};

std::unique_ptr<Tree::Save> RemoteTree::save(const QString& what)
{
    return std::make_unique<RemoteSave>(*this, what);
}

std::vector<history::Entry> RemoteTree::history()
{
    std::optional<Reply> reply = call(request(Kind::History));
    if (!reply || !reply->ok)
        return {};
    return std::move(reply->history);
}

} // namespace store::remote
