#include "ui/savereport.h"

#include "store/history.h"
#include "store/remote/remotetree.h"
#include "ui/linkfailure.h"

#include <utility>

namespace ui {

SaveReport::SaveReport(QString title) : title_(std::move(title))
{
    // What the link did before the save is none of its report's.
    if (store::remote::RemoteTree* remote = remoteTree()) {
        remote->takeFailure();
        remote->takeStored();
    }
}

bool SaveReport::note(const store::Written& written, const QString& file)
{
    // saved_ and files_ are independent: a file written in one call and failing in another stands
    // in both, and the report counts as failed.
    if (written && !saved_.contains(file))
        saved_.append(file);
    if (!written && !files_.contains(file)) {
        files_.append(file);
        // A failure always has a reason; should one come without, the file
        // is still named.
        reasons_.append(written.reason.isEmpty() ? QStringLiteral("It could not be written.")
                                                 : written.reason);
    }
    return written;
}

void SaveReport::fail(const QString& text, const QString& title)
{
    // Only the first sentence sets the title; if it came with none, a title given later is
    // ignored.
    if (sentences_.isEmpty())
        sentenceTitle_ = title;
    sentences_.append(text);
}

void SaveReport::confirm(const QString& text, const QString& title, Icon icon)
{
    confirmation_ = text;
    confirmationTitle_ = title;
    confirmationIcon_ = icon;
}

void SaveReport::tell(QWidget* parent)
{
    store::remote::RemoteTree* remote = remoteTree();
    const QString failure = remote ? remote->takeFailure() : QString();
    const QString stored = remote ? remote->takeStored() : QString();
    // A save put back on the server after its files were written: none of
    // them stays, and the failure never passes for a success.
    if (remote && remote->takePutBack() && !failed()) {
        saved_.clear();
        fail(failure);
    }
    tellOutcome(parent);
    // A link to the tree that dropped during the save: a write it failed is
    // told above; one found stored, or a drop the files saved came through,
    // is no failure, but the operator learns of it.
    if (!stored.isEmpty())
        messageBox(parent, stored, title_, Icon::Warning);
    else if (!failure.isEmpty() && !failed())
        messageBox(parent, failure, title_, Icon::Warning);
    // Once for the history opened: its saves could not be kept.
    if (const QString problem = store::history::warning(); !problem.isEmpty())
        messageBox(parent, problem, title_, Icon::Warning);
}

void SaveReport::tellOutcome(QWidget* parent) const
{
    if (!failed()) {
        if (!confirmation_.isEmpty())
            messageBox(parent, confirmation_, confirmationTitle_, confirmationIcon_);
        return;
    }
    // A copy, because the file list is appended below and this method is const.
    QStringList parts = sentences_;
    if (!files_.isEmpty()) {
        QString list = QStringLiteral("These files could not be saved:");
        for (qsizetype i = 0; i < files_.size(); ++i)
            list += '\n' + files_[i] + QStringLiteral(": ") + reasons_[i];
        parts.append(list);
    }
    const QString title = sentenceTitle_.isEmpty() ? title_ : sentenceTitle_;
    messageBox(parent, parts.join('\n'), title, Icon::Critical);
}

} // namespace ui
