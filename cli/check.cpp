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
#include "store/paths.h"
#include "store/profile.h"
#include "store/treelayout.h"
#include "store/treewalk.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <mutex>

namespace hoteldb {

namespace tree = store::tree;

namespace {

using Severity = Finding::Severity;

// A file the check read: its path relative to the tree's folder, as the
// walk found it, and its bytes (nothing when it is not there or cannot be
// read).
struct Read {
    QString path;
    std::optional<QByteArray> bytes;
};

// The file named name of the walked folder at (its path relative to the
// tree's folder), read.
Read readOf(const store::WalkedFolder& folder, const QString& at, const QString& name)
{
    const qsizetype i = folder.find(name);
    if (i < 0 || folder.entries[size_t(i)].type != store::WalkedFolder::Type::File)
        return {at + '/' + name, std::nullopt};
    return {at + '/' + folder.entries[size_t(i)].name, folder.read(i)};
}

// What the check keeps of a user folder.
struct UserSeen {
    QString folder; // its name
    QString path;   // relative to the tree's folder
    bool hasName = false;
    Read name, rank, credits, tickets, strength, job;
    QStringList missing; // record files the folder lacks
};

// What the check keeps of a room folder.
struct RoomSeen {
    bool deleted = false;
    Read owner;
    Read bot; // data.ini
};

// An entry that is a finding wherever it lies: a save's leftover, a name
// the code page cannot hold, a link.
struct EntrySeen {
    QString path; // relative to the tree's folder
    QString name;
    bool link = false;
};

// A record file whose value the server reads as a whole number.
bool isWholeNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("\\A-?[0-9]+\\z"));
    return number.match(text).hasMatch();
}

// The record files of a user folder besides name.txt: the ones the users
// panel and the user editor save, which neither creates.
const QStringList& userRecords()
{
    namespace user = tree::user;
    static const QStringList records = {user::kPassword, user::kMission, user::kConsoleMission,
                                        user::kBadges,   user::kCredits, user::kTickets,
                                        user::kRank,     user::kJob,     user::kStrength};
    return records;
}

class Checker {
public:
    explicit Checker(const QString& folder)
        : folder_(folder), database_(store::databasePath(folder)),
          settings_(store::settingsPath(folder))
    {
    }

    // False when the database folder cannot be opened or listed.
    bool run()
    {
        if (!walk(QStringLiteral("database"), true))
            return false;
        walk(QStringLiteral("locale"), false);
        checkSettings();
        checkUsers();
        checkRooms();
        checkRanks();
        checkPresents();
        checkJobs();
        checkCategories();
        checkEntries();
        return true;
    }

    std::vector<Finding> findings() { return std::move(findings_); }

private:
    // A data path as the finding names it: relative to the tree's folder.
    QString shown(const QString& dataPath) const
    {
        // Data paths are joined with backslashes, so the path goes through hostPath before Qt can
        // make it relative to the folder.
        return QDir(folder_).relativeFilePath(store::hostPath(dataPath));
    }

    void add(Severity severity, const char* kind, const QString& dataPath, const QString& message)
    {
        addAt(severity, kind, shown(dataPath), message);
    }

    // A finding at a path relative to the tree's folder.
    void addAt(Severity severity, const char* kind, const QString& path, const QString& message)
    {
        findings_.push_back({severity, QString::fromLatin1(kind), path, message});
    }

    // The top folder (database or locale) walked once: every folder listed,
    // the user and room folders read as they are listed, on the pool.
    bool walk(const QString& top, bool database)
    {
        const QString topPath = QDir(folder_).filePath(top);
        // The top folder may itself be a link (to the server's live tree);
        // below it, a link must stay inside where it leads.
        const QString root = QFileInfo(topPath).canonicalFilePath();
        if (database)
            databaseRoot_ = root;
        else
            localeRoot_ = root;
        return store::walkTree(topPath, [&](const store::WalkedFolder& folder) {
            const QString at = folder.path.isEmpty() ? top : top + '/' + folder.path;
            std::vector<EntrySeen> entries;
            for (const store::WalkedFolder::Entry& entry : folder.entries)
                if (entry.type == store::WalkedFolder::Type::Link ||
                    store::diskio::isSaveLeftover(entry.name) ||
                    store::decode(store::encode(entry.name)) != entry.name)
                    entries.push_back({at + '/' + entry.name, entry.name,
                                       entry.type == store::WalkedFolder::Type::Link});
            if (database)
                see(folder, at);
            if (entries.empty())
                return;
            const std::lock_guard lock(mutex_);
            for (EntrySeen& entry : entries)
                entries_.push_back(std::move(entry));
        });
    }

    // Keeps what the checks need of a folder of the database.
    void see(const store::WalkedFolder& folder, const QString& at)
    {
        const QStringList parts = folder.path.split('/');
        const auto is = [](const QString& part, const QString& name) {
            return part.compare(name, Qt::CaseInsensitive) == 0;
        };
        // The user and room folders each fill their own place, kept for
        // them when their parent was seen (before any folder below it is
        // walked): no lock is taken for them.
        if (parts.size() == 1 && is(parts[0], tree::kUsers)) {
            users_.resize(folder.entries.size());
        } else if (parts.size() == 2 && is(parts[0], tree::kUsers)) {
            users_[size_t(folder.index)] = seeUser(folder, at, parts[1]);
        } else if (parts.size() == 1 && is(parts[0], tree::kRooms)) {
            rooms_.resize(folder.entries.size());
        } else if (parts.size() == 2 && is(parts[0], tree::kRooms)) {
            rooms_[size_t(folder.index)] = seeRoom(folder, at);
        } else if (parts.size() == 1 && is(parts[0], tree::kJobs)) {
            std::vector<std::pair<QString, std::optional<QByteArray>>> jobs;
            for (qsizetype i = 0; i < qsizetype(folder.entries.size()); ++i)
                if (folder.entries[size_t(i)].type == store::WalkedFolder::Type::File &&
                    !store::diskio::isSaveLeftover(folder.entries[size_t(i)].name))
                    jobs.emplace_back(folder.entries[size_t(i)].name, folder.read(i));
            const std::lock_guard lock(mutex_);
            jobs_ = std::move(jobs);
        } else if (parts.size() == 1 && is(parts[0], tree::kRanks)) {
            // A link is a rank file when the store reads a file through it.
            QStringList files;
            const QString ranks = tree::at(database_, tree::kRanks);
            for (const store::WalkedFolder::Entry& entry : folder.entries)
                if (entry.type == store::WalkedFolder::Type::File ||
                    (entry.type == store::WalkedFolder::Type::Link &&
                     store::isFile(ranks + '\\' + entry.name)))
                    files << entry.name;
            const std::lock_guard lock(mutex_);
            rankFiles_ = std::move(files);
        }
    }

    static UserSeen seeUser(const store::WalkedFolder& folder, const QString& at,
                            const QString& name)
    {
        namespace user = tree::user;
        UserSeen seen;
        seen.folder = name;
        seen.path = at;
        seen.hasName = folder.find(user::kName) >= 0;
        if (!seen.hasName)
            return seen;
        seen.name = readOf(folder, at, user::kName);
        for (const QString& record : userRecords())
            if (folder.find(record) < 0)
                seen.missing << record;
        seen.rank = readOf(folder, at, user::kRank);
        seen.credits = readOf(folder, at, user::kCredits);
        seen.tickets = readOf(folder, at, user::kTickets);
        seen.strength = readOf(folder, at, user::kStrength);
        seen.job = readOf(folder, at, user::kJob);
        return seen;
    }

    static RoomSeen seeRoom(const store::WalkedFolder& folder, const QString& at)
    {
        RoomSeen seen;
        seen.deleted = folder.find(tree::room::kDeleted) >= 0;
        if (seen.deleted)
            return seen;
        seen.owner = readOf(folder, at, tree::room::kOwner);
        seen.bot = readOf(folder, at, tree::room::kBot);
        return seen;
    }

    // The settings file: there, read by the server's section, a numeric
    // port.
    void checkSettings()
    {
        if (!store::fileExists(settings_)) {
            add(Severity::Error, "no-settings", settings_,
                "is missing: the Editor does not start without it");
            return;
        }
        settingsBytes_ = store::diskio::readBytes(settings_).value_or(QByteArray());
        if (settingsBytes_.startsWith("\xEF\xBB\xBF"))
            add(Severity::Warning, "settings-byte-order-mark", settings_,
                "starts with a UTF-8 byte order mark: a reader that does not skip it misses "
                "the first section");
        const QString port = store::profileValue(settingsBytes_, "server", "port");
        if (!isWholeNumber(port))
            add(Severity::Error, "setting-not-a-number", settings_,
                QStringLiteral("[server] port holds \"%1\", which is no number: the server "
                               "cannot listen on it")
                    .arg(oneLineShown(port)));
        // The category names are saved into the language's folder.
        const QString lang = store::profileValue(settingsBytes_, "server", "lang");
        if (!lang.isEmpty() && (!categories::languageFile(lang) ||
                                !store::isFolder(store::tree::languageFolder(folder_, lang))))
            add(Severity::Warning, "language-folder-missing", settings_,
                QStringLiteral("[server] lang holds \"%1\", which names no folder of %2/: the "
                               "category names cannot be saved")
                    .arg(oneLineShown(lang), store::tree::kLanguages));
    }

    // A record file that must hold a whole number and does not.
    void checkNumber(const Read& record)
    {
        if (!record.bytes)
            return;
        const QString value = store::decode(*record.bytes);
        if (!isWholeNumber(value))
            addAt(Severity::Error, "record-not-a-number", record.path,
                  QStringLiteral("holds \"%1\", which is no whole number: the server cannot "
                                 "count with it")
                      .arg(oneLineShown(value)));
    }

    // User folders: a name.txt each, whose name lowered names the folder;
    // every record file; numbers where numbers belong; a rank that has its
    // rank file; a job that is a job.
    void checkUsers()
    {
        const QSet<QString> jobIds = this->jobIds();
        QHash<QString, bool> rankThere; // rank name -> it has its file
        for (const std::optional<UserSeen>& seen : users_) {
            if (!seen)
                continue; // no folder
            const UserSeen& user = *seen;
            const QString& folder = user.folder;
            if (!user.hasName) {
                addAt(Severity::Warning, "user-without-name", user.path,
                      "has no name.txt: neither program lists it as a user");
                continue;
            }
            const QString name = store::decode(user.name.bytes.value_or(QByteArray()));
            const QString lowered = store::lowerCase(name);
            if (!name.isEmpty())
                userNames_.insert(lowered);
            if (name.isEmpty())
                addAt(Severity::Error, "user-name-not-folder", user.name.path,
                      "is empty: the Editor does not list the user");
            else if (lowered.compare(folder, Qt::CaseInsensitive) != 0)
                addAt(Severity::Error, "user-name-not-folder", user.name.path,
                      QStringLiteral("holds \"%1\", which lowered does not name the folder %2: the "
                                     "Editor cannot load the user")
                          .arg(oneLineShown(name), folder));
            if (!user.missing.isEmpty())
                addAt(Severity::Warning, "user-records-missing", user.path,
                      QStringLiteral("has no %1: a save of the user fails there (no program "
                                     "creates a record file)")
                          .arg(user.missing.join(", ")));
            checkNumber(user.credits);
            checkNumber(user.tickets);
            checkNumber(user.strength);
            if (user.job.bytes) {
                const QString job = store::decode(*user.job.bytes);
                if (!job.isEmpty() && job != "0" && !jobIds.contains(store::lowerCase(job)))
                    addAt(Severity::Error, "user-job-not-job", user.job.path,
                          QStringLiteral("holds the job id \"%1\", which no job has")
                              .arg(oneLineShown(job)));
            }
            const QString rank = store::decode(user.rank.bytes.value_or(QByteArray()));
            if (rank.isEmpty())
                continue;
            auto there = rankThere.find(rank);
            if (there == rankThere.end()) {
                const std::optional<QString> rankFile = ranks::rankFilePath(database_, rank);
                there = rankThere.insert(rank, rankFile && store::isFile(*rankFile));
            }
            if (!*there)
                addAt(Severity::Error, "user-rank-without-file", user.rank.path,
                      QStringLiteral("names the rank \"%1\", which has no rank file in ranks")
                          .arg(oneLineShown(rank)));
        }
    }

    // Rooms that are not deleted: an owner who is a user; a bot whose
    // position is numbers.
    void checkRooms()
    {
        for (const std::optional<RoomSeen>& found : rooms_) {
            if (!found || found->deleted)
                continue;
            const QString owner = store::decode(found->owner.bytes.value_or(QByteArray()));
            if (owner.isEmpty())
                addAt(Severity::Warning, "room-owner-not-user", found->owner.path,
                      "is missing or empty: the room has no owner");
            else if (!userNames_.contains(store::lowerCase(owner)))
                addAt(Severity::Warning, "room-owner-not-user", found->owner.path,
                      QStringLiteral("names \"%1\", who is no user").arg(oneLineShown(owner)));
            if (!found->bot.bytes)
                continue;
            for (const char* key : {"posx", "posy"}) {
                const QString position = store::profileValue(*found->bot.bytes, "bot", key);
                if (!isWholeNumber(position))
                    addAt(Severity::Error, "bot-position-not-a-number", found->bot.path,
                          QStringLiteral("[bot] %1 holds \"%2\", which is no number: the server "
                                         "cannot place the bot")
                              .arg(QLatin1String(key), oneLineShown(position)));
            }
        }
    }

    // Ranks listed without a file, rank files not listed.
    void checkRanks()
    {
        const QString list = tree::at(database_, tree::kRankList);
        const QStringList names = ranks::rankNames(store::readAll(list).value_or(QString()));
        QSet<QString> listed, files;
        for (const QString& file : rankFiles_)
            files.insert(file.toCaseFolded());
        for (const QString& name : names) {
            listed.insert(name.toCaseFolded());
            const std::optional<QString> file = ranks::rankFilePath(database_, name);
            if (!file)
                add(Severity::Error, "rank-without-file", list,
                    QStringLiteral("lists \"%1\", which cannot name a rank file")
                        .arg(oneLineShown(name)));
            else if (!files.contains((name + ".ini").toCaseFolded()))
                add(Severity::Error, "rank-without-file", list,
                    QStringLiteral("lists the rank \"%1\", which has no file ranks/%1.ini")
                        .arg(oneLineShown(name)));
        }
        const QString folder = tree::at(database_, tree::kRanks);
        for (const QString& file : rankFiles_) {
            if (!file.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive) ||
                store::diskio::isSaveLeftover(file))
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
            const QString value = store::profileValue(settingsBytes_, "HC", key);
            for (const QString& item : club::presentItems(club::normalizeClubText(value)))
                if (!store::isPlainName(item) ||
                    !store::isFolder(tree::clubFurnitureFolder(database_, item)))
                    add(Severity::Error, "present-folder-missing", settings_,
                        QStringLiteral("[HC] %1 names \"%2\", which is no folder of "
                                       "buy_furni/club_furni")
                            .arg(key, oneLineShown(item)));
        }
    }

    // The ids of the job files, as the user editor's lookup compares them.
    QSet<QString> jobIds() const
    {
        QSet<QString> ids;
        for (const auto& [file, bytes] : jobs_)
            ids.insert(store::profileValue(bytes.value_or(QByteArray()), "Job", "id"));
        return ids;
    }

    // Empty job files; two jobs with one id; a counter below the highest id.
    void checkJobs()
    {
        const QString folder = tree::at(database_, tree::kJobs);
        QHash<QString, QString> first; // id -> the file listed first with it
        double highest = 0;
        QString highestId;
        for (const auto& [file, bytes] : jobs_) {
            const QString path = folder + '\\' + file;
            if (bytes && bytes->isEmpty()) {
                add(Severity::Error, "job-file-empty", path,
                    "is empty: the job has no id, and the user editor's lookup of an empty job "
                    "id finds it");
                continue;
            }
            const QString id = store::profileValue(bytes.value_or(QByteArray()), "Job", "id");
            if (id.isEmpty())
                continue;
            if (const auto earlier = first.constFind(id); earlier != first.cend())
                add(Severity::Error, "job-id-twice", path,
                    QStringLiteral("has the id %1, as jobs/%2 has: the user editor names only "
                                   "the one listed first")
                        .arg(oneLineShown(id), *earlier));
            else
                first.insert(id, file);
            if (leadingNumber(id) > highest) {
                highest = leadingNumber(id);
                highestId = id;
            }
        }
        const QString counter = store::profileValue(settingsBytes_, "server", "jobs");
        if (!highestId.isEmpty() && leadingNumber(counter) < highest)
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
            // A marker that is not there is no finding; this catches something else under its
            // name, such as a folder.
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
            // The prefix has 11 characters and the ending 4, 15 in all: "allowtrade_7.txt" has 16,
            // which leaves the one character "7". The two cannot overlap, so the length is never
            // negative.
            const QString code = file.mid(11, file.size() - 15);
            if (categories::rowOfCode(code) < 0)
                add(Severity::Warning, "marker-without-category", folder + '\\' + file,
                    "names no category of the ten: nothing reads it");
        }
    }

    // The walk's entries: save leftovers, names the code page cannot hold,
    // links leading out of the tree; in the order of their paths.
    void checkEntries()
    {
        std::sort(entries_.begin(), entries_.end(),
                  [](const EntrySeen& a, const EntrySeen& b) { return a.path < b.path; });
        for (const EntrySeen& entry : entries_) {
            if (store::diskio::isSaveLeftover(entry.name))
                findings_.push_back({Severity::Warning, "save-leftover", entry.path,
                                     "is a leftover of a save that was cut: no program reads it, "
                                     "and it can go"});
            else if (store::decode(store::encode(entry.name)) != entry.name)
                findings_.push_back({Severity::Error, "name-outside-code-page", entry.path,
                                     "has a name the code page cannot hold: the server cannot "
                                     "open it by that name"});
            if (!entry.link)
                continue;
            const QFileInfo info(QDir(folder_).filePath(entry.path));
            const QString& root =
                entry.path.startsWith(QLatin1String("database/")) ? databaseRoot_ : localeRoot_;
            QString target = info.canonicalFilePath();
            if (target.isEmpty()) // a link to nothing: where it would lead
                target = QDir::cleanPath(
                    QDir(info.absolutePath()).absoluteFilePath(info.symLinkTarget()));
            if (target != root && !target.startsWith(root + '/'))
                findings_.push_back({Severity::Error, "link-out-of-tree", entry.path,
                                     QStringLiteral("is a link leading out of the tree, to "
                                                    "%1: no program reads or writes through it")
                                         .arg(target)});
        }
    }

    const QString folder_;
    const QString database_;
    const QString settings_;
    QString databaseRoot_, localeRoot_; // the tops as their links resolve
    QByteArray settingsBytes_;

    // What the walk saw (on several threads: under mutex_).
    std::mutex mutex_;
    // The user and room folders, each at its place in its parent's listing.
    std::vector<std::optional<UserSeen>> users_;
    std::vector<std::optional<RoomSeen>> rooms_;
    std::vector<std::pair<QString, std::optional<QByteArray>>> jobs_; // file, bytes
    QStringList rankFiles_;
    std::vector<EntrySeen> entries_;

    QSet<QString> userNames_; // lowered names of the users
    // In the order found, which is also the order printed.
    std::vector<Finding> findings_;
};

QString severityName(Severity severity)
{
    return severity == Severity::Error ? QStringLiteral("error") : QStringLiteral("warning");
}

} // namespace

std::optional<std::vector<Finding>> checkTree(const QString& folder)
{
    Checker checker(folder);
    if (!checker.run())
        return std::nullopt;
    return checker.findings();
}

namespace {

// A kind with more findings than this prints its first one and a count.
constexpr size_t kFew = 5;
// How many more of a kind the count names.
constexpr size_t kNamed = 3;

// The exit code of a tree that is not there or cannot be read.
constexpr int kNoTree = 3;

void printLine(QTextStream& out, const Finding& finding)
{
    out << finding.path << ": " << severityName(finding.severity) << ": " << finding.message << " ["
        << finding.kind << "]\n";
}

// The findings as lines: every one with --all; else each kind's first few,
// and of a kind with many, the first and a count naming the next few.
void printText(QTextStream& out, const std::vector<Finding>& findings, bool all)
{
    QHash<QString, std::vector<const Finding*>> byKind;
    QStringList kinds; // in the order they are first found
    for (const Finding& finding : findings) {
        std::vector<const Finding*>& ofKind = byKind[finding.kind];
        if (ofKind.empty())
            kinds << finding.kind;
        ofKind.push_back(&finding);
    }
    if (all) {
        for (const Finding& finding : findings)
            printLine(out, finding);
        return;
    }
    const QLocale locale(QLocale::English);
    for (const QString& kind : kinds) {
        const std::vector<const Finding*>& ofKind = byKind[kind];
        if (ofKind.size() <= kFew) {
            for (const Finding* finding : ofKind)
                printLine(out, *finding);
            continue;
        }
        printLine(out, *ofKind.front());
        QStringList named;
        for (size_t i = 1; i <= kNamed; ++i)
            named << ofKind[i]->path;
        out << "  and " << locale.toString(qlonglong(ofKind.size() - 1)) << " more [" << kind
            << "]: " << named.join(", ") << ", ... (--all lists every one)\n";
    }
}

} // namespace

void check(Session& session, const QStringList& operands)
{
    expectOperands(operands, 0, "check [--all]");
    // The check walks the whole tree on the disk it is on, in parallel: on
    // another machine it is run there.
    if (session.remote())
        refuse(QStringLiteral("hoteldb check reads the tree where it lies: run it on the server "
                              "(ssh HOST hoteldb check --root FOLDER)."));
    const std::optional<std::vector<Finding>> findings = checkTree(session.folder);
    if (!findings)
        throw Stop{kNoTree,
                   QStringLiteral("There is no tree to check: the folder %1 is not there or "
                                  "cannot be read.")
                       .arg(QDir::toNativeSeparators(QDir(session.folder).filePath("database")))};
    if (session.options.json) {
        QJsonArray array;
        for (const Finding& finding : *findings)
            array.append(QJsonObject{{"severity", severityName(finding.severity)},
                                     {"kind", finding.kind},
                                     {"path", finding.path},
                                     {"message", finding.message}});
        printJson(session.out, {{"findings", array}});
    } else {
        printText(session.out, *findings, session.options.has("all"));
    }
    session.out.flush();
    if (!findings->empty())
        throw Stop{Refused, QStringLiteral("%1 finding%2.")
                                .arg(findings->size())
                                .arg(findings->size() == 1 ? "" : "s")};
}

std::vector<Command> checkCommands()
{
    return {{{"check"},
             "check [--all]",
             "what the server or the windows would trip over: each kind once with a count and "
             "its first names when found many times; exit 1 if any, 3 without a tree",
             {jsonOption(), {"all", {}, "every finding on a line of its own"}},
             false,
             {},
             {},
             check}};
}

} // namespace hoteldb
