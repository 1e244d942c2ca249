#pragma once
// A tap as the window system delivers it: the press and the release go to the
// widget's window, and every list under it has the program's drag scrolling,
// which holds a press back from the row until the release (or some 0.25 s).
// What the press and the release find in between (a rebuilt list, a moved
// row, a taken focus) is what the cashier's finger would find.

#include "app_window.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

// Gives every list and scroll pane under `root` the program's drag scrolling,
// as the program does to each when it is first polished.
inline void grabDragScrolling(QWidget* root)
{
    for (auto* area : root->findChildren<QAbstractScrollArea*>()) DesktopScrollBehavior::grab(area);
}

// Moves the window (a top-level widget) so that its point lies on its screen.
// The test platform's screen is smaller than the windows, and the drag
// scroller hands a held press to the widget it finds on the screen there.
inline void placeOnScreen(QWidget* window, QPoint at)
{
    const QRect screen = window->screen()->geometry();
    const QPoint global = window->mapToGlobal(at);
    if (screen.contains(global)) return;
    window->move(window->pos() + (screen.center() - global));
    QCoreApplication::processEvents();
}

// A left-button tap at a point of the window.
inline void tapWindowAt(QWidget* window, QPoint at)
{
    grabDragScrolling(window);
    placeOnScreen(window, at);
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

// A left-button tap at a point of the widget (its centre when none).
inline void tapThroughWindow(QWidget* widget, QPoint at = QPoint(-1, -1))
{
    if (at == QPoint(-1, -1)) at = widget->rect().center();
    QWidget* window = widget->window();
    tapWindowAt(window, widget->mapTo(window, at));
}
