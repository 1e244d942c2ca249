/*
 * Lays out equal dashes over the widget's current width and fills them in one colour, working them
 * out again at each paint so that a resize needs no extra step.
 */
#include "widgets/dash_line.h"

#include <QPainter>

#include <cmath>

DashLine::DashLine(double dashHeight, QColor color, double dashWidth, QWidget* parent)
    : QWidget(parent), m_dashHeight(dashHeight), m_color(color), m_dashWidth(dashWidth)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(std::max(1, int(std::ceil(dashHeight))));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int DashLine::dashCount(double width, double dashWidth)
{
    // Also keeps a zero dash width out of the division below.
    if (dashWidth <= 0 || width <= 0) return 0;
    return int(std::floor(width / (2 * dashWidth)));
}

QList<QRectF> DashLine::dashes() const
{
    QList<QRectF> list;
    const int n = dashCount(width(), m_dashWidth);
    if (n == 0) return list;
    // Width 100 with dashes of 6 gives 8 dashes and gaps of 52 / 7, about 7.4; a single dash has
    // no gap and sits at the left.
    const double gap = n > 1 ? (width() - n * m_dashWidth) / (n - 1) : 0;
    for (int i = 0; i < n; ++i) list.append(QRectF(i * (m_dashWidth + gap), 0, m_dashWidth, m_dashHeight));
    return list;
}

QSize DashLine::sizeHint() const
{
    return QSize(0, std::max(1, int(std::ceil(m_dashHeight))));
}

void DashLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (const QRectF& dash : dashes()) painter.fillRect(dash, m_color);
}
