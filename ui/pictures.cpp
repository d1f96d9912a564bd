/*
 * Finds SVG drawings by name in the built-in resources and gives them as icons, or as pixmaps
 * rendered to size.
 */
#include "ui/pictures.h"

#include <QPainter>
#include <QSvgRenderer>

namespace ui {
namespace {

QString resourcePath(const QString& name)
{
    return QStringLiteral(":/pictures/%1.svg").arg(name);
}

} // namespace

QIcon pictureIcon(const QString& name)
{
    return QIcon(resourcePath(name));
}

QPixmap picturePixmap(const QString& name, QSize size, qreal devicePixelRatio)
{
    // In device pixels: 24x24 at ratio 2.0 gives a 48x48 buffer.
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(resourcePath(name));
    QPainter painter(&pixmap);
    renderer.render(&painter);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace ui
