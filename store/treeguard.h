#pragma once
// The tree's boundary. The folders database and locale of the program folder
// may themselves be links (operators link them to the live tree); below them,
// a path whose real location (every link resolved) lies outside that folder
// is no part of the tree. Reads find nothing there, as for a missing file;
// listings and existence tests see nothing; writes are refused, with the
// reason. A link that stays inside works as any other path.
//
// The folder a path belongs to is found from the path itself: the windows
// build every path as the program folder, a backslash, then "database" or
// "locale" (letter case aside) and the rest. The program folder's own name
// may hold backslashes too (the store reads each as a separator): the folder
// is then the first such component after any backslash, so that the guard
// holds however the program folder is spelt. A path of another form (a
// plain host path) has no such folder, and nothing is checked.
#include "store/hostfs.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace store::treeguard {

// The database or locale folder of a path of the tree. Made for one call of
// the store and dropped with it: it remembers what it learnt of the disk
// (the folder's real location) only for that call.
class Root {
public:
    // Looks at the path's text only; nothing is asked of the disk yet.
    explicit Root(const QString& path);

    // False for a path of another form: it is not checked.
    explicit operator bool() const { return end_ >= 0; }

#ifdef Q_OS_UNIX
    // Opens hostFile, the host form of a path under this folder (name: the
    // same, encoded), as ::open(name, flags) would, or refuses it: -1, errno EACCES and the
    // reason in refused, when its real location lies outside the folder.
    // The usual path, with no link on the way or with the folder itself the
    // link, costs no more calls than the open (or one more) and stays sound
    // when the tree changes meanwhile: what is checked is the file opened.
    int open(const QString& hostFile, const QByteArray& name, int flags,
             QString* refused = nullptr) const;
#endif

    // What is at hostFile (links followed), as store::detail::hostKind
    // tells it; nothing for an entry that a link leading out of the folder
    // reaches (refused then tells so).
    detail::HostKind kindOf(const QString& hostFile, bool* refused = nullptr) const;

    // Whether a real location (absolute, links resolved) is the folder or
    // lies inside it.
    bool holds(const QByteArray& realLocation) const;

    // Why hostPath (whose real location is realLocation, outside the folder)
    // is refused: "database\habbos\alice leads out of the tree (a link to
    // /srv/other)." The link named is the first one below the folder that
    // leads out, where there is one.
    QString refusal(const QString& hostPath, const QByteArray& realLocation) const;

private:
    const QString& lexical() const;
    const QByteArray& linkWay() const;
    QByteArray realRoot() const;
    bool plainUnder(const QString& hostFile) const;
    QString dataName(const QString& hostPath) const;

    QString path_;
    qsizetype end_ = -1;                        // where the folder's name ends in path_
    mutable std::optional<QString> lexical_;    // the folder in host form, as written
    mutable std::optional<QByteArray> clean_;   // absolute and plain; empty with "." or ".."
    mutable std::optional<QByteArray> linkWay_; // where it leads when it is a link, as written
    mutable std::optional<QByteArray> real_;    // its real location
};

// The real location of an open file (absolute, links resolved), hostFile
// being the path it was opened by; empty when it cannot be told.
QByteArray realLocationOf(int fd, const QString& hostFile);

// The real location of a host path that may not be there yet: for a missing
// entry, the real location of its deepest existing folder followed by the
// rest as written; a link that leads nowhere counts as where it points.
QByteArray realLocationOf(const QString& hostPath);

// Why path (of the tree) must not be used at hostPath, its host form: the
// refusal when its real location lies outside its folder; nothing when it
// lies inside, or when path is not checked.
std::optional<QString> leadsOut(const QString& path, const QString& hostPath);

// Writes go to the host path that diskio::resolvedForWrite gives. For a
// path that leads out of the tree it gives, in place of a host path, this
// mark: it names no file (it starts with a NUL character, which no open or
// look at the disk accepts), and the replacing functions give back the
// reason it holds.
QString refusedTarget(const QString& reason);

// The reason a mark from refusedTarget holds; nothing for a host path.
std::optional<QString> refusalOf(const QString& target);

} // namespace store::treeguard
