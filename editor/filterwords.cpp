#include "editor/filterwords.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace filterwords {
namespace {

const QString kLineEnd = QStringLiteral("\r\n");

}  // namespace

QString normalizeWordList(QString list)
{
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

void sortCaseBlind(QStringList& words)
{
    // Fold each word once, then sort the keys: fast for a list of 100,000.
    std::vector<std::pair<QString, qsizetype>> keys;
    keys.reserve(words.size());
    for (qsizetype i = 0; i < words.size(); ++i)
        keys.emplace_back(words[i].toCaseFolded(), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList sorted;
    sorted.reserve(words.size());
    for (const auto& key : keys)
        sorted.append(words[key.second]);
    words = std::move(sorted);
}

bool holdsLine(const QString& normalizedList, const QString& word)
{
    return normalizedList.startsWith(word + kLineEnd) ||
           normalizedList.contains(kLineEnd + word + kLineEnd);
}

QString withoutLine(const QString& normalizedList, const QString& word)
{
    // A normalized list ends with a line end, so every line is a whole one;
    // the piece after the last line end is empty.
    QStringList lines = normalizedList.split(kLineEnd);
    QString last = lines.takeLast();
    QString result;
    result.reserve(normalizedList.size());
    for (const QString& line : lines)
        if (line != word)
            result += line + kLineEnd;
    return result + last;
}

}  // namespace filterwords
