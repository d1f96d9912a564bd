#include "ui/keyboard.h"

#include "ui/clickable.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>
#include <algorithm>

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

// A control, or a block of controls read whole, with its place in the
// container being ordered.
struct Unit {
    QWidget* widget;
    QRect place;
};

// Reading order of units: rows from the top, each row from the left. A
// unit belongs to the row of the first unit of the row when their tops
// differ by less than half the lower of their heights.
QList<Unit> geometricOrder(QList<Unit> list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const Unit& a, const Unit& b) { return a.place.top() < b.place.top(); });
    QList<Unit> ordered;
    qsizetype rowStart = 0;
    while (rowStart < list.size()) {
        const QRect first = list[rowStart].place;
        qsizetype rowEnd = rowStart + 1;
        while (rowEnd < list.size()) {
            const QRect next = list[rowEnd].place;
            if (next.top() - first.top() >=
                std::max(1, std::min(first.height(), next.height()) / 2))
                break;
            ++rowEnd;
        }
        QList<Unit> row = list.mid(rowStart, rowEnd - rowStart);
        std::stable_sort(row.begin(), row.end(), [](const Unit& a, const Unit& b) {
            return a.place.left() < b.place.left();
        });
        ordered += row;
        rowStart = rowEnd;
    }
    return ordered;
}

bool hasGivenOrder(const QWidget* container)
{
    return container->property(kTabUnits).isValid();
}

// The units of a container, placed in it. A sub-panel is a block of its
// own; a background that controls of the container stand on (a picture
// box holding some of the buttons) is no block: its controls are read
// among the others at their places.
void gatherUnits(QWidget* container, QWidget* within, const QList<QWidget*>& skip,
                 QList<Unit>& found)
{
    const QList<QWidget*> children = units(container);
    for (QWidget* child : children) {
        if (skip.contains(child))
            continue;
        const QRect place(child->mapTo(within, QPoint(0, 0)), child->size());
        if (isControl(child) || hasGivenOrder(child)) {
            found.append({child, place});
            continue;
        }
        const bool background =
            std::any_of(children.begin(), children.end(), [child](QWidget* other) {
                return other != child && isControl(other) &&
                       other->geometry().intersects(child->geometry());
            });
        if (background)
            gatherUnits(child, within, skip, found);
        else
            found.append({child, place});
    }
}

QList<QWidget*> orderedUnits(QWidget* container)
{
    QList<QWidget*> ordered;
    const QVariant given = container->property(kTabUnits);
    // A given unit is a child of the container, or a control standing on a
    // background picture of it.
    for (QObject* object : given.value<QList<QObject*>>()) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (widget && container->isAncestorOf(widget) && holdsControls(widget) &&
            !ordered.contains(widget))
            ordered.append(widget);
    }
    QList<Unit> rest;
    gatherUnits(container, container, ordered, rest);
    for (const Unit& unit : geometricOrder(rest))
        ordered.append(unit.widget);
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

// Whether a label's text names things (it shows no picture and no other
// control uses it yet).
bool isCaptionLabel(const QLabel* label)
{
    // A clickable label is a control of its own, never another's caption.
    return !qobject_cast<const ClickableLabel*>(label) && !label->isWindow() &&
           (label->focusPolicy() & Qt::TabFocus) == 0 && label->pixmap().isNull() &&
           label->buddy() == nullptr;
}

int verticalCentre(const QRect& r)
{
    return r.top() + r.height() / 2;
}

// Where a label's text ends on the right: a label's box may reach under the
// control beside it while its text stops short of it.
int textRight(const QLabel* label)
{
    const QRect r = label->geometry();
    const int width = label->fontMetrics().horizontalAdvance(label->text());
    if (width >= r.width() || (label->alignment() & Qt::AlignRight))
        return r.right();
    if (label->alignment() & Qt::AlignHCenter)
        return r.left() + (r.width() + width) / 2;
    return r.left() + width;
}

// The caption label to the left of a control on its row, the nearest.
QLabel* labelBeside(QWidget* control)
{
    const QRect box = control->geometry();
    QLabel* found = nullptr;
    for (QLabel* label :
         control->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const QRect r = label->geometry();
        const bool onRow =
            verticalCentre(r) >= box.top() - 2 && verticalCentre(r) <= box.bottom() + 2;
        if (isCaptionLabel(label) && onRow && r.left() < box.left() &&
            textRight(label) <= box.left() + 2 && (!found || r.left() > found->geometry().left()))
            found = label;
    }
    return found;
}

// The caption label over a control's column: the nearest label above it
// that overlaps it across.
QLabel* labelAbove(QWidget* control)
{
    const QRect box = control->geometry();
    QLabel* found = nullptr;
    for (QLabel* label :
         control->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const QRect r = label->geometry();
        const bool across = r.left() < box.right() && r.right() > box.left();
        if (isCaptionLabel(label) && across && r.bottom() <= box.top() + 2 &&
            (!found || r.bottom() > found->geometry().bottom()))
            found = label;
    }
    return found;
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
// row number in a column of like controls), for controls that cannot take
// the caption from a buddy label: lists, and the rows under one heading.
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

bool isFollowing(const QWidget* control)
{
    return control->findChild<QObject*>(kNameFollower, Qt::FindDirectChildrenOnly) != nullptr;
}

// Whether a control still needs a name from a label.
bool needsName(QWidget* control)
{
    if (!control->accessibleName().isEmpty() || isFollowing(control) || !control->parentWidget())
        return false;
    if (qobject_cast<ClickableLabel*>(control))
        return false; // named by its own caption, or by its accessible name
    // A button is named by its caption (a command button gets it when its
    // panel loads); only a check box that shows just its box needs a label.
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return qobject_cast<QCheckBox*>(control) && button->text().isEmpty();
    for (QLabel* label : control->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->buddy() == control)
            return false;
    return true;
}

// Lists read their name from their accessible name alone; every other
// control also from a buddy label.
bool readsBuddy(const QWidget* control)
{
    return !qobject_cast<const QAbstractItemView*>(control) &&
           !qobject_cast<const QAbstractButton*>(control);
}

void nameControls(const QList<QWidget*>& controls)
{
    // A label beside a control names it.
    QList<QWidget*> rest;
    for (QWidget* control : controls) {
        if (!needsName(control))
            continue;
        if (QLabel* label = labelBeside(control)) {
            if (readsBuddy(control))
                label->setBuddy(control);
            else
                new NameFollower(control, label, {});
        } else {
            rest.append(control);
        }
    }
    // A heading names the controls under it; several under one heading are
    // told apart by their row number.
    QList<QPair<QLabel*, QList<QWidget*>>> columns;
    for (QWidget* control : rest) {
        QLabel* heading = labelAbove(control);
        if (!heading)
            continue;
        auto column = std::find_if(columns.begin(), columns.end(),
                                   [heading](const auto& c) { return c.first == heading; });
        if (column == columns.end())
            columns.append({heading, {control}});
        else
            column->second.append(control);
    }
    for (auto& [heading, under] : columns) {
        if (under.size() == 1) {
            if (readsBuddy(under.front()))
                heading->setBuddy(under.front());
            else
                new NameFollower(under.front(), heading, {});
            continue;
        }
        std::stable_sort(under.begin(), under.end(), [](const QWidget* a, const QWidget* b) {
            return a->geometry().top() < b->geometry().top();
        });
        for (qsizetype row = 0; row < under.size(); ++row)
            new NameFollower(under[row], heading, QStringLiteral(" %1").arg(row + 1));
    }
}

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
    nameControls(controls);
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
