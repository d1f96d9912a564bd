#pragma once
// The windows work from the keyboard and speak to assistive tools: Tab
// moves through the controls in the order the window's table gives them,
// and every control carries a name, its own caption or the caption of the
// label the table ties to it (ui/declaration.h).
#include <QList>
#include <QString>

class QWidget;

namespace ui {

// Sets up a built window for the keyboard. Call it once, after the window's
// controls are built (and its parts, the panels with tables of their own):
// - the focus chain follows the tables: the Tab stops of each container in
//   their declared positions, a panel's read whole at its position;
// - Enter clicks a command button that has the focus, as Space does, and
//   Tab leaves a box of several lines.
void setUpKeyboard(QWidget* root);

// Gives a container the Tab order of its table: each unit a control, a
// panel read whole, or a control standing on a background picture of the
// container. ui::build calls it; the table is its only source.
void setTabUnits(QWidget* container, const QList<QWidget*>& units);

// Names a control after the caption of another widget (a label or a button)
// and keeps the name equal to it. suffix follows the caption: a row's number
// under a column's heading (" 3" gives "Trade 3"). ui::build calls it for
// every label whose row names a control.
void nameAfter(QWidget* control, QWidget* caption, const QString& suffix = {});

// The controls under root in the order setUpKeyboard chains them: every
// declared Tab stop, and nothing else.
QList<QWidget*> readingOrder(QWidget* root);

// The name an assistive tool announces for a control: its accessible name,
// else the caption of the label tied to it.
QString accessibleNameOf(QWidget* control);

} // namespace ui
