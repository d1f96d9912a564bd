#pragma once
// How hoteldb prints: plain aligned text for people, JSON for scripts
// (--json), and long listings as they are read, not after.
#include "store/linediff.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <optional>
#include <vector>

namespace hoteldb {

// A value as one line of text (the store's rule, shared with the windows).
using store::oneLineShown;

// Rows printed in columns as wide as their widest cell, two blanks apart;
// the last column is not padded.
class Table {
public:
    void add(const QStringList& cells);
    void print(QTextStream& out) const;

private:
    std::vector<QStringList> rows_;
};

// The version of hoteldb's JSON, which every JSON answer carries as
// "version" (README.md, "JSON").
inline constexpr int kJsonVersion = 1;

// A listing printed entry by entry as it is read: one line each, or one
// JSON value each in the array key of an object that closes with finish().
class Listing {
public:
    Listing(QTextStream& out, bool json, const QString& key);
    void add(const QString& line, const QJsonValue& value);
    void finish();

private:
    void begin(); // the JSON's head, written with the first entry (or the end)

    QTextStream& out_;
    bool json_;
    QString key_;
    bool begun_ = false;
    bool first_ = true;
};

// One JSON object, with the "version", indented, with a line end.
void printJson(QTextStream& out, QJsonObject object);

// A stored value beside what it means: the number a window reads in it
// (null when it reads none), and the switch (a "1" ticks the box).
QJsonValue numberOf(const std::optional<QString>& stored);
QJsonValue switchOf(const std::optional<QString>& stored);

} // namespace hoteldb
