/*
 * Holds one child in a margin-free box and tells a callback what share of it is unclipped. Events
 * of the box queue a single check, which clips it against its chain of parents and calls back only
 * when the share has changed.
 */
#include "widgets/visibility_detector.h"

#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

VisibilityDetector::VisibilityDetector(QString key, QWidget* child, Callback onVisibilityChanged, QWidget* parent)
    : QWidget(parent), m_key(std::move(key)), m_callback(std::move(onVisibilityChanged))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child) layout->addWidget(child);
}

double VisibilityDetector::visibleFraction() const
{
    if (!isVisible() || width() <= 0 || height() <= 0) return 0;
    QRect shown = rect();
    const QWidget* inner = this;
    // Clips in each parent's own coordinates, up to the window: 100 x 200 at y = -50 in a roomy
    // parent keeps 150 rows, 15000 / 20000 = 0.75.
    for (const QWidget* outer = parentWidget(); outer; inner = outer, outer = outer->parentWidget()) {
        shown.translate(inner->pos());
        shown &= outer->rect();
        if (shown.isEmpty()) return 0;
        if (outer->isWindow()) break;
    }
    return double(shown.width()) * shown.height() / (double(width()) * height());
}

bool VisibilityDetector::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize: schedule(); break;
    default: break;
    }
    return QWidget::event(event);
}

// One report per event-loop turn, after the layout has settled.
void VisibilityDetector::schedule()
{
    if (m_scheduled) return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared first, so that a callback that resizes this widget can queue another check.
        m_scheduled = false;
        report();
    });
}

void VisibilityDetector::report()
{
    const double fraction = visibleFraction();
    if (fraction == m_reported) return;
    m_reported = fraction;
    if (m_callback) m_callback(fraction);
}
