// The C API speaks physical pixels, as a native window system does; the
// toolkit lays out in device-independent ones.
#ifndef ZARVEK_ENGINE_PIXELS_H
#define ZARVEK_ENGINE_PIXELS_H

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <cmath>

// Falls back to the primary screen, and to 1.0 when there is no screen, so the conversions can
// still divide by it.
inline qreal zvPixelRatio(const QScreen* screen = nullptr)
{
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

// Rounding makes the trip inexact: at a ratio of 1.5, 100 becomes 67, and zvToPhysical turns that
// into 101.
inline int zvToLogical(int physical, qreal ratio)
{
    return static_cast<int>(std::lround(physical / ratio));
}

inline int zvToPhysical(int logical, qreal ratio)
{
    return static_cast<int>(std::lround(logical * ratio));
}

inline QSize zvLogicalSize(QSize physical, const QScreen* screen = nullptr)
{
    const qreal ratio = zvPixelRatio(screen);
    return {zvToLogical(physical.width(), ratio), zvToLogical(physical.height(), ratio)};
}

// Position and size are rounded separately, so the right edge may land a pixel off.
inline QRect zvLogicalRect(QRect physical, const QScreen* screen = nullptr)
{
    const qreal ratio = zvPixelRatio(screen);
    return {zvToLogical(physical.x(), ratio), zvToLogical(physical.y(), ratio), zvToLogical(physical.width(), ratio),
            zvToLogical(physical.height(), ratio)};
}

#endif
