#include "store/tree.h"

#include "store/parallel.h"

namespace store {

std::optional<QByteArray> LocalTree::readBytes(const QString& path, QString* reason)
{
    return diskio::readBytes(path, reason);
}

std::vector<std::optional<QByteArray>> LocalTree::readMany(const QStringList& paths,
                                                           std::vector<PathKind>* kinds)
{
    return kinds ? store::readMany(paths, *kinds) : store::readMany(paths);
}

PathKind LocalTree::kindOf(const QString& path)
{
    return store::isFile(path)     ? PathKind::File
           : store::isFolder(path) ? PathKind::Folder
                                   : PathKind::Nothing;
}

std::optional<std::vector<Tree::Entry>> LocalTree::list(const QString& folder, Listing::Kind kind,
                                                        const Listing::Fetch& fetch)
{
    const QStringList& files = fetch.files;
    const Listing listing(folder, kind);
    if (!listing)
        return std::nullopt;
    std::vector<Entry> entries(size_t(listing.size()));
    const bool folders = kind == Listing::Kind::Folders;
    forEachShared(listing.size(), [&](qsizetype i) {
        Entry& entry = entries[size_t(i)];
        entry.name = listing.name(i);
        if (!folders) {
            if (fetch.contents)
                entry.files.push_back(listing.read(i));
        } else if (fetch.names) {
            const Listing below(listing, i, Listing::Kind::Files);
            entry.files.resize(size_t(files.size()));
            if (!below)
                return;
            entry.names = below.names();
            for (qsizetype file = 0; file < files.size(); ++file)
                if (const qsizetype found = below.find(files[file]); found >= 0)
                    entry.files[size_t(file)] = below.read(found);
        } else {
            for (const QString& file : files)
                entry.files.push_back(listing.readBelow(i, file));
        }
    });
    return entries;
}

Written LocalTree::update(const QString& path, const diskio::Change& change)
{
    return diskio::updateAtomically(diskio::resolvedForWrite(path), change);
}

Written LocalTree::createEmpty(const QString& path)
{
    return store::createEmpty(path);
}

Written LocalTree::deleteFile(const QString& path)
{
    return store::deleteFile(path);
}

namespace {

class LocalSave : public Tree::Save {
public:
    explicit LocalSave(const QString& what) { save_.emplace(what); }
    QString warning() override
    {
        save_.reset();
        return history::warning();
    }
    QString entryId() override { return save_ ? QString() : history::lastEntryId(); }

private:
    std::optional<history::Save> save_;
};

} // namespace

std::unique_ptr<Tree::Save> LocalTree::save(const QString& what)
{
    return std::make_unique<LocalSave>(what);
}

std::vector<history::Entry> LocalTree::history()
{
    return history::entries(folder_);
}

} // namespace store
