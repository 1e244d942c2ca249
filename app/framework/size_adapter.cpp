/*
 * Holds one design size and one observable window size per process; each factor is their ratio,
 * computed on request through the tracked window size.
 */
#include "framework/size_adapter.h"

namespace {

struct State
{
    QSizeF design{1920, 1080};
    Rx<QSizeF> window{QSizeF(1920, 1080)};
};

State& state()
{
    static State s;
    return s;
}

}  // namespace

void SizeAdapter::setup(const QSizeF& designSize)
{
    state().design = designSize;
    // The design size is not observable itself, so the window value notifies in its place, even
    // when it is unchanged. The design is stored first because listeners run at once.
    state().window.refresh();
}

QSizeF SizeAdapter::designSize()
{
    return state().design;
}

void SizeAdapter::setWindowSize(const QSizeF& size)
{
    state().window.set(size);
}

QSizeF SizeAdapter::windowSize()
{
    return state().window.value();
}

const RxNotifier& SizeAdapter::sizeChanges()
{
    return state().window;
}

double SizeAdapter::widthFactor()
{
    // A window 960 wide on a 1920 design gives 0.5, so width(100) is 50.
    return windowSize().width() / state().design.width();
}

double SizeAdapter::heightFactor()
{
    return windowSize().height() / state().design.height();
}

double SizeAdapter::width(std::optional<double> designLength)
{
    return designLength.value_or(0.0) * widthFactor();
}

double SizeAdapter::textSize(double designSize)
{
    return designSize * widthFactor();
}

double SizeAdapter::height(std::optional<double> designLength)
{
    return designLength.value_or(0.0) * heightFactor();
}
