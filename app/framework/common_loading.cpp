#include "framework/common_loading.h"

#include "framework/overlay_presenter.h"

#include <set>

void CommonLoading::show()
{
    if (auto* presenter = OverlayPresenter::current()) presenter->showLoading();
}

namespace {

std::set<const void*>& holders()
{
    static std::set<const void*> held;
    return held;
}

// The holders among them that are lookups of scanned codes.
std::set<const void*>& codeLookups()
{
    static std::set<const void*> held;
    return held;
}

}  // namespace

void CommonLoading::dismiss()
{
    // Whoever takes the overlay down (a failed request's handler, as a rule),
    // no page is left holding it: a later page's release must not keep a
    // new overlay up for a holder that is no longer waiting under it.
    holders().clear();
    codeLookups().clear();
    if (auto* presenter = OverlayPresenter::current()) presenter->dismissLoading();
}

void CommonLoading::showHeldBy(const void* holder)
{
    holders().insert(holder);
    show();
}

void CommonLoading::showHeldByCodeLookup(const void* holder)
{
    codeLookups().insert(holder);
    showHeldBy(holder);
}

bool CommonLoading::heldOnlyByCodeLookups()
{
    if (holders().empty()) return false;
    for (const void* holder : holders())
        if (!codeLookups().count(holder)) return false;
    return true;
}

void CommonLoading::release(const void* holder, bool force)
{
    holders().erase(holder);
    codeLookups().erase(holder);
    if (force || holders().empty()) dismiss();
}
