#pragma once
// Design-unit scaling. Screens are laid out on a fixed design canvas (1920 x
// 1080 for the main window, 1080 x 1920 for an upright customer display) and
// scaled to the window: widths, fonts and most heights by window width /
// design width, vertical spaces by window height / design height. Nothing is
// rounded. Reading a factor inside a build makes the build depend on the
// window size, so a resize rebuilds it.
#include "framework/rx.h"

#include <QSizeF>
#include <QtGlobal>

#include <cmath>

#include <optional>

class SizeAdapter
{
public:
    // Set once by the root of the window, before any screen is built.
    static void setup(const QSizeF& designSize);
    static QSizeF designSize();
    // The window's logical size; the root reports every change.
    static void setWindowSize(const QSizeF& size);
    static QSizeF windowSize();
    static const RxNotifier& sizeChanges();

    static double widthFactor();
    static double heightFactor();
    // A design length scaled by the width factor (a missing value is 0).
    static double width(std::optional<double> designLength);
    // A design font size scaled by the width factor.
    static double textSize(double designSize);
    // A design length scaled by the height factor.
    static double height(std::optional<double> designLength);
};

// Whole pixels of a length that is already scaled.
inline int roundPx(double scaled)
{
    return int(std::lround(scaled));
}

// Whole pixels of a design width, at least one.
inline int designPx(double designLength)
{
    return qMax(1, qRound(SizeAdapter::width(designLength)));
}

// A design width cut to whole pixels.
inline int scaledPx(double designLength)
{
    return static_cast<int>(SizeAdapter::width(designLength));
}
