/*
 * Builds the fixed-size window frame and the labels, pictures and buttons placed on it, and
 * handles text box contents. Positions and sizes come in twips and are converted through
 * ui/twips.h, while pictures are rendered from their names at the widget's size. The functions
 * keep no state between calls; just the picture button holds some, its last rendered face. Widgets
 * are created under the given parent, which owns and deletes them.
 */
#include "rpeditor/look.h"

#include "ui/pictures.h"
#include "ui/twips.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <limits>

namespace look {

void setUpWindow(QWidget* window, const QString& objectName, const QString& caption, int widthTwips,
                 int heightTwips)
{
    window->setObjectName(objectName);
    window->setWindowTitle(caption);
    // CustomizeWindowHint drops the default title bar hints, so the title and close button have to
    // be named again here.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    window->setFixedSize(ui::twips(widthTwips), ui::twips(heightTwips));
    window->setFont(sansSerif(8.25, false));
}

void centreOnScreen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // Without a screen the window stays where it is.
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

QFont sansSerif(qreal pointSize, bool bold)
{
    QFont font("MS Sans Serif");
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QPixmap picture(const QString& name, QSize size)
{
    // The application object must exist by now, since the pixel ratio is read from it.
    return ui::picturePixmap(name, size, qApp->devicePixelRatio());
}

QLabel* label(QWidget* parent, const QString& name, const QString& caption, int left, int top,
              int width, int height, const QFont& font)
{
    auto* widget = new QLabel(caption, parent);
    widget->setObjectName(name);
    ui::place(widget, left, top, width, height);
    widget->setFont(font);
    widget->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    widget->setWordWrap(true);
    widget->setAttribute(Qt::WA_TranslucentBackground);
    return widget;
}

QLabel* pictureBox(QWidget* parent, const QString& name, const QString& picture, int left, int top,
                   int width, int height)
{
    auto* widget = new QLabel(parent);
    widget->setObjectName(name);
    ui::place(widget, left, top, width, height);
    // Placing comes first because the picture is rendered at the label's size. The parameter hides
    // the function of the same name, hence the qualified call.
    widget->setPixmap(look::picture(picture, widget->size()));
    return widget;
}

void unlimitTextBoxes(QWidget* window)
{
    // Reaches nested boxes too, but just those that exist at the time of the call.
    for (QLineEdit* box : window->findChildren<QLineEdit*>())
        box->setMaxLength(std::numeric_limits<int>::max());
}

QString boxWithLineBreak(std::initializer_list<std::pair<const char*, QString>> boxes)
{
    for (const auto& [caption, text] : boxes)
        if (text.contains('\r') || text.contains('\n'))
            return caption;
    return {};
}

void setBoxText(QLineEdit* box, const QString& text)
{
    box->setText(text);
    // Setting the text leaves the cursor at its end, which would scroll a long value to its tail.
    box->setCursorPosition(0);
}

namespace {

// A command button whose face is the picture itself: pressed, the picture
// sinks by a pixel and darkens; with the focus, a dotted frame shows.
class PictureButton : public QPushButton {
public:
    PictureButton(const QString& picture, QWidget* parent) : QPushButton(parent), picture_(picture)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The face is kept between paints and rendered again when the size or pixel ratio changes:
        // a 100 by 40 button at ratio 1.5 needs 150 by 60 pixels.
        if (face_.size() != size() * devicePixelRatioF() || face_.isNull())
            face_ = ui::picturePixmap(picture_, size(), devicePixelRatioF());
        QPainter painter(this);
        const int sink = isDown() ? 1 : 0;
        painter.drawPixmap(rect().translated(sink, sink), face_);
        if (isDown())
            painter.fillRect(rect(), QColor(0, 0, 0, 40));
        if (!isEnabled())
            painter.fillRect(rect(), QColor(128, 128, 128, 110));
        if (hasFocus()) {
            painter.setPen(QPen(QColor(255, 255, 255, 200), 1, Qt::DotLine));
            // A one-pixel outline reaches one pixel past the rectangle's width, so -5 balances 4:
            // at width 100 it runs from 4 to 95, leaving four pixels on either side.
            painter.drawRect(rect().adjusted(4, 4, -5, -5));
        }
    }

private:
    QString picture_;
    QPixmap face_;
};

} // namespace

QPushButton* pictureButton(QWidget* parent, const QString& name, const QString& picture,
                           const QString& words, int left, int top, int width, int height)
{
    auto* button = new PictureButton(picture, parent);
    button->setObjectName(name);
    ui::place(button, left, top, width, height);
    button->setAccessibleName(words);
    button->setToolTip(words);
    return button;
}

} // namespace look
