#include "editor/savereport.h"

#include "ui/dialogs.h"

bool SaveReport::note(bool written, const QString& file)
{
    if (!written && !notSaved_.contains(file))
        notSaved_.append(file);
    return written;
}

void SaveReport::tell(QWidget* parent) const
{
    if (notSaved_.isEmpty())
        return;
    ui::messageBox(
        parent, "These files could not be saved (missing or read-only):\n" + notSaved_.join('\n'),
        "Server", ui::Icon::Critical);
}
