#include "models/shop_model.h"

bool MobilePayConfigurationBean::mobilePayAvailable() const {
    if (mobilePaymentFlag.value_or(false)) return true;
    const bool hasCode = (wechatQRCodeUrl && !wechatQRCodeUrl->empty()) || (alipayQRCodeUrl && !alipayQRCodeUrl->empty());
    return shopCodeFlag == 1 && hasCode;
}

bool ButtonConfig::isOn(const std::vector<ButtonConfig> &buttons, int64_t mark) {
    for (const auto &button : buttons)
        if (button.mark == mark) return button.status == 1;
    return false;
}

std::optional<ShopSaleManBean> ShopSaleManBean::getSelected(const std::vector<ShopSaleManBean> &guides) {
    for (const auto &guide : guides)
        if (guide.isSelect.value_or(false)) return guide;
    return std::nullopt;
}

std::optional<ShopSaleManBean> ShopSaleManBean::getSelected(const JList<ShopSaleManBean> &guides) {
    return guides ? getSelected(*guides) : std::nullopt;
}

void ShopSaleManBean::cancelAllSelectStatus(std::vector<ShopSaleManBean> &guides) {
    for (auto &guide : guides) guide.isSelect = false;
}

void ShopSaleManBean::cancelAllSelectStatus(JList<ShopSaleManBean> &guides) {
    if (guides) cancelAllSelectStatus(*guides);
}
