#pragma once
// Insets in design units: left and right by the width factor, top and bottom
// by the height factor. Nothing is rounded; toMargins() rounds for a layout.
#include <QMargins>
#include <QMarginsF>

#include <optional>

class CommonPadding
{
public:
    static QMarginsF of(double v);
    static QMarginsF left(double v);
    static QMarginsF right(double v);
    static QMarginsF top(double v);
    static QMarginsF bottom(double v);
    static QMarginsF leftRight(double v);
    static QMarginsF leftTopRightBottom(double left, double top, double right, double bottom);
    // Named `horizontal`; a missing value counts as 0.
    static QMarginsF ofHorizontalVertical(std::optional<double> vertical = std::nullopt,
                                          std::optional<double> horizontal = std::nullopt);

    static QMargins toMargins(const QMarginsF& insets) { return insets.toMargins(); }
};
