#include "support/captions.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

QStringList cutCaptions(QWidget* window)
{
    QStringList cut;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) || widget->objectName().isEmpty())
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
            const QRect room = label->contentsRect();
            const QFontMetrics metrics = label->fontMetrics();
            // Where the ink of a text ends: the advance also counts the blank
            // after the last letter.
            auto inkWidth = [&metrics](const QString& text) {
                return metrics.tightBoundingRect(text).right() + 1;
            };
            // A wrapped caption may take more lines, but no word of it may be
            // wider than the label.
            bool fits = metrics.height() <= room.height() + 2;
            if (label->wordWrap()) {
                fits = fits && label->heightForWidth(room.width()) <= room.height();
                for (const QString& word : label->text().split(' ', Qt::SkipEmptyParts))
                    fits = fits && inkWidth(word) <= room.width();
            } else {
                fits = fits && inkWidth(label->text()) <= room.width();
            }
            if (!fits)
                cut << label->objectName() + " \"" + label->text() + "\"";
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget);
                   button && !button->text().isEmpty() &&
                   button->sizeHint().width() > button->width()) {
            cut << button->objectName() + " \"" + button->text() + "\"";
        }
    }
    return cut;
}
