/*
 * Dresses a window in steps whose order matters, as the user editor's constructor shows.
 * setUpWindow fixes frame, size and base font, build then creates the controls and restyles the
 * labels, and finish adjusts the children it finds, so boxes added after it keep the toolkit's
 * limit. Nothing is stored here; each step changes the window it is given.
 */
#include "rpeditor/windowstyle.h"

#include "ui/keyboard.h"
#include "ui/pictures.h"
#include "ui/twips.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <limits>

namespace windowstyle {

void setUpWindow(QWidget* window, const QString& objectName, const QString& caption, int widthTwips,
                 int heightTwips)
{
    window->setObjectName(objectName);
    window->setWindowTitle(caption);
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    window->setFixedSize(ui::twips(widthTwips), ui::twips(heightTwips));
    // Child widgets inherit this font unless they set their own, as build does for the labels.
    window->setFont(sansSerif(8.25, false));
}

QFont sansSerif(qreal pointSize, bool bold)
{
    QFont font("MS Sans Serif");
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QFont labelFont()
{
    return sansSerif(9.75, true);
}

QPixmap picture(const QString& name, QSize size)
{
    return ui::picturePixmap(name, size, qApp->devicePixelRatio());
}

ui::Controls build(QWidget* window, ui::Declaration declaration)
{
    const ui::Controls controls = ui::build(window, declaration);
    for (const ui::Declared& row : declaration) {
        if (row.kind != ui::Kind::Label)
            continue;
        auto* label = controls.get<QLabel>(row.name);
        label->setFont(labelFont());
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(true);
        label->setAttribute(Qt::WA_TranslucentBackground);
    }
    return controls;
}

void finish(QWidget* window)
{
    // The search is recursive, so it also reaches the line edit inside an editable combo box.
    // Filling comes later because setText cuts a text to the limit then in force.
    for (QLineEdit* box : window->findChildren<QLineEdit*>())
        box->setMaxLength(std::numeric_limits<int>::max());
    ui::setUpKeyboard(window);
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void setBoxText(QLineEdit* box, const QString& text)
{
    box->setText(text);
    box->setCursorPosition(0);
}

} // namespace windowstyle
