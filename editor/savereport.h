#pragma once
// The files a panel's save could not write (missing, read-only, no folder),
// told to the operator once when the save is done. A save never reports a
// success; it must not let a failure pass for one either.
#include <QString>
#include <QStringList>

class QWidget;

class SaveReport {
public:
    // Notes file (named relative to the database root, as the operator knows
    // it) when written is false. Returns written.
    bool note(bool written, const QString& file);

    // One message box titled "Server" with the critical icon naming every
    // file not saved; nothing when all were saved.
    void tell(QWidget* parent) const;

private:
    QStringList notSaved_;
};
