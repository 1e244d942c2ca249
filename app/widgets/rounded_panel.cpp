/*
 * Paints a rounded box and cuts the widget to the same outline, with helpers for borders and flat
 * rows. RoundedPanel fills its shape in paintEvent and, on each resize, sets a mask from
 * roundedRegion so that its children are cut at the corners too. The flat helpers colour a widget
 * through its palette, and flatRow stacks such pieces in a column.
 */
#include "widgets/rounded_panel.h"

#include <QMouseEvent>
#include <QPainterPath>
#include <QVBoxLayout>

RoundedPanel::RoundedPanel(QColor color, double radius, bool swallowTaps, QWidget* parent)
    : QWidget(parent), m_color(color), m_radius(radius), m_swallowTaps(swallowTaps)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void RoundedPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.fillPath(path, m_color);
}

void RoundedPanel::resizeEvent(QResizeEvent*)
{
    // A mask does not follow the widget's size, so it is made anew here; a square panel needs
    // none.
    if (m_radius > 0) setMask(roundedRegion(rect(), m_radius));
}

void RoundedPanel::mousePressEvent(QMouseEvent* event)
{
    // An ignored mouse event goes on to the parent widget, an accepted one stops here.
    if (m_swallowTaps)
        event->accept();
    else
        event->ignore();
}

void RoundedPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_swallowTaps)
        event->accept();
    else
        event->ignore();
}

QRegion roundedRegion(const QRect& rect, double radius)
{
    if (radius <= 0) return QRegion(rect);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), radius, radius);
    // A region holds whole pixels, so the curve is flattened to a polygon with integer points.
    return QRegion(path.toFillPolygon().toPolygon());
}

void paintRoundedBorder(QPainter& painter, const QRectF& box, double radius, const QColor& color, double width)
{
    if (color.alpha() == 0) return;
    QPen pen(color);
    // A cosmetic pen keeps its width whatever the painter's scale.
    if (width <= 0) {
        pen.setCosmetic(true);
        pen.setWidth(0);
    } else {
        pen.setWidthF(width);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A stroke is centred on its path, so the path moves in by half the width and the radius
    // shrinks with it: width 4 and radius 10 give an inset of 2 and a path radius of 8.
    const double inset = std::max(0.5, width / 2);
    const double r = std::max(0.0, radius - inset);
    painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), r, r);
    painter.restore();
}

void setFlatBackground(QWidget* widget, const QColor& color)
{
    // A plain child widget does not paint its palette's window colour unless this is on.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

QWidget* flatRow(QWidget* inner, const QColor& background, QWidget* lineBelow)
{
    auto* box = new QWidget;
    setFlatBackground(box, background);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(inner);
    if (lineBelow) column->addWidget(lineBelow);
    return box;
}

QWidget* hairline(const QColor& color)
{
    auto* line = new QWidget;
    line->setFixedHeight(1);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFlatBackground(line, color);
    return line;
}
