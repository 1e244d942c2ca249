#include "framework/ui/base_widget.h"

#include "framework/common_loading.h"
#include "framework/ui/navigator.h"

#include <QPointer>
#include <QTimer>

#include <memory>
#include <utility>

QWidget* BaseWidgetState::context() const
{
    return m_widget;
}

void BaseWidgetState::onBuildFinish()
{
    onResume();
}

void BaseWidgetState::onResume()
{
    isVisible = true;
}

void BaseWidgetState::onPause()
{
    isVisible = false;
}

void BaseWidgetState::showLoading()
{
    if (!isBuildFinish || isShowLoading) return;
    // A page of a removed route is about to go: its spinner would replace the
    // message that sent it away, and go with it.
    if (Route::isLeaving(m_widget)) return;
    isShowLoading = true;
    CommonLoading::showHeldBy(this);
}

void BaseWidgetState::hideLoading(bool forceHide)
{
    if (!forceHide && !(isBuildFinish && isShowLoading)) return;
    isShowLoading = false;
    CommonLoading::release(this, forceHide);
}

void BaseWidgetState::onRefreshState()
{
    if (mounted()) m_widget->scheduleRebuild();
}

void BaseWidgetState::setState(const std::function<void()>& change)
{
    if (change) change();
    onRefreshState();
}

CommonLoadingProxy BaseWidgetState::loadingProxy()
{
    QPointer<BaseWidgetState> guard(this);
    return CommonLoadingProxy(
        [guard] {
            if (guard) guard->showLoading();
        },
        [guard] {
            if (guard) guard->hideLoading();
        });
}

CommonLoadingProxy BaseWidgetState::codeLookupHold()
{
    QPointer<BaseWidgetState> guard(this);
    // The hold's identity, alive as long as a copy of the proxy is.
    auto hold = std::make_shared<char>(0);
    return CommonLoadingProxy(
        [guard, hold] {
            BaseWidgetState* self = guard.data();
            if (!self || !self->isBuildFinish || Route::isLeaving(self->m_widget) || self->m_holds.count(hold.get()))
                return;
            self->m_holds.insert(hold.get());
            CommonLoading::showHeldByCodeLookup(hold.get());
        },
        [guard, hold] {
            BaseWidgetState* self = guard.data();
            if (!self || !self->m_holds.erase(hold.get())) return;
            CommonLoading::release(hold.get());
        });
}

void BaseWidgetState::releaseHolds()
{
    const std::set<const void*> holds = std::move(m_holds);
    m_holds.clear();
    for (const void* hold : holds) CommonLoading::release(hold);
}

BaseWidget::BaseWidget(QWidget* parent) : RebuildHost(parent) {}

BaseWidget::~BaseWidget()
{
    if (m_state) {
        m_state->m_disposed = true;
        // The window-wide loading overlay this page put up goes with it: left
        // up, it would block every tap in the window with nobody to hide it.
        if (m_state->isShowLoading) {
            m_state->isShowLoading = false;
            CommonLoading::release(m_state);
        }
        m_state->releaseHolds();
        m_state->dispose();
        delete m_state;
        m_state = nullptr;
    }
}

void BaseWidget::mount()
{
    if (m_state) return;
    m_state = getState();
    if (!m_state) return;
    m_state->m_widget = this;
    m_state->setParent(this);
    // The first-frame callback is queued before the build, so a parent's runs
    // before those of the pages it builds.
    QPointer<BaseWidgetState> guard(m_state);
    QTimer::singleShot(0, m_state, [guard] {
        if (!guard || !guard->mounted()) return;
        guard->isBuildFinish = true;
        guard->onBuildFinish();
    });
    m_state->initState();
    rebuildNow();
}

QWidget* BaseWidget::buildContent()
{
    return m_state ? m_state->build() : nullptr;
}

void BaseWidget::showEvent(QShowEvent* event)
{
    mount();
    RebuildHost::showEvent(event);
}
