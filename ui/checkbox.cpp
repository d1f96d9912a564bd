/*
 * A check box whose whole area reacts to clicks, with helpers that carry a box's state from and to
 * text.
 */
#include "ui/checkbox.h"

namespace ui {

CheckBox::CheckBox(QWidget* parent) : QCheckBox(parent) {}

CheckBox::CheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {}

bool CheckBox::hitButton(const QPoint& pos) const
{
    // The whole box answers a click, not only its mark and caption.
    return rect().contains(pos);
}

void CheckBox::nextCheckState()
{
    // A partially checked box becomes checked, so clicking never brings back the partial state.
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

bool setCheckStateFromText(QCheckBox* box, const QString& value)
{
    const std::optional<Qt::CheckState> state = checkStateFromText(value);
    // Text that gives no state leaves the box untouched.
    if (!state)
        return false;
    box->setCheckState(*state);
    return true;
}

QString checkDigit(const QCheckBox* box)
{
    return switches::digit(box->checkState());
}

} // namespace ui
