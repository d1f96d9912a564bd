#pragma once
// The users: habbos\{name}, one folder per user, named after the user's name
// in lower case, holding one record file per value. The Editor's users panel
// and Lorimen's user editor each edit some of the record files.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace users {

// One record file and the field name hoteldb knows it by.
struct Record {
    const char* field;
    const char* file;
};

// The record files the Editor's users panel saves, in its order: pass,
// mission, consolemission, badges, credits, tickets, rank.
inline constexpr int kEditorRecordCount = 7;
const std::array<Record, kEditorRecordCount>& editorRecords();

// The record files Lorimen's user editor saves, in its order: pass,
// mission, job, credits, rank, strength.
inline constexpr int kLorimenRecordCount = 6;
const std::array<Record, kLorimenRecordCount>& lorimenRecords();

// The record of a field name of either program, letter case aside.
std::optional<Record> record(const QString& field);

// The ranks each program offers; both save any typed rank as well.
QStringList editorRankChoices();
QStringList lorimenRankChoices();

// The user folder (data form) the Editor loads for a listed name: the name
// lowered, under habbos. Nothing when the lowered name is no plain folder
// name (a separator, "." or "..", or nothing).
std::optional<QString> editorUserFolder(const QString& databasePath, const QString& name);

// What Lorimen's user editor tells the operator before it writes.
QString lorimenNotAName(const QString& name);
QString lorimenNoFolder(const QString& name);
QString lorimenMissingFiles(const QString& name, const QStringList& files);
QString lorimenNotWritten(const QString& file, const QString& name, const QString& reason);
QString lorimenSaved(); // "Information Saved!"

} // namespace users
