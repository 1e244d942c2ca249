/*
 * Loads the shop's mobile-payment settings into one stored bean and answers from that bean whether
 * mobile payment can be offered. The answer passes through continueWhileAlive to
 * _readConfiguration, while both check methods read only the stored bean, so they return false
 * until an answer with data has arrived.
 */
#include "routes/common/service/mobile_pay_configuration_service.h"

#include "framework/while_alive.h"
#include "routes/common/service/config_request.h"
#include "routes/common/service/shop_settings_service.h"
#include "utils/log_util.h"

QCoro::Task<> MobilePayConfigurationService::queryConfiguration()
{
    try {
        auto load = continueWhileAlive(this, ShopSettingsService::queryMobilePayConfiguration(),
                                       &MobilePayConfigurationService::_readConfiguration);
        co_await std::move(load);
    } catch (...) {
        ConfigRequest::reportHttpErrorOnly(QStringLiteral("查询店铺手机支付配置请求失败 = "), std::current_exception());
    }
}

void MobilePayConfigurationService::_readConfiguration(const jsonmap::Json& data)
{
    MLog::d(QStringLiteral("查询店铺手机支付配置请求成功 = ") + MLog::toLogText(data));
    // A null answer leaves the earlier bean in place.
    if (!data.is_null()) mobilePayConfigurationBean = MobilePayConfigurationBean::fromJson(data);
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
    // Example: shopCodeFlag 1 with an empty WeChat address and a filled Alipay address gives true;
    // flag 0 gives false even with both filled.
    return (present(bean.wechatQRCodeUrl) || present(bean.alipayQRCodeUrl)) && bean.shopCodeFlag == 1;
}
