/*
 * Takes a station from a picked shop, or from a fresh login, to an open shift and a stored shop.
 * run() keeps the current position in `step`: each block that matches does its request and moves
 * `step` on, so a start at a later step falls through the blocks before it. The two entry paths
 * use different look-ups: after a login any failure simply means no shop was found, while for a
 * picked shop a failure must stop the flow before a binding is changed. The shop is stored last,
 * once all requests have succeeded.
 */
#include "routes/account/service/enter_shop_flow.h"

#include <exception>

#include "framework/request_step.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "http/http_error.h"
#include "models/json_mapping.h"
#include "routes/account/service/account_cache_service.h"
#include "routes/account/service/shop_binding_service.h"
#include "utils/log_util.h"

namespace {

// The binding look-up before a picked shop is bound: the shop the station is
// bound to (none: bound to no shop), or a failure already reported.
struct BindingBeforePick
{
    bool failed = false;
    std::optional<int64_t> boundShopId;
};

// Keeps "bound to no shop" apart from "could not find out": run() goes on to bind in the first
// case and stops in the second. The overlay proxy is taken by value because it is used again after
// the await.
QCoro::Task<BindingBeforePick> lookUpBindingBeforePick(CommonLoadingProxy loading)
{
    BindingBeforePick found;
    loading.showLoading();
    try {
        auto request = ShopBindingService::queryBindInfo();
        const std::optional<BindedShopInfoModel> binding = co_await std::move(request);
        if (binding) found.boundShopId = binding->shop_id;
        MLog::d(QStringLiteral("查询设备绑定店铺成功 boundShopId = ") + MLog::toLogText(found.boundShopId));
    } catch (const HttpError& error) {
        // This code arrives as an error but is a normal answer: `failed` stays false and
        // boundShopId empty, which leads run() straight to the binding.
        if (error.code == ShopBindingService::kNotBoundCode) {
            MLog::d(QStringLiteral("设备未绑定店铺"));
        } else {
            MLog::d(QStringLiteral("查询设备绑定店铺失败 ") + error.toString());
            ToastMan::show(error.message);
            found.failed = true;
        }
    } catch (const jsonmap::JsonTypeError&) {
        // A binding record of another shape binds no shop.
        found.boundShopId.reset();
    } catch (const std::exception& error) {
        MLog::d(QStringLiteral("查询设备绑定店铺异常 ") + QString::fromUtf8(error.what()));
        found.failed = true;
    }
    // None of the handlers returns, so the overlay is also hidden after a caught failure.
    loading.hideLoading();
    co_return found;
}

}  // namespace

QCoro::Task<EnterShopFlow::Outcome> EnterShopFlow::run(Plan plan)
{
    // Decides which look-up is used and whether the extra login toasts are shown further down.
    const bool picked = plan.pickedShop.has_value();
    Outcome outcome;
    // The result is `stopped` from the start, so each early return below reports a stop without
    // setting it.
    outcome.shop = plan.pickedShop;
    // Without a picked shop plan.from is ignored, since the shop has to be found first.
    Step step = picked ? plan.from : Step::lookUpBinding;
    std::optional<int64_t> boundShopId = plan.boundShopId;

    if (step == Step::lookUpBinding && !picked) {
        // After a login: the station's shop, when it is one of the account's.
        plan.loading.showLoading();
        auto lookUp = queryDeviceBindShopInfo();
        const std::optional<BindedShopInfoModel> binding = co_await std::move(lookUp);
        if (binding && binding->shop_id) {
            auto shops = queryShopInfoFromList(*binding->shop_id);
            outcome.shop = co_await std::move(shops);
        }
        // Both look-ups catch std::exception themselves, so such a failure still gets here and one
        // overlay spans the two requests.
        plan.loading.hideLoading();
        // Four cases meet here: no binding, a binding without an id, a shop missing from the
        // account's list, and a failed request.
        if (!outcome.shop) {
            outcome.result = Result::pickAShop;
            co_return outcome;
        }
        // The station is already bound to this shop, so unbinding and binding are skipped.
        step = Step::currentShop;
    } else if (step == Step::lookUpBinding) {
        auto lookUp = lookUpBindingBeforePick(plan.loading);
        const BindingBeforePick binding = co_await std::move(lookUp);
        if (binding.failed) co_return outcome;
        // The fresh answer replaces plan.boundShopId. With shop 7 picked and the station bound to
        // 5, the flow unbinds 5 and then binds 7; with no binding it only binds 7.
        boundShopId = binding.boundShopId;
        // Also the picked shop itself is unbound and bound again.
        step = boundShopId ? Step::unbind : Step::bind;
    }

    // The shop is present here: it was either picked or found, as the login path returned above
    // when it found none.
    const std::optional<int64_t> shopId = outcome.shop->shop_id;
    // On a direct start at this step the id to unbind is the one the caller put into the plan.
    if (step == Step::unbind) {
        auto unbinding =
            RequestStep::run(plan.loading, QStringLiteral("设备解绑"), ShopBindingService::unbind(boundShopId));
        if (!co_await std::move(unbinding)) co_return outcome;
        step = Step::bind;
    }
    if (step == Step::bind) {
        MLog::d(QStringLiteral("设备绑定 shopId = ") + MLog::toLogText(shopId));
        auto binding = RequestStep::run(plan.loading, QStringLiteral("设备绑定"), ShopBindingService::bind(shopId));
        if (!co_await std::move(binding)) co_return outcome;
        step = Step::currentShop;
    }
    if (step == Step::currentShop) {
        auto telling = updateUserCurrentShopId(plan.loading, shopId);
        if (!co_await std::move(telling)) {
            // After a login the cashier is told which step of the login failed.
            if (!picked) ToastMan::show(trKey(QStringLiteral("str_dlycgxzhszdpsb")));
            co_return outcome;
        }
    }
    // Runs for every start. Step::shift has no test of its own: it matches none of the blocks
    // above and so arrives here directly.
    auto opening = createHandoverRecord(plan.loading, shopId);
    if (!co_await std::move(opening)) {
        if (!picked) ToastMan::show(trKey(QStringLiteral("str_dlyccjjjbjlsb")));
        co_return outcome;
    }
    // A stop at any earlier step leaves the session's previous shop keys untouched.
    AccountCacheService::saveShopInfo(outcome.shop);
    outcome.result = Result::entered;
    co_return outcome;
}

QCoro::Task<std::optional<BindedShopInfoModel>> EnterShopFlow::queryDeviceBindShopInfo()
{
    try {
        auto request = ShopBindingService::queryBindInfo();
        std::optional<BindedShopInfoModel> binding = co_await std::move(request);
        MLog::d(QStringLiteral("查询设备绑定店铺成功 shopId = ") +
                MLog::toLogText(binding ? binding->shop_id : std::optional<int64_t>()));
        co_return binding;
    } catch (const std::exception&) {
        // Only the step's name is passed, so the call has to stay inside the handler, where the
        // exception is still the current one.
        RequestStep::reportFailure(QStringLiteral("查询设备绑定店铺"));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<ShopInfoModel>> EnterShopFlow::queryShopInfoFromList(int64_t shopId)
{
    try {
        auto request = ShopBindingService::queryShopList();
        const jsonmap::Json data = co_await std::move(request);
        // An answer that is no array counts as a list without the shop.
        if (!data.is_array()) co_return std::nullopt;
        // The first shop with the bound id; a head-office row counts too.
        for (const jsonmap::Json& item : data) {
            // An odd entry is skipped and the search goes on, whereas an exception from fromJson
            // ends the whole search with none.
            if (!item.is_object()) continue;
            ShopInfoModel shop = ShopInfoModel::fromJson(item);
            if (shop.shop_id == shopId) {
                MLog::d(QStringLiteral("账号店铺中找到绑定的店铺 shopId = ") + QString::number(shopId));
                co_return shop;
            }
        }
        MLog::d(QStringLiteral("账号店铺中没有绑定的店铺 shopId = ") + QString::number(shopId));
    } catch (const std::exception&) {
        RequestStep::reportFailure(QStringLiteral("查询账号店铺"));
    }
    co_return std::nullopt;
}

QCoro::Task<bool> EnterShopFlow::updateUserCurrentShopId(CommonLoadingProxy loading, std::optional<int64_t> shopId)
{
    // Not a coroutine: it hands on the task of RequestStep::run, whose bool tells run() whether to
    // go on.
    return RequestStep::run(std::move(loading), QStringLiteral("更新账号所在店铺"),
                            ShopBindingService::updateCurrentShop(shopId));
}

QCoro::Task<bool> EnterShopFlow::createHandoverRecord(CommonLoadingProxy loading, std::optional<int64_t> shopId)
{
    return RequestStep::run(std::move(loading), QStringLiteral("创建交接班记录"),
                            ShopBindingService::openShift(shopId));
}
