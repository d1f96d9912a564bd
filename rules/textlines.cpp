#include "rules/textlines.h"

namespace textlines {

QString oneLine(const QString& text)
{
    QString line;
    line.reserve(text.size());
    bool inBreak = false;
    for (const QChar c : text) {
        const bool lineBreak = c == '\r' || c == '\n';
        if (!lineBreak)
            line += c;
        else if (!inBreak)
            line += ' ';
        inBreak = lineBreak;
    }
    return line;
}

bool holdsLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

QString firstWithLineBreak(const std::vector<std::pair<QString, QString>>& boxes)
{
    for (const auto& [caption, text] : boxes)
        if (holdsLineBreak(text))
            return caption;
    return {};
}

QString sentence(const QString& reason)
{
    // An empty reason becomes a lone full stop.
    return reason.endsWith('.') ? reason : reason + '.';
}

} // namespace textlines
