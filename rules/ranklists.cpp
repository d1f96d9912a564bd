#include "rules/ranklists.h"

#include "store/paths.h"
#include "store/treelayout.h"

namespace ranks {

const std::array<const char*, kSpeechCommandCount>& speechCommands()
{
    static const std::array<const char*, kSpeechCommandCount> commands = {
        ":alert",        ":ban",         ":changemission", ":changepassword", ":cleanhand",
        ":closeroom",    ":closeserver", ":credits",       ":deleteroom",     ":diving",
        ":drink",        ":givebadge",   ":giverank",      ":hotelalert",     ":infobus",
        ":invisible",    ":ipcheck",     ":kick",          ":lockhotel",      ":offline",
        ":openroom",     ":refresh",     ":registration",  ":restartserver",  ":roomshutup",
        ":roomunmute",   ":shutup",      ":superban",      ":takebadge",      ":takecredits",
        ":teleport",     ":unban",       ":unlock",        ":unmute",         ":userdata",
        ":userlockhelp", ":voucher",     ":whosonline",
    };
    return commands;
}

QString speechToken(const QString& command)
{
    QString token = command;
    // The commands hold a single ":", at the front, so only that character changes.
    token.replace(':', ',');
    return token;
}

const std::array<ModTool, kModToolCount>& modTools()
{
    static const std::array<ModTool, kModToolCount> tools = {{
        {"Alert User", ",alert"},
        {"Ban User", ",ban"},
        {"Kick User", ",kick"},
        {"Room Alert", ",roomalert"},
        {"Room Kick", ",roomkick"},
    }};
    return tools;
}

QString toolShortName(const ModTool& tool)
{
    return QString::fromLatin1(tool.code).mid(1);
}

const std::array<const char*, kFlagCount>& flagKeys()
{
    static const std::array<const char*, kFlagCount> keys = {"admin_catalogue", "see_room_owner",
                                                             "enter_any_room", "recrieve_cfh",
                                                             "rights_in_any_room"};
    return keys;
}

const QStringList& keyOrder()
{
    static const QStringList order = [] {
        QStringList keys{"speech_cmd", "mod_tool", "badges"};
        for (const char* flag : flagKeys())
            keys << QString::fromLatin1(flag);
        return keys << QStringLiteral("fuse_rights");
    }();
    return order;
}

std::array<bool, kSpeechCommandCount> tickedCommands(const QString& speechValue)
{
    std::array<bool, kSpeechCommandCount> ticked{};
    for (int i = 0; i < kSpeechCommandCount; ++i)
        ticked[size_t(i)] =
            speechValue.contains(speechToken(QString::fromLatin1(speechCommands()[size_t(i)])));
    return ticked;
}

std::array<bool, kModToolCount> tickedTools(const QString& modToolValue)
{
    std::array<bool, kModToolCount> ticked{};
    for (int i = 0; i < kModToolCount; ++i)
        ticked[size_t(i)] = modToolValue.contains(QString::fromLatin1(modTools()[size_t(i)].code));
    return ticked;
}

QString modToolValue(const std::array<bool, kModToolCount>& ticked)
{
    QString value;
    for (int i = 0; i < kModToolCount; ++i)
        if (ticked[size_t(i)])
            value += QString::fromLatin1(modTools()[size_t(i)].code);
    return value;
}

int commandIndex(const QString& item)
{
    const QString command = item.startsWith(':') ? item : ':' + item;
    for (int i = 0; i < kSpeechCommandCount; ++i)
        if (command.compare(QLatin1String(speechCommands()[size_t(i)]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int toolIndex(const QString& item)
{
    QString bare = item;
    if (bare.startsWith(','))
        bare.remove(0, 1);
    for (int i = 0; i < kModToolCount; ++i) {
        const ModTool& tool = modTools()[size_t(i)];
        if (bare.compare(toolShortName(tool), Qt::CaseInsensitive) == 0 ||
            item.compare(QLatin1String(tool.entry), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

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

QStringList editedBadges(QStringList badges, const ListEdit& edit)
{
    if (edit.how == ListEdit::Set)
        badges.clear();
    for (const QString& badge : edit.items) {
        if (edit.how == ListEdit::Remove)
            badges.removeAll(badge);
        else if (edit.how == ListEdit::Set || !badges.contains(badge))
            badges << badge;
    }
    return badges;
}

QStringList rankNames(const QString& fileText)
{
    QStringList names;
    for (const QString& line : fileText.split(QStringLiteral("\r\n")))
        if (!line.isEmpty())
            names.append(line);
    return names;
}

QString normalizeBadgeList(QString badges)
{
    // Each pass halves a run, so eight ";" become four, two and one.
    for (int pass = 0; pass < 3; ++pass)
        badges.replace(QStringLiteral(";;"), QStringLiteral(";"));
    // Adding the front ";" before dropping the last one makes an empty text come out empty: it
    // becomes ";", then "". "A;;B;" becomes ";A;B".
    if (!badges.startsWith(';'))
        badges.prepend(';');
    if (badges.endsWith(';'))
        badges.chop(1);
    return badges;
}

QString badgeLinesFromValue(const QString& value)
{
    // The first character is dropped without a look, as a stored value begins with ";". An empty
    // value stays empty.
    QString lines = value.mid(1);
    lines.replace(';', '\n');
    return lines;
}

QString badgeValueFromLines(const QString& lines)
{
    QString value = lines;
    // "A" and "B" on two lines give "A;B", still without the leading ";".
    value.replace('\n', ';');
    return value;
}

QString speechValue(const std::array<bool, kSpeechCommandCount>& ticked)
{
    // Starting with "," gives the value for no ticks. With :alert and :ban ticked the text is
    // ",,alert,ban" until the doubled comma is folded.
    QString value = QStringLiteral(",");
    for (int i = 0; i < kSpeechCommandCount; ++i)
        if (ticked[i])
            value += speechToken(QString::fromLatin1(speechCommands()[i]));
    // One pass: only the comma doubled before the first token goes.
    value.replace(QStringLiteral(",,"), QStringLiteral(","));
    return value;
}

std::optional<QString> rankFilePath(const QString& databasePath, const QString& rankName)
{
    if (!store::isPlainName(rankName))
        return std::nullopt;
    // A line end or another control character cannot be part of a file name
    // on the server's system; such a "name" is a misread list, not a rank.
    for (QChar c : rankName)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return std::nullopt;
    return store::tree::rankFile(databasePath, rankName);
}

} // namespace ranks
