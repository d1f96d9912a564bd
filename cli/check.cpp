#include "cli/check.h"

#include "cli/command.h"
#include "cli/lookups.h"
#include "cli/output.h"
#include "rules/categories.h"
#include "rules/clubtexts.h"
#include "rules/numbers.h"
#include "rules/ranklists.h"
#include "store/codepage.h"
#include "store/diskio.h"
#include "store/files.h"
#include "store/parallel.h"
#include "store/paths.h"
#include "store/profile.h"
#include "store/treelayout.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

namespace hoteldb {

namespace tree = store::tree;

namespace {

using Severity = Finding::Severity;

class Checker {
public:
    explicit Checker(const QString& folder)
        : folder_(folder), database_(store::DatabasePath(folder)),
          settings_(store::SettingsPath(folder))
    {
    }

    std::vector<Finding> run()
    {
        checkSettings();
        checkUsers();
        checkRooms();
        checkRanks();
        checkPresents();
        checkJobs();
        checkCategories();
        walk(QStringLiteral("database"));
        walk(QStringLiteral("locale"));
        return findings_;
    }

private:
    // A data path as the finding names it: relative to the tree's folder.
    QString shown(const QString& dataPath) const
    {
        return QDir(folder_).relativeFilePath(store::hostPath(dataPath));
    }

    void add(Severity severity, const char* kind, const QString& dataPath, const QString& message)
    {
        findings_.push_back({severity, QString::fromLatin1(kind), shown(dataPath), message});
    }

    void checkSettings()
    {
        if (!store::FileExists(settings_))
            add(Severity::Error, "no-settings", settings_,
                "is missing: the Editor does not start without it");
    }

    // User folders: a name.txt each, whose name lowered names the folder;
    // a rank that has its rank file.
    void checkUsers()
    {
        const QString habbos = tree::at(database_, tree::kUsers);
        const QStringList folders = store::subFolderNames(habbos).value_or(QStringList());
        QStringList paths;
        paths.reserve(folders.size() * 2);
        for (const QString& folder : folders) {
            paths << tree::userRecord(database_, folder, tree::user::kName)
                  << tree::userRecord(database_, folder, tree::user::kRank);
        }
        const std::vector<std::optional<QByteArray>> read = store::readMany(paths);
        for (qsizetype i = 0; i < folders.size(); ++i) {
            const QString& folder = folders[i];
            const QString folderPath = tree::userFolder(database_, folder);
            const std::optional<QByteArray>& nameBytes = read[size_t(2 * i)];
            if (!nameBytes) {
                add(Severity::Warning, "user-without-name", folderPath,
                    "has no name.txt: neither program lists it as a user");
                continue;
            }
            const QString name = store::decode(*nameBytes);
            const QString lowered = store::LowerCase(name);
            if (!name.isEmpty())
                userNames_.insert(lowered);
            if (name.isEmpty())
                add(Severity::Error, "user-name-not-folder", paths[2 * i],
                    "is empty: the Editor does not list the user");
            else if (lowered.compare(folder, Qt::CaseInsensitive) != 0)
                add(Severity::Error, "user-name-not-folder", paths[2 * i],
                    QStringLiteral("holds \"%1\", which lowered does not name the folder %2: the "
                                   "Editor cannot load the user")
                        .arg(oneLineShown(name), folder));
            const QString rank = store::decode(read[size_t(2 * i + 1)].value_or(QByteArray()));
            if (rank.isEmpty())
                continue;
            const std::optional<QString> rankFile = ranks::rankFilePath(database_, rank);
            if (!rankFile || !store::isFile(*rankFile))
                add(Severity::Error, "user-rank-without-file", paths[2 * i + 1],
                    QStringLiteral("names the rank \"%1\", which has no rank file in ranks")
                        .arg(oneLineShown(rank)));
        }
    }

    // Rooms that are not deleted: an owner who is a user.
    void checkRooms()
    {
        const QStringList ids =
            store::subFolderNames(tree::at(database_, tree::kRooms)).value_or(QStringList());
        QStringList owners;
        for (const QString& id : ids)
            owners << tree::roomFile(database_, id, tree::room::kOwner);
        const std::vector<std::optional<QByteArray>> read = store::readMany(owners);
        for (qsizetype i = 0; i < ids.size(); ++i) {
            if (store::isFile(tree::roomFile(database_, ids[i], tree::room::kDeleted)))
                continue;
            const QString owner = store::decode(read[size_t(i)].value_or(QByteArray()));
            if (owner.isEmpty())
                add(Severity::Warning, "room-owner-not-user", owners[i],
                    "is missing or empty: the room has no owner");
            else if (!userNames_.contains(store::LowerCase(owner)))
                add(Severity::Warning, "room-owner-not-user", owners[i],
                    QStringLiteral("names \"%1\", who is no user").arg(oneLineShown(owner)));
        }
    }

    // Ranks listed without a file, rank files not listed.
    void checkRanks()
    {
        const QString list = tree::at(database_, tree::kRankList);
        const QStringList names = ranks::rankNames(store::readAll(list).value_or(QString()));
        QSet<QString> listed;
        for (const QString& name : names) {
            listed.insert(name.toCaseFolded());
            const std::optional<QString> file = ranks::rankFilePath(database_, name);
            if (!file)
                add(Severity::Error, "rank-without-file", list,
                    QStringLiteral("lists \"%1\", which cannot name a rank file")
                        .arg(oneLineShown(name)));
            else if (!store::isFile(*file))
                add(Severity::Error, "rank-without-file", list,
                    QStringLiteral("lists the rank \"%1\", which has no file ranks/%1.ini")
                        .arg(oneLineShown(name)));
        }
        const QString folder = tree::at(database_, tree::kRanks);
        for (const QString& file : store::fileNames(folder).value_or(QStringList())) {
            if (!file.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive))
                continue;
            const QString rank = file.chopped(4);
            if (!listed.contains(rank.toCaseFolded()))
                add(Severity::Warning, "rank-not-listed", folder + '\\' + file,
                    "is not listed in configuration/ranks.ini: the ranks panel does not offer it");
        }
    }

    // Club presents naming folders that are not there.
    void checkPresents()
    {
        for (int i = 0; i < club::kPresentCount; ++i) {
            const QString key = club::presentKey(i);
            const QString value = store::ReadIni("HC", key, settings_);
            for (const QString& item : club::presentItems(club::normalizeClubText(value)))
                if (!store::isPlainName(item) ||
                    !store::isFolder(tree::clubFurnitureFolder(database_, item)))
                    add(Severity::Error, "present-folder-missing", settings_,
                        QStringLiteral("[HC] %1 names \"%2\", which is no folder of "
                                       "buy_furni/club_furni")
                            .arg(key, oneLineShown(item)));
        }
    }

    // Two jobs with one id; a counter below the highest id.
    void checkJobs()
    {
        const QString folder = tree::at(database_, tree::kJobs);
        const QStringList files = store::fileNames(folder).value_or(QStringList());
        QStringList paths;
        for (const QString& file : files)
            paths << folder + '\\' + file;
        const std::vector<std::optional<QByteArray>> read = store::readMany(paths);
        QHash<QString, QString> first; // id -> the file listed first with it
        double highest = 0;
        QString highestId;
        for (qsizetype i = 0; i < files.size(); ++i) {
            const QString id =
                store::profileValue(read[size_t(i)].value_or(QByteArray()), "Job", "id");
            if (id.isEmpty())
                continue;
            if (const auto earlier = first.constFind(id); earlier != first.cend())
                add(Severity::Error, "job-id-twice", paths[i],
                    QStringLiteral("has the id %1, as jobs/%2 has: the user editor names only "
                                   "the one listed first")
                        .arg(oneLineShown(id), *earlier));
            else
                first.insert(id, files[i]);
            if (LeadingNumber(id) > highest) {
                highest = LeadingNumber(id);
                highestId = id;
            }
        }
        const QString counter = store::ReadIni("server", "jobs", settings_);
        if (!highestId.isEmpty() && LeadingNumber(counter) < highest)
            add(Severity::Error, "job-counter-behind", settings_,
                QStringLiteral("[server] jobs holds \"%1\", below the highest job id %2: the job "
                               "creator would hand out an id a job has")
                    .arg(oneLineShown(counter), oneLineShown(highestId)));
    }

    // Categories whose marker's name something else takes; markers of no
    // category.
    void checkCategories()
    {
        for (int row = 0; row < categories::kCount; ++row) {
            const QString marker = tree::allowTradeFile(database_, categories::code(row));
            if (!store::isFile(marker) && QFileInfo::exists(store::hostPath(marker)))
                add(Severity::Error, "category-marker-not-file", marker,
                    "is there but is no file: the categories panel shows trading off and "
                    "cannot save it");
        }
        const QString folder = tree::at(database_, tree::kCategoryFolder);
        for (const QString& file : store::fileNames(folder).value_or(QStringList())) {
            if (!file.startsWith(QLatin1String("allowtrade_"), Qt::CaseInsensitive) ||
                !file.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
                continue;
            const QString code = file.mid(11, file.size() - 15);
            if (categories::rowOfCode(code) < 0)
                add(Severity::Warning, "marker-without-category", folder + '\\' + file,
                    "names no category of the ten: nothing reads it");
        }
    }

    // Every entry of a top folder: save leftovers, names the code page
    // cannot hold, links leading out of the tree.
    void walk(const QString& top)
    {
        const QString topPath = QDir(folder_).filePath(top);
        if (!QFileInfo(topPath).isDir())
            return;
        // The top folder may itself be a link (to the server's live tree);
        // below it, a link must stay inside where it leads.
        const QString root = QFileInfo(topPath).canonicalFilePath();
        QDirIterator it(topPath,
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            const QString path = info.filePath();
            const QString name = info.fileName();
            const QString relative = QDir(folder_).relativeFilePath(path);
            if (store::diskio::isSaveLeftover(name))
                findings_.push_back({Severity::Warning, "save-leftover", relative,
                                     "is a leftover of a save that was cut: no program reads it, "
                                     "and it can go"});
            else if (store::decode(store::encode(name)) != name)
                findings_.push_back({Severity::Error, "name-outside-code-page", relative,
                                     "has a name the code page cannot hold: the server cannot "
                                     "open it by that name"});
            if (info.isSymLink()) {
                QString target = info.canonicalFilePath();
                if (target.isEmpty()) // a link to nothing: where it would lead
                    target = QDir::cleanPath(
                        QDir(info.absolutePath()).absoluteFilePath(info.symLinkTarget()));
                if (target != root && !target.startsWith(root + '/'))
                    findings_.push_back({Severity::Error, "link-out-of-tree", relative,
                                         QStringLiteral("is a link leading out of the tree, to "
                                                        "%1: no program reads or writes through it")
                                             .arg(target)});
            }
        }
    }

    const QString folder_;
    const QString database_;
    const QString settings_;
    QSet<QString> userNames_; // lowered names of the users
    std::vector<Finding> findings_;
};

QString severityName(Severity severity)
{
    return severity == Severity::Error ? QStringLiteral("error") : QStringLiteral("warning");
}

} // namespace

std::vector<Finding> checkTree(const QString& folder)
{
    return Checker(folder).run();
}

void check(Session& session, const QStringList& operands)
{
    expectOperands(operands, 0, "check");
    const std::vector<Finding> findings = checkTree(session.folder);
    if (session.options.json) {
        QJsonArray array;
        for (const Finding& finding : findings)
            array.append(QJsonObject{{"severity", severityName(finding.severity)},
                                     {"kind", finding.kind},
                                     {"path", finding.path},
                                     {"message", finding.message}});
        printJson(session.out, {{"findings", array}});
    } else {
        for (const Finding& finding : findings)
            session.out << finding.path << ": " << severityName(finding.severity) << ": "
                        << finding.message << " [" << finding.kind << "]\n";
    }
    session.out.flush();
    if (!findings.empty())
        throw Stop{Refused, QStringLiteral("%1 finding%2.")
                                .arg(findings.size())
                                .arg(findings.size() == 1 ? "" : "s")};
}

std::vector<Command> checkCommands()
{
    return {{{"check"},
             "check",
             "what the server or the windows would trip over, one line a finding; exit 1 if any",
             {jsonOption()},
             false,
             {},
             {},
             check}};
}

} // namespace hoteldb
