/*
 * Makes rounded cards in two ways. The two card widgets paint their own surface and outline and
 * cut their child to the rounded shape with a mask on each resize. The two builders assemble a
 * RoundedPanel around a child, and CardWrapper sets that panel in a ShadowFrame which paints the
 * shadow. Sizes given as options are design units and become pixels through SizeAdapter.
 */
#include "widgets/custom_card_widget.h"

#include "framework/size_adapter.h"
#include "widgets/common_padding.h"
#include "widgets/custom_click_widget.h"
#include "widgets/rounded_panel.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Adding the child to the layout makes the box its parent; a null child leaves the box empty.
void holdChild(QWidget* box, QWidget* child)
{
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child) layout->addWidget(child);
}

// An absent size leaves that side to the layout. Height uses the width factor too, so equal units
// stay square.
void fixSize(QWidget* w, std::optional<double> width, std::optional<double> height)
{
    if (width) w->setFixedWidth(roundPx(SizeAdapter::width(*width)));
    if (height) w->setFixedHeight(roundPx(SizeAdapter::width(*height)));
}

}  // namespace

CustomCardWidget::CustomCardWidget(QWidget* child, const Options& options, QWidget* parent)
    : QWidget(parent), m_color(options.color), m_radius(SizeAdapter::width(options.radius))
{
    setAttribute(Qt::WA_TranslucentBackground);
    fixSize(this, options.width, options.height);
    auto* layout = new QVBoxLayout(this);
    // One pixel on each side keeps the surface off the outline drawn in paintEvent.
    layout->setContentsMargins(1, 1, 1, 1);
    // The surface carries the child and the touch feedback, clipped inside the hairline.
    m_surface = new CustomClickWidget(child, {.radius = std::max(0.0, options.radius - 1),
                                              .backgroundColor = options.color,
                                              .onTapCallback = options.onTap});
    layout->addWidget(m_surface);
    // The design's shadow (0x11000000) is too faint to see on the dark frames
    // these cards sit on; a graphics effect over a whole pane would cost every
    // repaint of it, so none is drawn.
}

void CustomCardWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // A one-pixel pen is centred on its path, so half a pixel of inset keeps the stroke inside: at
    // width 100 the path runs from 0.5 to 99.5 and the stroke from 0 to 100.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    painter.fillPath(path, m_color);
    QPen pen(m_color);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.drawPath(path);
}

void CustomCardWidget::resizeEvent(QResizeEvent*)
{
    // Without the mask a child with square corners would paint over the rounded ones. The cast
    // holds because the constructor makes m_surface a CustomClickWidget, which is a TapBox. A mask
    // is in the child's own coordinates, so for a child at (4, 6) the region moves by (-4, -6).
    const double inner = std::max(0.0, m_radius - 1);
    if (QWidget* child = static_cast<TapBox*>(m_surface)->child(); child && inner > 0)
        child->setMask(roundedRegion(m_surface->rect(), inner).translated(-child->pos()));
}

CustomSimpleCardWidget::CustomSimpleCardWidget(QWidget* child, const Options& options, QWidget* parent)
    : QWidget(parent), m_child(child), m_options(options)
{
    setAttribute(Qt::WA_TranslucentBackground);
    fixSize(this, options.width, options.height);
    auto* layout = new QVBoxLayout(this);
    // The layout margin equals the scaled border width, so the child does not cover the border.
    const int border = roundPx(SizeAdapter::width(options.borderWidth));
    layout->setContentsMargins(border, border, border, border);
    layout->setSpacing(0);
    if (child) layout->addWidget(child);
}

void CustomSimpleCardWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double r = SizeAdapter::width(m_options.radius);
    const double bw = SizeAdapter::width(m_options.borderWidth);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), r, r);
    painter.fillPath(path, Qt::white);
    paintRoundedBorder(painter, QRectF(rect()), r, m_options.borderColor, bw);
}

void CustomSimpleCardWidget::resizeEvent(QResizeEvent*)
{
    const double r = SizeAdapter::width(m_options.radius);
    // The region is that of the whole card, moved into the child's coordinates; a child inside a
    // wide border may therefore lose little or nothing at its corners.
    if (m_child && r > 0) m_child->setMask(roundedRegion(rect(), r).translated(-m_child->pos()));
}

// Each call makes a new box that takes over the child, so a second call on the same builder would
// pull the child out of the first box.
QWidget* CustomCard::build() const
{
    auto* box = new RoundedPanel(backgroundColor, SizeAdapter::width(radius.value_or(10)), false);
    holdChild(box, child);
    fixSize(box, width, height);
    return box;
}

namespace {

// Paints a soft shadow under the card it holds, in the room its margins give.
class ShadowFrame : public QWidget
{
public:
    ShadowFrame(QWidget* card, QMargins margins, double radius, QColor color)
        : m_card(card), m_radius(radius), m_color(color)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(margins);
        layout->addWidget(card);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Two pixels down, so more of the shadow shows below the card than above it.
        const QRectF body = QRectF(m_card->geometry()).translated(0, 2);
        const int steps = 5;
        // Five translucent shapes, largest first, overlap so that the shadow deepens towards the
        // card. With alpha 0x33 (0.2) each adds about 0.033, and where all five overlap they reach
        // about 0.16. The largest goes 5 pixels past the sides, 2 above and 7 below.
        for (int i = steps; i >= 1; --i) {
            QColor c = m_color;
            c.setAlphaF(m_color.alphaF() / (steps + 1));
            painter.setBrush(c);
            painter.drawRoundedRect(body.adjusted(-i, -i + 1, i, i), m_radius + i, m_radius + i);
        }
    }

private:
    QWidget* m_card;
    double m_radius;
    QColor m_color;
};

}  // namespace

QWidget* CardWrapper::build() const
{
    const QMargins sides = CommonPadding::leftRight(margin).toMargins();
    // Space for the shadow, which would be cut off at the frame's edge: a margin of 0 still gives
    // 5 pixels at each side, and the bottom gets 7 for the downward shift.
    const int room = 5;
    // The radius 10 is in pixels and is passed to the ShadowFrame as well; the two must agree for
    // the shadow to follow the corners.
    auto* card = new RoundedPanel(Qt::white, 10, false);
    holdChild(card, child);
    return new ShadowFrame(card, QMargins(std::max(sides.left(), room), room, std::max(sides.right(), room), room + 2),
                           10, QColor(0, 0, 0, 0x33));
}
