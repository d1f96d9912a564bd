#include "rules/switches.h"

#include <cmath>

namespace switches {
namespace {

bool isBlank(QChar c)
{
    return c == ' ' || c == '\t';
}

bool isDigit(QChar c)
{
    return c >= '0' && c <= '9';
}

// The decimal number at the start of text after blanks: sign, digits, a
// fraction and an exponent, as far as they go; 0 when there is none.
double leadingNumber(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(text[i]))
        ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && isDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0.0;
    qsizetype end = i;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j]))
                ++j;
            end = j;
        }
    }
    // The span is a well-formed number; out of range it gives an infinity
    // (too large) or zero (too small), which the caller judges.
    return text.mid(start, end - start).toDouble();
}

} // namespace

std::optional<Qt::CheckState> stateFromText(const QString& value)
{
    const double number = leadingNumber(value);
    if (!std::isfinite(number))
        return std::nullopt;
    // Halves go to the even neighbour (the default rounding mode).
    const double whole = std::nearbyint(number);
    if (whole == 0.0)
        return Qt::Unchecked;
    if (whole == 1.0)
        return Qt::Checked;
    if (whole == 2.0)
        return Qt::PartiallyChecked;
    return std::nullopt;
}

QString digit(Qt::CheckState state)
{
    switch (state) {
    case Qt::Checked: return QStringLiteral("1");
    case Qt::PartiallyChecked: return QStringLiteral("2");
    case Qt::Unchecked: break;
    }
    return QStringLiteral("0");
}

} // namespace switches
