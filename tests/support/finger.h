#pragma once
// Taps and presses as the window system delivers them: a press and a release
// given to the widget's window at a window point, so that the window finds
// the widget there, the press moves the focus, a scroller's press delay holds
// it back, and what the press brings (a rebuild, a focus change) runs before
// the release, as with a finger on the screen.
#include "framework/ui/app_frame.h"
#include "framework/ui/overlay_slot.h"
#include "support/event_wait.h"

#include <QCoreApplication>
#include <QPoint>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

// Where a finger at a point of the widget (its centre when none) touches the
// screen: the widget's window and the point in that window's coordinates.
inline std::pair<QWindow*, QPoint> fingerAt(QWidget* widget, QPoint at = QPoint(-1, -1))
{
    if (at == QPoint(-1, -1)) at = widget->rect().center();
    QWidget* top = widget->window();
    QPoint point = widget->mapTo(top, at);
    // QTest reads a window's origin as "no point given" and takes its centre.
    if (point.isNull()) point = QPoint(1, 1);
    return {top->windowHandle(), point};
}

// What a finger's press brings before it lifts: queued work and deletions.
inline void runWhileFingerDown()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// A finger drags a list until the widget is in view before it taps it: each
// scroll pane around the widget, the innermost first, brings it into view.
inline void scrollIntoView(QWidget* widget)
{
    QWidget* inner = widget;
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            area->ensureWidgetVisible(inner, 0, 0);
            inner = area;
        }
    QCoreApplication::sendPostedEvents();
}

// A cashier lifts no finger at a spinner: the window swallows every tap while
// the loading overlay of the frame is shown, so the finger waits for it to go
// (it taps all the same after a while, and the tap is lost).
inline void waitForTheLoadingOverlay(const QPointer<AppFrame>& frame)
{
    const auto loading = [&frame] { return frame && frame->overlay()->kind() == OverlaySlot::Kind::loading; };
    holdsWithin([&] { return !loading(); }, kWaitLimit);
}

// A press at a point of the widget (its centre when none) held while
// `whileHeld` runs, then released where it was pressed: the finger lifts
// whatever the hold changed under it.
inline void holdPress(QWidget* widget, const std::function<void()>& whileHeld, QPoint at = QPoint(-1, -1))
{
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible()) << "a finger cannot press a hidden widget";
    auto [window, point] = fingerAt(widget, at);
    ASSERT_NE(window, nullptr);
    const QPointer<QWindow> target = window;
    const QPointer<QWidget> aimed = widget;
    QPointer<AppFrame> frame;
    for (QWidget* w = widget; w && !frame; w = w->parentWidget()) frame = qobject_cast<AppFrame*>(w);
    // The finger aims at the point where the widget is seen and lands there
    // on the screen as drawn: after the spinner, and after the rebuilds and
    // layouts already queued (nothing is read from the network meanwhile). A
    // widget the layout moved is pressed where it now is; one a rebuild
    // replaced, where it was.
    waitForTheLoadingOverlay(frame);
    // A rebuild posts the layout and showing of the widgets it makes: rounds
    // until they are placed.
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_FALSE(target.isNull()) << "the window went before the finger landed";
    if (aimed && aimed->isVisible() && aimed->window()->windowHandle() == target) {
        // A point a scroll pane clips is out of the finger's reach: it drags
        // the list until the widget is in view, as a cashier would.
        const QPoint local = at == QPoint(-1, -1) ? aimed->rect().center() : at;
        if (!aimed->visibleRegion().contains(local)) scrollIntoView(aimed);
        point = fingerAt(aimed, at).second;
    }
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, point);
    whileHeld();
    if (target) QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, point);
}

// A left-button tap at a point of the widget (its centre when none).
inline void tap(QWidget* widget, QPoint at = QPoint(-1, -1))
{
    holdPress(widget, runWhileFingerDown, at);
}

// A tap meant to race an answer that the back end holds: the finger lands at
// once, spinner or not, and the window gives it to whatever lies on top there.
inline void tapAtOnce(QWidget* widget, QPoint at = QPoint(-1, -1))
{
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible()) << "a finger cannot press a hidden widget";
    auto [window, point] = fingerAt(widget, at);
    ASSERT_NE(window, nullptr);
    const QPointer<QWindow> target = window;
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, point);
    runWhileFingerDown();
    if (target) QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, point);
}

// Taps that waited together for a busy window (0.2 to 0.8 s of other work),
// handed on in one go: each press and release given to the widget's window
// one after another, in one turn, with nothing that the event loop holds
// (queued work, a dialog's answer) running between them, as the window
// system delivers what waited for the window. Each finger lands where its
// widget is seen before the first tap.
inline void tapsInOneTurn(std::initializer_list<QWidget*> widgets)
{
    struct Landing
    {
        QPointer<QWindow> window;
        QPoint point;
    };
    std::vector<Landing> landings;
    for (QWidget* widget : widgets) {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible()) << "a finger cannot press a hidden widget";
        const auto [window, point] = fingerAt(widget);
        ASSERT_NE(window, nullptr);
        landings.push_back({window, point});
    }
    // Far from the taps QTest times: no two presses make a double click.
    static int stamp = 1 << 30;
    for (const Landing& landing : landings) {
        if (!landing.window) continue;
        stamp += 1000;
        qt_handleMouseEvent(landing.window, landing.point, landing.window->mapToGlobal(landing.point), Qt::LeftButton,
                            Qt::LeftButton, QEvent::MouseButtonPress, Qt::NoModifier, stamp);
        if (!landing.window) continue;
        stamp += 50;
        qt_handleMouseEvent(landing.window, landing.point, landing.window->mapToGlobal(landing.point), Qt::NoButton,
                            Qt::LeftButton, QEvent::MouseButtonRelease, Qt::NoModifier, stamp);
    }
}

// A finger that presses a widget, moves and lifts through the widget's window
// as the window system delivers it: for a drag or a swipe. It lands as a tap
// does (after the spinner and the rebuilds already queued); the points are in
// the coordinates the widget had when it was pressed, and may lie outside it.
// Lifted where it last was when it goes out of scope.
class Finger
{
public:
    Finger(QWidget* widget, QPoint at)
    {
        if (widget == nullptr || !widget->isVisible()) {
            ADD_FAILURE() << "a finger cannot press a hidden widget";
            return;
        }
        QPointer<AppFrame> frame;
        for (QWidget* w = widget; w && !frame; w = w->parentWidget()) frame = qobject_cast<AppFrame*>(w);
        const QPointer<QWidget> aimed = widget;
        waitForTheLoadingOverlay(frame);
        for (int round = 0; round < 4; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (!aimed) {
            ADD_FAILURE() << "the widget went before the finger landed";
            return;
        }
        const auto [window, point] = fingerAt(aimed, at);
        m_window = window;
        m_origin = point - at;
        m_at = point;
        QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, m_at);
    }
    ~Finger() { lift(); }
    Finger(const Finger&) = delete;
    Finger& operator=(const Finger&) = delete;

    // Moves to the point in `steps` even steps.
    void moveTo(QPoint at, int steps = 1)
    {
        const QPoint from = m_at;
        const QPoint to = m_origin + at;
        for (int step = 1; step <= steps && m_window; ++step) {
            m_at = from + (to - from) * step / steps;
            QTest::mouseMove(m_window, m_at);
        }
    }
    void lift()
    {
        if (m_window) QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, m_at);
        m_window = nullptr;
    }

private:
    QPointer<QWindow> m_window;
    QPoint m_origin;  // the pressed widget's origin in the window
    QPoint m_at;      // where the finger is, in the window
};

// A drag from one point of the widget to another, in `steps` even moves.
inline void fingerDrag(QWidget* widget, QPoint from, QPoint to, int steps = 4)
{
    Finger finger(widget, from);
    finger.moveTo(to, steps);
}
