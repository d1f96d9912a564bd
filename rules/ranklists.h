#pragma once
// The fixed catalogues of the ranks panel and the text rules of a rank file's
// values, as plain functions.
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
