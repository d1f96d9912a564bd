#include "ui/keyboard.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>

namespace ui {
namespace {

const char* const kTabUnits = "ui_tabUnits";
const char* const kNameFollower = "ui_nameFollower";

// The caption as announced: mnemonic ampersands dropped, "&&" kept as "&".
QString withoutMnemonics(const QString& caption)
{
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&')
                text += '&';
            ++i;
            if (i < caption.size() && caption[i] != '&')
                text += caption[i];
            continue;
        }
        text += caption[i];
    }
    return text.simplified();
}

// Whether Tab stops at the widget: it takes the focus from the keyboard.
bool isControl(const QWidget* widget)
{
    return !widget->isWindow() && (widget->focusPolicy() & Qt::TabFocus) != 0 &&
           widget->focusProxy() == nullptr;
}

// The child widgets of a container that are controls or hold controls,
// in the order they were made.
QList<QWidget*> units(QWidget* container);

bool holdsControls(QWidget* widget)
{
    return isControl(widget) || !units(widget).isEmpty();
}

QList<QWidget*> units(QWidget* container)
{
    QList<QWidget*> found;
    for (QObject* child : container->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->isWindow() && holdsControls(widget))
            found.append(widget);
    }
    return found;
}

// The units of a container in the order its table gives them: its Tab
// stops, each a control or a block of controls read whole. A unit is a child
// of the container, or a control standing on a background picture of it.
QList<QWidget*> orderedUnits(QWidget* container)
{
    QList<QWidget*> ordered;
    const QVariant given = container->property(kTabUnits);
    for (QObject* object : given.value<QList<QObject*>>()) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (widget && container->isAncestorOf(widget) && holdsControls(widget) &&
            !ordered.contains(widget))
            ordered.append(widget);
    }
    return ordered;
}

void collect(QWidget* container, QList<QWidget*>& controls)
{
    for (QWidget* unit : orderedUnits(container)) {
        if (isControl(unit))
            controls.append(unit);
        else
            collect(unit, controls);
    }
}

// The caption of a label or a button, as announced.
QString captionOf(const QWidget* widget)
{
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return withoutMnemonics(label->text());
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return withoutMnemonics(button->text());
    return {};
}

// Keeps a control's name equal to another widget's caption (followed by a
// row number in a column of like controls): lists and buttons, which read
// no buddy label, and the rows under one heading.
// Refreshed when the control is shown or focused and when the caption is
// painted, which covers every change of a loader before a tool reads it.
class NameFollower : public QObject {
public:
    NameFollower(QWidget* control, QWidget* caption, QString suffix)
        : QObject(control), control_(control), caption_(caption), suffix_(std::move(suffix))
    {
        setObjectName(kNameFollower);
        control->installEventFilter(this);
        caption->installEventFilter(this);
        refresh();
    }

    void refresh()
    {
        if (!control_ || !caption_)
            return;
        // A caption of the control's own, once it has one, names it.
        const QString name =
            captionOf(control_).isEmpty() ? captionOf(caption_) + suffix_ : QString();
        if (control_->accessibleName() != name)
            control_->setAccessibleName(name);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((watched == control_ && (type == QEvent::FocusIn || type == QEvent::Show)) ||
            (watched == caption_ && type == QEvent::Paint))
            refresh();
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> control_;
    QPointer<QWidget> caption_;
    QString suffix_;
};

} // namespace

void setTabUnits(QWidget* container, const QList<QWidget*>& list)
{
    QList<QObject*> objects;
    for (QWidget* widget : list)
        objects.append(widget);
    container->setProperty(kTabUnits, QVariant::fromValue(objects));
}

void nameAfter(QWidget* control, QWidget* caption, const QString& suffix)
{
    if (QObject* old = control->findChild<QObject*>(kNameFollower, Qt::FindDirectChildrenOnly))
        delete old;
    new NameFollower(control, caption, suffix);
}

QList<QWidget*> readingOrder(QWidget* root)
{
    QList<QWidget*> controls;
    collect(root, controls);
    return controls;
}

void setUpKeyboard(QWidget* root)
{
    const QList<QWidget*> controls = readingOrder(root);
    for (qsizetype i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls[i - 1], controls[i]);
    for (QWidget* control : controls) {
        // Enter clicks the command button that has the focus, as Space does.
        if (auto* button = qobject_cast<QPushButton*>(control))
            button->setAutoDefault(true);
        // Tab leaves a box of several lines rather than typing into it; no
        // value of ours holds a tab.
        if (auto* box = qobject_cast<QPlainTextEdit*>(control))
            box->setTabChangesFocus(true);
        if (auto* box = qobject_cast<QTextEdit*>(control))
            box->setTabChangesFocus(true);
    }
}

QString accessibleNameOf(QWidget* control)
{
    if (!control->accessibleName().trimmed().isEmpty())
        return control->accessibleName();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    if (!face)
        return {};
    for (const auto& [other, relation] : face->relations(QAccessible::Label)) {
        Q_UNUSED(relation);
        if (other && !other->text(QAccessible::Name).trimmed().isEmpty())
            return other->text(QAccessible::Name);
    }
    // A combo box may answer its current entry as its name; that names
    // nothing, so only its label counts.
    if (qobject_cast<QComboBox*>(control))
        return {};
    return face->text(QAccessible::Name).trimmed();
}

} // namespace ui
