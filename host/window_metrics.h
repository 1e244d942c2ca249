// Placement of the main window: logical pixels scaled by the monitor's DPI.
#ifndef ZARVEK_HOST_WINDOW_METRICS_H
#define ZARVEK_HOST_WINDOW_METRICS_H

namespace host {

struct Point
{
    int x = 0;
    int y = 0;
};

struct Size
{
    int width = 0;
    int height = 0;
};

struct WindowPlacement
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const WindowPlacement&) const = default;
};

// 96 DPI is the unscaled desktop.
inline constexpr double kBaseDpi = 96.0;

// Each value times DPI / 96, cut toward zero.
constexpr int scaleToDpi(int value, double scaleFactor)
{
    return static_cast<int>(value * scaleFactor);
}

constexpr WindowPlacement scaledPlacement(Point origin, Size size, unsigned dpi)
{
    const double scaleFactor = dpi / kBaseDpi;
    return {scaleToDpi(origin.x, scaleFactor), scaleToDpi(origin.y, scaleFactor), scaleToDpi(size.width, scaleFactor),
            scaleToDpi(size.height, scaleFactor)};
}

}  // namespace host

#endif
