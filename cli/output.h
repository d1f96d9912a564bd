#pragma once
// How hoteldb prints: plain aligned text for people, JSON for scripts
// (--json), and long listings as they are read, not after.
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <vector>

namespace hoteldb {

// A value as one line of text: control characters (a record file's line
// end, a tab) are written as \r, \n, \t or \xNN, so that they show.
QString oneLineShown(const QString& value);

// Rows printed in columns as wide as their widest cell, two blanks apart;
// the last column is not padded.
class Table {
public:
    void add(const QStringList& cells);
    void print(QTextStream& out) const;

private:
    std::vector<QStringList> rows_;
};

// A listing printed entry by entry as it is read: one line each, or one
// JSON object each in an array that closes with finish().
class Listing {
public:
    Listing(QTextStream& out, bool json);
    void add(const QString& line, const QJsonValue& value);
    void finish();

private:
    QTextStream& out_;
    bool json_;
    bool first_ = true;
};

// One JSON object, indented, with a line end.
void printJson(QTextStream& out, const QJsonObject& object);
void printJson(QTextStream& out, const QJsonArray& array);

} // namespace hoteldb
