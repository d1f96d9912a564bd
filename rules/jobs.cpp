#include "rpeditor/Module1.h"

#include "store/files.h"
#include "store/paths.h"
#include "store/profile.h"

#include <QLocale>
#include <cmath>

QString JobName(const QString& databasePath, const QString& jobId)
{
    const QString wanted = store::LowerCase(jobId);
    const QString folder = databasePath + "jobs";
    const std::optional<QStringList> files = store::fileNames(folder);
    if (!files)
        return {};
    for (const QString& file : *files) {
        const QString path = folder + '\\' + file;
        // A file without a job section reads as an empty id, which an empty
        // text matches, as the server's own lookup does.
        if (store::ReadIni("Job", "id", path) == wanted)
            return store::ReadIni("Job", "name", path);
    }
    return {};
}

double LeadingNumber(const QString& text)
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

QString NumberText(double number)
{
    if (number == 0)
        return "0"; // also for -0
    return QLocale::c().toString(number, 'f', QLocale::FloatingPointShortest);
}
