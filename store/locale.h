#pragma once
// Interface texts of the Editor, from configuration\locale.ini.
#include <QString>

namespace store {

// The text of key in section "locale" of the program folder's
// "\database\configuration\locale.ini" (that path is not collapsed); the key
// itself, exactly as passed, when the file has no text for it. Read afresh
// on every call.
QString localeText(const QString& programFolder, const QString& key);

} // namespace store
