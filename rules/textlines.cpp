/*
 * Stateless text checks: firstWithLineBreak asks holdsLineBreak about the boxes in order and
 * returns at the first hit.
 */
#include "rules/textlines.h"

namespace textlines {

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
