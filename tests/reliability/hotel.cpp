/*
 * Builds a throwaway hotel on disk, with settings, users, rooms, ranks and jobs, and gives tests
 * the means to damage it and compare it before and after. The constructor writes the whole tree,
 * so a test can start from known values straight away. Paths given by the caller pass through
 * host(), which puts the program folder in front of them. The two walks at the end start from
 * root() instead, so they also cover what lies above the program folder. The tree lasts as long as
 * the object, because the temporary folder member deletes it on destruction.
 */
#include "reliability/hotel.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace reliability {
namespace {

const QString kProgram = QStringLiteral("hotel/server/editor");

// Tests count on these values. With jobs=3, twenty created jobs must take the ids 4 to 23. [HC]
// has present1 and present2 only, so setting present3 has to add a key to the section.
const QByteArray kSettings = "; hotel settings, edited by hand\r\n"
                             "[server]\r\n"
                             "port=30000\r\n"
                             "connection_limit=100\r\n"
                             "ipscan=0\r\n"
                             "lang=en\r\n"
                             "jobs=3\r\n"
                             "update=3.2\r\n"
                             "\r\n"
                             "[config]\r\n"
                             "bobba_filter=1\r\n"
                             "console=0\r\n"
                             "welcome_message=1,Welcome, guest\r\n"
                             "freehcclothes=0\r\n"
                             "maxroomsperuser=10\r\n"
                             "maxguestroomsinlist=50\r\n"
                             "maxfavouriterooms=20\r\n"
                             "maxrollersinroom=5\r\n"
                             "maxpetsinroom=3\r\n"
                             "replacement=bobba\r\n"
                             "\r\n"
                             "[HC]\r\n"
                             "present1=;hc_lamp\r\n"
                             "present2=;hc_lamp;hc_rug\r\n"
                             "hcbadge=;HC1\r\n"
                             "hcbadge2=;HC2\r\n";

const QByteArray kLocale = "[locale]\r\n"
                           "tab_main=Main\r\n"
                           "tab_habbos=Users\r\n"
                           "savebutton=Save\r\n"
                           "restorebutton=Restore\r\n"
                           "user_doesnt_exists=This user does not exist.\r\n"
                           "rank_not_found=This rank does not exist.\r\n"
                           "folder_doesnt_exists=The folder %foldername% does not exist.\r\n"
                           "enter_bobba_word=Word to filter:\r\n"
                           "word_already_on_list_msg=That word is on the list already.\r\n"
                           "word_inacceptable=That word is too short.\r\n"
                           "categorie_1=Restaurants\r\n";

// Creates the parent folders first, since opening a file does not create them. Empty bytes still
// leave an empty file behind: write returns 0, which equals the size.
void writeHost(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("hotel: cannot write " + path.toStdString());
}

QString memoryOrTemporaryFolder()
{
    // Falls back to the system's temporary folder when this one is missing or not writable.
    // QTemporaryDir replaces the XXXXXX with random characters, so fixtures alive at the same time
    // do not collide.
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    return (memory.isDir() && memory.isWritable() ? memory.filePath() : QDir::tempPath()) +
           QStringLiteral("/hostile-tree-XXXXXX");
}

} // namespace

Hotel::Hotel() : root_(memoryOrTemporaryFolder())
{
    // Must come before the first write: an invalid temporary folder has an empty path, and the
    // tree would then be laid out from the top of the file system.
    if (!root_.isValid())
        throw std::runtime_error("hotel: no temporary folder");
    write("database/configuration/settings.ini", kSettings);
    write("database/configuration/locale.ini", kLocale);
    write("database/configuration/bobbafilter.ini", "darn\r\nheck\r\n");
    write("database/configuration/ranks.ini", "admin\r\nsilver\r\n");
    write("database/ranks/admin.ini", "[rank]\r\nfuse_rights=fuse_all\r\nspeech_cmd=,alert,ban\r\n"
                                      "mod_tool=,kick\r\nbadges=;ADM\r\n");
    write("database/ranks/silver.ini", "[rank]\r\nfuse_rights=fuse_silver\r\nbadges=;SLV\r\n");
    // Both users get the same records and differ only in name.txt, where alice's has a capital the
    // folder name lacks. The concurrent test subtracts the 100 credits to count the additions that
    // were kept.
    for (const char* user : {"alice", "bob"}) {
        const QString folder = QString("database/habbos/") + user + "/";
        write(folder + "name.txt", user == QString("alice") ? "Alice" : "bob");
        write(folder + "pass.txt", "secret");
        write(folder + "mission.txt", "having fun");
        write(folder + "consolemission.txt", "online");
        write(folder + "badges.txt", "ADM");
        write(folder + "credits.txt", "100");
        write(folder + "tickets.txt", "5");
        write(folder + "rank.txt", "admin");
        write(folder + "job.txt", "1");
        write(folder + "strength.txt", "7");
    }
    write("database/privaterooms/1/name.txt", "Alice's cafe");
    write("database/privaterooms/1/owner.txt", "Alice");
    write("database/privaterooms/1/description.txt", "Coffee and talk");
    write("database/privaterooms/1/pass.txt", "null");
    write("database/privaterooms/1/data.ini", "[bot]\r\nname=Barista\r\nmission=Serving\r\n"
                                              "figure=hd-180\r\nposx=3\r\nposy=4\r\n"
                                              "talk1=Hello\r\ntalk2=Bye\r\nenabled=1\r\n");
    write("database/privaterooms/2/name.txt", "Old room");
    write("database/privaterooms/2/owner.txt", "bob");
    write("database/privaterooms/2/description.txt", " ");
    write("database/privaterooms/2/pass.txt", "door");
    // An empty file, so its presence is all that sets it apart; allowtrade_1.txt below is the
    // same.
    write("database/privaterooms/2/deleted.txt", "");
    write("database/room_categories/categories.ini", "[categories]\r\n1=0\r\n2=1\r\n");
    write("database/room_categories/allowtrade_1.txt", "");
    write("database/buy_furni/club_furni/hc_lamp/item.txt", "lamp");
    write("database/buy_furni/club_furni/hc_rug/item.txt", "rug");
    // The id matches the users' job.txt and lies below the jobs counter of 3, so a newly numbered
    // job does not clash with it.
    write("database/jobs/Cook.ini", "[job]\r\nid=1\r\nname=Cook\r\nwage=10\r\n");
    write("locale/en/locale.txt", "[locale]\r\ncategorie_1=Restaurants\r\ncategorie_2=Parties\r\n");
}

QString Hotel::program() const
{
    return root() + "/" + kProgram;
}

// Joins text only and leaves ".." in place: "../../../x" names x directly in the fixture folder,
// and a fourth ".." would leave it.
QString Hotel::host(const QString& relative) const
{
    return program() + "/" + relative;
}

void Hotel::write(const QString& relative, const QByteArray& bytes)
{
    writeHost(host(relative), bytes);
}

// A missing file, one that cannot be opened and an empty one all give empty bytes; use exists() to
// tell a missing file from an empty one.
QByteArray Hotel::read(const QString& relative) const
{
    QFile file(host(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Hotel::exists(const QString& relative) const
{
    return QFileInfo::exists(host(relative));
}

bool Hotel::isFolder(const QString& relative) const
{
    return QFileInfo(host(relative)).isDir();
}

// Results are ignored, so removing a path that is not there does nothing. Folders need their own
// branch because QFile::remove does not delete them.
void Hotel::remove(const QString& relative)
{
    const QString path = host(relative);
    if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

void Hotel::makePipe(const QString& relative)
{
    // mkfifo fails when the path already exists and does not create parent folders, hence these
    // two steps before it.
    remove(relative);
    makeFolder(QFileInfo(relative).path());
#ifdef Q_OS_UNIX
    if (::mkfifo(QFile::encodeName(host(relative)).constData(), 0644) != 0)
        throw std::runtime_error("hotel: cannot make a pipe");
#endif
}

void Hotel::makeFolder(const QString& relative)
{
    QDir().mkpath(host(relative));
}

void Hotel::makeReadOnly(const QString& relative)
{
    const QString path = host(relative);
    // Owner and user bits are both cleared because on Unix Qt sets the owner's write bit if either
    // is present. Mode 0644 becomes 0444.
    QFile::setPermissions(path, QFile::permissions(path) &
                                    ~(QFileDevice::WriteOwner | QFileDevice::WriteUser |
                                      QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

// A file x in the fixture folder itself gets the key "../../../x". Comparing two of these maps
// shows files that were added, removed or changed.
std::map<QString, QByteArray> Hotel::snapshot() const
{
    std::map<QString, QByteArray> entries;
    const QDir programFolder(program());
    // Hidden brings in names that start with a dot, and System brings in pipes; without these
    // flags such entries would go unnoticed.
    QDirIterator it(root(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString relative = programFolder.relativeFilePath(path);
        if (info.isDir()) {
            // The trailing slash keeps a folder distinct from an empty file, as both hold empty
            // bytes.
            entries[relative + '/'] = {};
        } else if (!info.isFile()) {
            entries[relative] = "<not a regular file>"; // a pipe is never opened here
        } else {
            QFile file(path);
            // The marker keeps a file that cannot be opened from looking like an empty one.
            entries[relative] =
                file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
        }
    }
    return entries;
}

// Paths come in the order the walk finds them, which is not sorted.
QStringList Hotel::readOnlyPaths() const
{
    QStringList paths;
    const QDir programFolder(program());
    QDirIterator it(root(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).isSymLink())
            continue; // a link has no permissions of its own
        // Only the owner's bit decides: mode 0444 is listed, 0644 is not.
        if (!(QFile::permissions(path) & QFileDevice::WriteOwner))
            paths << programFolder.relativeFilePath(path);
    }
    return paths;
}

} // namespace reliability
