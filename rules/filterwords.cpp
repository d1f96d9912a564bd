#include "rules/filterwords.h"

#include "rules/textlines.h"

namespace filterwords {
namespace {

const QString kLineEnd = QStringLiteral("\r\n");

} // namespace

QString normalizeWordList(QString list)
{
    // Each pass halves a run of line ends: eight become four, then two, then one.
    for (int pass = 0; pass < 3; ++pass)
        list.replace(QStringLiteral("\r\n\r\n"), kLineEnd);
    if (list.startsWith(kLineEnd))
        list.remove(0, 2);
    list += kLineEnd;
    return list;
}

QStringList words(const QString& list)
{
    QStringList result;
    for (const QString& line : list.split(kLineEnd))
        if (!line.isEmpty())
            result.append(line);
    return result;
}

bool holdsLine(const QString& normalizedList, const QString& word)
{
    // The first line has no line end before it, so it needs its own test. Requiring the line end
    // after the word keeps "cat" from matching "cats".
    return normalizedList.startsWith(word + kLineEnd) ||
           normalizedList.contains(kLineEnd + word + kLineEnd);
}

QString withoutLine(const QString& normalizedList, const QString& word)
{
    // A normalized list ends with a line end, so every line is a whole one;
    // the piece after the last line end is empty.
    QStringList lines = normalizedList.split(kLineEnd);
    // split returns at least one piece even for an empty text, so takeLast has something to take.
    QString last = lines.takeLast();
    QString result;
    result.reserve(normalizedList.size());
    for (const QString& line : lines)
        if (line != word)
            result += line + kLineEnd;
    return result + last;
}

QString listMissing()
{
    return QStringLiteral("The word list configuration\\bobbafilter.ini does not exist. Nothing "
                          "was changed.");
}

QString listNotWritten(const QString& reason)
{
    return QStringLiteral("The word list configuration\\bobbafilter.ini could not be written: %1 "
                          "Nothing was changed.")
        .arg(textlines::sentence(reason));
}

} // namespace filterwords
