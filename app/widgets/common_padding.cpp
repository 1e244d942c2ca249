/*
 * Turns insets in design units into a scaled QMarginsF. The helpers put 0 on the sides they leave
 * out and go through leftTopRightBottom, the one place where SizeAdapter is applied, so callers
 * pass unscaled values or they would be scaled twice.
 */
#include "widgets/common_padding.h"

#include "framework/size_adapter.h"

QMarginsF CommonPadding::leftTopRightBottom(double left, double top, double right, double bottom)
{
    return QMarginsF(SizeAdapter::width(left), SizeAdapter::height(top), SizeAdapter::width(right),
                     SizeAdapter::height(bottom));
}

QMarginsF CommonPadding::of(double v)
{
    return leftTopRightBottom(v, v, v, v);
}

QMarginsF CommonPadding::left(double v)
{
    return leftTopRightBottom(v, 0, 0, 0);
}

QMarginsF CommonPadding::right(double v)
{
    return leftTopRightBottom(0, 0, v, 0);
}

QMarginsF CommonPadding::top(double v)
{
    return leftTopRightBottom(0, v, 0, 0);
}

QMarginsF CommonPadding::bottom(double v)
{
    return leftTopRightBottom(0, 0, 0, v);
}

QMarginsF CommonPadding::leftRight(double v)
{
    return leftTopRightBottom(v, 0, v, 0);
}

// The vertical inset comes first: (10, 20) gives 20 left and right and 10 top and bottom, before
// scaling.
QMarginsF CommonPadding::ofHorizontalVertical(std::optional<double> vertical, std::optional<double> horizontal)
{
    const double h = horizontal.value_or(0);
    const double v = vertical.value_or(0);
    return leftTopRightBottom(h, v, h, v);
}
