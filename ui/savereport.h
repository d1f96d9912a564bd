#pragma once
// What a save could not do, told to the operator once when the save is
// done, in one message box with the critical icon: each file it could not
// write, with the reason (a full disk, a read-only file, a missing folder),
// or a failure told in a sentence of its own (a save refused before it
// wrote anything). A failure never passes for a success. A window that
// confirms its saves gives the confirmation, which shows only when nothing
// failed.
//
//   ui::SaveReport report;                      // titled as the program
//   if (!store::isFolder(folder))
//       report.fail("There is no user ...");
//   else if (report.note(store::writeExisting(file, text), "habbos\\alice\\pass.txt"))
//       report.confirm("Information Saved!", "Information Saved", ui::Icon::Warning);
//   report.tell(this);
#include "store/written.h"
#include "ui/dialogs.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace ui {

class SaveReport {
public:
    // title: the title of the box that tells the failures; empty: the
    // program's title. On a tree on another machine, what the link did from
    // now on is the report's to tell.
    explicit SaveReport(QString title = {});

    // Notes file (named relative to the database root, as the operator knows
    // it) with the reason when written failed. A file that fails again keeps
    // the reason of its first failure. Returns whether it was written.
    bool note(const store::Written& written, const QString& file);

    // Notes a failure told in a sentence of its own, under the title given
    // (the report's own when none is).
    void fail(const QString& text, const QString& title = {});

    // What tell() shows when nothing failed.
    void confirm(const QString& text, const QString& title = {}, Icon icon = Icon::None);

    bool failed() const { return !sentences_.isEmpty() || !files_.isEmpty(); }
    // The files noted as written, in the order first noted.
    const QStringList& saved() const { return saved_; }

    // One message box with the critical icon: the failures told in
    // sentences, then "These files could not be saved:" with every file not
    // saved, one a line with its reason. When nothing failed, the
    // confirmation, if there is one; else nothing. Then, the first time it
    // is known, that the history of saves could not be written (the save
    // went on without it), under the report's title; and before it, that
    // the link to a tree on another machine dropped during the save, which
    // was found stored.
    // A save that the link's end had the server put back after every write
    // was answered is a failure too, told so, and failed() says so after.
    void tell(QWidget* parent);

private:
    void tellOutcome(QWidget* parent) const;

    QString title_;
    QStringList sentences_;
    QString sentenceTitle_; // the title the first sentence asked for
    QStringList files_;
    QStringList reasons_;
    QStringList saved_;
    QString confirmation_;
    QString confirmationTitle_;
    Icon confirmationIcon_ = Icon::None;
};

} // namespace ui
