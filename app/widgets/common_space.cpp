/*
 * Builds empty widgets that hold a gap open in a layout: SizeAdapter scales the length, which is
 * then rounded to whole pixels and fixed along one axis. The spacers are created without a parent,
 * so the caller has to put them in a layout or otherwise own them.
 */
#include "widgets/common_space.h"

#include "framework/size_adapter.h"

#include <cmath>

namespace {

// A box of a fixed length along one axis, free along the other.
class Spacer : public QWidget
{
public:
    Spacer(double length, Qt::Orientation orientation) : m_length(length), m_orientation(orientation)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Rounded to the nearest pixel: 12.5 becomes 13, while 0.4 leaves no gap.
        const int px = int(std::lround(length));
        if (orientation == Qt::Horizontal) {
            setFixedWidth(px);
            setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
        } else {
            setFixedHeight(px);
            setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        }
        // Holds the length after scaling but before rounding.
        setProperty("designLength", length);
    }
    QSize sizeHint() const override
    {
        const int px = int(std::lround(m_length));
        return m_orientation == Qt::Horizontal ? QSize(px, 0) : QSize(0, px);
    }

private:
    double m_length;
    Qt::Orientation m_orientation;
};

}  // namespace

QWidget* CommonSpace::ofWidth(std::optional<double> designWidth)
{
    return new Spacer(SizeAdapter::width(designWidth), Qt::Horizontal);
}

QWidget* CommonSpace::ofHeight(int designHeight)
{
    return new Spacer(SizeAdapter::height(designHeight), Qt::Vertical);
}
