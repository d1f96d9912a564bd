#include "cli/output.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace hoteldb {

void Table::add(const QStringList& cells)
{
    rows_.push_back(cells);
}

void Table::print(QTextStream& out) const
{
    std::vector<qsizetype> widths;
    for (const QStringList& row : rows_)
        for (qsizetype i = 0; i < row.size(); ++i) {
            // Rows may differ in length, so a column is added when a row first reaches it.
            if (qsizetype(widths.size()) <= i)
                widths.push_back(0);
            widths[size_t(i)] = std::max(widths[size_t(i)], row[i].size());
        }
    for (const QStringList& row : rows_) {
        QString line;
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i + 1 < row.size())
                line += row[i].leftJustified(widths[size_t(i)]) + QStringLiteral("  ");
            else
                line += row[i];
        }
        // Trailing blanks of empty last cells help no one.
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        out << line << '\n';
    }
}

Listing::Listing(QTextStream& out, bool json, const QString& key)
    : out_(out), json_(json), key_(key)
{
}

void Listing::begin()
{
    if (json_ && !begun_)
        out_ << "{\n  \"version\": " << kJsonVersion << ",\n  \"" << key_ << "\": [";
    begun_ = true;
}

void Listing::add(const QString& line, const QJsonValue& value)
{
    begin();
    if (!json_) {
        out_ << line << '\n';
        return;
    }
    // A value alone is no JSON document: it is written as the one element
    // of an array, whose brackets are then left out.
    QByteArray element = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    element = element.mid(1, element.size() - 2);
    out_ << (first_ ? "\n    " : ",\n    ") << QString::fromUtf8(element);
    first_ = false;
}

void Listing::finish()
{
    begin();
    if (json_)
        out_ << (first_ ? "]\n}\n" : "\n  ]\n}\n");
    out_.flush();
}

void printJson(QTextStream& out, QJsonObject object)
{
    object.insert("version", kJsonVersion);
    out << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

QJsonValue numberOf(const std::optional<QString>& stored)
{
    bool number = false;
    const double value = stored ? stored->trimmed().toDouble(&number) : 0;
    return number ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

QJsonValue switchOf(const std::optional<QString>& stored)
{
    if (!stored)
        return QJsonValue::Null;
    return stored->trimmed() == QLatin1String("1");
}

} // namespace hoteldb
