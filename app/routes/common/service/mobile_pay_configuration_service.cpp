#include "routes/common/service/mobile_pay_configuration_service.h"

#include <QPointer>

#include "http/http_manager.h"
#include "routes/common/service/config_request.h"
#include "utils/log_util.h"

QCoro::Task<> MobilePayConfigurationService::queryConfiguration()
{
    QPointer<MobilePayConfigurationService> self(this);
    try {
        const jsonmap::Json params = ConfigRequest::shopParams();
        auto request = HttpManager::instance().getAsync<jsonmap::Json>(
            QString(), QStringLiteral("api/es-server/shopCode/getByShopId"), params);
        const jsonmap::Json data = co_await std::move(request);
        if (!self) co_return;
        MLog::d(QStringLiteral("查询店铺手机支付配置请求成功 = ") + MLog::toLogText(data));
        if (!data.is_null()) mobilePayConfigurationBean = MobilePayConfigurationBean::fromJson(data);
    } catch (...) {
        ConfigRequest::reportHttpErrorOnly(QStringLiteral("查询店铺手机支付配置请求失败 = "), std::current_exception());
    }
}

bool MobilePayConfigurationService::canUseMobilePay() const
{
    if (mobilePayConfigurationBean && mobilePayConfigurationBean->mobilePaymentFlag == true) return true;
    return checkPersonalMobilePayOk();
}

bool MobilePayConfigurationService::checkPersonalMobilePayOk() const
{
    if (!mobilePayConfigurationBean) return false;
    const auto& bean = *mobilePayConfigurationBean;
    const auto present = [](const std::optional<std::string>& url) { return url && !url->empty(); };
    return (present(bean.wechatQRCodeUrl) || present(bean.alipayQRCodeUrl)) && bean.shopCodeFlag == 1;
}
