#include "rules/numbers.h"

#include <QLocale>
#include <cmath>

double leadingNumber(const QString& text)
{
    int at = 0;
    const int size = int(text.size());
    auto blank = [](QChar c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (at < size && blank(text[at]))
        ++at;
    QString number;
    if (at < size && (text[at] == '+' || text[at] == '-'))
        number += text[at++];
    bool anyDigit = false;
    while (at < size && text[at] >= '0' && text[at] <= '9') {
        number += text[at++];
        anyDigit = true;
    }
    if (at < size && text[at] == '.') {
        QString fraction;
        ++at;
        while (at < size && text[at] >= '0' && text[at] <= '9')
            fraction += text[at++];
        if (!fraction.isEmpty()) {
            number += '.' + fraction;
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return 0;
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    return ok && std::isfinite(value) ? value : 0;
}

QString numberText(double number)
{
    if (number == 0)
        return "0"; // also for -0
    return QLocale::c().toString(number, 'f', QLocale::FloatingPointShortest);
}
