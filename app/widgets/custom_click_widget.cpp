/*
 * Turns mouse events on a styled box into a tap or a long press. customLook and commonLook convert
 * options into a TapBoxLook in pixels, and TapBox works from that look alone: it places its child
 * itself, without a layout, and paints ground, press tint and border. A press sets m_held; leaving
 * the box, releasing or the long-press timer clears it, so one press runs at most one of the two
 * actions.
 */
#include "widgets/custom_click_widget.h"

#include "framework/clock.h"
#include "framework/size_adapter.h"
#include "widgets/rounded_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

// The press tint when the look has no valid highlight; alpha 0x14 is about 8 percent black.
const QColor defaultHighlight(0, 0, 0, 0x14);
const QColor defaultSplash(0, 0, 0, 0x1F);

}  // namespace

TapBox::TapBox(QWidget* child, TapBoxLook look, std::function<void()> onTap, std::function<void()> onLongPress,
               QWidget* parent)
    : QWidget(parent), m_child(child), m_look(std::move(look)), m_onTap(std::move(onTap)),
      m_onLongPress(std::move(onLongPress))
{
    setAttribute(Qt::WA_TranslucentBackground);
    const QMarginsF outer = m_look.margin;
    // The look's width leaves out the margin, so it is added here: 100 with margins of 10 fixes
    // the widget at 120.
    if (m_look.width) setFixedWidth(roundPx(*m_look.width + outer.left() + outer.right()));
    if (m_look.height) setFixedHeight(roundPx(*m_look.height + outer.top() + outer.bottom()));
    if (m_child) {
        m_child->setParent(this);
        // setParent hides a widget, so the child has to be shown again.
        m_child->show();
    }
    if (showsFeedback()) setCursor(Qt::PointingHandCursor);
    placeChild();
}

TapBox::~TapBox() = default;

// The painted box is the widget without its margin; the padding lies inside it.
QRectF TapBox::boxRect() const
{
    return QRectF(rect()).marginsRemoved(m_look.margin);
}

void TapBox::placeChild()
{
    if (!m_child) return;
    const QRectF inner = boxRect().marginsRemoved(m_look.padding);
    const QRect area = inner.toAlignedRect() & inner.toRect();
    // Without an alignment the child fills the whole area.
    if (!m_look.alignment) {
        m_child->setGeometry(area);
        return;
    }
    // The hint is cut to the area, the height is taken anew for the cut width, and the minimum
    // hint, cut likewise, is the floor. In an area of 200 x 80 a hint of 300 x 20 becomes 200
    // wide; if the child needs 40 at that width, it is 200 x 40 and, centred, starts at y 20.
    QSize size = m_child->sizeHint().boundedTo(area.size());
    if (m_child->hasHeightForWidth()) size.setHeight(std::min(area.height(), m_child->heightForWidth(size.width())));
    size = size.expandedTo(m_child->minimumSizeHint().boundedTo(area.size()));
    m_child->setGeometry(QStyle::alignedRect(layoutDirection(), *m_look.alignment, size, area));
}

QSize TapBox::sizeHint() const
{
    const QMarginsF around = m_look.margin + m_look.padding;
    // A plain QWidget without a layout hints (-1, -1), which would take a pixel off the sums
    // below.
    QSize inner = m_child ? m_child->sizeHint().expandedTo(QSize(0, 0)) : QSize(0, 0);
    int w = roundPx(inner.width() + around.left() + around.right());
    int h = roundPx(inner.height() + around.top() + around.bottom());
    // A set width already includes the padding, so only the margin is added.
    if (m_look.width) w = roundPx(*m_look.width + m_look.margin.left() + m_look.margin.right());
    if (m_look.height) h = roundPx(*m_look.height + m_look.margin.top() + m_look.margin.bottom());
    return QSize(w, h);
}

QSize TapBox::minimumSizeHint() const
{
    // Without a set width the box may shrink to nothing sideways, but its height is held at the
    // hint.
    return QSize(m_look.width ? sizeHint().width() : 0, sizeHint().height());
}

bool TapBox::followsChildHeight() const
{
    // The child's height can drive the box only if no height is set and no alignment is given,
    // since an aligned child is sized apart from the box.
    return m_look.tallAsChild && !m_look.height && !m_look.alignment && m_child && m_child->hasHeightForWidth();
}

bool TapBox::hasHeightForWidth() const
{
    return followsChildHeight() || QWidget::hasHeightForWidth();
}

int TapBox::heightForWidth(int width) const
{
    if (!followsChildHeight()) return QWidget::heightForWidth(width);
    const QMarginsF around = m_look.margin + m_look.padding;
    // The child is asked with the width it will really get: at 200 with 10 on each side it is
    // asked for 180, and its answer plus the vertical margin and padding is the result.
    const int inner = std::max(0, roundPx(width - around.left() - around.right()));
    return roundPx(m_child->heightForWidth(inner) + around.top() + around.bottom());
}

void TapBox::resizeEvent(QResizeEvent*)
{
    placeChild();
}

// With no layout on this box, Qt posts the child's geometry changes here as LayoutRequest events.
bool TapBox::event(QEvent* event)
{
    // A child whose size hint changed (a caption rebuilt with a longer text)
    // is placed again at its new size.
    if (event->type() == QEvent::LayoutRequest) placeChild();
    return QWidget::event(event);
}

void TapBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = boxRect();
    QPainterPath shape;
    shape.addRoundedRect(box, m_look.radius, m_look.radius);
    painter.fillPath(shape, m_look.background);
    // The child is painted after its parent, so the tint shows only where the child is
    // see-through.
    if (m_held && showsFeedback())
        painter.fillPath(shape, m_look.highlight.isValid() ? m_look.highlight : defaultHighlight);
    paintRoundedBorder(painter, box, m_look.radius, m_look.border, m_look.borderWidth);
}

void TapBox::mousePressEvent(QMouseEvent* event)
{
    // An ignored press goes on to the parent widget, which may have a use for it.
    if (event->button() != Qt::LeftButton || !showsFeedback()) {
        event->ignore();
        return;
    }
    event->accept();
    m_held = true;
    m_longPressed = false;
    update();
    if (m_onLongPress) {
        m_longPressTimer = Clock::instance().singleShot(longPressMs, this, [this] {
            // If the pointer left or the button was released in the meantime, m_held is false and
            // nothing runs.
            if (!m_held) return;
            // Both flags change before the action, so the release that follows does not count as a
            // tap as well.
            m_longPressed = true;
            m_held = false;
            update();
            // A copy, as for the tap; nothing of this object may be touched after the call, since
            // the action may have deleted it.
            auto action = m_onLongPress;
            action();
        });
    }
}

void TapBox::mouseMoveEvent(QMouseEvent* event)
{
    // Leaving ends the press for good: moving back in does not set m_held again. The margin counts
    // as inside, because rect() is tested and not boxRect().
    if (m_held && !rect().contains(event->position().toPoint())) {
        m_held = false;
        m_longPressTimer.reset();
        update();
    }
}

void TapBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !showsFeedback()) {
        event->ignore();
        return;
    }
    event->accept();
    // Kept before the reset, because the test below needs the state the press was in. State and
    // repaint are settled before the action runs.
    const bool wasHeld = m_held;
    m_held = false;
    m_longPressTimer.reset();
    update();
    if (!wasHeld || m_longPressed || !rect().contains(event->position().toPoint())) return;
    if (m_onTap) {
        // A copy: the action may rebuild the screen and delete this box.
        auto action = m_onTap;
        action();
    }
}

namespace {

TapBoxLook customLook(const CustomClickOptions& o)
{
    TapBoxLook look;
    // Height and vertical padding use the width factor as well, so the box keeps its proportions.
    if (o.width) look.width = SizeAdapter::width(*o.width);
    if (o.height) look.height = SizeAdapter::width(*o.height);
    look.radius = SizeAdapter::width(o.radius);
    look.background = o.backgroundColor.value_or(QColor(Qt::transparent));
    if (o.highlightColor) look.highlight = *o.highlightColor;
    // Without a border colour the border takes the ground's colour and blends in with it;
    // commonLook falls back to transparent instead.
    look.border = o.borderColor ? *o.borderColor : o.backgroundColor.value_or(QColor(Qt::transparent));
    look.borderWidth = o.borderWidth;
    look.padding = QMarginsF(SizeAdapter::width(o.padding.left()), SizeAdapter::width(o.padding.top()),
                             SizeAdapter::width(o.padding.right()), SizeAdapter::width(o.padding.bottom()));
    look.alignment = o.alignment;
    look.tallAsChild = o.tallAsChild;
    return look;
}

TapBoxLook commonLook(const CommonClickOptions& o)
{
    TapBoxLook look;
    if (o.width) look.width = SizeAdapter::width(*o.width);
    if (o.height) look.height = SizeAdapter::width(*o.height);
    look.radius = SizeAdapter::width(o.radius.value_or(0));
    look.background = o.backgroundColor.value_or(QColor(Qt::transparent));
    // Despite its name, this colour tints the box while it is pressed, not while the pointer
    // hovers: paintEvent uses it only with m_held set.
    if (o.hoverColor) look.highlight = *o.hoverColor;
    if (o.splashColor) look.splash = *o.splashColor;
    look.border = o.borderColor.value_or(QColor(Qt::transparent));
    look.borderWidth = o.borderWidth.value_or(0);
    // Top and bottom use the height factor here, unlike in customLook, so equal units can give
    // different pixels in the two widgets.
    auto scaled = [](const QMarginsF& m) {
        return QMarginsF(SizeAdapter::width(m.left()), SizeAdapter::height(m.top()), SizeAdapter::width(m.right()),
                         SizeAdapter::height(m.bottom()));
    };
    look.margin = scaled(o.margin);
    look.padding = scaled(o.padding);
    look.alignment = o.alignment;
    return look;
}

}  // namespace

// The options are read only here; changing them afterwards does not alter the widget.
CustomClickWidget::CustomClickWidget(QWidget* child, const CustomClickOptions& options, QWidget* parent)
    : TapBox(child, customLook(options), options.onTapCallback, options.onLongPress, parent)
{
}

CommonClickWidget::CommonClickWidget(QWidget* child, const CommonClickOptions& options, QWidget* parent)
    : TapBox(child, commonLook(options), options.onTap, options.onLongPress, parent)
{
}
