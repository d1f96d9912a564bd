#pragma once
// The files a panel's save could not write, each with the reason (a full
// disk, a read-only file, a missing folder), told to the operator once when
// the save is done. A save never reports a success; it must not let a
// failure pass for one either.
#include "store/written.h"

#include <QString>
#include <QStringList>

class QWidget;

class SaveReport {
public:
    // Notes file (named relative to the database root, as the operator knows
    // it) with the reason when written failed. A file that fails again keeps
    // the reason of its first failure. Returns whether it was written.
    bool note(const store::Written& written, const QString& file);

    // One message box titled "Server" with the critical icon naming every
    // file not saved, one a line with its reason; nothing when all were saved.
    void tell(QWidget* parent) const;

private:
    QStringList files_;
    QStringList reasons_;
};
