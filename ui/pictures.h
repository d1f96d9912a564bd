#pragma once
// Our own drawings: SVG files in ui/pictures/, built into the programs as
// resources (":/pictures/NAME.svg"). They scale sharply on high-dpi screens.
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace ui {

// The drawing ui/pictures/NAME.svg as an icon (for buttons and windows).
QIcon pictureIcon(const QString& name);

// The drawing rendered at the given logical size for the screen's pixel ratio.
QPixmap picturePixmap(const QString& name, QSize size, qreal devicePixelRatio = 1.0);

} // namespace ui
