// Links in the tree. The database and locale folders of the program folder
// may be links themselves; below them, a path that a link leads out of its
// folder is no part of the tree: reads, tests and listings find nothing
// there, writes are refused with the reason, and nothing outside changes.
// Links that stay inside work as any other path.
#include "store/diskio.h"
#include "store/files.h"
#include "store/history.h"
#include "store/paths.h"
#include "store/profile.h"
#include "store/treeguard.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

// A place holding a program folder ("prog", its tree in prog/database and
// prog/locale), a folder outside it ("outside") and a second tree ("live")
// that prog/database may be linked to. Paths are relative to the place.
class Place {
public:
    Place()
    {
        if (!dir_.isValid())
            throw std::runtime_error("no temporary folder");
        for (const char* user : {"alice", "bob"}) {
            write(QString("prog/database/habbos/%1/name.txt").arg(user), user);
            write(QString("prog/database/habbos/%1/credits.txt").arg(user), "100");
        }
        write("prog/database/configuration/settings.ini", "[server]\r\nport=30000\r\n");
        write("prog/locale/en/locale.txt", "[locale]\r\ncategorie_1=Cafes\r\n");
        write("prog/secret.txt", "beside the tree");
        write("outside/credits.txt", "outside credits");
        write("outside/mallory/name.txt", "Mallory");
        write("outside/mallory/credits.txt", "outside credits");
        write("outside/configuration/settings.ini", "[server]\r\nport=1\r\n");
        write("outside/locale.txt", "[locale]\r\ncategorie_1=Outside\r\n");
    }

    QString host(const QString& relative) const { return dir_.path() + '/' + relative; }
    // The program folder, and a path of its tree in the data's form.
    QString program() const { return host("prog"); }
    QString data(const QString& fromProgram) const
    {
        return program() + '\\' + QString(fromProgram).replace('/', '\\');
    }

    void write(const QString& relative, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(host(relative)).absolutePath());
        QFile file(host(relative));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write " + relative.toStdString());
    }
    // Puts a link at relative (its earlier entry removed) whose text is target.
    void link(const QString& relative, const QString& target) const
    {
        const QString at = host(relative);
        if (QFileInfo(at).isDir() && !QFileInfo(at).isSymLink())
            QDir(at).removeRecursively();
        else
            QFile::remove(at);
        QDir().mkpath(QFileInfo(at).absolutePath());
        if (!QFile::link(target, at))
            throw std::runtime_error("cannot link " + relative.toStdString());
    }
    bool isLink(const QString& relative) const { return QFileInfo(host(relative)).isSymLink(); }

    // Every entry below a folder with its bytes (links as their text, not
    // followed): for before-and-after comparisons.
    std::map<std::string, std::string> snapshot(const QString& relative) const
    {
        std::map<std::string, std::string> entries;
        QDirIterator it(host(relative),
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QFileInfo info(path);
            QByteArray content;
            if (info.isSymLink())
                content = "link to " + QFile::encodeName(info.symLinkTarget());
            else if (info.isDir())
                content = "folder";
            else if (QFile file(path); file.open(QIODevice::ReadOnly))
                content = file.readAll();
            entries[path.toStdString()] = content.toStdString();
        }
        return entries;
    }

private:
    QTemporaryDir dir_;
};

// One link, laid out in a fresh place, and the file reached through it.
struct LinkCase {
    const char* name;
    std::function<void(const Place&)> layOut;
    QString file; // from the program folder
    bool inside;  // the link stays in the tree
};

void PrintTo(const LinkCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<LinkCase> linkCases()
{
    return {
        {"recordFileToAFileOutside",
         [](const Place& p) {
             p.link("prog/database/habbos/alice/credits.txt", p.host("outside/credits.txt"));
         },
         "database/habbos/alice/credits.txt", false},
        {"recordFileClimbingOutRelatively",
         [](const Place& p) {
             p.link("prog/database/habbos/alice/credits.txt", "../../../../outside/credits.txt");
         },
         "database/habbos/alice/credits.txt", false},
        {"userFolderToAFolderOutside",
         [](const Place& p) { p.link("prog/database/habbos/mallory", p.host("outside/mallory")); },
         "database/habbos/mallory/credits.txt", false},
        {"configurationFolderOutside",
         [](const Place& p) {
             p.link("prog/database/configuration", p.host("outside/configuration"));
         },
         "database/configuration/settings.ini", false},
        {"languageFileOutside",
         [](const Place& p) { p.link("prog/locale/en/locale.txt", p.host("outside/locale.txt")); },
         "locale/en/locale.txt", false},
        {"linkToALinkOutside",
         [](const Place& p) {
             p.link("prog/database/habbos/bob/credits.txt", p.host("outside/credits.txt"));
             p.link("prog/database/habbos/alice/credits.txt", "../bob/credits.txt");
         },
         "database/habbos/alice/credits.txt", false},
        {"linkThatLeadsNowhereOutside",
         [](const Place& p) {
             p.link("prog/database/habbos/alice/credits.txt", p.host("outside/none.txt"));
         },
         "database/habbos/alice/credits.txt", false},
        {"recordFileToAnotherUsersRecord",
         [](const Place& p) {
             p.link("prog/database/habbos/alice/credits.txt", "../bob/credits.txt");
         },
         "database/habbos/alice/credits.txt", true},
        {"userFolderToAnotherUserFolderAbsolutely",
         [](const Place& p) {
             p.link("prog/database/habbos/alias", p.host("prog/database/habbos/alice"));
         },
         "database/habbos/alias/credits.txt", true},
    };
}

struct Operation {
    const char* name;
    bool writes;
    // Runs the operation on the data path; tells whether it saw or changed
    // the file, and, for a write, why it did not.
    std::function<bool(const QString& path, QString& why)> run;
};

std::vector<Operation> operations()
{
    const auto written = [](const store::Written& w, QString& why) {
        why = w.reason;
        return w.ok;
    };
    return {
        {"readAll", false,
         [](const QString& p, QString&) { return store::readAll(p).has_value(); }},
        {"readBytes", false,
         [](const QString& p, QString& why) {
             return store::diskio::readBytes(p, &why).has_value();
         }},
        {"isFile", false, [](const QString& p, QString&) { return store::isFile(p); }},
        {"listedInItsFolder", false,
         [](const QString& p, QString&) {
             const QString folder = p.left(p.lastIndexOf('\\'));
             const QString name = p.mid(p.lastIndexOf('\\') + 1);
             const auto names = store::fileNames(folder);
             return names && names->contains(name);
         }},
        {"writeExisting", true,
         [=](const QString& p, QString& why) {
             return written(store::writeExisting(p, "9"), why);
         }},
        {"WriteIni", true,
         [=](const QString& p, QString& why) {
             return written(store::writeIni("x", "k", "9", p), why);
         }},
        {"createEmpty", true,
         [=](const QString& p, QString& why) { return written(store::createEmpty(p), why); }},
        {"deleteFile", true,
         [=](const QString& p, QString& why) { return written(store::deleteFile(p), why); }},
        {"updateAtomically", true,
         [=](const QString& p, QString& why) {
             return written(store::diskio::updateAtomically(
                                store::diskio::resolvedForWrite(p),
                                [](const std::optional<QByteArray>&) { return QByteArray("9"); }),
                            why);
         }},
    };
}

class LinkInTheTree : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkInTheTree, NothingOutsideIsSeenOrChangedAndLinksInsideWork)
{
    const LinkCase& c = GetParam();
    for (const Operation& op : operations()) {
        SCOPED_TRACE(op.name);
        Place place;
        c.layOut(place);
        const auto outside = place.snapshot("outside");
        QString why;
        const bool done = op.run(place.data(c.file), why);
        if (c.inside) {
            EXPECT_TRUE(done) << why.toStdString();
        } else {
            EXPECT_FALSE(done);
            if (op.writes) {
                EXPECT_TRUE(why.contains("leads out of the tree")) << why.toStdString();
            }
        }
        EXPECT_EQ(place.snapshot("outside"), outside);
    }
}

INSTANTIATE_TEST_SUITE_P(Store, LinkInTheTree, ::testing::ValuesIn(linkCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LinkInTheTree, TheRefusalNamesTheLinkAndWhereItLeads)
{
    Place place;
    place.link("prog/database/habbos/mallory", place.host("outside/mallory"));
    const store::Written written =
        store::writeExisting(place.data("database/habbos/mallory/credits.txt"), "9");
    EXPECT_FALSE(written);
    EXPECT_EQ(written.reason, "database\\habbos\\mallory leads out of the tree (a link to " +
                                  place.host("outside/mallory") + ").");
    QString why;
    EXPECT_FALSE(store::diskio::readBytes(place.data("database/habbos/mallory/name.txt"), &why));
    EXPECT_EQ(why, written.reason);
    // The link is left as it is.
    EXPECT_TRUE(place.isLink("prog/database/habbos/mallory"));
}

TEST(LinkInTheTree, FoldersReachedThroughALinkOutAreNeitherFoundNorListed)
{
    Place place;
    place.link("prog/database/habbos/mallory", place.host("outside/mallory"));
    place.link("prog/database/habbos/alias", "alice");
    const QString habbos = place.data("database/habbos");
    EXPECT_FALSE(store::isFolder(habbos + "\\mallory"));
    EXPECT_FALSE(store::fileNames(habbos + "\\mallory"));
    EXPECT_TRUE(store::isFolder(habbos + "\\alias"));
    const auto users = store::subFolderNames(habbos);
    ASSERT_TRUE(users);
    EXPECT_FALSE(users->contains("mallory"));
    EXPECT_TRUE(users->contains("alias"));
    EXPECT_TRUE(users->contains("alice"));
    // Found without regard to letter case as before, and refused the same.
    EXPECT_FALSE(store::readAll(habbos + "\\MALLORY\\Name.txt"));
    EXPECT_EQ(store::readAll(habbos + "\\ALIAS\\Name.txt"), "alice");
}

TEST(LinkInTheTree, ClimbingOutWithDotsIsRefusedToo)
{
    Place place;
    const QString climbing = place.data("database/habbos/../../secret.txt");
    EXPECT_FALSE(store::readAll(climbing));
    EXPECT_FALSE(store::isFile(climbing));
    EXPECT_FALSE(store::writeExisting(climbing, "x"));
    EXPECT_EQ(place.snapshot("prog").at(place.host("prog/secret.txt").toStdString()),
              "beside the tree");
    // Dots that stay inside are harmless.
    EXPECT_EQ(store::readAll(place.data("database/habbos/alice/../bob/name.txt")), "bob");
}

TEST(LinkInTheTree, APlainHostPathIsNotChecked)
{
    // Only paths of the tree (the program folder, a backslash, then the
    // database or locale folder) have a folder to stay in.
    Place place;
    EXPECT_EQ(store::readAll(place.host("outside/credits.txt")), "outside credits");
}

// A link put in the tree after a save does not lead its undo out, forced or
// not: the file outside keeps its bytes and the undo names the link.
TEST(LinkInTheTree, AnUndoIsNotLedOutByALinkMadeSinceTheSave)
{
    Place place;
    QTemporaryDir historyFolder;
    qputenv("HOTEL_HISTORY_DIR", historyFolder.path().toUtf8());
    store::history::open(place.program(), "Editor", store::history::Limits{});
    {
        const store::history::Save save("Users");
        ASSERT_TRUE(store::writeExisting(place.data("database/habbos/alice/credits.txt"), "250"));
    }
    const std::vector<store::history::Entry> entries = store::history::entries(place.program());
    ASSERT_EQ(entries.size(), 1u);
    // The user folder becomes a link to a folder outside that holds the
    // bytes the save wrote, so that the file looks unchanged.
    place.write("outside/mallory/credits.txt", "250");
    place.link("prog/database/habbos/alice", place.host("outside/mallory"));
    const auto outside = place.snapshot("outside");

    for (const bool force : {false, true}) {
        const store::Written undone = store::history::undo(place.program(), entries[0], force);
        EXPECT_FALSE(undone);
        if (force) {
            EXPECT_TRUE(undone.reason.contains("leads out of the tree"))
                << undone.reason.toStdString();
        }
    }
    EXPECT_EQ(place.snapshot("outside"), outside);
    store::history::close();
    qunsetenv("HOTEL_HISTORY_DIR");
}

// The database folder a link to the live tree, as operators set it up, by
// an absolute or a relative link.
class LinkedDatabase : public ::testing::TestWithParam<bool> {};

TEST_P(LinkedDatabase, WorksAsAFolderAndStillKeepsLinksOut)
{
    Place place;
    place.write("live/database/habbos/carol/name.txt", "Carol");
    place.write("live/database/habbos/carol/credits.txt", "5");
    place.write("live/database/configuration/settings.ini", "[server]\r\nport=2\r\n");
    place.link("prog/database",
               GetParam() ? place.host("live/database") : QString("../live/database"));
    const QString database = store::databasePath(place.program());

    EXPECT_EQ(store::readAll(database + "habbos\\carol\\name.txt"), "Carol");
    EXPECT_EQ(store::readIni("server", "port", store::settingsPath(place.program())), "2");
    EXPECT_TRUE(store::isFolder(database + "habbos\\carol"));
    EXPECT_TRUE(store::fileExists(store::settingsPath(place.program())));
    EXPECT_EQ(store::subFolderNames(database + "habbos"), QStringList{"carol"});
    EXPECT_TRUE(store::writeExisting(database + "habbos\\carol\\credits.txt", "6"));
    EXPECT_TRUE(store::writeIni("server", "port", "3", store::settingsPath(place.program())));
    EXPECT_EQ(place.snapshot("live").at(
                  place.host("live/database/habbos/carol/credits.txt").toStdString()),
              "6");

    // A link inside the linked tree, by its path through the program folder.
    place.link("live/database/habbos/dave", place.host("prog/database/habbos/carol"));
    EXPECT_EQ(store::readAll(database + "habbos\\dave\\name.txt"), "Carol");

    // A link out of it, though it leads back to the program folder's side.
    place.link("live/database/habbos/mallory", place.host("outside/mallory"));
    place.link("live/database/habbos/carol/credits.txt", place.host("prog/secret.txt"));
    const auto outside = place.snapshot("outside");
    EXPECT_FALSE(store::readAll(database + "habbos\\mallory\\name.txt"));
    EXPECT_FALSE(store::readAll(database + "habbos\\carol\\credits.txt"));
    EXPECT_FALSE(store::writeExisting(database + "habbos\\mallory\\credits.txt", "9"));
    EXPECT_FALSE(store::writeExisting(database + "habbos\\carol\\credits.txt", "9"));
    EXPECT_FALSE(store::subFolderNames(database + "habbos")->contains("mallory"));
    EXPECT_EQ(place.snapshot("outside"), outside);
    EXPECT_EQ(place.snapshot("prog").at(place.host("prog/secret.txt").toStdString()),
              "beside the tree");
}

INSTANTIATE_TEST_SUITE_P(Store, LinkedDatabase, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "absolute" : "relative"; });

// The program folder as a caller may spell it: each spelling names prog in
// the store's reading of it (every backslash a separator, dots and doubled
// separators folded, letter case found again), and the guard holds for
// each: the tree's folder is found whatever the text before it.
struct Spelling {
    const char* name;
    std::function<QString(const Place&)> folder;
};

std::vector<Spelling> spellings()
{
    // The place's own folder, the parent of prog.
    const auto base = [](const Place& p) { return p.host("").chopped(1); };
    return {
        {"plain", [](const Place& p) { return p.program(); }},
        {"trailingSlash", [](const Place& p) { return p.program() + "/"; }},
        {"doubledTrailingSlash", [](const Place& p) { return p.program() + "//"; }},
        {"trailingBackslash", [](const Place& p) { return p.program() + "\\"; }},
        {"dotComponents", [=](const Place& p) { return base(p) + "/./prog/."; }},
        {"dotDotComponents", [](const Place& p) { return p.host("outside/../prog"); }},
        {"backslashBeforeItsName", [=](const Place& p) { return base(p) + "\\prog"; }},
        {"backslashesThroughout",
         [](const Place& p) { return QString(p.program()).replace('/', '\\'); }},
        {"backslashAndDotDot", [=](const Place& p) { return base(p) + "\\outside\\..\\prog"; }},
        {"letterCase", [](const Place& p) { return p.host("PROG"); }},
        {"relative", [](const Place& p) { return QDir::current().relativeFilePath(p.program()); }},
    };
}

// A spelling, with the database folder a real folder or a link to the live tree.
struct SpeltTree {
    Spelling spelling;
    bool linkedDatabase;
};

void PrintTo(const SpeltTree& t, std::ostream* os)
{
    *os << t.spelling.name << (t.linkedDatabase ? "_linkedDatabase" : "");
}

std::vector<SpeltTree> speltTrees()
{
    std::vector<SpeltTree> all;
    for (const Spelling& spelling : spellings())
        for (const bool linked : {false, true})
            all.push_back({spelling, linked});
    return all;
}

class SpeltProgramFolder : public ::testing::TestWithParam<SpeltTree> {};

TEST_P(SpeltProgramFolder, LinksOutStayRefusedAndTheTreeWorks)
{
    Place place;
    // Where the tree's files really are.
    QString real = "prog/database";
    if (GetParam().linkedDatabase) {
        real = "live/database";
        QDir().mkpath(place.host("live"));
        ASSERT_TRUE(QDir().rename(place.host("prog/database"), place.host(real)));
        place.link("prog/database", "../live/database");
    }
    place.link(real + "/habbos/mallory", place.host("outside/mallory"));
    place.link(real + "/habbos/alice/credits.txt", place.host("outside/credits.txt"));
    const auto outside = place.snapshot("outside");

    const QString folder = GetParam().spelling.folder(place);
    const QString database = store::databasePath(folder);
    const QString alice = database + "habbos\\alice\\credits.txt";
    const QString mallory = database + "habbos\\mallory";

    // The guard is on for every path of the tree.
    EXPECT_TRUE(store::treeguard::Root(alice));
    EXPECT_TRUE(store::treeguard::Root(store::settingsPath(folder)));

    // Reads through a link out find nothing.
    EXPECT_EQ(store::readAll(alice), std::nullopt);
    EXPECT_EQ(store::readAll(mallory + "\\name.txt"), std::nullopt);
    EXPECT_FALSE(store::isFile(alice));
    EXPECT_FALSE(store::isFolder(mallory));
    const auto users = store::subFolderNames(database + "habbos");
    ASSERT_TRUE(users);
    EXPECT_FALSE(users->contains("mallory"));

    // Writes through it are refused, and nothing outside changes.
    for (const store::Written& written :
         {store::writeExisting(alice, "9"), store::writeExisting(mallory + "\\credits.txt", "9"),
          store::writeIni("x", "k", "9", mallory + "\\name.txt"),
          store::createEmpty(mallory + "\\new.txt")}) {
        EXPECT_FALSE(written);
        EXPECT_TRUE(written.reason.contains("leads out of the tree"))
            << written.reason.toStdString();
    }
    EXPECT_EQ(place.snapshot("outside"), outside);

    // The tree itself reads and writes as always.
    EXPECT_EQ(store::readAll(database + "habbos\\bob\\name.txt"), "bob");
    EXPECT_TRUE(users->contains("bob"));
    EXPECT_EQ(store::readIni("server", "port", store::settingsPath(folder)), "30000");
    const store::Written bob = store::writeExisting(database + "habbos\\bob\\credits.txt", "250");
    EXPECT_TRUE(bob) << bob.reason.toStdString();
    EXPECT_TRUE(store::writeIni("server", "port", "31000", store::settingsPath(folder)));
    const auto tree = place.snapshot(real.section('/', 0, 0));
    EXPECT_EQ(tree.at(place.host(real + "/habbos/bob/credits.txt").toStdString()), "250");
    EXPECT_EQ(tree.at(place.host(real + "/configuration/settings.ini").toStdString()),
              "[server]\r\nport=31000\r\n");
}

INSTANTIATE_TEST_SUITE_P(Store, SpeltProgramFolder, ::testing::ValuesIn(speltTrees()),
                         [](const auto& info) {
                             return std::string(info.param.spelling.name) +
                                    (info.param.linkedDatabase ? "_linkedDatabase" : "");
                         });

} // namespace
