/*
 * Draws a ring of twelve ticks and turns it by changing their alpha, not by moving them. A looping
 * animation runs from 0 to 1 and feeds setAnimationValue, which stores the value and asks for a
 * repaint; paintEvent then gets each tick's alpha from alphaOf. Show and hide events start and
 * stop the animation, and with transitions disabled the ring stands still.
 */
#include "widgets/custom_activity_indicator.h"

#include "framework/size_adapter.h"
#include "framework/ui/transitions.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

CustomActivityIndicator::CustomActivityIndicator(double radius, QWidget* parent)
    : QWidget(parent), m_radius(radius), m_animation(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Rounded up so that the ring fits: radius 9.4 gives 18.8 and a side of 19. The floor of 1
    // covers a zero radius.
    const int side = std::max(1, int(std::ceil(2 * radius)));
    setFixedSize(side, side);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(1000);
    // -1 loops without end; at 1000 ms a round, each of the twelve steps lasts about 83 ms.
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setAnimationValue(v.toDouble()); });
}

// It turns only while it can be seen: a hidden indicator (a list at rest)
// keeps no timer waking the program.
void CustomActivityIndicator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (Transitions::enabled() && m_animation->state() != QAbstractAnimation::Running) m_animation->start();
}

void CustomActivityIndicator::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The next start begins again at 0, not at the value reached here.
    m_animation->stop();
}

CustomActivityIndicator::~CustomActivityIndicator()
{
    // The animation is a child object that the base destructor deletes later; stopped here, it
    // sends no value to a half-destroyed widget.
    m_animation->stop();
}

QSize CustomActivityIndicator::sizeHint() const
{
    return size();
}

QRectF CustomActivityIndicator::tickRect() const
{
    // From r/2.1 to r above the centre, r/5 wide.
    return QRectF(QPointF(-m_radius / 10, -m_radius), QPointF(m_radius / 10, -m_radius / 2.1));
}

int CustomActivityIndicator::alphaOf(int i, double animationValue)
{
    // The last remainder folds the end value 1.0, which gives 12, back to 0.
    const int active = int(std::floor(12 * animationValue)) % 12;
    // A C++ remainder can be negative, so 12 is added before the second one. With value 0.45
    // active is 5: tick 2 gives -3, then 9, alpha 97, while tick 4 gives 11, the strongest alpha,
    // 147.
    const int t = ((i - active) % 12 + 12) % 12;
    return tickAlphas[t];
}

QColor CustomActivityIndicator::tickColor() const
{
    // Light text on a dark palette means a dark theme.
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    return QColor::fromRgba(dark ? 0xFFEBEBF5 : 0xFF3C3C44);
}

void CustomActivityIndicator::setAnimationValue(double value)
{
    m_value = value;
    update();
}

void CustomActivityIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // tickRect is laid out around the origin, so the origin moves to the centre first; the
    // rotations then add up to a full turn over twelve ticks.
    painter.translate(width() / 2.0, height() / 2.0);
    const QRectF tick = tickRect();
    // Half the tick's width, which makes its ends round.
    const double corner = m_radius / 10;
    QColor color = tickColor();
    for (int i = 0; i < 12; ++i) {
        color.setAlpha(alphaOf(i, m_value));
        painter.setBrush(color);
        painter.drawRoundedRect(tick, corner, corner);
        painter.rotate(30);
    }
}

CustomActivityIndicator* LoadingIndicator::build()
{
    return new CustomActivityIndicator(SizeAdapter::width(9));
}
