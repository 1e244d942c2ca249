#pragma once
// Changes of a region's widgets that wait while a finger is down on it. A
// rebuild between a press and its release deletes the widget the press went
// to, and the release (the tap) is lost with it. A press counts from the
// moment the window receives it inside the region (a drag scroller may hold it
// back from the pressed widget for a while); the waiting change runs once the
// release has been delivered, after the pressed widget's tap.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QEvent;

class ReleaseGate : public QObject
{
    Q_OBJECT
public:
    explicit ReleaseGate(QWidget* region, QObject* parent = nullptr);

    bool isPressDown() const { return m_pressDown; }
    // Runs `change` on the next event-loop turn, or, when a press is down on
    // the region then, once the press is over: a press the window delivers
    // after the change was asked for still keeps its widget. A later change
    // replaces one still waiting.
    void whenReleased(std::function<void()> change);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isInRegion(QWidget* widget) const;
    void endPress();
    void runWaitingLater();
    void runWaiting();

    QPointer<QWidget> m_region;
    bool m_pressDown = false;
    bool m_runQueued = false;
    std::function<void()> m_waiting;
};
