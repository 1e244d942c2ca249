/*
 * Draws small icons with QPainter on a transparent pixmap. All positions are fractions of the
 * requested size, so the shapes keep their proportions at any size.
 */
#include "widgets/drawn_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
QPixmap canvas(int size)
{
    QPixmap pixmap(size * 2, size * 2);  // drawn at twice the size for high-density screens
    // With this ratio the painter works in units of the requested size: 24 gives 48 by 48 pixels
    // but coordinates from 0 to 24.
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    return pixmap;
}
}  // namespace

QIcon DrawnIcons::clearCircle(int size, const QColor& color)
{
    QPixmap pixmap = canvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QRectF(s * 0.08, s * 0.08, s * 0.84, s * 0.84));
    p.setPen(QPen(Qt::white, s * 0.09, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.35, s * 0.35), QPointF(s * 0.65, s * 0.65));
    p.drawLine(QPointF(s * 0.65, s * 0.35), QPointF(s * 0.35, s * 0.65));
    // Painting must be finished before the pixmap is handed to the icon.
    p.end();
    return QIcon(pixmap);
}

QIcon DrawnIcons::eye(int size, const QColor& color, bool crossed)
{
    QPixmap pixmap = canvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    p.setPen(QPen(color, s * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath lid;
    lid.moveTo(s * 0.08, s * 0.5);
    // A quadratic curve goes only halfway to its control point, so the lids peak at 0.3 and 0.7 of
    // the height.
    lid.quadTo(s * 0.5, s * 0.1, s * 0.92, s * 0.5);
    lid.quadTo(s * 0.5, s * 0.9, s * 0.08, s * 0.5);
    p.drawPath(lid);
    p.setBrush(color);
    p.drawEllipse(QPointF(s * 0.5, s * 0.5), s * 0.12, s * 0.12);
    if (crossed) p.drawLine(QPointF(s * 0.18, s * 0.85), QPointF(s * 0.82, s * 0.15));
    p.end();
    return QIcon(pixmap);
}
