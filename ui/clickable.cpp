/*
 * Turns a label into a control by sending its own signals for mouse presses, clicks and double
 * clicks and, once setHandCursor(true) lets Tab reach it, for Space and Enter. Keys and assistive
 * tools both go through click(), which sends the same signal as the mouse. The Tab focus policy is
 * the one switch: the key handler and the accessible factory both read it.
 */
#include "ui/clickable.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace ui {
namespace {

// What assistive tools see of a clickable label that takes the focus: a
// button named by its caption (or its accessible name), which they can press.
class AccessibleClickableLabel : public QAccessibleWidget {
public:
    explicit AccessibleClickableLabel(ClickableLabel* label)
        : QAccessibleWidget(label, QAccessible::Button)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            if (!widget()->accessibleName().isEmpty())
                return widget()->accessibleName();
            const QString caption = static_cast<ClickableLabel*>(widget())->text();
            if (!caption.isEmpty())
                return caption;
        }
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& actionName) override
    {
        // click() makes no check of its own, so a disabled label is held back here.
        if (actionName == pressAction() && widget()->isEnabled())
            static_cast<ClickableLabel*>(widget())->click();
    }
};

QAccessibleInterface* clickableLabelFactory(const QString& className, QObject* object)
{
    auto* label = qobject_cast<ClickableLabel*>(object);
    // Qt asks for an object's own class first and then for its base classes, so the name test
    // answers only at ClickableLabel's turn. A label without the Tab stop gets nullptr here and
    // stays a plain label to assistive tools.
    if (label && className == QLatin1String(ClickableLabel::staticMetaObject.className()) &&
        (label->focusPolicy() & Qt::TabFocus))
        return new AccessibleClickableLabel(label);
    return nullptr;
}

void installAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(clickableLabelFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

ClickableLabel::ClickableLabel(QWidget* parent) : QLabel(parent)
{
    installAccessibleFactory();
}

ClickableLabel::ClickableLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    installAccessibleFactory();
}

void ClickableLabel::setHandCursor(bool on)
{
    if (on) {
        setCursor(Qt::PointingHandCursor);
        // Tab reaches it; a mouse click does not move the focus, as a
        // label's click never did.
        setFocusPolicy(Qt::TabFocus);
    } else {
        unsetCursor();
        setFocusPolicy(Qt::NoFocus);
    }
}

void ClickableLabel::click()
{
    emit clicked();
}

// Qt sends the second press of a double click as a double click event, so a left double click
// gives pressed, clicked, doubleClicked and clicked again.
void ClickableLabel::mousePressEvent(QMouseEvent* event)
{
    emit pressed(event->buttons(), event->button());
    event->accept();
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A click is a left press and release over the label.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    event->accept();
}

void ClickableLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
    event->accept();
}

void ClickableLabel::keyPressEvent(QKeyEvent* event)
{
    const bool takesKeys = (focusPolicy() & Qt::TabFocus) != 0;
    const int key = event->key();
    // Enter on the number pad carries KeypadModifier, which is masked out; with Ctrl or Shift the
    // key goes on to QLabel. A held key clicks once, since its repeats are passed on too.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (takesKeys && plain && !event->isAutoRepeat() &&
        (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        event->accept();
        click();
        return;
    }
    QLabel::keyPressEvent(event);
}

void ClickableLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // The dotted frame of the control that has the focus.
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    // Must follow initFrom(), which sets the rectangle to the whole widget.
    option.rect = rect().adjusted(0, 0, -1, -1);
    option.backgroundColor = palette().color(backgroundRole());
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

} // namespace ui
