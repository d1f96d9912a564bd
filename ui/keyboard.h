#pragma once
// The windows work from the keyboard and speak to assistive tools: Tab
// moves through the controls in reading order, and every control carries a
// name, its own caption or the caption of the label that names it.
#include <QList>
#include <QString>

class QWidget;

namespace ui {

// Sets up a built window (or any part of one) for the keyboard. Call it
// once, after the window's controls are built:
// - the focus chain follows reading order: top to bottom, and left to
//   right along a row; a panel or frame is one block at its place, read
//   whole before what follows it (or in the order setTabUnits gave it),
//   while a background picture that controls stand on is no block;
// - every control without a name of its own is named after the label
//   that names it: the label to its left on its row, else the nearest
//   label above it. A label that names a text box or a combo box becomes
//   its buddy, so its mnemonic moves the focus there. Several controls
//   under one heading (a column of rows) are named after it with their
//   row number: "Trade 1", "Trade 2".
// Names follow later changes of the labels' captions (a loader sets them).
// Enter clicks a command button that has the focus, as Space does; Tab
// leaves a box of several lines.
void setUpKeyboard(QWidget* root);

// Gives a container an explicit reading order where the geometric one is
// not the visual one (a column read whole before the column beside it).
// Each unit is a control or a sub-panel, read whole, or a control standing
// on a background picture of the container. Units left out follow in
// geometric order. Takes effect with setUpKeyboard.
void setTabUnits(QWidget* container, const QList<QWidget*>& units);

// Names a control after the caption of another widget (a label or a
// button) and keeps the name equal to it, where neither beside nor above
// it stands the label that names it (a text box under its check box).
// suffix follows the caption: a row's number under a column's heading
// (" 3" gives "Trade 3").
void nameAfter(QWidget* control, QWidget* caption, const QString& suffix = {});

// The controls under root in the reading order setUpKeyboard chains them.
QList<QWidget*> readingOrder(QWidget* root);

// The name an assistive tool announces for a control: its accessible name,
// else the caption of the label tied to it.
QString accessibleNameOf(QWidget* control);

} // namespace ui
