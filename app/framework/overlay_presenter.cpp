/*
 * Keeps the installed presenters as a stack of unowned pointers: the last is current, removing it
 * brings back the one before, and installing one again moves it to the end.
 */
#include "framework/overlay_presenter.h"

#include <QList>

namespace {
QList<OverlayPresenter*>& presenters()
{
    static QList<OverlayPresenter*> list;
    return list;
}
}  // namespace

OverlayPresenter* OverlayPresenter::current()
{
    return presenters().isEmpty() ? nullptr : presenters().last();
}

void OverlayPresenter::install(OverlayPresenter* presenter)
{
    presenters().removeAll(presenter);
    presenters().append(presenter);
}

void OverlayPresenter::remove(OverlayPresenter* presenter)
{
    presenters().removeAll(presenter);
}
