#pragma once
// How a route's content appears. Tests switch animations off so that every
// transition ends at once.
#include <QEasingCurve>

enum class RouteTransition {
    none,
    fade,       // opacity 0 -> 1
    zoom,       // scaled from 0 to full size around the centre
    slideUp,    // rises from the bottom edge
    slideDown,  // comes down from the top edge
};

class Transitions
{
public:
    static bool enabled();
    static void setEnabled(bool enabled);
};
