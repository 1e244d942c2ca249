#pragma once
// Small icons of the input boxes, drawn on the fly in a given colour and size
// (in pixels), so that they stay sharp at every scale.
#include <QColor>
#include <QIcon>

class DrawnIcons
{
public:
    // A filled circle with a cross cut out of it (clear the text).
    static QIcon clearCircle(int size, const QColor& color);
    // An eye; crossed out when `crossed` (the text is shown, tap to hide).
    static QIcon eye(int size, const QColor& color, bool crossed);
};
