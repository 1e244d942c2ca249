/*
 * Keeps one pending change for a region of widgets and runs it from the event queue while no left
 * press is down there. An application-wide filter sets the press flag, and a left release or the
 * hiding of the region clears it. A new change and the end of a press both queue the same run; a
 * run that finds a press down leaves the change waiting for the run that the release queues.
 */
#include "framework/ui/release_gate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QWindow>

#include <utility>

ReleaseGate::ReleaseGate(QWidget* region, QObject* parent) : QObject(parent), m_region(region)
{
    // The window sees the press before any scroller or widget does.
    QCoreApplication::instance()->installEventFilter(this);
}

void ReleaseGate::whenReleased(std::function<void()> change)
{
    m_waiting = std::move(change);
    runWaitingLater();
}

bool ReleaseGate::isInRegion(QWidget* widget) const
{
    return widget && m_region && (widget == m_region || m_region->isAncestorOf(widget));
}

void ReleaseGate::endPress()
{
    if (!m_pressDown) return;
    m_pressDown = false;
    // After the release has been delivered (and its tap has run).
    runWaitingLater();
}

void ReleaseGate::runWaitingLater()
{
    if (m_runQueued || !m_waiting) return;
    m_runQueued = true;
    QMetaObject::invokeMethod(this, &ReleaseGate::runWaiting, Qt::QueuedConnection);
}

void ReleaseGate::runWaiting()
{
    m_runQueued = false;
    if (m_pressDown || !m_waiting) return;
    // Moved out and emptied before the call, so that a change that asks for another one through
    // whenReleased does not have it wiped afterwards.
    std::function<void()> change = std::move(m_waiting);
    m_waiting = nullptr;
    change();
}

bool ReleaseGate::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Hide && watched == m_region) {
        // A hidden region gets no release; its widgets may change now.
        endPress();
        return false;
    }
    if ((type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) || !watched->isWindowType())
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    if (type == QEvent::MouseButtonRelease) {
        // Taken wherever it lands: a finger that slid off the region still ends the press.
        endPress();
        return false;
    }
    if (!m_region || !m_region->isVisible()) return false;
    QWidget* top = m_region->window();
    if (top->windowHandle() != static_cast<QWindow*>(watched)) return false;
    if (isInRegion(top->childAt(top->mapFromGlobal(mouse->globalPosition().toPoint())))) m_pressDown = true;
    return false;
}
