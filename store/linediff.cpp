#include "store/linediff.h"

#include "store/codepage.h"
#include "store/treelayout.h"

#include <QStringList>
#include <algorithm>
#include <vector>

namespace store {

QString oneLineShown(const QString& value)
{
    QString shown;
    shown.reserve(value.size());
    for (const QChar c : value) {
        const char16_t code = c.unicode();
        if (code == '\r')
            shown += QStringLiteral("\\r");
        else if (code == '\n')
            shown += QStringLiteral("\\n");
        else if (code == '\t')
            shown += QStringLiteral("\\t");
        else if (code < 0x20 || code == 0x7f)
            shown += QStringLiteral("\\x%1").arg(int(code), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

namespace {

// One line with its line end ("\r\n", "\n" or none), so that a change of
// the line end alone is a change of the line.
struct Line {
    QString text;
    QString end;
    bool operator==(const Line& other) const { return text == other.text && end == other.end; }
};

std::vector<Line> linesOf(const QString& text)
{
    std::vector<Line> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype lf = text.indexOf(QLatin1Char('\n'), start);
        if (lf < 0) {
            lines.push_back({text.mid(start), QString()});
            break;
        }
        qsizetype end = lf;
        if (end > start && text[end - 1] == QLatin1Char('\r'))
            --end;
        lines.push_back({text.mid(start, end - start), text.mid(end, lf + 1 - end)});
        start = lf + 1;
    }
    return lines;
}

// What happens to each line: kept, taken out of before, put into after.
enum class Step { Keep, Remove, Add };

// The steps from a to b over a middle part that has no common first or last
// line. A longest common subsequence where it is small enough to find;
// otherwise (a very long changed stretch) all of a out, all of b in.
std::vector<Step> middleSteps(const std::vector<Line>& a, size_t a0, size_t a1,
                              const std::vector<Line>& b, size_t b0, size_t b1)
{
    const size_t n = a1 - a0, m = b1 - b0;
    std::vector<Step> steps;
    if (n == 0 || m == 0 || n * m > 4'000'000) {
        steps.insert(steps.end(), n, Step::Remove);
        steps.insert(steps.end(), m, Step::Add);
        return steps;
    }
    // lengths[i][j]: the longest common subsequence of a[i..] and b[j..].
    std::vector<std::vector<unsigned>> lengths(n + 1, std::vector<unsigned>(m + 1, 0));
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            lengths[i][j] = a[a0 + i] == b[b0 + j] ? lengths[i + 1][j + 1] + 1
                                                   : std::max(lengths[i + 1][j], lengths[i][j + 1]);
    size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[a0 + i] == b[b0 + j]) {
            steps.push_back(Step::Keep);
            ++i, ++j;
        } else if (i < n && (j == m || lengths[i + 1][j] >= lengths[i][j + 1])) {
            // Lines taken out come before the lines put in their place.
            steps.push_back(Step::Remove);
            ++i;
        } else {
            steps.push_back(Step::Add);
            ++j;
        }
    }
    return steps;
}

// A line of the diff. A changed line whose end is not the data's CR LF says
// so, so that a change of the line end alone shows.
QString shownLine(char mark, const Line& line)
{
    QString shown = QLatin1Char(mark) + oneLineShown(line.text) + QLatin1Char('\n');
    if (line.end.isEmpty())
        shown += QStringLiteral("\\ No line end\n");
    else if (mark != ' ' && line.end == QLatin1String("\n"))
        shown += QStringLiteral("\\ Line end LF only\n");
    return shown;
}

} // namespace

QString lineDiff(const QString* before, const QString* after, const QString& name)
{
    const std::vector<Line> a = before ? linesOf(*before) : std::vector<Line>();
    const std::vector<Line> b = after ? linesOf(*after) : std::vector<Line>();

    size_t prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix])
        ++prefix;
    size_t suffix = 0;
    while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
           a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;

    std::vector<Step> steps(prefix, Step::Keep);
    const std::vector<Step> middle =
        middleSteps(a, prefix, a.size() - suffix, b, prefix, b.size() - suffix);
    steps.insert(steps.end(), middle.begin(), middle.end());
    steps.insert(steps.end(), suffix, Step::Keep);

    QString text = QStringLiteral("--- %1\n+++ %2\n")
                       .arg(before ? name : QStringLiteral("/dev/null"),
                            after ? name : QStringLiteral("/dev/null"));
    constexpr size_t kContext = 2;
    // Walks the steps, gathering the changes with their context into hunks.
    size_t at = 0;
    while (at < steps.size()) {
        while (at < steps.size() && steps[at] == Step::Keep)
            ++at;
        if (at == steps.size())
            break;
        // A hunk starts kContext kept lines before its first change and ends
        // where more than twice that many kept lines follow its last one.
        const size_t start = at >= kContext ? at - kContext : 0;
        size_t end = at;
        for (;;) {
            while (end < steps.size() && steps[end] != Step::Keep)
                ++end;
            size_t kept = end;
            while (kept < steps.size() && steps[kept] == Step::Keep)
                ++kept;
            if (kept < steps.size() && kept - end <= 2 * kContext) {
                end = kept;
                continue;
            }
            end = std::min(steps.size(), end + kContext);
            break;
        }
        // Where the hunk begins in each text: the lines before it.
        size_t ai = 0, bi = 0;
        for (size_t s = 0; s < start; ++s) {
            if (steps[s] != Step::Add)
                ++ai;
            if (steps[s] != Step::Remove)
                ++bi;
        }
        QString body;
        size_t aCount = 0, bCount = 0;
        for (size_t s = start; s < end; ++s) {
            switch (steps[s]) {
            case Step::Keep:
                body += shownLine(' ', a[ai + aCount]);
                ++aCount, ++bCount;
                break;
            case Step::Remove:
                body += shownLine('-', a[ai + aCount]);
                ++aCount;
                break;
            case Step::Add:
                body += shownLine('+', b[bi + bCount]);
                ++bCount;
                break;
            }
        }
        const auto range = [](size_t first, size_t count) {
            return count == 1 ? QString::number(first + 1)
                              : QStringLiteral("%1,%2").arg(count ? first + 1 : first).arg(count);
        };
        text += QStringLiteral("@@ -%1 +%2 @@\n").arg(range(ai, aCount), range(bi, bCount)) + body;
        at = end;
    }
    return text;
}

QString fileDiff(const std::optional<QByteArray>& before, const std::optional<QByteArray>& after,
                 const QString& path, bool future)
{
    if (tree::isPasswordFile(path) && before != after) {
        const QString verb = !before  ? (future ? "would create" : "created")
                             : !after ? (future ? "would delete" : "deleted")
                                      : (future ? "would change" : "changed");
        return verb + ' ' + path + "\n  (" + tree::kPasswordChanged + ")\n";
    }
    const QString a = before ? decode(*before) : QString();
    const QString b = after ? decode(*after) : QString();
    return lineDiff(before ? &a : nullptr, after ? &b : nullptr, path);
}

} // namespace store
