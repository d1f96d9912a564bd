#pragma once
// A whole folder of the tree walked once, for hoteldb check: every folder
// below it listed once (the subfolders of a large folder, the 100,000 user
// folders of habbos, on the process's pool of threads), each entry's kind
// told by the listing itself, and the files a check reads opened relative to
// their open folder. No link is followed below the top.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace store {

class WalkedFolder {
public:
    enum class Type { File, Folder, Link, Other };
    struct Entry {
        QString name; // as the host's file names decode
        Type type;
    };

    // The folder relative to the walk's top, with slashes ("habbos/alice");
    // empty for the top itself.
    QString path;
    // Its place among its parent's entries; -1 for the top.
    qsizetype index = -1;
    // Its entries, in the order the file system gives them.
    std::vector<Entry> entries;

    // The first entry named wanted: its exact name first, else the first
    // that differs from it only in letter case; -1 when none.
    qsizetype find(const QString& wanted) const;
    // The bytes of entry i, a file read whole; nothing when it cannot be read.
    std::optional<QByteArray> read(qsizetype i) const;

private:
    friend class TreeWalk;
    int fd_ = -1;
    std::vector<QByteArray> raw_; // the entries' names in host form
};

// Walks the host folder top and every folder below it, calling visit once
// for each (top first, a folder before the folders below it; the folders
// below a large folder on several threads at once, so visit must be safe to
// run on several threads). False when top cannot be opened or listed.
bool walkTree(const QString& top, const std::function<void(const WalkedFolder&)>& visit);

} // namespace store
