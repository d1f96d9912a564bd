#include "store/remote/server.h"

#include "store/history.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <limits>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <unistd.h>
#endif

namespace store::remote {
namespace {

// The longest program name a hello may give, for the history's entries.
constexpr qsizetype kMaxProgramName = 64;

Reply failed(qint64 id, const QString& why)
{
    Reply reply;
    reply.id = id;
    reply.ok = false;
    reply.error = why;
    return reply;
}

// How long a hello waits for the server of the session whose link was lost.
constexpr int kAwaitEndMs = 5000;

// Waits, a few seconds at most, for the server process of a session whose
// link was lost to end: the save it had under way is put back (or ended)
// first, so that what this session reads of that save's files is what
// stays. A process that is none (or this one) is not waited for.
#ifdef Q_OS_UNIX
// Whether the process still runs: one that ended and that its parent has
// not yet waited for (a zombie) has ended.
bool runs(pid_t process)
{
    if (::kill(process, 0) != 0 && errno != EPERM)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(process));
    if (!stat.open(QIODevice::ReadOnly))
        return true; // no /proc: it is there
    const QByteArray line = stat.readAll();
    const qsizetype name = line.lastIndexOf(')'); // the state follows the name
    const char state = name >= 0 && name + 2 < line.size() ? line[name + 2] : '?';
    return state != 'Z' && state != 'X';
}
#endif

void awaitEndOf(qint64 process)
{
#ifdef Q_OS_UNIX
    if (process <= 0 || process > std::numeric_limits<pid_t>::max() ||
        process == QCoreApplication::applicationPid())
        return;
    const QDeadlineTimer deadline(kAwaitEndMs);
    while (!deadline.hasExpired() && runs(pid_t(process)))
        QThread::msleep(10);
#else
    Q_UNUSED(process);
#endif
}

// The answer to a write: done, or failed with its reason.
Reply answered(qint64 id, const Written& written)
{
    if (!written)
        return failed(id, written.reason);
    Reply reply;
    reply.id = id;
    return reply;
}

// Reads what the frame under way still wants (its length, then its body)
// from a device that may block until it is there; false at the end of the
// input. A body is read in pieces, so that a length alone takes no memory.
bool readWanted(QIODevice& input, FrameReader& reader)
{
    constexpr qsizetype kPiece = 1 << 20;
    const QByteArray piece = input.read(std::min(reader.wanted(), kPiece));
    if (piece.isEmpty())
        return false;
    reader.append(piece);
    return true;
}

} // namespace

QString Server::dataPath(const QString& treePath) const
{
    return tree_.folder() + u'\\' + QString(treePath).replace(u'/', u'\\');
}

QByteArray Server::answer(const QCborMap& message)
{
    QString error;
    const std::optional<Request> request = requestOf(message, &error);
    if (!request)
        return frame(failed(message.value(QStringLiteral("id")).toInteger(), error));
    return frame(answer(*request));
}

Reply Server::answer(const Request& request)
{
    Reply reply;
    reply.id = request.id;
    if (request.save) {
        // The program's save begins with its first write.
        if (save_)
            return failed(request.id, QStringLiteral("A save is already under way."));
        save_ = tree_.save(*request.save);
    }
    // A write outside the program's save is a save of its own here: the
    // history's entry is finished with it (this loop turns no event loop
    // that would finish it), never left pending as if it had been cut off.
    const bool writes = request.kind == Kind::Update || request.kind == Kind::Create ||
                        request.kind == Kind::Remove;
    const std::unique_ptr<Tree::Save> own =
        writes && !save_ ? tree_.save(QStringLiteral("save")) : nullptr;
    switch (request.kind) {
    case Kind::Hello:
        if (request.version != kVersion)
            return failed(request.id,
                          QStringLiteral("This server speaks version %1 of the protocol, not %2.")
                              .arg(kVersion)
                              .arg(request.version));
        if (request.program.isEmpty() || request.program.size() > kMaxProgramName)
            return failed(request.id, QStringLiteral("The program's name is not one to keep."));
        awaitEndOf(request.after);
        history::open(tree_.folder(), request.program);
        reply.version = kVersion;
        reply.server = QCoreApplication::applicationPid();
        return reply;
    case Kind::Stat:
        for (const QString& path : request.paths) {
            const PathKind kind = tree_.kindOf(dataPath(path));
            reply.states.push_back(kind == PathKind::File     ? PathState::File
                                   : kind == PathKind::Folder ? PathState::Folder
                                                              : PathState::None);
        }
        return reply;
    case Kind::List: {
        std::optional<std::vector<Tree::Entry>> entries = tree_.list(
            dataPath(request.path), request.folders ? Listing::Kind::Folders : Listing::Kind::Files,
            {request.files, request.names, request.contents});
        if (!entries)
            return failed(request.id, QStringLiteral("No such folder: %1").arg(request.path));
        reply.entries.reserve(entries->size());
        for (Tree::Entry& entry : *entries)
            reply.entries.push_back({std::move(entry.name), std::move(entry.files), request.names,
                                     std::move(entry.names)});
        return reply;
    }
    case Kind::Read: {
        QStringList paths;
        for (const QString& path : request.paths)
            paths << dataPath(path);
        std::vector<PathKind> kinds;
        reply.contents = tree_.readMany(paths, &kinds);
        // For what was not read: whether it is there (it cannot be read) or not.
        if (std::find(reply.contents.begin(), reply.contents.end(), std::nullopt) !=
            reply.contents.end())
            for (const PathKind kind : kinds)
                reply.states.push_back(kind == PathKind::File     ? PathState::File
                                       : kind == PathKind::Folder ? PathState::Folder
                                                                  : PathState::None);
        return reply;
    }
    case Kind::Update: {
        // Swapped only when the file still holds what the program read;
        // otherwise what it holds goes back, for the change to be made again.
        const Written written =
            tree_.update(dataPath(request.path), [&](const std::optional<QByteArray>& current) {
                reply.conflict = current != request.expected;
                reply.current = reply.conflict ? current : std::nullopt;
                return reply.conflict ? diskio::Changed::leave() : diskio::Changed(request.bytes);
            });
        if (!written)
            return answered(request.id, written);
        return reply;
    }
    case Kind::Create: return answered(request.id, tree_.createEmpty(dataPath(request.path)));
    case Kind::Remove: {
        const QString path = dataPath(request.path);
        const std::optional<QByteArray> current =
            tree_.isFile(path) ? tree_.readBytes(path) : std::nullopt;
        if (current != request.expected) {
            reply.conflict = true;
            reply.current = current;
            return reply;
        }
        return answered(request.id, tree_.deleteFile(path));
    }
    case Kind::SaveEnd:
        if (!save_)
            return failed(request.id, QStringLiteral("No save is under way."));
        reply.warning = save_->warning();
        reply.entry = save_->entryId();
        save_.reset();
        return reply;
    case Kind::History: reply.history = tree_.history(); return reply;
    }
    return failed(request.id, QStringLiteral("The request is of no kind this server knows."));
}

int Server::serve(QIODevice& input, QIODevice& output)
{
    for (;;) {
        FrameReader reader;
        std::optional<QCborMap> message;
        while (!(message = reader.next()) && !reader.failed())
            if (!readWanted(input, reader))
                return dropSave(), 0;
        if (reader.failed()) {
            dropSave();
            output.write(frame(failed(0, reader.error())));
            return 1;
        }
        if (output.write(answer(*message)) < 0)
            return dropSave(), 0; // the link is gone: nothing more will be asked
    }
}

void Server::dropSave()
{
    // The program can no longer end its save: what it wrote of it is put
    // back, as for a save one of whose writes failed.
    if (!save_)
        return;
    history::writeFailed();
    save_.reset();
}

} // namespace store::remote
