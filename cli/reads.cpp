// The reads of hoteldb: every value the two programs show, as the windows
// show it, in aligned text or (with --json) as JSON. Long listings print
// each entry as it is read.
#include "cli/commands.h"
#include "cli/output.h"
#include "rules/bots.h"
#include "rules/categories.h"
#include "rules/clubtexts.h"
#include "rules/filterwords.h"
#include "rules/jobs.h"
#include "rules/ranklists.h"
#include "rules/rooms.h"
#include "rules/settings.h"
#include "rules/switches.h"
#include "rules/users.h"
#include "store/codepage.h"
#include "store/files.h"
#include "store/locale.h"
#include "store/parallel.h"
#include "store/paths.h"
#include "store/profile.h"
#include "store/treelayout.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

namespace hoteldb {

namespace tree = store::tree;

// How many entries of a long listing are read at once: enough to keep the
// reading threads busy, few enough that the first lines show at once.
constexpr qsizetype kChunk = 4096;

// The callers read operands[0] straight after this check and rely on usage not coming back, so the
// call must stand before any use of the operands.
void expectOperands(const QStringList& operands, qsizetype count, const QString& synopsis)
{
    if (operands.size() != count)
        usage(QStringLiteral("usage: hoteldb %1").arg(synopsis));
}

// Takes the file first, while ReadIni takes it last; all three are strings, so a swapped order
// would still compile.
QString profileText(const QString& file, const QString& section, const QString& key)
{
    return store::ReadIni(section, key, file);
}

// Turns a stored settings value into what is shown for it, by the kind of the key. A name that
// settings::find does not know gives the stored text unchanged. Nothing is read here: the caller
// passes the stored value in, and can so print both forms.
QString shownSetting(const QString& name, const QString& stored)
{
    const std::optional<settings::Key> key = settings::find(name);
    if (!key)
        return stored;
    switch (key->kind) {
    case settings::Kind::Text:
    case settings::Kind::ShownOnly:
    case settings::Kind::Present: return stored;
    case settings::Kind::Switch:
        // A fresh panel's box starts unticked and keeps that for a value
        // that gives no state.
        return switches::digit(switches::stateFromText(stored).value_or(Qt::Unchecked));
    // The welcome switch and the welcome text share one stored value: settings::welcome takes it
    // apart, and each of the two kinds shows one part. A value without a text part shows as empty.
    case settings::Kind::WelcomeSwitch: return settings::welcome(stored).on ? "1" : "0";
    case settings::Kind::WelcomeText: return settings::welcome(stored).text.value_or(QString());
    // The first character of the stored value is left out: "xABC" would show as "ABC". An empty
    // value stays empty.
    case settings::Kind::Badge: return stored.mid(1);
    }
    // Reached only when no case matched. The switch has no default, so that a compiler can warn
    // about a kind that has no case.
    return stored;
}

// Finds the folder of a user by name, or ends the command with the hotel's own message. A name
// that gives no path and a path without a folder are answered alike. The result can be used
// without a further check only because refuse does not return.
QString editorUserFolder(Session& session, const QString& name)
{
    const std::optional<QString> folder = users::editorUserFolder(session.databasePath, name);
    if (!folder || !store::isFolder(*folder))
        refuse(session.localeText("user_doesnt_exists"));
    return *folder;
}

// Works as editorUserFolder does, for a rank's file: no path for the name and no file at the path
// get the same message.
QString rankFile(Session& session, const QString& rank)
{
    const std::optional<QString> file = ranks::rankFilePath(session.databasePath, rank);
    if (!file || !store::isFile(*file))
        refuse(session.localeText("rank_not_found"));
    return *file;
}

// Returns the folder of a room that the panel would list, or refuses. The checks run from the
// general to the particular, so that the message names the first thing that fails: the form of the
// id, the folder, the deleted mark, then the two files. The form is checked before the id becomes
// part of a path.
QString guestRoomFolder(Session& session, const QString& id)
{
    // The panel loads a room by the number its list line begins with.
    if (!rooms::isRoomId(id))
        refuse(QStringLiteral("\"%1\" is no guest room: a room is named by its number.").arg(id));
    const QString folder = tree::roomFolder(session.databasePath, id);
    if (!store::isFolder(folder))
        refuse(QStringLiteral("There is no guest room %1: the folder privaterooms\\%1 does not "
                              "exist.")
                   .arg(id));
    // The mark is the mere presence of the file; its content is not read.
    if (store::isFile(folder + "\\" + tree::room::kDeleted))
        refuse(QStringLiteral("The guest room %1 is marked deleted; the guest rooms panel does "
                              "not offer it.")
                   .arg(id));
    // Only whether both files can be read counts here. Their text is dropped.
    if (!store::readAll(folder + "\\" + tree::room::kName) ||
        !store::readAll(folder + "\\" + tree::room::kOwner))
        refuse(QStringLiteral("The guest room %1 is not listed by the guest rooms panel: its "
                              "name.txt or owner.txt cannot be read.")
                   .arg(id));
    return folder;
}

namespace {

// The settings to list: all, or one panel's.
std::vector<settings::Key> settingsOf(const QString& panel)
{
    std::vector<settings::Key> chosen;
    // An empty panel name matches every key. The chosen keys stay in the order of
    // settings::keys(), which is also the order of the printed rows.
    for (const settings::Key& key : settings::keys())
        if (panel.isEmpty() || panel.compare(QLatin1String(key.panel), Qt::CaseInsensitive) == 0)
            chosen.push_back(key);
    // As an empty name selects all keys, an empty result means that the given name matched no
    // panel. It ends in a usage message instead of an empty table.
    if (chosen.empty())
        usage(QStringLiteral("There is no panel \"%1\": main, limits, filter or club.").arg(panel));
    return chosen;
}

// A record file's whole content; nothing for a missing one. An empty file
// reads as empty, as the windows show it.
std::optional<QString> recordOf(const QString& path)
{
    if (!store::isFile(path))
        return std::nullopt;
    // A file that exists but gives no text becomes an empty string, so for the callers "nothing"
    // has one meaning: the file is not there.
    return store::readAll(path).value_or(QString());
}

// Keeps a missing record apart from an empty one in JSON: the first is null, the second "".
QJsonValue jsonOf(const std::optional<QString>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// Case-blind order, as the windows' sorted lists show their entries.
void sortAsListed(QStringList& entries)
{
    // The sort is stable, so entries that differ only in case, such as "Ab" and "aB", keep the
    // order in which they came.
    std::stable_sort(entries.begin(), entries.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

} // namespace

void settingsList(Session& session, const QStringList& operands)
{
    if (operands.size() > 1)
        usage(QStringLiteral("usage: hoteldb settings [list [PANEL]]"));
    // Comes before the first use of session.settingsPath below.
    session.requireSettings();
    Table table;
    QJsonArray array;
    table.add({"PANEL", "NAME", "VALUE"});
    // value(0) gives an empty string when no operand was typed, which settingsOf takes as all
    // panels.
    for (const settings::Key& key : settingsOf(operands.value(0))) {
        const QString stored = profileText(session.settingsPath, key.section, key.key);
        const QString shown = shownSetting(key.name, stored);
        table.add({key.panel, key.name, oneLineShown(shown)});
        // JSON carries the value twice, as shown and as stored, because shownSetting can lose part
        // of it: a badge's first character, for one, is only in "stored". The table has the shown
        // form alone, with control characters escaped.
        array.append(QJsonObject{{"panel", key.panel},
                                 {"name", key.name},
                                 {"section", key.section},
                                 {"key", key.key},
                                 {"value", shown},
                                 {"stored", stored}});
    }
    if (session.options.json)
        printJson(session.out, array);
    else
        table.print(session.out);
}

void settingsGet(Session& session, const QStringList& operands)
{
    expectOperands(operands, 1, "settings get NAME");
    session.requireSettings();
    // The name is looked up before the file is read, since the section and the key to read come
    // from the found entry.
    const std::optional<settings::Key> key = settings::find(operands[0]);
    if (!key)
        usage(QStringLiteral("There is no setting \"%1\"; \"hoteldb settings\" lists them.")
                  .arg(operands[0]));
    const QString stored = profileText(session.settingsPath, key->section, key->key);
    const QString shown = shownSetting(key->name, stored);
    if (session.options.json)
        printJson(session.out, QJsonObject{{"name", key->name},
                                           {"section", key->section},
                                           {"key", key->key},
                                           {"value", shown},
                                           {"stored", stored}});
    else
        session.out << shown << '\n'; // bare, for scripts
}

void filterList(Session& session, const QStringList& operands)
{
    expectOperands(operands, 0, "filter list [--sort]");
    session.requireSettings();
    const QString file = tree::at(session.databasePath, tree::kWordList);
    // A missing list is refused, but one that exists and gives no text is handled as an empty
    // text.
    if (!store::isFile(file))
        refuse(filterwords::listMissing());
    QStringList words = filterwords::words(store::readAll(file).value_or(QString()));
    // Without --sort the words keep the order that filterwords::words gives them.
    if (session.options.sort)
        sortAsListed(words);
    Listing listing(session.out, session.options.json);
    for (const QString& word : words)
        listing.add(oneLineShown(word), word);
    listing.finish();
}

void usersList(Session& session, const QStringList& operands)
{
    expectOperands(operands, 0, "users list [--match TEXT] [--sort]");
    session.requireSettings();
    const QString& match = session.options.match;
    const bool sort = session.options.sort, json = session.options.json;
    std::optional<Listing> listing; // begun once the folder is there
    const auto add = [&](const QString& name, const QString& folder) {
        listing->add(oneLineShown(name),
                     json ? QJsonObject{{"name", name}, {"folder", folder}} : QJsonValue());
    };
    std::vector<std::pair<QString, QString>> kept; // for --sort: name, folder
    // The users are printed as they are read, while the rest are read.
    const bool listed =
        users::listUsersInBatches(session.databasePath, [&](std::vector<users::ListedUser>& batch) {
            if (!listing)
                listing.emplace(session.out, json);
            for (users::ListedUser& user : batch) {
                // An empty or unreadable name.txt lists nothing, as in the panel.
                if (!user.name || user.name->isEmpty())
                    continue;
                if (!match.isEmpty() && !user.name->contains(match, Qt::CaseInsensitive))
                    continue;
                if (sort)
                    kept.emplace_back(std::move(*user.name), std::move(user.folder));
                else
                    add(*user.name, user.folder);
            }
        });
    if (!listed)
        refuse("The folder habbos of the database does not exist, so no user can be listed.");
    if (!listing)
        listing.emplace(session.out, json);
    if (sort) {
        std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
            return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
        });
        for (const auto& [name, folder] : kept)
            add(name, folder);
    }
    listing->finish();
}

// Shows one user's record files, each as a field of its own. A file that is missing does not stop
// the command; it shows as "(missing)", or as null in JSON.
void usersShow(Session& session, const QStringList& operands)
{
    expectOperands(operands, 1, "users show NAME");
    session.requireSettings();
    const QString folder = editorUserFolder(session, operands[0]);
    const auto record = [&](const QString& file) { return recordOf(folder + "\\" + file); };

    QJsonObject json{{"folder", session.shown(folder)}};
    Table table;
    // Puts one field into both outputs, so that they can't drift apart. The note goes into the
    // table only, and only behind a value that exists. JSON sorts its keys, so the order of these
    // calls shows in the table alone.
    const auto add = [&](const QString& field, const std::optional<QString>& value,
                         const QString& note = {}) {
        json.insert(field, jsonOf(value));
        table.add({field, value ? oneLineShown(*value) + note : QStringLiteral("(missing)")});
    };
    add("name", record(tree::user::kName));
    // The password is the server's plain text; it is never printed.
    const std::optional<QString> pass = record(tree::user::kPassword);
    // Three states stay apart: no file gives "(missing)", an empty file gives an empty value, and
    // anything else gives "(hidden)". The same replaced text goes into the JSON, so the password
    // appears in neither output.
    add("pass", pass ? std::optional<QString>(pass->isEmpty() ? "" : "(hidden)") : std::nullopt);
    add("mission", record(tree::user::kMission));
    add("consolemission", record(tree::user::kConsoleMission));
    add("badges", record(tree::user::kBadges));
    add("credits", record(tree::user::kCredits));
    add("tickets", record(tree::user::kTickets));
    add("rank", record(tree::user::kRank));
    const std::optional<QString> job = record(tree::user::kJob);
    // The job's name is looked up only if there is a job record. The table shows it in brackets
    // behind the stored value, while JSON keeps "job" as stored and adds "jobName" as a separate
    // key.
    const QString jobName = job ? JobName(session.databasePath, *job) : QString();
    add("job", job, job ? " (" + jobName + ")" : QString());
    if (job)
        json.insert("jobName", jobName);
    add("strength", record(tree::user::kStrength));
    if (session.options.json)
        printJson(session.out, json);
    else
        table.print(session.out);
}

void roomsList(Session& session, const QStringList& operands)
{
    expectOperands(operands, 0, "rooms list [--sort]");
    session.requireSettings();
    const bool json = session.options.json;
    std::optional<Listing> listing; // begun once the folder is there
    std::vector<std::pair<QString, QJsonValue>> kept;
    // The rooms the panel lists (not deleted, with a name and an owner),
    // each batch printed once read.
    const bool listed =
        rooms::listRoomsInBatches(session.databasePath, [&](std::vector<rooms::ListedRoom>& batch) {
            if (!listing)
                listing.emplace(session.out, json);
            for (const rooms::ListedRoom& room : batch) {
                const QString line = oneLineShown(rooms::roomLine(room.id, room.name, room.owner));
                const QJsonValue object =
                    json ? QJsonObject{{"id", room.id}, {"name", room.name}, {"owner", room.owner}}
                         : QJsonValue();
                if (session.options.sort)
                    kept.emplace_back(line, object);
                else
                    listing->add(line, object);
            }
        });
    if (!listed)
        refuse("The folder privaterooms of the database does not exist, so no room can be "
               "listed.");
    if (!listing)
        listing.emplace(session.out, json);
    if (session.options.sort) {
        std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
            return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
        });
        for (const auto& [line, object] : kept)
            listing->add(line, object);
    }
    listing->finish();
}

// Asks less than guestRoomFolder: a plain name and an existing folder are enough. So a room marked
// deleted, or one without a name or owner file, can still be looked at here, and the output tells
// which of these is the case.
void roomsShow(Session& session, const QStringList& operands)
{
    expectOperands(operands, 1, "rooms show ID");
    session.requireSettings();
    const QString& id = operands[0];
    // isPlainName comes first, so that an id which is not a plain name is never made into a path.
    if (!store::isPlainName(id) || !store::isFolder(tree::roomFolder(session.databasePath, id)))
        refuse(QStringLiteral("There is no guest room %1: the folder privaterooms\\%1 does not "
                              "exist.")
                   .arg(id));
    const auto record = [&](const QString& file) {
        return recordOf(tree::roomFile(session.databasePath, id, file));
    };
    const std::optional<QString> pass = record(tree::room::kPassword);
    // Tells whether a password is set without showing it. What counts as none is decided by
    // rooms::isNoPassword, and a missing file stays missing.
    const std::optional<QString> passShown =
        pass ? std::optional<QString>(rooms::isNoPassword(*pass) ? "(none)" : "(hidden)")
             : std::nullopt;
    const bool deleted =
        store::isFile(tree::roomFile(session.databasePath, id, tree::room::kDeleted));
    // The order of this array is the order of the table's rows.
    const std::pair<QString, std::optional<QString>> fields[] = {
        {"id", id},
        {"owner", record(tree::room::kOwner)},
        {"name", record(tree::room::kName)},
        {"description", record(tree::room::kDescription)},
        {"pass", passShown},
    };
    QJsonObject json;
    Table table;
    for (const auto& [field, value] : fields) {
        json.insert(field, jsonOf(value));
        table.add({field, value ? oneLineShown(*value) : QStringLiteral("(missing)")});
    }
    // A true or false in JSON, a word in the table.
    json.insert("deleted", deleted);
    table.add({"deleted", deleted ? "yes" : "no"});
    if (session.options.json)
        printJson(session.out, json);
    else
        table.print(session.out);
}

void categoriesList(Session& session, const QStringList& operands)
{
    expectOperands(operands, 0, "categories [list]");
    session.requireSettings();
    const QString propertyFile = tree::at(session.databasePath, tree::kCategories);
    // The settings' "lang" value decides which language file holds the saved names. If it leads to
    // no file, the saved names stay empty and the rest is still listed.
    const std::optional<QString> names =
        categories::languageFile(profileText(session.settingsPath, "server", "lang"));
    Table table;
    table.add({"ROW", "CODE", "PROPERTY", "TRADE", "NAME", "SAVED NAME"});
    QJsonArray array;
    for (int row = 0; row < categories::kCount; ++row) {
        const QString code = categories::code(row);
        // The raw value is kept because the next step blanks one that is not among
        // categories::properties(). JSON gives both, so an empty "property" beside a filled
        // "stored" marks such a value.
        const QString stored = profileText(propertyFile, "categories", code);
        // The panel chooses the entry equal to the value, or none.
        const QString property = categories::properties().contains(stored) ? stored : QString();
        // Trading is allowed by the presence of a file for the category, not by a value inside
        // one.
        const bool trade = store::isFile(tree::allowTradeFile(session.databasePath, code));
        // Two sources for one name: this one is what the session has for the key, the saved name
        // is read from the language file itself. They can differ, so both are listed.
        const QString shownName = session.localeText(categories::nameKey(row));
        const QString savedName =
            names ? profileText(session.folder + "\\" + *names, "locale", categories::nameKey(row))
                  : QString();
        // Rows count from 1 for the reader and from 0 in the code: row 0 is printed as 1.
        table.add({QString::number(row + 1), code, property, trade ? "yes" : "no",
                   oneLineShown(shownName), oneLineShown(savedName)});
        array.append(QJsonObject{{"row", row + 1},
                                 {"code", code},
                                 {"property", property},
                                 {"stored", stored},
                                 {"trade", trade},
                                 {"name", shownName},
                                 {"savedName", savedName}});
    }
    if (session.options.json)
        printJson(session.out, array);
    else
        table.print(session.out);
}

void ranksList(Session& session, const QStringList& operands)
{
    expectOperands(operands, 0, "ranks [list]");
    session.requireSettings();
    // A rank list that can't be read is treated as empty text, not refused.
    const QStringList names = ranks::rankNames(
        store::readAll(tree::at(session.databasePath, tree::kRankList)).value_or(QString()));
    Table table;
    table.add({"RANK", "FILE"});
    QJsonArray array;
    for (const QString& name : names) {
        const std::optional<QString> file = ranks::rankFilePath(session.databasePath, name);
        // A rank without a path or without a file is still listed, marked "missing", so that a gap
        // between the list and the files shows.
        const bool there = file && store::isFile(*file);
        table.add({oneLineShown(name), there ? "yes" : "missing"});
        array.append(QJsonObject{{"name", name}, {"file", there}});
    }
    if (session.options.json)
        printJson(session.out, array);
    else
        table.print(session.out);
}

// Shows a rank as the panel would tick it. The commands and tools are found by looking for each
// known entry in the stored value, so they appear in catalogue order, and a stored token that the
// catalogue lacks is not shown.
void ranksShow(Session& session, const QStringList& operands)
{
    expectOperands(operands, 1, "ranks show RANK");
    session.requireSettings();
    const QString file = rankFile(session, operands[0]);
    const auto value = [&](const char* key) { return profileText(file, "rank", key); };

    // What the panel ticks: every catalogue entry whose token the value holds.
    QStringList commands, tools;
    const QString speech = value("speech_cmd");
    // The search is for the token that speechToken makes of a command, not for the bare command.
    for (const char* command : ranks::speechCommands())
        if (speech.contains(ranks::speechToken(QString::fromLatin1(command))))
            commands << QString::fromLatin1(command);
    const QString toolCodes = value("mod_tool");
    // The value is searched for the tool's code, but the tool's entry is what gets listed.
    for (const ranks::ModTool& tool : ranks::modTools())
        if (toolCodes.contains(QString::fromLatin1(tool.code)))
            tools << QString::fromLatin1(tool.entry);
    const QString badgeValue = ranks::normalizeBadgeList(value("badges"));
    // The empty case needs its own branch: splitting an empty string gives a list with one empty
    // badge, not an empty list.
    const QStringList badges =
        badgeValue.isEmpty() ? QStringList() : ranks::badgeLinesFromValue(badgeValue).split('\n');

    QJsonObject json{{"rank", operands[0]},
                     {"commands", QJsonArray::fromStringList(commands)},
                     {"tools", QJsonArray::fromStringList(tools)},
                     {"badges", QJsonArray::fromStringList(badges)}};
    Table table;
    table.add({"commands", commands.join(' ')});
    table.add({"tools", tools.join(", ")});
    table.add({"badges", oneLineShown(badges.join(' '))});
    for (const char* flag : {"admin_catalogue", "see_room_owner", "enter_any_room", "recrieve_cfh",
                             "rights_in_any_room"}) {
        // A flag that is missing or gives no state counts as unticked, as a switch does in
        // shownSetting.
        const QString digit =
            switches::digit(switches::stateFromText(value(flag)).value_or(Qt::Unchecked));
        json.insert(flag, digit);
        table.add({flag, digit});
    }
    // Printed as stored, without a look at any catalogue.
    json.insert("fuse_rights", value("fuse_rights"));
    table.add({"fuse_rights", oneLineShown(value("fuse_rights"))});
    if (session.options.json)
        printJson(session.out, json);
    else
        table.print(session.out);
}

void jobsList(Session& session, const QStringList& operands)
{
    expectOperands(operands, 0, "jobs list [--sort]");
    const QString folder = tree::at(session.databasePath, tree::kJobs);
    // Lists all file names that the folder gives, without a filter by ending.
    const std::optional<QStringList> files = store::fileNames(folder);
    if (!files)
        refuse("The folder jobs of the database does not exist.");
    Listing listing(session.out, session.options.json);
    std::vector<std::tuple<double, QString, QJsonObject>> kept;
    // The same chunked reading as in usersList, with one path for each file.
    for (qsizetype at = 0; at < files->size(); at += kChunk) {
        const QStringList chunk = files->mid(at, kChunk);
        QStringList paths;
        for (const QString& file : chunk)
            paths.append(folder + '\\' + file);
        const std::vector<std::optional<QByteArray>> read = store::readMany(paths);
        for (qsizetype i = 0; i < chunk.size(); ++i) {
            // A file that can't be read counts as empty and still gets its line, where usersList
            // and roomsList would skip it. The file name in brackets then tells which one it is.
            const QByteArray bytes = read[size_t(i)].value_or(QByteArray());
            // Both values are taken from the bytes already in memory, so the file is not opened
            // again for each key.
            const QString id = store::profileValue(bytes, "Job", "id");
            const QString name = store::profileValue(bytes, "Job", "name");
            // The id is padded on the left to four places, so "12" gets two blanks, and a longer
            // one is not cut. The three texts go into a single arg call, so a "%2" inside a job's
            // name is not taken for a placeholder.
            const QString line = QStringLiteral("%1  %2  (%3)")
                                     .arg(oneLineShown(id).rightJustified(4), oneLineShown(name),
                                          oneLineShown(chunk[i]));
            const QJsonObject object{{"id", id}, {"name", name}, {"file", chunk[i]}};
            // The number is kept beside the line because the jobs sort by it and not by text: id 9
            // comes before id 10.
            if (session.options.sort)
                kept.emplace_back(LeadingNumber(id), line, object);
            else
                listing.add(line, object);
        }
    }
    if (session.options.sort) {
        // Jobs with the same number keep the order of their files.
        std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
            return std::get<0>(a) < std::get<0>(b);
        });
        for (const auto& [number, line, object] : kept)
            listing.add(line, object);
    }
    listing.finish();
}

// Finds the job file either by --id or by name, then prints the same keys for both. With --id a
// name as well is a usage error.
void jobsShow(Session& session, const QStringList& operands)
{
    QString file;
    const QString jobsFolder = tree::at(session.databasePath, tree::kJobs);
    if (!session.options.id.isEmpty()) {
        expectOperands(operands, 0, "jobs show NAME | jobs show --id ID");
        // The job the user editor names for that id: the first file listed.
        const QString wanted = store::LowerCase(session.options.id);
        // Reads the files one after the other until one matches, so of several jobs with the same
        // id the first is shown. The ids are compared as text: "07" does not match "7".
        for (const QString& name : store::fileNames(jobsFolder).value_or(QStringList()))
            if (profileText(jobsFolder + '\\' + name, "Job", "id") == wanted) {
                file = jobsFolder + '\\' + name;
                break;
            }
        // The path is set only on a match, so an empty one means that no file had the id.
        if (file.isEmpty())
            refuse(QStringLiteral("No job has the id %1.").arg(session.options.id));
    } else {
        expectOperands(operands, 1, "jobs show NAME | jobs show --id ID");
        file = tree::jobFile(session.databasePath, operands[0]);
        // The name's problem is tested first, and the disk is asked only about a name that has
        // none. Both failures give the same message.
        if (!jobs::nameProblem(operands[0]).isEmpty() || !store::isFile(file))
            refuse(QStringLiteral("There is no job file jobs\\%1.ini.").arg(operands[0]));
    }
    QJsonObject json{{"file", session.shown(file)}};
    Table table;
    // One loop fills both outputs. The keys are printed in this order in the table, and a value
    // goes into the JSON without escaping by oneLineShown.
    for (const char* key :
         {"id", "name", "description", "wage", "positions", "roomid", "commands", "badge"}) {
        const QString value = profileText(file, "Job", key);
        json.insert(key, value);
        table.add({key, oneLineShown(value)});
    }
    if (session.options.json)
        printJson(session.out, json);
    else
        table.print(session.out);
}

void botShow(Session& session, const QStringList& operands)
{
    expectOperands(operands, 1, "bot show ROOM");
    const std::optional<QString> folder = bots::roomFolder(session.databasePath, operands[0]);
    // The folder must be there before its path is used for the bot's file on the next line.
    if (!folder)
        refuse(bots::roomMissing());
    const QString file = *folder + "\\" + tree::room::kBot;
    QJsonObject json{{"room", operands[0]}};
    Table table;
    // The fields come from bots::fields(), so a field added there is shown here without a change.
    // Whether the bot's file exists is not checked first: the values are simply read from it.
    for (const bots::Field& field : bots::fields()) {
        const QString value = profileText(file, "bot", field.key);
        json.insert(field.key, value);
        table.add({field.key, oneLineShown(value)});
    }
    if (session.options.json)
        printJson(session.out, json);
    else
        table.print(session.out);
}

} // namespace hoteldb
