/*
 * Unfolds a panel over a dimmed background and folds it up again, both driven by one progress
 * value from 0 to 1. toggle() flips the expanded flag, has the panel built and starts or turns the
 * animation; its steps go through setValue(), which places the panel anew and repaints the
 * dimming. When a run ends collapsed, onAnimationFinished() lets mouse events through again and
 * has updatePanel() drop the panel.
 */
#include "widgets/drop_down_filter_widget.h"

#include "framework/ui/transitions.h"
#include "utils/log_util.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace {

// Cubic ease-in: 0.5 gives 0.125, so the panel and the dimming grow slowly at first and fast near
// the end.
double eased(double v)
{
    return QEasingCurve(QEasingCurve::InCubic).valueForProgress(std::clamp(v, 0.0, 1.0));
}

// The window onto the panel: rounded at the bottom, square at the top.
class PanelClip : public QWidget
{
public:
    PanelClip() { setAttribute(Qt::WA_TranslucentBackground); }
    void resizeEvent(QResizeEvent*) override
    {
        const double r = 10;
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), r, r);
        // Square top corners: the two shapes united as regions (one path of
        // both fills their overlap as a hole under the even-odd rule).
        QRegion shape(path.toFillPolygon().toPolygon());
        shape |= QRegion(0, 0, width(), std::min(height(), int(r)));
        // The mask cuts the child panel too. It is rebuilt here because the animation changes the
        // height as it runs.
        setMask(shape);
    }
};

}  // namespace

// The expanded flag flips at the start of a toggle, so a call during the collapse turns the filter
// back open, and a second call does nothing.
void DropDownFilterController::show()
{
    if (m_filter && !m_filter->isExpanded()) m_filter->toggle();
}

void DropDownFilterController::dismiss()
{
    if (m_filter && m_filter->isExpanded()) m_filter->toggle();
}

DropDownFilterWidget::DropDownFilterWidget(std::function<void(bool)> onExpansionChanged,
                                           std::function<QList<QWidget*>()> panel, DropDownFilterController* controller,
                                           QWidget* parent)
    : QWidget(parent), m_onExpansionChanged(std::move(onExpansionChanged)), m_makePanel(std::move(panel)),
      m_animation(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    if (controller) controller->m_filter = this;
    m_animation->setDuration(animationMs);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setValue(v.toDouble()); });
    connect(m_animation, &QVariantAnimation::stateChanged, this,
            [this](QAbstractAnimation::State state, QAbstractAnimation::State) {
                QString status;
                if (state == QAbstractAnimation::Running)
                    status = m_animation->direction() == QAbstractAnimation::Forward ? QStringLiteral("forward")
                                                                                     : QStringLiteral("reverse");
                else
                    status = m_value >= 1 ? QStringLiteral("completed") : QStringLiteral("dismissed");
                MLog::d(QStringLiteral("addStatusListener ::: status = %1").arg(status));
                MLog::d(QStringLiteral("addStatusListener ::: _isExpanded = %1").arg(m_expanded ? "true" : "false"));
            });
    connect(m_animation, &QVariantAnimation::finished, this, [this] { onAnimationFinished(); });
}

DropDownFilterWidget::~DropDownFilterWidget()
{
    // Stopping emits stateChanged, whose handler reads members of this class; the child animation
    // itself is deleted only later, by the base destructor.
    m_animation->stop();
}

bool DropDownFilterWidget::isClosed() const
{
    // The value alone is not enough: just after toggle() opens the filter it is still 0.
    return !m_expanded && m_value <= 0 && m_animation->state() != QAbstractAnimation::Running;
}

QColor DropDownFilterWidget::backgroundColor() const
{
    // The alpha ends at 66 of 255; at value 0.5 it is 66 * 0.125 = 8.25, rounded to 8.
    return QColor(0, 0, 0, int(std::lround(66 * eased(m_value))));
}

void DropDownFilterWidget::toggle()
{
    // Set before updatePanel(), which would otherwise take a filter at rest for one to clear away.
    m_shown = true;
    m_expanded = !m_expanded;
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    updatePanel();
    if (Transitions::enabled()) {
        // A running animation only changes direction, so a toggle at 0.4 goes back from 0.4
        // without a jump.
        m_animation->setDirection(m_expanded ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
        if (m_animation->state() != QAbstractAnimation::Running) {
            m_animation->setCurrentTime(m_expanded ? 0 : animationMs);
            m_animation->start();
        }
    } else {
        // Without transitions the same two steps run at once, so collapsing still clears the
        // panel.
        setValue(m_expanded ? 1.0 : 0.0);
        onAnimationFinished();
    }
    if (m_onExpansionChanged) m_onExpansionChanged(m_expanded);
}

void DropDownFilterWidget::onAnimationFinished()
{
    // Opening ends here too; only a finished collapse goes on.
    if (m_expanded || m_value > 0) return;
    // At rest collapsed: the overlay leaves the layout and lets taps through.
    m_shown = false;
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    updatePanel();
    update();
}

void DropDownFilterWidget::setValue(double value)
{
    m_value = value;
    placePanel();
    update();
}

void DropDownFilterWidget::updatePanel()
{
    if (isClosed() && !m_shown) {
        if (m_clip) {
            m_clip->hide();
            // The panel is the clip's child and goes with it. Both pointers are cleared so that
            // placePanel() skips them and the next opening makes new pieces.
            m_clip->deleteLater();
            m_clip = nullptr;
            m_panel = nullptr;
        }
        return;
    }
    // Reopened during the collapse: the present pieces are kept.
    if (m_clip) return;
    m_clip = new PanelClip;
    m_clip->setParent(this);
    m_panel = new QWidget(m_clip);
    m_panel->setObjectName(QStringLiteral("filterPanel"));
    m_panel->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (m_makePanel) {
        for (QWidget* piece : m_makePanel()) column->addWidget(piece);
    }
    // A child added to a parent already on screen stays hidden until it is shown.
    m_clip->show();
    placePanel();
}

void DropDownFilterWidget::placePanel()
{
    if (!m_clip || !m_panel) return;
    const int panelHeight =
        m_panel->hasHeightForWidth() ? m_panel->heightForWidth(width()) : m_panel->sizeHint().height();
    const int shownHeight = int(std::lround(panelHeight * eased(m_value)));
    m_clip->setGeometry(0, 0, width(), shownHeight);
    // Seen through a window centred on the panel.
    m_panel->setGeometry(0, (shownHeight - panelHeight) / 2, width(), panelHeight);
}

void DropDownFilterWidget::resizeEvent(QResizeEvent*)
{
    placePanel();
}

void DropDownFilterWidget::paintEvent(QPaintEvent*)
{
    if (!m_shown) return;
    QPainter(this).fillRect(rect(), backgroundColor());
}

void DropDownFilterWidget::mousePressEvent(QMouseEvent* event)
{
    // Accepted so that the press goes no further up and the release comes here.
    event->accept();
}

void DropDownFilterWidget::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // A tap on the dimmed background closes an expanded filter; while it
    // collapses such taps do nothing.
    if (m_expanded) toggle();
}
