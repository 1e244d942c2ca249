#include "framework/common_loading.h"

#include "framework/overlay_presenter.h"

void CommonLoading::show()
{
    if (auto* presenter = OverlayPresenter::current()) presenter->showLoading();
}

void CommonLoading::dismiss()
{
    if (auto* presenter = OverlayPresenter::current()) presenter->dismissLoading();
}
