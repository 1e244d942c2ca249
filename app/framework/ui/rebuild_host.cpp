#include "framework/ui/rebuild_host.h"

#include "framework/before_input.h"

#include <QVBoxLayout>

RebuildHost::RebuildHost(QWidget* parent)
    : QWidget(parent), m_tracker([this] { scheduleRebuild(); }), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

RebuildHost::~RebuildHost()
{
    m_tracker.clear();
}

void RebuildHost::scheduleRebuild()
{
    if (m_pending) return;
    m_pending = true;
    // On the next turn, or before a tap or key that comes sooner: a tap right
    // behind a dialog's answer meets the page as the answer left it, never
    // a button that the answer hides or replaces.
    BeforeInput::post(this, [this] { runPendingRebuild(); });
}

void RebuildHost::runPendingRebuild()
{
    if (m_pending) rebuildNow();
}

void RebuildHost::rebuildNow()
{
    if (m_building) {
        // A build that changes what it reads asks again: do that later.
        scheduleRebuild();
        return;
    }
    m_pending = false;
    m_building = true;
    m_tracker.clear();
    QWidget* next = m_tracker.track([this] { return buildContent(); });
    m_building = false;
    ++m_buildCount;

    if (QWidget* old = m_content) {
        m_layout->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    m_content = next;
    if (next) {
        const bool hiddenOnPurpose = next->testAttribute(Qt::WA_WState_ExplicitShowHide) && next->isHidden();
        m_layout->addWidget(next);
        if (!hiddenOnPurpose) next->show();
    }
}

Obx::Obx(std::function<QWidget*()> builder, QWidget* parent) : RebuildHost(parent), m_builder(std::move(builder))
{
    rebuildNow();
}

QWidget* Obx::buildContent()
{
    return m_builder ? m_builder() : nullptr;
}
