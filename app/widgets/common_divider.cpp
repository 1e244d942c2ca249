/*
 * Draws a thin horizontal line in the middle of a fixed-height widget; the factory methods scale
 * the height and choose the colour.
 */
#include "widgets/common_divider.h"

#include "framework/size_adapter.h"

#include <QPainter>

#include <cmath>

CommonDividerWidget::CommonDividerWidget(double height, const QColor& color, QWidget* parent)
    : QWidget(parent), m_height(height), m_color(color)
{
    // At least one pixel, so a small scale cannot make the divider vanish: 0.4 rounds to 0 and
    // becomes 1. sizeHint() repeats this formula and must match it.
    setFixedHeight(std::max(1, int(std::lround(height))));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize CommonDividerWidget::sizeHint() const
{
    return QSize(0, std::max(1, int(std::lround(m_height))));
}

void CommonDividerWidget::paintEvent(QPaintEvent*)
{
    // The toolkit's thin rule: one device pixel, centred in the height.
    QPainter painter(this);
    QPen pen(m_color);
    pen.setCosmetic(true);
    // Width 0 is a cosmetic pen in Qt, so a larger divider height adds space around the line and
    // does not thicken it.
    pen.setWidth(0);
    painter.setPen(pen);
    const double y = height() / 2.0;
    painter.drawLine(QPointF(0, y), QPointF(width(), y));
}

CommonDividerWidget* CommonDivider::of(std::optional<QColor> color)
{
    return new CommonDividerWidget(SizeAdapter::width(1), color.value_or(QColor::fromRgba(defaultColor)));
}

CommonDividerWidget* CommonDivider::ofSize(std::optional<double> designHeight)
{
    return new CommonDividerWidget(SizeAdapter::width(designHeight), QColor::fromRgba(defaultColor));
}
