#pragma once
// A tree on another machine (address.h), served by `hoteldb serve` there
// through one Connection: each operation of the tree is one request, a change
// of a file read a moment before too (the swap done on the server); one not
// read yet takes two (its bytes, then the swap).
//
// A change is made here, on the bytes last read from the server (the last
// few files' bytes are kept for it), and swapped there only while the file
// still holds those bytes; when another writer came in between, the server
// answers with what the file now holds, and the change is made again on
// those bytes, a few times at most: as the local swap does it
// (diskio::updateAtomically). A change that leaves or refuses the bytes
// kept is made again on what the file holds now, read first. The lock of
// that swap is the server's own: there is no lock request. A save of the
// history begins on the server with its first write. A link that drops during a change
// leaves the server's file wholly old or wholly new (the swap is the
// server's); the connection is then made again and the file looked at, so
// that the failure says which: "The connection to HOST was lost; nothing was
// saved." A change found stored is no failure; takeStored() tells of it.
//
// The connection is best made on the thread that owns the tree (connect()),
// as the programs do at their start.
#include "store/remote/connection.h"
#include "store/tree.h"

#include <map>
#include <mutex>
#include <utility>

namespace store::remote {

class RemoteTree : public Tree {
public:
    RemoteTree(const SshAddress& address, const QString& program, const Launch& launch);

    // Connects now; nothing on success, else the words for the operator.
    std::optional<QString> connect()
    {
        const std::lock_guard<std::mutex> turn(turns_);
        return connection_.connect();
    }
    // Connects now, and tells in the same round trip what is at each of
    // paths (data paths: the start-up's tests of the tree) in kinds, the
    // files among them read (and kept for their next change); the words for
    // the operator when it cannot connect. Until the next request, the first
    // readMany with kinds of some of these paths is answered from it.
    std::optional<QString> connect(const QStringList& paths, std::vector<PathKind>& kinds);
    Connection& connection() { return connection_; }

    // The last failure of the link since the last call, for the operator;
    // empty when there was none.
    QString takeFailure();
    // Likewise, the lost link whose save was found stored all the same.
    QString takeStored();
    // Whether the last failure is that of a save whose writes were all
    // answered and whose end was not: the server put it back, so that what
    // was saved is not there (takeFailure() says so). Cleared by the call.
    bool takePutBack() { return std::exchange(putBack_, false); }

    QString folder() const override { return folder_; }
    std::optional<QByteArray> readBytes(const QString& path, QString* reason = nullptr) override;
    std::vector<std::optional<QByteArray>>
    readMany(const QStringList& paths, std::vector<PathKind>* kinds = nullptr) override;
    PathKind kindOf(const QString& path) override;
    std::optional<std::vector<Entry>> list(const QString& folder, Listing::Kind kind,
                                           const Listing::Fetch& fetch = {}) override;
    Written update(const QString& path, const diskio::Change& change) override;
    Written createEmpty(const QString& path) override;
    Written deleteFile(const QString& path) override;
    std::unique_ptr<Save> save(const QString& what) override;
    std::vector<history::Entry> history() override;

private:
    class RemoteSave;

    // Whether the save under way began on a session that the link has ended
    // since: the server put it back, and none of its writes goes to another
    // session, as if the save began anew, nor waits for a connection first
    // (a dead link would hold each one up).
    bool saveLost() const;
    // "The connection to HOST was lost; nothing was saved."
    QString savedNothing() const;
    // The path relative to the tree, with slashes; nothing for a path outside it.
    std::optional<QString> treePath(const QString& path) const;
    // A Read of those of paths that lie in the tree; their places among
    // paths in places.
    Request readOf(const QStringList& paths, std::vector<size_t>& places) const;
    // A write (write) carries the save under way when the server has not
    // begun it yet.
    std::optional<Reply> call(Request request, QString* error = nullptr, bool* lost = nullptr,
                              bool write = false);
    // The bytes last read or written of a file, kept for its next change.
    void remember(const QString& relative, const std::optional<QByteArray>& bytes);
    std::optional<QByteArray> remembered(const QString& relative);
    std::optional<PathState> stateOf(const QString& path);
    // The answer to a Read of relative (the paths at places of a request's
    // own), its bytes kept for their next change; what is at each in kinds.
    // Nothing for an answer that is not one to it.
    std::optional<std::vector<std::optional<QByteArray>>> taken(const QStringList& relative,
                                                                const std::vector<size_t>& places,
                                                                const Reply& reply,
                                                                std::vector<PathKind>& kinds);
    // What the file holds now (nothing: not there); false, with why, when
    // it cannot be told.
    bool current(const QString& relative, std::optional<QByteArray>& bytes, QString& why);
    // A write whose answer did not come; inSave: it was one of a save's.
    Written lostDuring(const QString& relative, const std::optional<QByteArray>& written,
                       const QString& why, bool inSave);
    // A write of the save under way, as it was made: the bytes it swapped
    // away (nothing: there were none, or, for a file made, not known) and
    // what the file then held (nothing: deleted).
    struct SaveWrite {
        Kind kind;
        QString path;
        std::optional<QByteArray> before;
        std::optional<QByteArray> after;
    };
    void wroteInSave(SaveWrite write);
    // The end of a save whose answer was lost: connected again (once the
    // server of the lost session has ended, so that it ended the save or put
    // it back), its files tell which. A save put back whole is made again,
    // on the bytes it was first made on, as a save of its own; the failure
    // or the stored save is kept for the operator. The entry of the save
    // made again, when it was.
    QString settleLostSave(const QString& what, const QString& why);
    // The writes made again in a save what; false, with the link dropped so
    // that the server puts back what they wrote, when one did not go through.
    bool makeAgain(const QString& what, const std::vector<SaveWrite>& writes, QString& entry);

    // The requests of several threads (the store's parallel reads) take
    // turns on the one connection.
    std::mutex turns_;
    Connection connection_;
    // The save under way (history::Save) and the session of the server that
    // began it (0: none has).
    std::optional<QString> saveWhat_;
    int saveSession_ = 0;
    // What the save under way wrote, file by file (nothing: deleted), to
    // tell whether it was stored when the answer to its end was lost.
    std::vector<SaveWrite> saveWrites_;
    std::mutex knownMutex_;
    std::map<QString, QByteArray> known_;
    qsizetype knownBytes_ = 0;
    // What connect() read of each path, until the next request.
    struct Looked {
        std::optional<QByteArray> bytes;
        PathKind kind;
    };
    std::map<QString, Looked> looked_;
    QString folder_;
    QString failure_;
    QString stored_;
    bool putBack_ = false;
};

} // namespace store::remote
