/*
 * Words the notes about saved or unwritable files and shows a note in a label laid over the
 * window. Each window gets one label, made at its first note and reused for later ones. The label
 * and its timer are found again by object name, so the names set and looked up must stay the same.
 */
#include "ui/quietnote.h"

#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace ui {

QString savedNote(const QStringList& files, const QTime& at)
{
    QStringList shown = files;
    for (QString& file : shown)
        file.replace('\\', '/');
    // Names two files at most: a, b, c and d become "a, b and 2 more".
    QString what = shown.mid(0, 2).join(", ");
    if (shown.size() > 2)
        what += QString(" and %1 more").arg(shown.size() - 2);
    // Both texts go in with one arg call, so a "%2" in a file name is not taken for a place
    // marker.
    return QString("Saved %1 at %2").arg(what, at.toString("HH:mm"));
}

QString unwritableNote(const QString& file, const QString& reason)
{
    const QString shown = QString(file).replace('\\', '/');
    // The store's own words for a file without its write bit.
    if (reason == QLatin1String("The file is read-only."))
        return QString("%1 is read-only: saves will fail").arg(shown);
    QString why = reason.trimmed();
    if (why.endsWith('.'))
        why.chop(1);
    if (why.isEmpty())
        return QString("%1 could not be written: saves will fail").arg(shown);
    return QString("%1 could not be written (%2): saves will fail").arg(shown, why);
}

void showQuietNote(QWidget* window, const QString& text, int milliseconds)
{
    auto* note = window->findChild<QLabel*>("quietNote", Qt::FindDirectChildrenOnly);
    if (!note) {
        note = new QLabel(window);
        note->setObjectName("quietNote");
        note->setAutoFillBackground(true);
        note->setMargin(4);
        note->setFocusPolicy(Qt::NoFocus);
        note->setAttribute(Qt::WA_TransparentForMouseEvents);
        QPalette palette = note->palette();
        palette.setColor(QPalette::Window, palette.color(QPalette::ToolTipBase));
        palette.setColor(QPalette::WindowText, palette.color(QPalette::ToolTipText));
        note->setPalette(palette);
        auto* timer = new QTimer(note);
        timer->setObjectName("quietNoteTimer");
        timer->setSingleShot(true);
        // The label is hidden, not deleted, so the next note finds it.
        QObject::connect(timer, &QTimer::timeout, note, &QWidget::hide);
    }
    note->setText(text);
    // One line where it fits; else wrapped to the window's width, less a margin.
    const int widest = std::max(window->width() - 16, 1);
    // A reused label may still wrap from a longer text, so wrapping goes off before the one-line
    // width is measured.
    note->setWordWrap(false);
    QSize size = note->sizeHint();
    if (size.width() > widest) {
        note->setWordWrap(true);
        size = QSize(widest, note->heightForWidth(widest));
    }
    note->resize(size);
    note->move((window->width() - note->width()) / 2, window->height() - note->height() - 4);
    note->show();
    note->raise();
    // Starting a running timer begins it anew, so a note that replaces another gets its full time.
    note->findChild<QTimer*>("quietNoteTimer")->start(milliseconds);
}

} // namespace ui
