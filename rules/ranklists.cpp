/*
 * Holds the fixed command and tool tables and converts rank values between their stored form and
 * the form shown. For badges, badgeLinesFromValue fills the text box; on the way back
 * badgeValueFromLines runs first and normalizeBadgeList second, which restores the leading ";".
 * speechValue pairs its flags with speechCommands by index, so reordering that table changes what
 * each flag means.
 */
#include "rules/ranklists.h"

#include "store/paths.h"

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
    // Only the name is checked; the file itself may not exist.
    return databasePath + QStringLiteral("ranks\\") + rankName + QStringLiteral(".ini");
}

} // namespace ranks
