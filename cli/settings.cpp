// hoteldb's settings and word filter: the main, limits, filter and club
// panels' values, and the chat filter's word list.
#include "rules/settings.h"
#include "cli/command.h"
#include "cli/lookups.h"
#include "cli/output.h"
#include "rules/clubtexts.h"
#include "rules/filterwords.h"
#include "rules/switches.h"
#include "rules/textlines.h"
#include "store/codepage.h"
#include "store/files.h"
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

// The settings value as its panel shows it (a switch's digit, a badge
// without its ";", the welcome message's flag or text).
QString shownSetting(const QString& name, const QString& stored)
{
    const std::optional<settings::Key> key = settings::find(name);
    if (!key)
        return stored;
    switch (key->kind) {
    case settings::Kind::Text:
    case settings::Kind::ShownOnly:
    case settings::Kind::Present:
    case settings::Kind::Language: return stored;
    case settings::Kind::Switch:
        // A fresh panel's box starts unticked and keeps that for a value
        // that gives no state.
        return switches::digit(switches::stateFromText(stored).value_or(Qt::Unchecked));
    case settings::Kind::WelcomeSwitch: return settings::welcome(stored).on ? "1" : "0";
    case settings::Kind::WelcomeText: return settings::welcome(stored).text.value_or(QString());
    case settings::Kind::Badge: return stored.mid(1);
    }
    return stored;
}

// The setting names, in the panels' order.
QStringList settingNames();

// The language to store: empty, or a folder that is there under the
// program folder's locale folder (the category names are saved into its
// locale.txt). Anything else would lead the names' file elsewhere.
QString languageValue(const Session& session, const QString& given)
{
    const QString lang = profileBoxText(given);
    if (lang.isEmpty())
        return lang;
    if (!store::isPlainName(lang))
        usage(QStringLiteral("\"%1\" is no language: lang names one folder under %2/, or is "
                             "empty.")
                  .arg(lang, tree::kLanguages));
    if (!store::isFolder(tree::languageFolder(session.folder, lang))) {
        QStringList there =
            store::subFolderNames(session.folder + '\\' + tree::kLanguages).value_or(QStringList());
        there.sort();
        refuse(
            QStringLiteral("There is no folder %1/%2 beside the database folder%3; the "
                           "languages there: %4.")
                .arg(tree::kLanguages, lang, didYouMean(lang, there),
                     there.isEmpty() ? QStringLiteral("none") : there.join(QStringLiteral(", "))));
    }
    return lang;
}

// The words for a setting name that names none, with the nearest name.
QString unknownSetting(const QString& name)
{
    return QStringLiteral("There is no setting \"%1\"%2; \"hoteldb settings\" lists them.")
        .arg(name, didYouMean(name, settingNames()));
}

// The settings to list: all, or one panel's.
std::vector<settings::Key> settingsOf(const QString& panel)
{
    std::vector<settings::Key> chosen;
    for (const settings::Key& key : settings::keys())
        if (panel.isEmpty() || panel.compare(QLatin1String(key.panel), Qt::CaseInsensitive) == 0)
            chosen.push_back(key);
    if (chosen.empty())
        usage(QStringLiteral("There is no panel \"%1\": main, limits, filter, club or categories.")
                  .arg(panel));
    return chosen;
}

// A record file's whole content; nothing for a missing one. An empty file

// A setting as JSON: where it is stored, the value stored, as its panel
// shows it, and for a switch whether it is on.
QJsonObject settingJson(const settings::Key& key, const QString& stored)
{
    const QString shown = shownSetting(key.name, stored);
    QJsonObject object{{"panel", key.panel}, {"name", key.name}, {"section", key.section},
                       {"key", key.key},     {"stored", stored}, {"value", shown}};
    if (key.kind == settings::Kind::Switch || key.kind == settings::Kind::WelcomeSwitch)
        object.insert("value_on", shown == QLatin1String("1"));
    return object;
}

void settingsList(Session& session, const QStringList& operands)
{
    if (operands.size() > 1)
        usage(QStringLiteral("usage: hoteldb settings [list [PANEL]]"));
    session.requireSettings();
    Table table;
    QJsonArray array;
    table.add({"PANEL", "NAME", "VALUE"});
    for (const settings::Key& key : settingsOf(operands.value(0))) {
        const QString stored = profileText(session.settingsPath, key.section, key.key);
        table.add({key.panel, key.name, oneLineShown(shownSetting(key.name, stored))});
        array.append(settingJson(key, stored));
    }
    if (session.options.json)
        printJson(session.out, {{"settings", array}});
    else
        table.print(session.out);
}

void settingsGet(Session& session, const QStringList& operands)
{
    expectOperands(operands, 1, "settings get NAME");
    session.requireSettings();
    const std::optional<settings::Key> key = settings::find(operands[0]);
    if (!key)
        usage(unknownSetting(operands[0]));
    const QString stored = profileText(session.settingsPath, key->section, key->key);
    if (session.options.json)
        printJson(session.out, {{"setting", settingJson(*key, stored)}});
    else
        session.out << shownSetting(key->name, stored) << '\n'; // bare, for scripts
}

void filterList(Session& session, const QStringList& operands)
{
    expectOperands(operands, 0, "filter list [--sort]");
    session.requireSettings();
    const QString file = tree::at(session.databasePath, tree::kWordList);
    if (!store::isFile(file))
        refuse(filterwords::listMissing());
    QStringList words = filterwords::words(store::readAll(file).value_or(QString()));
    if (session.options.has("sort"))
        sortAsListed(words);
    Listing listing(session.out, session.options.json, "words");
    for (const QString& word : words)
        listing.add(oneLineShown(word), word);
    listing.finish();
}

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
            usage(unknownSetting(name));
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
        case settings::Kind::Language: value = languageValue(session, given); break;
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
    refuseUnholdable(QStringLiteral("word"), word);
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

QStringList settingNames()
{
    QStringList names;
    for (const settings::Key& key : settings::keys())
        names << QString::fromLatin1(key.name);
    return names;
}

} // namespace

std::vector<Command> settingsCommands()
{
    const QStringList panels{"main", "limits", "filter", "club", "categories"};
    return {
        {{"settings", "list"},
         "settings [list [PANEL]]",
         "the settings of the main, limits, filter and club panels, and the language the "
         "category names are saved in (PANEL: main, limits, filter, club, categories)",
         {jsonOption()},
         false,
         OperandWords::first(panels),
         {},
         settingsList},
        {{"settings", "get"},
         "settings get NAME",
         "one setting's value, as its panel shows it",
         {jsonOption()},
         false,
         OperandWords::first(settingNames()),
         {},
         settingsGet},
        {{"settings", "set"},
         "settings set NAME VALUE [NAME VALUE ...]",
         "NAME as \"hoteldb settings\" lists them; a switch takes 0 or 1; a present \"a;b\"; "
         "lang a folder under locale/",
         {dryRunOption()},
         true,
         OperandWords::pairs(0, settingNames()),
         {},
         settingsSet},
        {{"filter", "list"},
         "filter list [--sort]",
         "the chat filter's words",
         {jsonOption(), sortOption()},
         false,
         {},
         {},
         filterList},
        {{"filter", "add"},
         "filter add WORD",
         "adds a word (stored in lower case)",
         {dryRunOption()},
         true,
         {},
         {},
         filterAdd},
        {{"filter", "remove"},
         "filter remove WORD",
         "removes a word as it is listed",
         {dryRunOption()},
         true,
         {},
         {},
         filterRemove},
    };
}

} // namespace hoteldb
