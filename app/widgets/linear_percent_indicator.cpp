/*
 * Paints a rounded track and, clipped to it, the progress as a share of the track's width.
 * Percents pass through checked() before they are stored, so the geometry can rely on 0..1.
 */
#include "widgets/linear_percent_indicator.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

double LinearPercentIndicator::checked(double percent)
{
    // NaN fails both comparisons, so it needs its own test.
    if (std::isnan(percent) || percent < 0.0 || percent > 1.0)
        throw std::invalid_argument("Percent value must be a double between 0.0 and 1.0, but it's " +
                                    QString::number(percent).toStdString());
    return percent;
}

LinearPercentIndicator::LinearPercentIndicator(double radius, double lineHeight, double percent, double width,
                                               QWidget* parent)
    : QWidget(parent), m_radius(radius), m_lineHeight(lineHeight), m_percent(checked(percent))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(int(std::lround(width)), std::max(1, int(std::lround(lineHeight))));
}

void LinearPercentIndicator::setPercent(double percent)
{
    // Throws before anything changes, so a refused value leaves the old one shown.
    const double value = checked(percent);
    if (value == m_percent) return;
    m_percent = value;
    update();
}

QRectF LinearPercentIndicator::trackRect() const
{
    // A widget 200 wide has a track of 180 from x = 10; at 0.25 the progress is 45 wide. Below 20
    // the track is empty, not negative.
    return QRectF(sidePadding, 0, std::max(0, width() - 2 * sidePadding), height());
}

QRectF LinearPercentIndicator::progressRect() const
{
    const QRectF track = trackRect();
    return QRectF(track.left(), track.top(), track.width() * m_percent, track.height());
}

void LinearPercentIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(trackRect(), m_radius, m_radius);
    painter.fillPath(track, QColor::fromRgba(0xFFE0E0E0));
    if (m_percent == 0) return;  // the progress colour is fully transparent at 0
    // A narrow progress part gets smaller corners than the track and would stick out of its
    // rounded end.
    painter.setClipPath(track);
    QPainterPath progress;
    progress.addRoundedRect(progressRect(), m_radius, m_radius);
    painter.fillPath(progress, Qt::white);
}
