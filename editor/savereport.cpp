#include "editor/savereport.h"

#include "ui/dialogs.h"

bool SaveReport::note(const store::Written& written, const QString& file)
{
    if (!written && !files_.contains(file)) {
        files_.append(file);
        // A failure always has a reason; should one come without, the file
        // is still named.
        reasons_.append(written.reason.isEmpty() ? QStringLiteral("It could not be written.")
                                                 : written.reason);
    }
    return written;
}

void SaveReport::tell(QWidget* parent) const
{
    if (files_.isEmpty())
        return;
    QString text = QStringLiteral("These files could not be saved:");
    for (qsizetype i = 0; i < files_.size(); ++i)
        text += '\n' + files_[i] + QStringLiteral(": ") + reasons_[i];
    ui::messageBox(parent, text, "Server", ui::Icon::Critical);
}
