#pragma once
// Entering a shop, as one flow: the station's binding, the account's current
// shop on the back end, the cashier's shift, and the shop stored in the
// session. The login page enters the shop the station is bound to, when the
// account has it; the shop list binds the station to the picked shop first
// (unbinding it from the shop that holds it, if any); the main page tells the
// back end the session's shop once more. Going to the next page is the
// caller's, on the flow's result.
//
// Every step reports its own failure (the back end's message as a toast,
// anything else in the debug log), and the flow ends at the first failure:
// nothing of the shop is stored before the shift is open.

#include <cstdint>
#include <optional>
#include <qcoro/qcorotask.h>

#include "framework/common_loading_proxy.h"
#include "models/shop_model.h"

class EnterShopFlow
{
public:
    enum class Step { lookUpBinding, unbind, bind, currentShop, shift };
    enum class Result {
        entered,    // the shop is the session's: "/main" may replace every page
        pickAShop,  // the station's shop is none of the account's: the shop list
        stopped,    // a step failed and said so
    };

    struct Plan
    {
        // The shop picked on the shop list; none: the shop the station is bound to.
        std::optional<ShopInfoModel> pickedShop;
        // Where a picked shop's flow starts; a later start skips the steps before it.
        Step from = Step::lookUpBinding;
        // The shop the station is bound to, for a start at the unbinding.
        std::optional<int64_t> boundShopId;
        // The calling page's overlay: shown while a request is under way.
        CommonLoadingProxy loading;
    };

    struct Outcome
    {
        Result result = Result::stopped;
        // The shop entered, or found for the station before a failure.
        std::optional<ShopInfoModel> shop;
    };

    static QCoro::Task<Outcome> run(Plan plan);

    // The steps, each under the given overlay where it takes one. The two
    // look-ups of the login page yield none on any failure.
    static QCoro::Task<std::optional<BindedShopInfoModel>> queryDeviceBindShopInfo();
    static QCoro::Task<std::optional<ShopInfoModel>> queryShopInfoFromList(int64_t shopId);
    static QCoro::Task<bool> updateUserCurrentShopId(CommonLoadingProxy loading, std::optional<int64_t> shopId);
    static QCoro::Task<bool> createHandoverRecord(CommonLoadingProxy loading, std::optional<int64_t> shopId);
};
