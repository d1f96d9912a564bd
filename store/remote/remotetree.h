#pragma once
// A tree on another machine (address.h), served by `hoteldb serve` there
// through one Connection: each operation of the tree is one request, or two
// for a change (the file's bytes, then the swap done on the server).
//
// A change is made here, on the bytes read from the server, and swapped
// there only while the file still holds those bytes; when another writer
// came in between, the server answers with what the file now holds, and the
// change is made again on those bytes, a few times at most: as the local
// swap does it (diskio::updateAtomically). A link that drops during a change
// leaves the server's file wholly old or wholly new (the swap is the
// server's); the connection is then made again and the file looked at, so
// that the failure says which: "The connection to HOST was lost; nothing was
// saved." A change found stored is no failure; takeStored() tells of it.
//
// The connection is best made on the thread that owns the tree (connect()),
// as the programs do at their start.
#include "store/remote/connection.h"
#include "store/tree.h"

#include <atomic>
#include <mutex>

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
    Connection& connection() { return connection_; }

    // The last failure of the link since the last call, for the operator;
    // empty when there was none.
    QString takeFailure();
    // Likewise, the lost link whose save was found stored all the same.
    QString takeStored();

    QString folder() const override { return folder_; }
    std::optional<QByteArray> readBytes(const QString& path, QString* reason = nullptr) override;
    std::vector<std::optional<QByteArray>> readMany(const QStringList& paths) override;
    bool isFile(const QString& path) override;
    bool isFolder(const QString& path) override;
    std::optional<std::vector<Entry>> list(const QString& folder, Listing::Kind kind,
                                           const QStringList& files = {}) override;
    Written update(const QString& path, const diskio::Change& change) override;
    Written createEmpty(const QString& path) override;
    Written deleteFile(const QString& path) override;
    std::unique_ptr<Save> save(const QString& what) override;
    std::vector<history::Entry> history() override;

private:
    class RemoteSave;

    // The path relative to the tree, with slashes; nothing for a path outside it.
    std::optional<QString> treePath(const QString& path) const;
    std::optional<Reply> call(const Request& request, QString* error = nullptr,
                              bool* lost = nullptr);
    std::optional<PathState> stateOf(const QString& path);
    // What the file holds now (nothing: not there); false, with why, when
    // it cannot be told.
    bool current(const QString& relative, std::optional<QByteArray>& bytes, QString& why);
    Written lostDuring(const QString& relative, const std::optional<QByteArray>& written,
                       const QString& why);

    // The requests of several threads (the store's parallel reads) take
    // turns on the one connection.
    std::mutex turns_;
    Connection connection_;
    QString folder_;
    QString failure_;
    QString stored_;
    // How often the link has dropped: a save begun on a connection since
    // lost was ended by the server with it.
    std::atomic<int> drops_ = 0;
};

} // namespace store::remote
