#include "cli/lookups.h"

#include "rules/filterwords.h"
#include "rules/textlines.h"
#include "store/codepage.h"
#include "store/files.h"
#include "store/profile.h"

#include <algorithm>

namespace hoteldb {

void expectOperands(const QStringList& operands, qsizetype count, const QString& synopsis)
{
    if (operands.size() != count)
        usage(QStringLiteral("usage: hoteldb %1").arg(synopsis));
}

QString profileText(const QString& file, const QString& section, const QString& key)
{
    return store::readIni(section, key, file);
}

void refuseUnholdable(const QString& field, const QString& value, bool secret)
{
    const QStringList characters = store::unholdable(value);
    if (characters.isEmpty())
        return;
    const QString which = secret ? QStringLiteral("a character")
                                 : (characters.size() == 1 ? QStringLiteral("the character %1")
                                                           : QStringLiteral("the characters %1"))
                                       .arg(store::namedCharacters(characters));
    refuse(QStringLiteral(
               "The value given for \"%1\" holds %2, which the tree's code page (Windows-1252) "
               "cannot hold: it would be stored as \"?\". Nothing was changed.")
               .arg(field, which));
}

std::vector<std::pair<QString, QString>> pairsOf(const QStringList& operands, qsizetype from,
                                                 const QString& synopsis)
{
    if (operands.size() <= from || (operands.size() - from) % 2 != 0)
        usage(QStringLiteral("usage: hoteldb %1").arg(synopsis));
    std::vector<std::pair<QString, QString>> pairs;
    for (qsizetype i = from; i + 1 < operands.size(); i += 2) {
        refuseUnholdable(operands[i], operands[i + 1]);
        pairs.emplace_back(operands[i], operands[i + 1]);
    }
    return pairs;
}

std::optional<QString> recordOf(const QString& path)
{
    if (!store::isFile(path))
        return std::nullopt;
    return store::readAll(path).value_or(QString());
}

QJsonValue jsonOf(const std::optional<QString>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

void sortAsListed(QStringList& entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

QString notSaved(const QString& file, const QString& reason)
{
    return QStringLiteral("These files could not be saved:\n%1: %2").arg(file, reason);
}

QString notSaved(const Failure& failure)
{
    return notSaved(failure.change.name, failure.reason);
}

QString switchDigit(const QString& name, const QString& value)
{
    if (value != QLatin1String("0") && value != QLatin1String("1"))
        usage(QStringLiteral("%1 is a switch: give 0 (off) or 1 (on).").arg(name));
    return value;
}

QString profileBoxText(const QString& value)
{
    return textlines::oneLine(value);
}

QString passwordValue(Session& session, const QString& value)
{
    if (value != QLatin1String("-"))
        usage("A password is not taken from the command line, where others can see it: give - "
              "as its value and pass it on the standard input.");
    const QString password = session.readSecret(QStringLiteral("Password: "));
    refuseUnholdable(QStringLiteral("pass"), password, true);
    return password;
}

namespace {

// The edits (a letter put in, taken out or changed) between a and b.
qsizetype editDistance(const QString& a, const QString& b)
{
    std::vector<qsizetype> row(size_t(b.size() + 1));
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[size_t(j)] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const qsizetype above = row[size_t(j)];
            const bool same = a[i - 1].toLower() == b[j - 1].toLower();
            row[size_t(j)] =
                std::min({above + 1, row[size_t(j - 1)] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[size_t(b.size())];
}

} // namespace

QString notFound(const QString& windowsWords, const QString& lookedFor, const QString& next)
{
    return textlines::sentence(windowsWords) +
           (lookedFor.isEmpty() ? QString() : QStringLiteral(" Looked for %1.").arg(lookedFor)) +
           ' ' + next;
}

QString didYouMean(const QString& given, const QStringList& known)
{
    QString nearest;
    qsizetype best = std::max<qsizetype>(1, std::min<qsizetype>(2, given.size() / 3)) + 1;
    for (const QString& word : known)
        if (const qsizetype distance = editDistance(given, word); distance < best) {
            best = distance;
            nearest = word;
        }
    return nearest.isEmpty() ? QString() : QStringLiteral(" (did you mean \"%1\"?)").arg(nearest);
}

} // namespace hoteldb
