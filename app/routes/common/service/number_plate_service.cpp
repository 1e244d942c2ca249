/*
 * Fetches the shop's number-plate setting and asks the back end to generate plates. A setting with
 * data is stored, raises refreshCounter and goes back to the caller, while null and failures both
 * come back as nullopt. Generating a plate changes neither the stored bean nor the counter.
 */
#include "routes/common/service/number_plate_service.h"

#include "framework/while_alive.h"
#include "routes/common/service/config_request.h"
#include "routes/common/service/shop_settings_service.h"
#include "utils/log_util.h"

QCoro::Task<std::optional<NumberPlateStatusBean>> NumberPlateService::queryConfiguration()
{
    try {
        auto load = continueWhileAlive(this, ShopSettingsService::queryNumberPlateStatus(),
                                       &NumberPlateService::_readConfiguration);
        co_return co_await std::move(load);
    } catch (...) {
        ConfigRequest::reportHttpErrorOnly(QStringLiteral("查询号码牌设置状态请求失败 = "), std::current_exception());
    }
    co_return std::nullopt;
}

std::optional<NumberPlateStatusBean> NumberPlateService::_readConfiguration(const jsonmap::Json& data)
{
    MLog::d(QStringLiteral("查询号码牌设置状态请求成功 = ") + MLog::toLogText(data));
    if (data.is_null()) return std::nullopt;
    NumberPlateStatusBean bean = NumberPlateStatusBean::fromJson(data);
    // Stored before the counter is raised, so that whatever reacts to the counter already finds
    // the new setting.
    numberPlateStatusBean = bean;
    refreshCounter.set(refreshCounter.peek() + 1);
    return bean;
}

QCoro::Task<std::optional<QString>> NumberPlateService::autoGenerateNumberPlate()
{
    try {
        auto request = ShopSettingsService::generateNumberPlate();
        const jsonmap::Json data = co_await std::move(request);
        MLog::d(QStringLiteral("自动生成号码牌请求成功 = ") + MLog::toLogText(data));
        // The plate as the back end wrote it; a number is taken as its digits.
        if (data.is_string()) co_return QString::fromStdString(data.get<std::string>());
        if (data.is_number()) co_return QString::fromStdString(JsonText::dump(data));
        // Null, a boolean, an object or an array counts as no plate and is not reported as an
        // error, unlike a request that throws.
        co_return std::nullopt;
    } catch (...) {
        ConfigRequest::reportHttpErrorOnly(QStringLiteral("自动生成号码牌请求失败 = "), std::current_exception());
    }
    co_return std::nullopt;
}
