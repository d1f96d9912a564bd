#pragma once
// The chat filter's word list (configuration\bobbafilter.ini) as text: one
// word a line, each line ended by CR LF.
#include <QString>
#include <QStringList>

namespace filterwords {

// The form the list is put in before every add or remove: three passes
// fold doubled line ends, one leading line end goes, and a line end is
// always appended.
QString normalizeWordList(QString list);

// The non-empty lines of the list, in file order, untrimmed. A text is cut
// at CR LF only.
QStringList words(const QString& list);

// True when a normalized list holds word as a whole line (case counting).
bool holdsLine(const QString& normalizedList, const QString& word);

// A normalized list without any line that equals word exactly; text inside
// other lines is never touched.
QString withoutLine(const QString& normalizedList, const QString& word);

// What the word filter panel tells the operator when the list file is not
// there, and when it cannot be written (with the store's reason).
QString listMissing();
QString listNotWritten(const QString& reason);

} // namespace filterwords
