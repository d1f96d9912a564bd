#pragma once
// What several of hoteldb's areas share: reading operands, a record file or
// a profile value, and the words of a write the windows refuse.
#include "cli/changes.h"
#include "cli/session.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace hoteldb {

// How many entries of a long listing are read at once: enough to keep the
// reading threads busy, few enough that the first lines show at once.
inline constexpr qsizetype kChunk = 4096;

// Stops with a usage error unless operands holds count operands.
void expectOperands(const QStringList& operands, qsizetype count, const QString& synopsis);

// Refuses a value for field that holds characters the tree's code page
// cannot hold (the windows would store each as "?"), naming them and the
// field; a secret's characters are not named.
void refuseUnholdable(const QString& field, const QString& value, bool secret = false);

// FIELD VALUE pairs from operands[from] on; a usage error when there are
// none or one is without its value. A value the code page cannot hold is
// refused (refuseUnholdable).
std::vector<std::pair<QString, QString>> pairsOf(const QStringList& operands, qsizetype from,
                                                 const QString& synopsis);

// The value of a profile key, as a read gives it.
QString profileText(const QString& file, const QString& section, const QString& key);

// A record file's whole content; nothing for a missing one. An empty file
// reads as empty, as the windows show it.
std::optional<QString> recordOf(const QString& path);

// A value that may be absent, as JSON (absent: null).
QJsonValue jsonOf(const std::optional<QString>& value);

// Case-blind order, as the windows' sorted lists show their entries.
void sortAsListed(QStringList& entries);

// The Editor's panels' words for files a save could not write.
QString notSaved(const QString& file, const QString& reason);
QString notSaved(const Failure& failure);

// A switch as the operator sets it: the panels' boxes only tick and untick.
QString switchDigit(const QString& name, const QString& value);

// A value typed into one of the Editor's profile boxes: one line, a pasted
// line break turned into a blank.
QString profileBoxText(const QString& value);

// " (did you mean \"near\"?)" for the known word nearest to given, when one
// is near enough (a letter or two off, letter case aside); else empty.
QString didYouMean(const QString& given, const QStringList& known);

// A read that finds nothing: the window's words, the path looked for (in
// the tree's / form; none when the name cannot be a path) and what to do.
QString notFound(const QString& windowsWords, const QString& lookedFor, const QString& next);

// A password never stands on the command line, where every user of the
// machine can read it: "-" takes it from the standard input.
QString passwordValue(Session& session, const QString& value);

} // namespace hoteldb
