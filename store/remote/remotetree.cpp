#include "store/remote/remotetree.h"

#include "store/paths.h"

#include <QRegularExpression>

namespace store::remote {
namespace {

// How often a change is made again on another writer's newer bytes, as the
// local swap does.
constexpr int kRounds = 5;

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

std::optional<Reply> RemoteTree::call(const Request& request, QString* error, bool* lost)
{
    const std::lock_guard<std::mutex> turn(turns_);
    QString why;
    std::optional<Reply> reply = connection_.call(request, &why, lost);
    if (!reply) {
        ++drops_; // a call that carries nothing leaves the link closed
        failure_ = why;
        if (error)
            *error = why;
        return std::nullopt;
    }
    if (!reply->ok && error)
        *error = reply->error;
    return reply;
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
    return reply->contents.front();
}

std::vector<std::optional<QByteArray>> RemoteTree::readMany(const QStringList& paths)
{
    std::vector<std::optional<QByteArray>> results(size_t(paths.size()));
    // Paths outside the tree read nothing; the others go in one request.
    Request read = request(Kind::Read);
    std::vector<size_t> places;
    for (qsizetype i = 0; i < paths.size(); ++i)
        if (const std::optional<QString> relative = treePath(paths[i])) {
            read.paths << *relative;
            places.push_back(size_t(i));
        }
    if (places.empty())
        return results;
    const std::optional<Reply> reply = call(read);
    if (!reply || !reply->ok || reply->contents.size() != places.size())
        return results;
    for (size_t i = 0; i < places.size(); ++i)
        results[places[i]] = reply->contents[i];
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

bool RemoteTree::isFile(const QString& path)
{
    return stateOf(path) == PathState::File;
}

bool RemoteTree::isFolder(const QString& path)
{
    return stateOf(path) == PathState::Folder;
}

std::optional<std::vector<Tree::Entry>> RemoteTree::list(const QString& folder, Listing::Kind kind,
                                                         const QStringList& files)
{
    Request list = request(Kind::List);
    if (const std::optional<QString> relative = treePath(folder))
        list.path = *relative;
    else
        return std::nullopt;
    list.folders = kind == Listing::Kind::Folders;
    list.files = files;
    std::optional<Reply> reply = call(list);
    if (!reply || !reply->ok)
        return std::nullopt;
    std::vector<Entry> entries;
    entries.reserve(reply->entries.size());
    for (ListedEntry& entry : reply->entries) {
        // A name that is no plain name, or files not as asked: not the
        // server's own answer, and not taken.
        if (!isPlainName(entry.name) || entry.files.size() != size_t(files.size()))
            return std::nullopt;
        entries.push_back({std::move(entry.name), std::move(entry.files)});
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
                               const QString& why)
{
    // Connected again, the file tells whether the swap was made.
    std::optional<QByteArray> now;
    QString ignored;
    if (current(relative, now, ignored)) {
        if (now == written) {
            failure_.clear();
            stored_ = connection_.lostWords() + QStringLiteral("; the save was stored.");
            return Written::done();
        }
        failure_ = connection_.lostWords() + QStringLiteral("; nothing was saved.");
        return Written::failed(failure_);
    }
    return Written::failed(why);
}

Written RemoteTree::update(const QString& path, const diskio::Change& change)
{
    const std::optional<QString> relative = treePath(path);
    if (!relative)
        return Written::failed(QStringLiteral("%1 is no path inside the tree.").arg(path));
    std::optional<QByteArray> bytes;
    QString why;
    if (!current(*relative, bytes, why))
        return Written::failed(why);
    for (int round = 0; round < kRounds; ++round) {
        diskio::Changed made = change(bytes);
        if (made.kind == diskio::Changed::Kind::Leave)
            return Written::done();
        if (made.kind == diskio::Changed::Kind::Refuse)
            return Written::failed(made.reason);
        Request swap = request(Kind::Update);
        swap.path = *relative;
        swap.expected = bytes;
        swap.bytes = made.bytes;
        bool lost = false;
        const std::optional<Reply> reply = call(swap, &why, &lost);
        if (!reply)
            return lost ? lostDuring(*relative, made.bytes, why) : Written::failed(why);
        if (!reply->ok)
            return Written::failed(reply->error);
        if (!reply->conflict)
            return Written::done();
        bytes = reply->current; // another writer's: the change is made again on them
    }
    return Written::failed(
        QStringLiteral("The file kept changing while it was saved; nothing was saved."));
}

Written RemoteTree::createEmpty(const QString& path)
{
    Request create = request(Kind::Create);
    if (const std::optional<QString> relative = treePath(path))
        create.path = *relative;
    else
        return Written::failed(QStringLiteral("%1 is no path inside the tree.").arg(path));
    QString why;
    bool lost = false;
    const std::optional<Reply> reply = call(create, &why, &lost);
    if (!reply)
        return lost ? lostDuring(create.path, QByteArray(), why) : Written::failed(why);
    return reply->ok ? Written::done() : Written::failed(reply->error);
}

Written RemoteTree::deleteFile(const QString& path)
{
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
        const std::optional<Reply> reply = call(remove, &why, &lost);
        if (!reply)
            return lost ? lostDuring(*relative, std::nullopt, why) : Written::failed(why);
        if (!reply->ok)
            return Written::failed(reply->error);
        if (!reply->conflict)
            return Written::done();
    }
    return Written::failed(
        QStringLiteral("The file kept changing while it was deleted; nothing was deleted."));
}

// A save of the server's history, begun there and ended with the object.
class RemoteTree::RemoteSave : public Tree::Save {
public:
    RemoteSave(RemoteTree& tree, int drops) : tree_(tree), drops_(drops) {}
    ~RemoteSave() override { end(); }
    QString warning() override
    {
        end();
        return warning_;
    }

private:
    void end()
    {
        if (ended_)
            return;
        ended_ = true;
        // A link that dropped meanwhile ended the save there; another
        // connection has none to end.
        if (tree_.drops_ != drops_)
            return;
        QString why;
        if (const std::optional<Reply> reply = tree_.call(request(Kind::SaveEnd), &why))
            warning_ = reply->ok ? reply->warning : reply->error;
    }

    RemoteTree& tree_;
    const int drops_; // the link's drops before the save began
    bool ended_ = false;
    QString warning_;
};

std::unique_ptr<Tree::Save> RemoteTree::save(const QString& what)
{
    Request begin = request(Kind::SaveBegin);
    begin.what = what;
    const int drops = drops_;
    call(begin);
    return std::make_unique<RemoteSave>(*this, drops);
}

std::vector<history::Entry> RemoteTree::history()
{
    std::optional<Reply> reply = call(request(Kind::History));
    if (!reply || !reply->ok)
        return {};
    return std::move(reply->history);
}

} // namespace store::remote
