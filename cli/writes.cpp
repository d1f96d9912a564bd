// The writes of hoteldb: each makes the checks of the window that edits the
// value, refuses with that window's words, and writes the bytes that window
// writes for the same edit. Every file is worked out before the first is
// written (cli/changes.h), so a refused or failed write changes nothing.
#include "cli/changes.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "rules/bots.h"
#include "rules/categories.h"
#include "rules/clubtexts.h"
#include "rules/filterwords.h"
#include "rules/jobs.h"
#include "rules/numbers.h"
#include "rules/ranklists.h"
#include "rules/rooms.h"
#include "rules/settings.h"
#include "rules/switches.h"
#include "rules/textlines.h"
#include "rules/users.h"
#include "store/codepage.h"
#include "store/diskio.h"
#include "store/files.h"
#include "store/paths.h"
#include "store/profile.h"
#include "store/treelayout.h"

#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <memory>

namespace hoteldb {

namespace tree = store::tree;
using store::diskio::Changed;

namespace {

// FIELD VALUE pairs from operands[from] on.
std::vector<std::pair<QString, QString>> pairsOf(const QStringList& operands, qsizetype from,
                                                 const QString& synopsis)
{
    if (operands.size() <= from || (operands.size() - from) % 2 != 0)
        usage(QStringLiteral("usage: hoteldb %1").arg(synopsis));
    std::vector<std::pair<QString, QString>> pairs;
    for (qsizetype i = from; i + 1 < operands.size(); i += 2)
        pairs.emplace_back(operands[i], operands[i + 1]);
    return pairs;
}

// The Editor's panels' words for files a save could not write.
QString notSaved(const QString& file, const QString& reason)
{
    return QStringLiteral("These files could not be saved:\n%1: %2").arg(file, reason);
}

QString notSaved(const Failure& failure)
{
    return notSaved(failure.change.name, failure.reason);
}

// A switch as the operator sets it: the panels' boxes only tick and untick.
QString switchDigit(const QString& name, const QString& value)
{
    if (value != QLatin1String("0") && value != QLatin1String("1"))
        usage(QStringLiteral("%1 is a switch: give 0 (off) or 1 (on).").arg(name));
    return value;
}

// A value typed into one of the Editor's profile boxes: one line, a pasted
// line break turned into a blank.
QString profileBoxText(const QString& value)
{
    return textlines::oneLine(value);
}

// A password never stands on the command line, where every user of the
// machine can read it: "-" takes it from the standard input.
QString passwordValue(Session& session, const QString& value)
{
    if (value != QLatin1String("-"))
        usage("A password is not taken from the command line, where others can see it: give - "
              "as its value and pass it on the standard input.");
    return session.readSecret(QStringLiteral("Password: "));
}

// A number as typed for users add: a sign, digits, a fraction.
bool isNumberText(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?\\d+(\\.\\d+)?\\s*$"));
    return number.match(text).hasMatch();
}

} // namespace

// -- settings ---------------------------------------------------------------

void settingsSet(Session& session, const QStringList& operands)
{
    const auto pairs = pairsOf(operands, 0, "settings set NAME VALUE [NAME VALUE ...]");
    session.requireSettings();

    // The values by their place in the panels' order, in which the panels
    // write them (a key that is missing is added in that order too).
    std::map<size_t, ProfileSet> values;
    std::optional<bool> welcomeOn;
    std::optional<QString> welcomeText;
    const std::vector<settings::Key>& keys = settings::keys();
    for (const auto& [name, given] : pairs) {
        const std::optional<settings::Key> key = settings::find(name);
        if (!key)
            usage(QStringLiteral("There is no setting \"%1\"; \"hoteldb settings\" lists them.")
                      .arg(name));
        const size_t place =
            size_t(std::find_if(keys.begin(), keys.end(),
                                [&](const settings::Key& k) {
                                    return QLatin1String(k.name) == QLatin1String(key->name);
                                }) -
                   keys.begin());
        QString value;
        switch (key->kind) {
        case settings::Kind::Text: value = profileBoxText(given); break;
        case settings::Kind::ShownOnly:
            refuse(QStringLiteral("%1 is shown by the %2 panel but not changed there.")
                       .arg(key->name, key->panel));
        case settings::Kind::Switch: value = switchDigit(key->name, given); break;
        case settings::Kind::WelcomeSwitch:
            welcomeOn = switchDigit(key->name, given) == QLatin1String("1");
            continue;
        case settings::Kind::WelcomeText: welcomeText = profileBoxText(given); continue;
        case settings::Kind::Present: {
            // Every item of a present must be a club furniture folder.
            value = club::normalizeClubText(profileBoxText(given));
            if (const std::optional<QString> item =
                    club::missingFolder(session.databasePath, value))
                refuse(
                    club::missingFolderMessage(session.localeText("folder_doesnt_exists"), *item));
            break;
        }
        case settings::Kind::Badge: value = club::normalizeClubText(profileBoxText(given)); break;
        }
        values[place] = {key->section, key->key, value};
    }
    FileChange change;
    change.kind = FileChange::Kind::Profile;
    change.path = session.settingsPath;
    change.name = tree::kSettings;
    if (welcomeOn || welcomeText) {
        // The flag and the text share one value: the one not given stays
        // as the panel shows it, judged on the value the file holds as it
        // is written.
        const auto place = size_t(std::find_if(keys.begin(), keys.end(),
                                               [](const settings::Key& k) {
                                                   return k.kind == settings::Kind::WelcomeSwitch;
                                               }) -
                                  keys.begin());
        change.make = [values, place, welcomeOn,
                       welcomeText](const std::optional<QByteArray>& current) -> Changed {
            const QByteArray bytes = current.value_or(QByteArray());
            const settings::Welcome shown =
                settings::welcome(store::profileValue(bytes, "config", "welcome_message"));
            std::map<size_t, ProfileSet> all = values;
            all[place] = {
                "config", "welcome_message",
                settings::welcomeValue(welcomeOn.value_or(shown.on),
                                       welcomeText.value_or(shown.text.value_or(QString())))};
            std::vector<ProfileSet> sets;
            for (const auto& [at, set] : all)
                sets.push_back(set);
            return withProfileValues(bytes, sets);
        };
    } else {
        for (const auto& [place, set] : values)
            change.values.push_back(set);
    }
    Changes changes;
    changes.add(change);
    changes.carryOut(session, "hoteldb settings set",
                     [](const Failure& failure) { return notSaved(failure); });
}

// -- word filter ------------------------------------------------------------

namespace {

// Writes the word list as edit makes it of the list the file holds when it
// is written, put first in the form it is put in before every add or
// remove. edit gives the new list, or refuses with the panel's words.
void writeWordList(Session& session, const QString& file,
                   const std::function<Changed(const QString& list)>& edit, const QString& what)
{
    if (!store::isFile(file))
        refuse(filterwords::listMissing());
    FileChange change{FileChange::Kind::Record, file, tree::kWordList, {}, {}, false, {}};
    change.make = [edit](const std::optional<QByteArray>& current) {
        // An existing file that holds nothing is an empty list; one that
        // cannot be read never reaches here (the write fails with why).
        return edit(filterwords::normalizeWordList(store::decode(current.value_or(QByteArray()))));
    };
    Changes changes;
    changes.add(change);
    changes.carryOut(session, what, [](const Failure& failure) {
        return filterwords::listNotWritten(failure.reason);
    });
}

} // namespace

void filterAdd(Session& session, const QStringList& operands)
{
    expectOperands(operands, 1, "filter add WORD");
    session.requireSettings();
    const QString file = tree::at(session.databasePath, tree::kWordList);
    const QString word = textlines::oneLine(operands[0]);
    const QString lowered = store::lowerCase(word);
    const QString onTheList = session.localeText("word_already_on_list_msg");
    const QString tooShort = session.localeText("word_inacceptable");
    writeWordList(
        session, file,
        [=](const QString& list) {
            if (filterwords::holdsLine(list, lowered))
                return Changed::refuse(onTheList);
            if (word.size() < 2)
                return Changed::refuse(tooShort);
            return Changed(store::encode(list + lowered + "\r\n"));
        },
        "hoteldb filter add");
}

void filterRemove(Session& session, const QStringList& operands)
{
    expectOperands(operands, 1, "filter remove WORD");
    session.requireSettings();
    const QString& word = operands[0];
    if (word.isEmpty())
        usage("An empty word is on no list.");
    const QString file = tree::at(session.databasePath, tree::kWordList);
    writeWordList(
        session, file,
        [word](const QString& list) {
            // The panel removes an entry of its list: a whole line, as it
            // stands.
            if (!filterwords::holdsLine(list, word))
                return Changed::refuse(
                    QStringLiteral("\"%1\" is not on the word list (a word is removed as it is "
                                   "listed, letter case counting).")
                        .arg(word));
            return Changed(store::encode(filterwords::withoutLine(list, word)));
        },
        "hoteldb filter remove");
}

// -- users ------------------------------------------------------------------

namespace {

enum class Program { Editor, Lorimen };

// Which program's rules a user edit follows: as given, else Lorimen's when a
// field only Lorimen edits is named, else the Editor's.
Program programFor(Session& session, const QStringList& fields)
{
    const QString& given = session.options.program;
    if (given.compare("editor", Qt::CaseInsensitive) == 0)
        return Program::Editor;
    if (given.compare("lorimen", Qt::CaseInsensitive) == 0)
        return Program::Lorimen;
    if (!given.isEmpty())
        usage(QStringLiteral("--program is editor or lorimen, not \"%1\".").arg(given));
    for (const QString& field : fields)
        if (field.compare("job", Qt::CaseInsensitive) == 0 ||
            field.compare("strength", Qt::CaseInsensitive) == 0)
            return Program::Lorimen;
    return Program::Editor;
}

// The record file of a field, when the program edits it.
users::Record recordFor(Program program, const QString& field)
{
    const std::optional<users::Record> record = users::record(field);
    if (!record)
        usage(QStringLiteral("There is no user field \"%1\": pass, mission, consolemission, "
                             "badges, credits, tickets, rank (the Editor's); pass, mission, job, "
                             "credits, rank, strength (Lorimen's).")
                  .arg(field));
    if (program == Program::Editor) {
        for (const users::Record& own : users::editorRecords())
            if (QLatin1String(own.field) == QLatin1String(record->field))
                return own;
        usage(QStringLiteral("The Editor does not edit %1: give --program lorimen.")
                  .arg(record->field));
    }
    for (const users::Record& own : users::lorimenRecords())
        if (QLatin1String(own.field) == QLatin1String(record->field))
            return own;
    usage(QStringLiteral("Lorimen does not edit %1: give --program editor.").arg(record->field));
}

// The user a program edits, found and checked as that program does.
struct User {
    Program program;
    QString name;   // as given
    QString folder; // data path
    QString shown;  // the folder as the program's messages name it ("habbos\\alice")
};

User findUser(Session& session, Program program, const QString& name)
{
    if (program == Program::Editor) {
        session.requireSettings();
        const QString folder = editorUserFolder(session, name);
        return {program, name, folder, "habbos\\" + store::lowerCase(name)};
    }
    // Lorimen finds the folder by the name as listed, and writes a save's
    // six files or none.
    if (!store::isPlainName(name))
        refuse(users::lorimenNotAName(name));
    const QString folder = tree::userFolder(session.databasePath, name);
    if (!store::isFolder(folder))
        refuse(users::lorimenNoFolder(name));
    QStringList missing;
    for (const users::Record& record : users::lorimenRecords())
        if (!store::isFile(folder + '\\' + record.file))
            missing << record.file;
    if (!missing.isEmpty())
        refuse(users::lorimenMissingFiles(name, missing));
    return {program, name, folder, "habbos\\" + name};
}

// What a field's record file gets: a text, or a change made on the bytes
// the file holds when it is written (a sum).
struct FieldValue {
    QString text;
    store::diskio::Change make;
};

// Writes the record files of the fields, in the program's order.
void saveUser(Session& session, const User& user, const std::map<QString, FieldValue>& values,
              const QString& what)
{
    Changes changes;
    const auto add = [&](const users::Record& record) {
        const auto value = values.find(record.field);
        if (value == values.end())
            return;
        const QString path = user.folder + '\\' + record.file;
        const QString name = user.shown + '\\' + record.file;
        // The Editor's save writes existing files only, one by one.
        if (user.program == Program::Editor && !store::isFile(path))
            refuse(notSaved(name, QStringLiteral("No such file or directory")));
        changes.add({FileChange::Kind::Record,
                     path,
                     name,
                     value->second.text,
                     {},
                     QLatin1String(record.field) == QLatin1String("pass"),
                     value->second.make});
    };
    if (user.program == Program::Editor)
        for (const users::Record& record : users::editorRecords())
            add(record);
    else
        for (const users::Record& record : users::lorimenRecords())
            add(record);
    changes.carryOut(session, what, [&](const Failure& failure) {
        if (user.program == Program::Editor)
            return notSaved(failure);
        return users::lorimenNotWritten(failure.change.path.section('\\', -1), user.name,
                                        failure.reason);
    });
}

} // namespace

void usersSet(Session& session, const QStringList& operands)
{
    const QString synopsis = "users set NAME FIELD VALUE [FIELD VALUE ...] [--program P]";
    const auto pairs = pairsOf(operands, 1, synopsis);
    QStringList fields;
    for (const auto& pair : pairs)
        fields << pair.first;
    const Program program = programFor(session, fields);
    std::map<QString, FieldValue> values;
    bool password = false;
    for (const auto& [field, value] : pairs) {
        const users::Record record = recordFor(program, field);
        password = password || QLatin1String(record.field) == QLatin1String("pass");
        values[record.field] = {value, {}};
    }
    const User user = findUser(session, program, operands[0]);
    // The password is read only once the user is known to be there.
    if (password)
        values["pass"].text = passwordValue(session, values["pass"].text);
    saveUser(session, user, values, "hoteldb users set");
}

void usersAdd(Session& session, const QStringList& operands)
{
    expectOperands(operands, 3, "users add NAME FIELD NUMBER [--program P]");
    const QString& amount = operands[2];
    if (!isNumberText(amount))
        usage(QStringLiteral("\"%1\" is no number to add (such as 500, +500 or -20).").arg(amount));
    const Program program = programFor(session, {operands[1]});
    const users::Record record = recordFor(program, operands[1]);
    const QString field = QLatin1String(record.field);
    if (field != "credits" && field != "tickets" && field != "strength")
        usage(QStringLiteral("%1 is no number: only credits, tickets and strength are added to.")
                  .arg(field));
    const User user = findUser(session, program, operands[0]);
    const QString path = user.folder + '\\' + record.file;
    if (!store::isFile(path))
        refuse(notSaved(user.shown + '\\' + record.file, "No such file or directory"));
    // The sum is made on the number the file holds when it is written, so
    // that an add another writer makes meanwhile counts too.
    const QString file = QLatin1String(record.file);
    const QString userName = user.name;
    FieldValue sum;
    sum.make = [file, userName, amount](const std::optional<QByteArray>& bytes) -> Changed {
        const QString current = store::decode(bytes.value_or(QByteArray()));
        if (!current.isEmpty() && !isNumberText(current))
            return Changed::refuse(
                QStringLiteral("The file %1 of the user \"%2\" holds \"%3\", which is no number. "
                               "Nothing was changed.")
                    .arg(file, userName, current));
        return store::encode(numberText(leadingNumber(current) + leadingNumber(amount)));
    };
    saveUser(session, user, {{field, sum}}, "hoteldb users add");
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
            usage(QStringLiteral("There is no room field \"%1\": name, description or pass.")
                      .arg(field));
        values[place] = value;
    }
    const QString folder = guestRoomFolder(session, id);
    const QString passFile = folder + "\\" + tree::room::kPassword;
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
        const QString path = folder + "\\" + files[place];
        const QString name = "privaterooms\\" + id + "\\" + files[place];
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
                          session.folder + "\\" + *file,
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
        const QString name = "room_categories\\allowtrade_" + categories::code(row) + ".txt";
        const bool present = store::isFile(marker);
        if (allowed && !present)
            changes.add({FileChange::Kind::Create, marker, name, {}, {}, false, {}});
        else if (!allowed && present)
            changes.add({FileChange::Kind::Remove, marker, name, {}, {}, false, {}});
    }
    changes.carryOut(session, "hoteldb categories set",
                     [](const Failure& failure) { return notSaved(failure); });
}

// -- ranks ------------------------------------------------------------------

namespace {

const QStringList& rankFlags()
{
    static const QStringList flags{"admin_catalogue", "see_room_owner", "enter_any_room",
                                   "recrieve_cfh", "rights_in_any_room"};
    return flags;
}

// A list edit: "+a,b" adds, "-a" takes away, anything else is the whole list.
struct ListEdit {
    enum How { Set, Add, Remove } how = Set;
    QStringList items;
};

ListEdit listEdit(const QString& value, const QRegularExpression& separators)
{
    ListEdit edit;
    QString rest = value;
    if (rest.startsWith('+')) {
        edit.how = ListEdit::Add;
        rest.remove(0, 1);
    } else if (rest.startsWith('-')) {
        edit.how = ListEdit::Remove;
        rest.remove(0, 1);
    }
    for (const QString& item : rest.split(separators, Qt::SkipEmptyParts))
        edit.items << item.trimmed();
    edit.items.removeAll(QString());
    return edit;
}

// The catalogue entries an edit names; indexOf gives the index of an item.
template <std::size_t N>
std::array<bool, N> namedEntries(const ListEdit& edit,
                                 const std::function<int(const QString&)>& indexOf,
                                 const QString& what)
{
    std::array<bool, N> named{};
    for (const QString& item : edit.items) {
        const int index = indexOf(item);
        if (index < 0)
            usage(QStringLiteral("\"%1\" is no %2 of the ranks panel; \"hoteldb ranks show\" "
                                 "names the ticked ones.")
                      .arg(item, what));
        named[size_t(index)] = true;
    }
    return named;
}

// Ticks of a catalogue after an edit of the named entries.
template <std::size_t N>
void applyEdit(std::array<bool, N>& ticked, ListEdit::How how, const std::array<bool, N>& named)
{
    for (size_t i = 0; i < N; ++i) {
        if (how == ListEdit::Set)
            ticked[i] = named[i];
        else if (named[i])
            ticked[i] = how == ListEdit::Add;
    }
}

// One field of a ranks set, checked against the panel's catalogues before
// anything is read; made on the rank's stored values when its file is
// written.
struct RankEdit {
    enum class Field { Commands, Tools, Badges, Value } field = Field::Value;
    ListEdit::How how = ListEdit::Set;
    std::array<bool, ranks::kSpeechCommandCount> commands{}; // Commands: the entries named
    std::array<bool, ranks::kModToolCount> tools{};          // Tools: the entries named
    QStringList badges;                                      // Badges: as given
    QString key;                                             // Value: the key and its value
    QString value;
};

// The panel's order of its keys, in which its save writes them.
const QStringList& rankKeyOrder()
{
    static const QStringList order =
        QStringList{"speech_cmd", "mod_tool", "badges"} + rankFlags() + QStringList{"fuse_rights"};
    return order;
}

// The rank file's bytes with the edits made on the values they hold, as the
// panel saves them once the rank is chosen and edited so.
QByteArray editedRank(const QByteArray& bytes, const std::vector<RankEdit>& edits)
{
    const auto stored = [&](const char* key) { return store::profileValue(bytes, "rank", key); };

    // What the panel shows once the rank is chosen: every catalogue entry
    // ticked whose token the stored value holds, the badges one a line.
    std::array<bool, ranks::kSpeechCommandCount> commands{};
    const QString speech = stored("speech_cmd");
    for (int i = 0; i < ranks::kSpeechCommandCount; ++i)
        commands[size_t(i)] = speech.contains(
            ranks::speechToken(QString::fromLatin1(ranks::speechCommands()[size_t(i)])));
    std::array<bool, ranks::kModToolCount> tools{};
    const QString codes = stored("mod_tool");
    for (int i = 0; i < ranks::kModToolCount; ++i)
        tools[size_t(i)] = codes.contains(QString::fromLatin1(ranks::modTools()[size_t(i)].code));
    QStringList badges;
    if (const QString value = ranks::normalizeBadgeList(stored("badges")); !value.isEmpty())
        badges = ranks::badgeLinesFromValue(value).split('\n');

    const QStringList& order = rankKeyOrder();
    std::map<qsizetype, QString> values;
    for (const RankEdit& edit : edits) {
        switch (edit.field) {
        case RankEdit::Field::Commands:
            applyEdit(commands, edit.how, edit.commands);
            values[order.indexOf("speech_cmd")] = ranks::speechValue(commands);
            break;
        case RankEdit::Field::Tools: {
            applyEdit(tools, edit.how, edit.tools);
            // The codes of the ticked entries, in the panel's order.
            QString joined;
            for (int i = 0; i < ranks::kModToolCount; ++i)
                if (tools[size_t(i)])
                    joined += QString::fromLatin1(ranks::modTools()[size_t(i)].code);
            values[order.indexOf("mod_tool")] = joined;
            break;
        }
        case RankEdit::Field::Badges:
            // The badge box holds one badge a line.
            if (edit.how == ListEdit::Set)
                badges.clear();
            for (const QString& badge : edit.badges) {
                if (edit.how == ListEdit::Remove)
                    badges.removeAll(badge);
                else if (edit.how == ListEdit::Set || !badges.contains(badge))
                    badges << badge;
            }
            values[order.indexOf("badges")] =
                ranks::normalizeBadgeList(ranks::badgeValueFromLines(badges.join('\n')));
            break;
        case RankEdit::Field::Value: values[order.indexOf(edit.key)] = edit.value; break;
        }
    }
    std::vector<ProfileSet> sets;
    for (const auto& [place, value] : values)
        sets.push_back({"rank", order[place], value});
    return withProfileValues(bytes, sets);
}

} // namespace

void ranksSet(Session& session, const QStringList& operands)
{
    const auto pairs = pairsOf(operands, 1, "ranks set RANK FIELD VALUE [FIELD VALUE ...]");
    session.requireSettings();
    const QString file = rankFile(session, operands[0]);

    const QRegularExpression commaOrBlank(QStringLiteral("[,\\s]+"));
    const QRegularExpression comma(QStringLiteral(","));
    const QRegularExpression badgeBreak(QStringLiteral("[;\\n]"));
    const auto commandIndex = [](const QString& item) {
        const QString command = item.startsWith(':') ? item : ':' + item;
        for (int i = 0; i < ranks::kSpeechCommandCount; ++i)
            if (command.compare(QLatin1String(ranks::speechCommands()[size_t(i)]),
                                Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    const auto toolIndex = [](const QString& item) {
        QString bare = item;
        if (bare.startsWith(','))
            bare.remove(0, 1);
        for (int i = 0; i < ranks::kModToolCount; ++i) {
            const ranks::ModTool& tool = ranks::modTools()[size_t(i)];
            if (bare.compare(QString::fromLatin1(tool.code).mid(1), Qt::CaseInsensitive) == 0 ||
                item.compare(QLatin1String(tool.entry), Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    };
    std::vector<RankEdit> edits;
    for (const auto& [field, value] : pairs) {
        const QString name = field.toLower();
        RankEdit edit;
        if (name == "commands" || name == "speech_cmd") {
            const ListEdit list = listEdit(value, commaOrBlank);
            edit.field = RankEdit::Field::Commands;
            edit.how = list.how;
            edit.commands =
                namedEntries<ranks::kSpeechCommandCount>(list, commandIndex, "chat command");
        } else if (name == "tools" || name == "mod_tool") {
            const ListEdit list = listEdit(value, comma);
            edit.field = RankEdit::Field::Tools;
            edit.how = list.how;
            edit.tools = namedEntries<ranks::kModToolCount>(list, toolIndex, "moderation tool");
        } else if (name == "badges") {
            const ListEdit list = listEdit(value, badgeBreak);
            edit.field = RankEdit::Field::Badges;
            edit.how = list.how;
            edit.badges = list.items;
        } else if (rankFlags().contains(name)) {
            edit.key = name;
            edit.value = switchDigit(name, value);
        } else if (name == "fuse_rights") {
            edit.key = name;
            edit.value = profileBoxText(value);
        } else {
            usage(QStringLiteral("There is no rank field \"%1\": commands, tools, badges, %2 or "
                                 "fuse_rights.")
                      .arg(field, rankFlags().join(", ")));
        }
        edits.push_back(edit);
    }
    // The lists are edited on the values the file holds when it is
    // written, so that another writer's edit of the same rank stays.
    FileChange change{
        FileChange::Kind::Profile, file, "ranks\\" + operands[0] + ".ini", {}, {}, false, {}};
    change.make = [edits](const std::optional<QByteArray>& current) -> Changed {
        return editedRank(current.value_or(QByteArray()), edits);
    };
    Changes changes;
    changes.add(change);
    changes.carryOut(session, "hoteldb ranks set",
                     [](const Failure& failure) { return notSaved(failure); });
}

void ranksCreate(Session& session, const QStringList& operands)
{
    expectOperands(operands, 1, "ranks create RANK");
    session.requireSettings();
    const QString& rank = operands[0];
    // The panel makes the file of a rank it lists, when that rank is chosen:
    // its badges, put into the server's form, are written.
    const QStringList listed = ranks::rankNames(
        store::readAll(tree::at(session.databasePath, tree::kRankList)).value_or(QString()));
    if (!listed.contains(rank))
        refuse(QStringLiteral("The rank \"%1\" is not listed in configuration\\ranks.ini; the "
                              "ranks panel makes the file of a listed rank only.")
                   .arg(rank));
    const std::optional<QString> file = ranks::rankFilePath(session.databasePath, rank);
    if (!file)
        refuse(session.localeText("rank_not_found"));
    if (store::isFile(*file))
        refuse(QStringLiteral("The rank file ranks\\%1.ini is there already.").arg(rank));
    Changes changes;
    changes.add({FileChange::Kind::Profile,
                 *file,
                 "ranks\\" + rank + ".ini",
                 {},
                 {{"rank", "badges", ranks::normalizeBadgeList(QString())}},
                 false,
                 {}});
    changes.carryOut(session, "hoteldb ranks create",
                     [](const Failure& failure) { return notSaved(failure); });
}

// -- jobs -------------------------------------------------------------------

void jobsCreate(Session& session, const QStringList& operands)
{
    if (operands.isEmpty())
        usage("usage: hoteldb jobs create NAME [FIELD VALUE ...]");
    jobs::Job job;
    job.name = operands[0];
    if (operands.size() > 1) {
        const auto pairs = pairsOf(operands, 1, "jobs create NAME [FIELD VALUE ...]");
        for (const auto& [field, value] : pairs) {
            const QString name = field.toLower();
            if (name == "description")
                job.description = value;
            else if (name == "wage")
                job.wage = value;
            else if (name == "positions")
                job.positions = value;
            else if (name == "roomid")
                job.roomId = value;
            else if (name == "badge")
                job.badge = value;
            else if (name == "commands") {
                job.commands = {};
                for (const QString& item : value.split(',', Qt::SkipEmptyParts)) {
                    QString bare = item.trimmed();
                    if (bare.startsWith(','))
                        bare.remove(0, 1);
                    int found = -1;
                    for (int i = 0; i < jobs::kCommandCount; ++i) {
                        const jobs::Command& command = jobs::commands()[size_t(i)];
                        if (bare.compare(QString::fromLatin1(command.token).mid(1),
                                         Qt::CaseInsensitive) == 0 ||
                            bare.compare(QLatin1String(command.caption), Qt::CaseInsensitive) == 0)
                            found = i;
                    }
                    if (found < 0)
                        usage(QStringLiteral("\"%1\" is no command of the job creator: arrest, "
                                             "release, 911, backup, stun, unstun, healuser.")
                                  .arg(bare));
                    job.commands[size_t(found)] = true;
                }
            } else {
                usage(QStringLiteral("There is no job field \"%1\": description, wage, positions, "
                                     "roomid, commands or badge.")
                          .arg(field));
            }
        }
    }
    // The job creator's checks, in its order.
    if (const QString problem = jobs::nameProblem(job.name); !problem.isEmpty())
        refuse(jobs::nameRefusal(job.name, problem));
    if (const QString box = jobs::boxWithLineBreak(job); !box.isEmpty())
        refuse(jobs::lineBreakRefusal(box));
    if (!store::isFolder(tree::at(session.databasePath, tree::kJobs)))
        refuse(jobs::noJobsFolder());
    // A job file of the name, letter case aside, holds another job: it goes
    // only when asked for.
    if (std::optional<jobs::ExistingJob> existing =
            jobs::existingJob(session.databasePath, job.name);
        existing && !session.options.given.contains(QLatin1String("replace"))) {
        existing->id = oneLineShown(existing->id);
        refuse(jobs::alreadyExists(*existing) + ": give --replace to replace it.");
    }

    // The counter goes first and then holds the id of the job; the job
    // file follows. Should the job file fail, the counter is put back. The
    // id is the one after the counter as the file holds it when it is
    // written, so that two jobs created at once get two ids.
    const QString settingsFile = tree::at(session.databasePath, tree::kSettings);
    const QString jobFile = tree::jobFile(session.databasePath, job.name);
    const auto id = std::make_shared<QString>();
    FileChange counter{FileChange::Kind::Profile, settingsFile, tree::kSettings, {}, {}, false, {}};
    counter.make = [id](const std::optional<QByteArray>& current) -> Changed {
        const QByteArray bytes = current.value_or(QByteArray());
        *id = jobs::nextJobId(store::profileValue(bytes, "server", "jobs"));
        return store::withProfileValue(bytes, "server", "jobs", *id);
    };
    // Made after the counter, with the id it handed out.
    FileChange file{
        FileChange::Kind::Whole, jobFile, "jobs\\" + job.name + ".ini", {}, {}, false, {}};
    file.make = [id, job](const std::optional<QByteArray>&) -> Changed {
        jobs::Job numbered = job;
        numbered.id = *id;
        return store::encode(jobs::fileText(numbered));
    };
    Changes changes;
    changes.add(counter);
    changes.add(file);
    changes.setPreviewNote(
        [id] { return QStringLiteral("The new job would get the id %1.\n").arg(*id); });
    changes.carryOut(session, "hoteldb jobs create", [&](const Failure& failure) {
        if (failure.change.kind == FileChange::Kind::Profile)
            return jobs::counterNotWritten(failure.reason);
        return QStringLiteral("The job file jobs\\%1.ini could not be written: %2 No job was "
                              "created; the job counter was put back.")
            .arg(job.name, textlines::sentence(failure.reason));
    });
    if (!session.options.dryRun)
        session.out << jobs::created() << ": id " << *id << '\n';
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
            usage(QStringLiteral("There is no bot field \"%1\": name, mission, figure, posx, posy, "
                                 "talk1, talk2 or enabled.")
                      .arg(key));
        given[field->key] = value;
    }
    const std::optional<QString> folder = bots::roomFolder(session.databasePath, room);
    if (!folder)
        refuse(bots::roomMissing());
    // The bot editor saves the bot whole: the eight keys in its order, the
    // ones not given as it shows them, taken from the file as it is written.
    const QString file = *folder + "\\" + tree::room::kBot;
    FileChange change{
        FileChange::Kind::Profile, file, "privaterooms\\" + room + "\\data.ini", {}, {}, false, {}};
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

} // namespace hoteldb
