// hoteldb's guest rooms, their bots and the room categories: the lists, a
// room's record, and their edits by the rules of the Editor's guest rooms
// and categories panels and of Lorimen's bot editor.
#include "rules/rooms.h"
#include "cli/command.h"
#include "cli/lookups.h"
#include "cli/output.h"
#include "rules/bots.h"
#include "rules/categories.h"
#include "rules/textlines.h"
#include "store/codepage.h"
#include "store/diskio.h"
#include "store/files.h"
#include "store/parallel.h"
#include "store/paths.h"
#include "store/profile.h"
#include "store/treelayout.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <map>

namespace hoteldb {

namespace tree = store::tree;
using store::diskio::Changed;

namespace {

// The words for a room number that names no room folder.
QString noRoom(const Session& session, const QString& id)
{
    return QStringLiteral("There is no guest room %1: the folder %2 does not exist. \"hoteldb "
                          "rooms list\" lists the rooms.")
        .arg(id, session.shown(tree::roomFolder(session.databasePath, id)));
}

// Every guest room the panel lists (not deleted, with a name and an
// owner), in the order of their folders: row gets its id, name and owner,
// read a chunk of rooms at a time.
// Calls row for each room the list shows (not deleted, with a name and an
// owner), read on the pool and handed over batch by batch as read; false
// when there is no privaterooms folder.
bool forEachListedRoom(
    const QString& databasePath,
    const std::function<void(const QString& id, const QString& name, const QString& owner)>& row)
{
    return rooms::listRoomsInBatches(databasePath, [&](std::vector<rooms::ListedRoom>& batch) {
        for (const rooms::ListedRoom& room : batch)
            row(room.id, room.name, room.owner);
    });
}

// The folder of a guest room the Editor's panel offers; stops when the id
// is no room number, names no room, or the room is deleted or not listed.
QString guestRoomFolder(Session& session, const QString& id)
{
    // The panel loads a room by the number its list line begins with.
    if (!rooms::isRoomId(id))
        refuse(QStringLiteral("\"%1\" is no guest room: a room is named by its number.").arg(id));
    const QString folder = tree::roomFolder(session.databasePath, id);
    if (!store::isFolder(folder))
        refuse(noRoom(session, id));
    if (store::isFile(tree::within(folder, tree::room::kDeleted)))
        refuse(QStringLiteral("The guest room %1 is marked deleted; the guest rooms panel does "
                              "not offer it.")
                   .arg(id));
    if (!store::readAll(tree::within(folder, tree::room::kName)) ||
        !store::readAll(tree::within(folder, tree::room::kOwner)))
        refuse(QStringLiteral("The guest room %1 is not listed by the guest rooms panel: its "
                              "name.txt or owner.txt cannot be read.")
                   .arg(id));
    return folder;
}

void roomsList(Session& session, const QStringList& operands)
{
    expectOperands(operands, 0, "rooms list [--sort]");
    session.requireSettings();
    const QString privaterooms = tree::at(session.databasePath, tree::kRooms);
    const auto noFolder = [&] {
        refuse(QStringLiteral("The folder %1 does not exist, so no room can be listed.")
                   .arg(session.shown(privaterooms)));
    };
    // A missing folder lists nothing: the listing itself tells.
    Listing listing(session.out, session.options.json, "rooms");
    const bool json = session.options.json;
    std::vector<std::pair<QString, QJsonValue>> kept;
    const bool listed = forEachListedRoom(
        session.databasePath, [&](const QString& id, const QString& name, const QString& owner) {
            const QString line = oneLineShown(rooms::roomLine(id, name, owner));
            // No JSON is made for a line of plain text.
            const QJsonValue object =
                json ? QJsonObject{{"id", id}, {"name", name}, {"owner", owner}} : QJsonValue();
            if (session.options.has("sort"))
                kept.emplace_back(line, object);
            else
                listing.add(line, object);
        });
    if (!listed)
        noFolder();
    if (session.options.has("sort")) {
        std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
            return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
        });
        for (const auto& [line, object] : kept)
            listing.add(line, object);
    }
    listing.finish();
}

void roomsShow(Session& session, const QStringList& operands)
{
    expectOperands(operands, 1, "rooms show ID");
    session.requireSettings();
    const QString& id = operands[0];
    if (!store::isPlainName(id) || !store::isFolder(tree::roomFolder(session.databasePath, id)))
        refuse(noRoom(session, id));
    const auto record = [&](const QString& file) {
        return recordOf(tree::roomFile(session.databasePath, id, file));
    };
    const std::optional<QString> pass = record(tree::room::kPassword);
    const std::optional<QString> passShown =
        pass ? std::optional<QString>(rooms::isNoPassword(*pass) ? "(none)" : "(hidden)")
             : std::nullopt;
    const bool deleted =
        store::isFile(tree::roomFile(session.databasePath, id, tree::room::kDeleted));
    const std::pair<QString, std::optional<QString>> fields[] = {
        {"id", id},
        {"owner", record(tree::room::kOwner)},
        {"name", record(tree::room::kName)},
        {"description", record(tree::room::kDescription)},
        {"pass", passShown},
    };
    QJsonObject json{{"folder", session.shown(tree::roomFolder(session.databasePath, id))}};
    Table table;
    for (const auto& [field, value] : fields) {
        json.insert(field, jsonOf(value));
        table.add({field, value ? oneLineShown(*value) : QStringLiteral("(missing)")});
    }
    // Never the password: only whether the room has one.
    json.insert("pass", pass ? QJsonValue("(hidden)") : QJsonValue(QJsonValue::Null));
    json.insert("pass_set",
                pass ? QJsonValue(!rooms::isNoPassword(*pass)) : QJsonValue(QJsonValue::Null));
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
    const std::optional<QString> names =
        categories::languageFile(profileText(session.settingsPath, "server", "lang"));
    Table table;
    table.add({"ROW", "CODE", "PROPERTY", "TRADE", "NAME", "SAVED NAME"});
    QJsonArray array;
    for (int row = 0; row < categories::kCount; ++row) {
        const QString code = categories::code(row);
        const QString stored = profileText(propertyFile, "categories", code);
        // The panel chooses the entry equal to the value, or none.
        const QString property = categories::properties().contains(stored) ? stored : QString();
        const bool trade = store::isFile(tree::allowTradeFile(session.databasePath, code));
        const QString shownName = session.localeText(categories::nameKey(row));
        const QString savedName = names ? profileText(tree::within(session.folder, *names),
                                                      "locale", categories::nameKey(row))
                                        : QString();
        table.add({QString::number(row + 1), code, property, trade ? "yes" : "no",
                   oneLineShown(shownName), oneLineShown(savedName)});
        array.append(
            QJsonObject{{"row", row + 1},
                        {"code", code},
                        {"property", stored},
                        {"property_number", property.isEmpty() ? QJsonValue() : numberOf(property)},
                        {"trade", trade},
                        {"name", shownName},
                        {"saved_name", savedName}});
    }
    if (session.options.json)
        printJson(session.out, {{"categories", array}});
    else
        table.print(session.out);
}

// The bot editor's words for a room it finds no folder of, and the folder.
QString botRoomMissing(const Session& session, const QString& room)
{
    return notFound(bots::roomMissing(),
                    store::isPlainName(room)
                        ? session.shown(tree::roomFolder(session.databasePath, room))
                        : QString(),
                    "\"hoteldb rooms list\" lists the rooms.");
}

void botShow(Session& session, const QStringList& operands)
{
    expectOperands(operands, 1, "bot show ROOM");
    const std::optional<QString> folder = bots::roomFolder(session.databasePath, operands[0]);
    if (!folder)
        refuse(botRoomMissing(session, operands[0]));
    const QString file = tree::within(*folder, tree::room::kBot);
    QJsonObject json{{"room", operands[0]}, {"file", session.shown(file)}};
    Table table;
    for (const bots::Field& field : bots::fields()) {
        const QString value = profileText(file, "bot", field.key);
        json.insert(field.key, value);
        table.add({field.key, oneLineShown(value)});
    }
    // What the bot editor reads in them: the position's numbers, and
    // whether the bot is on (its box's first choice).
    json.insert("posx_number", numberOf(profileText(file, "bot", "posx")));
    json.insert("posy_number", numberOf(profileText(file, "bot", "posy")));
    json.insert("enabled_on",
                profileText(file, "bot", "enabled") == bots::enabledChoices().value(0));
    if (session.options.json)
        printJson(session.out, json);
    else
        table.print(session.out);
}

// -- guest rooms ------------------------------------------------------------

void roomsSet(Session& session, const QStringList& operands)
{
    const auto pairs = pairsOf(operands, 1, "rooms set ID FIELD VALUE [FIELD VALUE ...]");
    session.requireSettings();
    const QString& id = operands[0];
    const QStringList order{"name", "description", "pass"};
    std::map<int, QString> values;
    for (const auto& [field, value] : pairs) {
        const int place = int(order.indexOf(field.toLower()));
        if (place < 0)
            usage(QStringLiteral("There is no room field \"%1\"%2: name, description or pass.")
                      .arg(field, didYouMean(field, order)));
        values[place] = value;
    }
    const QString folder = guestRoomFolder(session, id);
    const QString passFile = tree::within(folder, tree::room::kPassword);
    // The panel changes a password a room has, and gives none to a room
    // without one: asked before the password is read, and judged again on
    // what pass.txt holds when it is written.
    const QString noPassword = QStringLiteral("The guest room %1 has no password, and the guest "
                                              "rooms panel gives none to a room without one.")
                                   .arg(id);
    if (values.count(2)) {
        // A missing pass.txt holds no password; one that cannot be read is
        // not taken as empty: its write fails with why.
        const std::optional<QByteArray> pass = store::isFile(passFile)
                                                   ? store::diskio::readBytes(passFile)
                                                   : std::optional<QByteArray>(QByteArray());
        if (pass && rooms::isNoPassword(store::decode(*pass)))
            refuse(noPassword);
        values[2] = passwordValue(session, values[2]);
    }
    const QString files[] = {tree::room::kName, tree::room::kDescription, tree::room::kPassword};
    Changes changes;
    for (const auto& [place, value] : values) {
        const QString path = tree::within(folder, files[place]);
        const QString name = tree::roomFile(QString(), id, files[place]);
        if (!store::isFile(path))
            refuse(notSaved(name, QStringLiteral("No such file or directory")));
        // A record file is never left empty: an empty field is one space.
        FileChange change{
            FileChange::Kind::Record, path, name, rooms::storedText(value), {}, place == 2, {}};
        if (place == 2)
            change.make = [noPassword, text = change.text](const std::optional<QByteArray>& bytes) {
                if (rooms::isNoPassword(store::decode(bytes.value_or(QByteArray()))))
                    return Changed::refuse(noPassword);
                return Changed(store::encode(text));
            };
        changes.add(change);
    }
    changes.carryOut(session, "hoteldb rooms set",
                     [](const Failure& failure) { return notSaved(failure); });
}

// -- room categories --------------------------------------------------------

void categoriesSet(Session& session, const QStringList& operands)
{
    const QString synopsis =
        "categories set CATEGORY FIELD VALUE [FIELD VALUE ...] [CATEGORY FIELD VALUE ...]";
    if (operands.isEmpty())
        usage("usage: hoteldb " + synopsis);
    session.requireSettings();

    // CATEGORY is a code (SL, Q]) or a row number (1 to 10); a field name
    // (property, name, trade) never is one.
    const auto rowOf = [](const QString& text) {
        bool number = false;
        const int row = text.toInt(&number);
        if (number && row >= 1 && row <= categories::kCount)
            return row - 1;
        return categories::rowOfCode(text);
    };
    std::map<int, QString> properties, names;
    std::map<int, bool> trades;
    int row = -1;
    for (qsizetype i = 0; i < operands.size();) {
        const QString word = operands[i].toLower();
        if (word != "property" && word != "name" && word != "trade") {
            row = rowOf(operands[i]);
            if (row < 0)
                usage(QStringLiteral("There is no category \"%1\": give its code (SL, RL, PR, RQ, "
                                     "SV, Q], R], PL, RN, RR) or its row (1 to 10).")
                          .arg(operands[i]));
            ++i;
            continue;
        }
        if (row < 0 || i + 1 >= operands.size())
            usage("usage: hoteldb " + synopsis);
        const QString& value = operands[i + 1];
        refuseUnholdable(word, value);
        if (word == "property") {
            if (!categories::properties().contains(value))
                usage("A category's property is 0, 1 or 2.");
            properties[row] = value;
        } else if (word == "name") {
            names[row] = profileBoxText(value);
        } else {
            const QString on = value.toLower();
            if (on != "on" && on != "off" && on != "1" && on != "0")
                usage("trade is on or off.");
            trades[row] = on == "on" || on == "1";
        }
        i += 2;
    }

    Changes changes;
    if (!properties.empty()) {
        FileChange change{FileChange::Kind::Profile,
                          tree::at(session.databasePath, tree::kCategories),
                          tree::kCategories,
                          {},
                          {},
                          false,
                          {}};
        for (const auto& [row, value] : properties)
            change.values.push_back({"categories", categories::code(row), value});
        changes.add(change);
    }
    if (!names.empty()) {
        // The names go to the server's language file beside the database;
        // a language that is no plain folder name is refused.
        const QString lang = profileText(session.settingsPath, "server", "lang");
        const std::optional<QString> file = categories::languageFile(lang);
        if (!file)
            refuse(categories::languageRefusal(lang));
        FileChange change{FileChange::Kind::Profile,
                          tree::within(session.folder, *file),
                          store::collapseDoubledBackslashes(*file) + " (beside the program)",
                          {},
                          {},
                          false,
                          {}};
        for (const auto& [row, value] : names)
            change.values.push_back({"locale", categories::nameKey(row), value});
        changes.add(change);
    }
    for (const auto& [row, allowed] : trades) {
        const QString marker = tree::allowTradeFile(session.databasePath, categories::code(row));
        const QString name = tree::allowTradeFile(QString(), categories::code(row));
        const bool present = store::isFile(marker);
        if (allowed && !present)
            changes.add({FileChange::Kind::Create, marker, name, {}, {}, false, {}});
        else if (!allowed && present)
            changes.add({FileChange::Kind::Remove, marker, name, {}, {}, false, {}});
    }
    changes.carryOut(session, "hoteldb categories set",
                     [](const Failure& failure) { return notSaved(failure); });
}

// -- bots -------------------------------------------------------------------

void botSet(Session& session, const QStringList& operands)
{
    const auto pairs = pairsOf(operands, 1, "bot set ROOM FIELD VALUE [FIELD VALUE ...]");
    const QString& room = operands[0];
    std::map<QString, QString> given;
    for (const auto& [key, value] : pairs) {
        const std::optional<bots::Field> field = bots::field(key);
        if (!field)
            usage(
                QStringLiteral("There is no bot field \"%1\"%2: name, mission, figure, posx, posy, "
                               "talk1, talk2 or enabled.")
                    .arg(key, didYouMean(key, {"name", "mission", "figure", "posx", "posy", "talk1",
                                               "talk2", "enabled"})));
        given[field->key] = value;
    }
    const std::optional<QString> folder = bots::roomFolder(session.databasePath, room);
    if (!folder)
        refuse(bots::roomMissing());
    // The bot editor saves the bot whole: the eight keys in its order, the
    // ones not given as it shows them, taken from the file as it is written.
    const QString file = tree::within(*folder, tree::room::kBot);
    FileChange change{FileChange::Kind::Profile,
                      file,
                      tree::roomFile(QString(), room, tree::room::kBot),
                      {},
                      {},
                      false,
                      {}};
    change.make = [given](const std::optional<QByteArray>& current) -> Changed {
        const QByteArray bytes = current.value_or(QByteArray());
        std::vector<std::pair<QString, QString>> boxes;
        std::vector<ProfileSet> sets;
        for (const bots::Field& field : bots::fields()) {
            const auto value = given.find(field.key);
            const QString text =
                value != given.end() ? value->second : store::profileValue(bytes, "bot", field.key);
            boxes.emplace_back(field.caption, text);
            sets.push_back({"bot", field.key, text});
        }
        if (const QString box = textlines::firstWithLineBreak(boxes); !box.isEmpty())
            return Changed::refuse(bots::lineBreakRefusal(box));
        return withProfileValues(bytes, sets);
    };
    Changes changes;
    changes.add(change);
    changes.carryOut(session, "hoteldb bot set",
                     [&](const Failure& failure) { return bots::notSaved(room, failure.reason); });
}

} // namespace

std::vector<Command> roomsCommands()
{
    QStringList categoryWords{"property", "name", "trade"};
    for (int row = 0; row < categories::kCount; ++row)
        categoryWords << categories::code(row);
    QStringList botFields;
    for (const bots::Field& field : bots::fields())
        botFields << QString::fromLatin1(field.key);
    return {
        {{"rooms", "list"},
         "rooms list [--sort]",
         "the guest rooms, without the deleted ones",
         {jsonOption(), sortOption()},
         false,
         {},
         {},
         roomsList},
        {{"rooms", "show"},
         "rooms show ID",
         "a guest room's record",
         {jsonOption()},
         false,
         {},
         {},
         roomsShow},
        {{"rooms", "set"},
         "rooms set ID FIELD VALUE ...",
         "name, description, pass (\"-\": standard input)",
         {dryRunOption()},
         true,
         OperandWords::pairs(1, {"name", "description", "pass"}),
         {},
         roomsSet},
        {{"categories", "list"},
         "categories [list]",
         "the ten room categories",
         {jsonOption()},
         false,
         {},
         {},
         categoriesList},
        {{"categories", "set"},
         "categories set CATEGORY FIELD VALUE ... [CATEGORY FIELD VALUE ...]",
         "CATEGORY: its code (SL, Q]) or row (1-10); FIELD: property (0, 1, 2), name, trade (on, "
         "off)",
         {dryRunOption()},
         true,
         OperandWords::anywhere(categoryWords),
         "  CATEGORY: " + categoryWords.mid(3).join(' ') +
             " or its row, 1 to 10\n  property: 0, 1 or 2\n  trade: on or off\n",
         categoriesSet},
        {{"bot", "show"},
         "bot show ROOM",
         "a guest room's bot",
         {jsonOption()},
         false,
         {},
         {},
         botShow},
        {{"bot", "set"},
         "bot set ROOM FIELD VALUE ...",
         "name mission figure posx posy talk1 talk2 enabled",
         {dryRunOption()},
         true,
         OperandWords::pairs(1, botFields),
         "  enabled: " + bots::enabledChoices().join(" or ") +
             " (the bot editor's choices; other text is stored as typed)\n"
             "  posx, posy: the bot's place in the room, numbers\n",
         botSet},
    };
}

} // namespace hoteldb
