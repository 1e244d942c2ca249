#include "routes/common/service/number_plate_service.h"

#include <QPointer>

#include "http/http_manager.h"
#include "routes/common/service/config_request.h"
#include "utils/log_util.h"

QCoro::Task<std::optional<NumberPlateStatusBean>> NumberPlateService::queryConfiguration()
{
    QPointer<NumberPlateService> self(this);
    try {
        const jsonmap::Json params = ConfigRequest::shopParams();
        auto request = HttpManager::instance().getAsync<jsonmap::Json>(
            QString(), QStringLiteral("api/es-server/shopSettings/getShopNumberPlateStatus"), params);
        const jsonmap::Json data = co_await std::move(request);
        if (!self) co_return std::nullopt;
        MLog::d(QStringLiteral("查询号码牌设置状态请求成功 = ") + MLog::toLogText(data));
        if (data.is_null()) co_return std::nullopt;
        NumberPlateStatusBean bean = NumberPlateStatusBean::fromJson(data);
        numberPlateStatusBean = bean;
        refreshCounter.set(refreshCounter.peek() + 1);
        co_return bean;
    } catch (...) {
        ConfigRequest::reportHttpErrorOnly(QStringLiteral("查询号码牌设置状态请求失败 = "), std::current_exception());
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> NumberPlateService::autoGenerateNumberPlate()
{
    try {
        const jsonmap::Json params = ConfigRequest::shopParams();
        auto request = HttpManager::instance().postAsync<jsonmap::Json>(
            QStringLiteral("api/es-server/shopSettings/generateShopNumberPlate"), nullptr, params);
        const jsonmap::Json data = co_await std::move(request);
        MLog::d(QStringLiteral("自动生成号码牌请求成功 = ") + MLog::toLogText(data));
        // The plate as the back end wrote it; a number is taken as its digits.
        if (data.is_string()) co_return QString::fromStdString(data.get<std::string>());
        if (data.is_number()) co_return QString::fromStdString(JsonText::dump(data));
        co_return std::nullopt;
    } catch (...) {
        ConfigRequest::reportHttpErrorOnly(QStringLiteral("自动生成号码牌请求失败 = "), std::current_exception());
    }
    co_return std::nullopt;
}
