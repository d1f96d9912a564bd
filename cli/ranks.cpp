// hoteldb's ranks: the list of configuration/ranks.ini, a rank's commands,
// tools, badges and rights, and their edits by the ranks panel's rules
// (rules/ranklists.h).
#include "cli/command.h"
#include "cli/lookups.h"
#include "cli/output.h"
#include "rules/ranklists.h"
#include "rules/switches.h"
#include "rules/textlines.h"
#include "store/files.h"
#include "store/profile.h"
#include "store/treelayout.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <map>

namespace hoteldb {

namespace tree = store::tree;
using store::diskio::Changed;

namespace {

// The rank file of a rank name; stops with the ranks panel's
// "rank_not_found" text when the name cannot name one or it is not there
// (for a read, named: what was looked for, and what to do).
QString rankFile(Session& session, const QString& rank, bool named)
{
    const std::optional<QString> file = ranks::rankFilePath(session.databasePath, rank);
    if ((!file || !store::isFile(*file)) && !named)
        refuse(session.localeText("rank_not_found"));
    if (!file || !store::isFile(*file))
        refuse(notFound(session.localeText("rank_not_found"),
                        file ? session.shown(*file) : QString(),
                        "\"hoteldb ranks\" lists the ranks; \"hoteldb ranks create RANK\" makes "
                        "the file of a rank it lists."));
    return *file;
}

// A moderation tool as hoteldb shows it: its short name, which ranks set
// takes, and the panel's entry ("kick (Kick User)").
QString toolShown(const ranks::ModTool& tool)
{
    return ranks::toolShortName(tool) + " (" + QString::fromLatin1(tool.entry) + ")";
}

// The values a rank's fields take, for its help.
QString rankValues()
{
    QStringList commands, tools;
    for (const char* command : ranks::speechCommands())
        commands << QString::fromLatin1(command).mid(1);
    for (const ranks::ModTool& tool : ranks::modTools())
        tools << toolShown(tool);
    return QStringLiteral("  commands: ") + commands.join(' ') + "\n  tools: " + tools.join(", ") +
           "\n  the five rights: 0 (off) or 1 (on)\n";
}

// The rank names configuration/ranks.ini lists.
QStringList listedRanks(const Session& session)
{
    return ranks::rankNames(
        store::readAll(tree::at(session.databasePath, tree::kRankList)).value_or(QString()));
}

bool isFlag(const QString& name)
{
    for (const char* flag : ranks::flagKeys())
        if (name == QLatin1String(flag))
            return true;
    return false;
}

void ranksList(Session& session, const QStringList& operands)
{
    expectOperands(operands, 0, "ranks [list]");
    session.requireSettings();
    Table table;
    table.add({"RANK", "FILE"});
    QJsonArray array;
    for (const QString& name : listedRanks(session)) {
        const std::optional<QString> file = ranks::rankFilePath(session.databasePath, name);
        const bool there = file && store::isFile(*file);
        table.add({oneLineShown(name), there ? "yes" : "missing"});
        array.append(QJsonObject{
            {"name", name},
            {"file", there ? QJsonValue(session.shown(*file)) : QJsonValue(QJsonValue::Null)}});
    }
    if (session.options.json)
        printJson(session.out, {{"ranks", array}});
    else
        table.print(session.out);
}

void ranksShow(Session& session, const QStringList& operands)
{
    expectOperands(operands, 1, "ranks show RANK");
    session.requireSettings();
    const QString file = rankFile(session, operands[0], true);
    const auto value = [&](const char* key) { return profileText(file, "rank", key); };

    // What the panel ticks for the stored values.
    QStringList commands, tools, toolNames;
    const QString speech = value("speech_cmd");
    const auto commandTicks = ranks::tickedCommands(speech);
    for (int i = 0; i < ranks::kSpeechCommandCount; ++i)
        if (commandTicks[size_t(i)])
            commands << QString::fromLatin1(ranks::speechCommands()[size_t(i)]);
    const QString toolCodes = value("mod_tool");
    const auto toolTicks = ranks::tickedTools(toolCodes);
    for (int i = 0; i < ranks::kModToolCount; ++i)
        if (toolTicks[size_t(i)]) {
            tools << ranks::toolShortName(ranks::modTools()[size_t(i)]);
            toolNames << toolShown(ranks::modTools()[size_t(i)]);
        }
    const QString storedBadges = value("badges");
    const QString badgeValue = ranks::normalizeBadgeList(storedBadges);
    const QStringList badges =
        badgeValue.isEmpty() ? QStringList() : ranks::badgeLinesFromValue(badgeValue).split('\n');

    QJsonObject json{
        {"rank", operands[0]},    {"file", session.shown(file)},
        {"commands", speech},     {"commands_list", QJsonArray::fromStringList(commands)},
        {"tools", toolCodes},     {"tools_list", QJsonArray::fromStringList(tools)},
        {"badges", storedBadges}, {"badges_list", QJsonArray::fromStringList(badges)}};
    Table table;
    table.add({"commands", commands.join(' ')});
    table.add({"tools", toolNames.join(", ")});
    table.add({"badges", oneLineShown(badges.join(' '))});
    for (const char* flag : ranks::flagKeys()) {
        const QString stored = value(flag);
        const QString digit =
            switches::digit(switches::stateFromText(stored).value_or(Qt::Unchecked));
        json.insert(flag, stored);
        json.insert(QString::fromLatin1(flag) + "_on", digit == QLatin1String("1"));
        table.add({flag, digit});
    }
    json.insert("fuse_rights", value("fuse_rights"));
    table.add({"fuse_rights", oneLineShown(value("fuse_rights"))});
    if (session.options.json)
        printJson(session.out, json);
    else
        table.print(session.out);
}

// The catalogue entries an edit names; indexOf gives the index of an item.
template <std::size_t N>
std::array<bool, N> namedEntries(const ranks::ListEdit& edit,
                                 const std::function<int(const QString&)>& indexOf,
                                 const QString& what, const QStringList& known)
{
    std::array<bool, N> named{};
    for (const QString& item : edit.items) {
        const int index = indexOf(item);
        if (index < 0)
            usage(QStringLiteral("\"%1\" is no %2 of the ranks panel%3; \"hoteldb help ranks "
                                 "set\" lists them.")
                      .arg(item, what, didYouMean(item, known)));
        named[size_t(index)] = true;
    }
    return named;
}

// One field of a ranks set, checked against the panel's catalogues before
// anything is read; made on the rank's stored values when its file is
// written.
struct RankEdit {
    enum class Field { Commands, Tools, Badges, Value } field = Field::Value;
    ranks::ListEdit list;                                    // Commands, Tools, Badges
    std::array<bool, ranks::kSpeechCommandCount> commands{}; // Commands: the entries named
    std::array<bool, ranks::kModToolCount> tools{};          // Tools: the entries named
    QString key;                                             // Value: the key and its value
    QString value;
};

// The rank file's bytes with the edits made on the values they hold, as the
// panel saves them once the rank is chosen and edited so.
QByteArray editedRank(const QByteArray& bytes, const std::vector<RankEdit>& edits)
{
    const auto stored = [&](const char* key) { return store::profileValue(bytes, "rank", key); };

    // What the panel shows once the rank is chosen.
    std::array<bool, ranks::kSpeechCommandCount> commands =
        ranks::tickedCommands(stored("speech_cmd"));
    std::array<bool, ranks::kModToolCount> tools = ranks::tickedTools(stored("mod_tool"));
    QStringList badges;
    if (const QString value = ranks::normalizeBadgeList(stored("badges")); !value.isEmpty())
        badges = ranks::badgeLinesFromValue(value).split('\n');

    const QStringList& order = ranks::keyOrder();
    std::map<qsizetype, QString> values;
    for (const RankEdit& edit : edits) {
        switch (edit.field) {
        case RankEdit::Field::Commands:
            ranks::applyEdit(commands, edit.list.how, edit.commands);
            values[order.indexOf("speech_cmd")] = ranks::speechValue(commands);
            break;
        case RankEdit::Field::Tools:
            ranks::applyEdit(tools, edit.list.how, edit.tools);
            values[order.indexOf("mod_tool")] = ranks::modToolValue(tools);
            break;
        case RankEdit::Field::Badges:
            // The badge box holds one badge a line.
            badges = ranks::editedBadges(badges, edit.list);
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

void ranksSet(Session& session, const QStringList& operands)
{
    const auto pairs = pairsOf(operands, 1, "ranks set RANK FIELD VALUE [FIELD VALUE ...]");
    session.requireSettings();
    const QString file = rankFile(session, operands[0], false);

    const QRegularExpression commaOrBlank(QStringLiteral("[,\\s]+"));
    const QRegularExpression comma(QStringLiteral(","));
    const QRegularExpression badgeBreak(QStringLiteral("[;\\n]"));
    std::vector<RankEdit> edits;
    for (const auto& [field, value] : pairs) {
        const QString name = field.toLower();
        RankEdit edit;
        if (name == "commands" || name == "speech_cmd") {
            edit.field = RankEdit::Field::Commands;
            edit.list = ranks::listEdit(value, commaOrBlank);
            QStringList known;
            for (const char* command : ranks::speechCommands())
                known << QString::fromLatin1(command).mid(1);
            edit.commands = namedEntries<ranks::kSpeechCommandCount>(edit.list, ranks::commandIndex,
                                                                     "chat command", known);
        } else if (name == "tools" || name == "mod_tool") {
            edit.field = RankEdit::Field::Tools;
            edit.list = ranks::listEdit(value, comma);
            QStringList known;
            for (const ranks::ModTool& tool : ranks::modTools())
                known << ranks::toolShortName(tool);
            edit.tools = namedEntries<ranks::kModToolCount>(edit.list, ranks::toolIndex,
                                                            "moderation tool", known);
        } else if (name == "badges") {
            edit.field = RankEdit::Field::Badges;
            edit.list = ranks::listEdit(value, badgeBreak);
        } else if (isFlag(name)) {
            edit.key = name;
            edit.value = switchDigit(name, value);
        } else if (name == "fuse_rights") {
            edit.key = name;
            edit.value = profileBoxText(value);
        } else {
            QStringList flags;
            for (const char* flag : ranks::flagKeys())
                flags << QString::fromLatin1(flag);
            usage(QStringLiteral("There is no rank field \"%1\"%3: commands, tools, badges, %2 or "
                                 "fuse_rights.")
                      .arg(field, flags.join(", "),
                           didYouMean(field,
                                      QStringList{"commands", "tools", "badges", "fuse_rights"} +
                                          flags)));
        }
        edits.push_back(edit);
    }
    // The lists are edited on the values the file holds when it is
    // written, so that another writer's edit of the same rank stays.
    FileChange change{
        FileChange::Kind::Profile, file, tree::rankFile(QString(), operands[0]), {}, {}, false, {}};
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
    if (!listedRanks(session).contains(rank))
        refuse(QStringLiteral("The rank \"%1\" is not listed in %2; the ranks panel makes the "
                              "file of a listed rank only.")
                   .arg(rank, session.shown(tree::at(session.databasePath, tree::kRankList))));
    const std::optional<QString> file = ranks::rankFilePath(session.databasePath, rank);
    if (!file)
        refuse(session.localeText("rank_not_found"));
    if (store::isFile(*file))
        refuse(QStringLiteral("The rank file %1 is there already.").arg(session.shown(*file)));
    Changes changes;
    changes.add({FileChange::Kind::Profile,
                 *file,
                 tree::rankFile(QString(), rank),
                 {},
                 {{"rank", "badges", ranks::normalizeBadgeList(QString())}},
                 false,
                 {}});
    changes.carryOut(session, "hoteldb ranks create",
                     [](const Failure& failure) { return notSaved(failure); });
}

} // namespace

std::vector<Command> ranksCommands()
{
    QStringList fields{"commands", "tools", "badges"};
    for (const char* flag : ranks::flagKeys())
        fields << QString::fromLatin1(flag);
    fields << "fuse_rights";
    return {
        {{"ranks", "list"},
         "ranks [list]",
         "the ranks of configuration/ranks.ini",
         {jsonOption()},
         false,
         {},
         {},
         ranksList},
        {{"ranks", "show"},
         "ranks show RANK",
         "a rank's commands, tools, badges and rights",
         {jsonOption()},
         false,
         OperandWords::names(TreeNames::Ranks),
         {},
         ranksShow},
        {{"ranks", "set"},
         "ranks set RANK FIELD VALUE ...",
         "commands and tools (\"+x,y\" adds, \"-x\" takes away, else the whole list), badges "
         "(\"A;B\"), admin_catalogue see_room_owner enter_any_room recrieve_cfh "
         "rights_in_any_room (0, 1), fuse_rights",
         {dryRunOption()},
         true,
         OperandWords::names(TreeNames::Ranks, 1, fields),
         rankValues(),
         ranksSet},
        {{"ranks", "create"},
         "ranks create RANK",
         "makes the file of a rank ranks.ini lists",
         {dryRunOption()},
         true,
         OperandWords::names(TreeNames::Ranks),
         {},
         ranksCreate},
    };
}

} // namespace hoteldb
