#pragma once
// One hotel tree, wherever it is: on this machine (LocalTree, the store's own
// functions) or on the server at the other end of an OpenSSH session
// (store/remote/remotetree.h). The operations are the store's: whole files
// read, a folder listed with the chosen files of each entry read, one change
// of a file made by the atomic swap, the history's saves. Paths are data
// paths that start with the tree's folder(), as the windows and hoteldb build
// them ("/srv/hotel\database\habbos\alice\name.txt").
#include "store/diskio.h"
#include "store/files.h"
#include "store/history.h"
#include "store/parallel.h"
#include "store/written.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace store {

class Tree {
public:
    virtual ~Tree() = default;

    // The folder the tree's data paths start with.
    virtual QString folder() const = 0;

    // The bytes of a file, as diskio::readBytes gives them.
    virtual std::optional<QByteArray> readBytes(const QString& path, QString* reason = nullptr) = 0;

    // The bytes of each file, in the order of paths, as store::readMany;
    // kinds, when given, gets what is at each path (looked at only for what
    // was not read).
    virtual std::vector<std::optional<QByteArray>>
    readMany(const QStringList& paths, std::vector<PathKind>* kinds = nullptr) = 0;

    // What is at path, as store::isFile and store::isFolder tell.
    virtual PathKind kindOf(const QString& path) = 0;
    bool isFile(const QString& path) { return kindOf(path) == PathKind::File; }
    bool isFolder(const QString& path) { return kindOf(path) == PathKind::Folder; }

    // A folder listed (its subfolders, or its files), in the order the file
    // system keeps them, nothing for a missing folder; with what fetch asks
    // of each entry: of a subfolder, the files named read below it (as
    // Listing::readBelow reads them) or, with names, its own listing, as
    // Listing(listing, i, Files) lists it (its names; nothing when it cannot
    // be), and those files read as that listing finds and reads them (find,
    // then read); of a file, with contents, its bytes (as Listing::read).
    struct Entry {
        QString name;
        std::vector<std::optional<QByteArray>> files;
        std::optional<QStringList> names;
    };
    virtual std::optional<std::vector<Entry>> list(const QString& folder, Listing::Kind kind,
                                                   const Listing::Fetch& fetch = {}) = 0;

    // Changes the file at path as diskio::updateAtomically changes the file
    // that diskio::resolvedForWrite(path) gives: change is made on the bytes
    // the swap finds, and made again on another writer's.
    virtual Written update(const QString& path, const diskio::Change& change) = 0;

    // As store::createEmpty and store::deleteFile.
    virtual Written createEmpty(const QString& path) = 0;
    virtual Written deleteFile(const QString& path) = 0;

    // One save of the history while the object lives (history::Save), kept
    // where the tree is. warning() ends it, with the warning of a history
    // that could not be written; entryId() then names the entry it made
    // (empty for none).
    class Save {
    public:
        virtual ~Save() = default;
        virtual QString warning() = 0;
        virtual QString entryId() = 0;
    };
    virtual std::unique_ptr<Save> save(const QString& what) = 0;

    // The history of the tree's saves, newest first.
    virtual std::vector<history::Entry> history() = 0;
};

// The tree in folder, on this machine, through the store's functions. Its
// saves keep the history that history::open started.
class LocalTree : public Tree {
public:
    explicit LocalTree(QString folder) : folder_(std::move(folder)) {}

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
    QString folder_;
};

} // namespace store
