/*
 * Draws a rounded track with a knob from m_value and turns a left-button release inside the widget
 * into a call of the callback with the opposite value. Nothing here writes m_value after
 * construction, so toggle() starts an animation whose frames do no more than ask for a repaint,
 * and then reports. Painting works out all its geometry from the size adapter each time.
 */
#include "widgets/custom_switch.h"

#include "framework/size_adapter.h"
#include "framework/ui/transitions.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

CustomSwitch::CustomSwitch(bool value, std::function<void(bool)> onChanged, QWidget* parent)
    : QWidget(parent), m_value(value), m_onChanged(std::move(onChanged)), m_animation(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The widget is 80 units tall but the track only 22, centred in it, which leaves about 29
    // units above and below that also take taps.
    setFixedSize(int(std::lround(SizeAdapter::width(42))), int(std::lround(SizeAdapter::width(80))));
    setCursor(Qt::PointingHandCursor);
    m_animation->setDuration(animationMs);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant&) { update(); });
}

CustomSwitch::~CustomSwitch() = default;

QSize CustomSwitch::sizeHint() const
{
    return size();
}

void CustomSwitch::toggle()
{
    // The animation is only a frame source: the knob shows the caller's value.
    if (Transitions::enabled()) {
        m_animation->setDirection(m_value ? QAbstractAnimation::Backward : QAbstractAnimation::Forward);
        m_animation->start();
    }
    if (m_onChanged) m_onChanged(!m_value);
}

void CustomSwitch::mousePressEvent(QMouseEvent* event)
{
    // An accepted press stays here; an ignored one would go on to the parent.
    event->accept();
}

void CustomSwitch::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // Letting go outside the widget cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) toggle();
}

void CustomSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = SizeAdapter::width(42);
    const double h = SizeAdapter::width(22);
    const QRectF track((width() - w) / 2, (height() - h) / 2, w, h);
    QPainterPath path;
    // Half the height makes the ends half circles; the limit of 20 matters only for a track taller
    // than 40 pixels.
    path.addRoundedRect(track, std::min(20.0, h / 2), std::min(20.0, h / 2));
    painter.fillPath(path, Qt::white);
    painter.setPen(QPen(QColor(0, 0, 0, 0x22), 1));
    painter.drawPath(path);

    const double knob = SizeAdapter::width(20);
    const QRectF inner = track.adjusted(1, 1, -1, -1);
    // At a scale of 1 the inner track runs from 1 to 41, so the 20-pixel knob starts at 21 when on
    // and at 1 when off.
    const double x = m_value ? inner.right() - knob : inner.left();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0xFF6C7DFF));
    painter.drawEllipse(QRectF(x, inner.center().y() - knob / 2, knob, knob));

    // The label: two blanks in white at 70 %, as the design has it.
    QFont font = this->font();
    font.setPixelSize(std::max(1, int(std::lround(SizeAdapter::textSize(16)))));
    font.setWeight(QFont::Black);
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 255, 178));
    const double pad = SizeAdapter::width(4);
    // The label takes the side that the knob leaves free.
    const QRectF label = m_value
                             ? QRectF(inner.left() + pad, inner.top(), inner.width() - knob - pad * 2, inner.height())
                             : QRectF(inner.left() + knob + SizeAdapter::width(5), inner.top(),
                                      inner.width() - knob - SizeAdapter::width(5) - pad, inner.height());
    painter.drawText(label, Qt::AlignCenter, QStringLiteral("  "));
}
