#pragma once
// The fixed catalogues of the ranks panel and the rules of a rank file's
// values, as plain functions: what the panel ticks for a stored value, what
// it stores for its ticks, and the list edits hoteldb makes on them.
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace ranks {

// The chat commands a rank may be allowed, in the order the panel lists them.
// A command's token in "speech_cmd" is the command with its ":" made a ",".
inline constexpr int kSpeechCommandCount = 38;
const std::array<const char*, kSpeechCommandCount>& speechCommands();

// ":alert" -> ",alert".
QString speechToken(const QString& command);

// The moderation-tool entries and the code each stands for in "mod_tool".
struct ModTool {
    const char* entry;
    const char* code;
};
inline constexpr int kModToolCount = 5;
const std::array<ModTool, kModToolCount>& modTools();

// The short name of a moderation tool, as a command line names it: its code
// without the comma ("kick").
QString toolShortName(const ModTool& tool);

// The five rights flags of [rank], in the order of the panel's check boxes.
inline constexpr int kFlagCount = 5;
const std::array<const char*, kFlagCount>& flagKeys();

// The keys of [rank] in the panel's order, in which its save writes them:
// speech_cmd, mod_tool, badges, the five flags, fuse_rights.
const QStringList& keyOrder();

// What the panel ticks once a rank is chosen: every catalogue entry whose
// token (command) or code (tool) the stored value holds.
std::array<bool, kSpeechCommandCount> tickedCommands(const QString& speechValue);
std::array<bool, kModToolCount> tickedTools(const QString& modToolValue);

// "mod_tool" for the ticked tools: their codes, in the panel's order.
QString modToolValue(const std::array<bool, kModToolCount>& ticked);

// The index of a chat command ("kick" or ":kick", letter case aside) or of a
// moderation tool (its short name, its code, or its entry), or -1.
int commandIndex(const QString& item);
int toolIndex(const QString& item);

// A list edit as a command line gives it: "+a,b" adds, "-a" takes away,
// anything else is the whole list; items split at separators, trimmed.
struct ListEdit {
    enum How { Set, Add, Remove } how = Set;
    QStringList items;
};
ListEdit listEdit(const QString& value, const QRegularExpression& separators);

// Ticks of a catalogue after an edit of the entries named.
template <std::size_t N>
void applyEdit(std::array<bool, N>& ticked, ListEdit::How how, const std::array<bool, N>& named)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (how == ListEdit::Set)
            ticked[i] = named[i];
        else if (named[i])
            ticked[i] = how == ListEdit::Add;
    }
}

// The badge box's lines after an edit: a badge added once, removed wherever
// it stands, or the whole list as given.
QStringList editedBadges(QStringList badges, const ListEdit& edit);

// The rank names of configuration\ranks.ini: cut at CR LF only (a lone LF
// stays inside its line), empty lines left out, nothing trimmed.
QStringList rankNames(const QString& fileText);

// The badges value the server expects: ";A;B", or empty for no badges.
// Three passes fold runs of ";", then one ";" is put in front when missing
// and one is dropped from the end.
QString normalizeBadgeList(QString badges);

// The badge text box's lines from a stored badges value: the value without
// its first character, one badge a line ("\n" between them).
QString badgeLinesFromValue(const QString& value);

// The badges value from the text box's lines (before normalization).
QString badgeValueFromLines(const QString& lines);

// "speech_cmd" for the ticked commands, tokens in catalogue order: ","
// when none is ticked.
QString speechValue(const std::array<bool, kSpeechCommandCount>& ticked);

// The data path of a rank's file, or nothing when the name cannot stand as
// one file name (a separator, "." or "..", a control character).
std::optional<QString> rankFilePath(const QString& databasePath, const QString& rankName);

} // namespace ranks
