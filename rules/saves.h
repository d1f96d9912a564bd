#pragma once
// A save of the history as the operator reads it, in hoteldb's listings and
// in the windows' list of saves alike.
#include <QDateTime>
#include <QString>

namespace saves {

// The time of a save: local time, to the second ("2026-05-04 11:32:07").
QString shownTime(const QDateTime& time);

} // namespace saves
