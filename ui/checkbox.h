#pragma once
// Check boxes whose state is stored in the data as a digit: "0" unticked,
// "1" ticked, "2" greyed. The greyed state comes only from a file; the
// operator's clicks only tick and untick.
#include "rules/switches.h"

#include <QCheckBox>
#include <QString>
#include <optional>

namespace ui {

class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(QWidget* parent = nullptr);
    explicit CheckBox(const QString& text, QWidget* parent = nullptr);

protected:
    bool hitButton(const QPoint& pos) const override;
    // A click on a greyed or unticked box ticks it; on a ticked box unticks it.
    void nextCheckState() override;
};

// The state a stored value gives a check box (the rule lives in the rules
// library, which hoteldb shares): 0, 1 and 2 give a state; any other number
// gives none, and the box keeps the state it has.
inline std::optional<Qt::CheckState> checkStateFromText(const QString& value)
{
    return switches::stateFromText(value);
}

// Sets the box to the state of the stored value; keeps its state when the
// value gives none. Returns whether the state was set.
bool setCheckStateFromText(QCheckBox* box, const QString& value);

// The stored digit of a box's state: "0", "1" or "2" (greyed).
QString checkDigit(const QCheckBox* box);

} // namespace ui
