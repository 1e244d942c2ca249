/*
 * Answers small questions about shop records already read from JSON and defines the JSON mappings
 * of those records. Absent fields are handled here, so callers get a plain yes or no, or an
 * optional guide. The guide helpers come in pairs: the overload for an optional list deals with a
 * missing list and passes a present one to the vector overload, which holds the loop. Selection
 * lives in the list elements themselves, so clearing it changes the caller's list, while looking
 * it up leaves the list untouched.
 */
#include "models/shop_model.h"

#include "models/json_mapping_impl.h"

bool MobilePayConfigurationBean::mobilePayAvailable() const
{
    // An absent flag counts as not open. When it is true, the shop's own codes are not consulted
    // at all.
    if (mobilePaymentFlag.value_or(false)) return true;
    // Presence is tested before each dereference, and an empty address counts the same as an
    // absent one.
    const bool hasCode =
        (wechatQRCodeUrl && !wechatQRCodeUrl->empty()) || (alipayQRCodeUrl && !alipayQRCodeUrl->empty());
    // Both conditions must hold: shopCodeFlag 1 with an empty first address and a filled second
    // one gives true, while shopCodeFlag 0 or absent gives false whatever the addresses are.
    return shopCodeFlag == 1 && hasCode;
}

bool ButtonConfig::isOn(const std::vector<ButtonConfig>& buttons, int64_t mark)
{
    // The search ends at the first match, so with mark 3 listed twice, status 0 then 1, the result
    // is false. An element without a mark never matches, and a match without a status is off.
    for (const auto& button : buttons)
        if (button.mark == mark) return button.status == 1;
    // A mark that is not in the list counts as switched off.
    return false;
}

std::optional<ShopSaleManBean> ShopSaleManBean::getSelected(const std::vector<ShopSaleManBean>& guides)
{
    // Returns a copy, so changing the result does not change the guide in the list. If several are
    // selected, list order decides.
    for (const auto& guide : guides)
        if (guide.isSelect.value_or(false)) return guide;
    return std::nullopt;
}

std::optional<ShopSaleManBean> ShopSaleManBean::getSelected(const JList<ShopSaleManBean>& guides)
{
    // Dereferencing yields the vector, which picks the other overload rather than calling this one
    // again.
    return guides ? getSelected(*guides) : std::nullopt;
}

void ShopSaleManBean::cancelAllSelectStatus(std::vector<ShopSaleManBean>& guides)
{
    // Writes an explicit false even where the field was absent.
    for (auto& guide : guides) guide.isSelect = false;
}

void ShopSaleManBean::cancelAllSelectStatus(JList<ShopSaleManBean>& guides)
{
    // A missing list stays missing; no empty one is created.
    if (guides) cancelAllSelectStatus(*guides);
}

// Wire mappings; the field order is the writer's key order.
JSON_RECORD_DEFINE(CreateShopParam, JF(name), JF(shortName), JF(address), JF(province), JF(city), JF(area),
                   JF(longitude), JF(latitude), JF(username), JF(logoUrl), JF(contacts), JF(contactsTel), JF(shopType),
                   JF(transferPriceType), JF(headquartersModifyPrice), JF(useHeadquartersUnifiedPrice),
                   JF(useHeadquartersSupplier), JF(useHeadquartersCustomer), JF(softwareVersion))
JSON_RECORD_DEFINE(ShopInfoAttrBean, JF(key), JF(name), JF(showName), JF(submitType), JF(textType), JF(textValue))
JSON_RECORD_DEFINE(HandOverInfoModel, JF(id), JF(shopId), JF(convenientOrderCount), JF(orderCount), JF(creditCount),
                   JF(userId), JF(offlineOrderCount), JF(onlineOrderCount), JF(orderTotalAmount), JF(orderPaidAmount),
                   JF(salesPreferential), JF(signInTime), JF(signOutTime), JF(cashPayAmount), JF(mobilePayAmount),
                   JF(balancePayAmount), JF(creditPayAmount), JF(refundCount), JF(refundAmount), JF(rechargeCount),
                   JF(rechargeTotalAmount), JF(rechargeAmount), JF(rechargeCaseAmount), JF(rechargePhoneAmount),
                   JF(givenBalance), JF(officialAmount), JF(phoneWeChatPayAmount), JF(phoneAliPayAmount),
                   JF(personalAmount), JF(pettyCash), JF(cardPayAmount), JF(facePayAmount), JF(faceAliPayAmount),
                   JF(saleTimesAmount), JF(timesCardCount), JF(timesPreAmount), JF(timesPayAmount))
JSON_RECORD_DEFINE(MobilePayConfigurationBean, JF(id), JF(shopId), JF(wechatQRCodeUrl), JF(alipayQRCodeUrl),
                   JF(mobilePaymentFlag), JF(isOtherPayChannel), JF(shopCodeFlag), JF(shopCardFlag))
JSON_RECORD_DEFINE(ShopInfoBean, JF(id), JF(name), JF(short_name), JF(contacts), JF(contacts_tel), JF(address),
                   JF(logo_url), JF(city), JF(province), JF(area), JF(invitation_code), JF(longitude), JF(latitude),
                   JF(is_commodity_permission))
JSON_RECORD_DEFINE(ButtonConfig, JF(id), JF(mark), JF(status), JF(buttonName))
JSON_RECORD_DEFINE(NumberPlateStatusBean, JF(enableNumberPlate), JF(numberPlateType))
JSON_RECORD_DEFINE(InvitationInfoModel, JF(shop_id), JF(address), JF(head_image_url), JF(logo_url), JF(contracts_tel),
                   JF(name), JF(emp_name), JF(short_name), JF(hq_id))
JSON_RECORD_DEFINE(ShopInfoModel, JF(area), JF(invitation_code), JF(address), JF(create_time), JF(logo_url), JF(city),
                   JF(inviter_id), JF(emp_name), JF(expire_time), JF(shop_name), JF(countDownTime), JF(hq_id),
                   JF(shop_id), JF(max_discount_price), JF(max_discount), JF(contacts_tel), JF(province), JF(user_id),
                   JF(isBoss), JF(user_url), JF(short_name), JF(isChain), JF(contacts), JF(roleName), JF(storeId),
                   JF(selectStatus))
JSON_RECORD_DEFINE(SignBillPersonBean, JF(phone), JF(createTime), JF(name), JF(shopName), JF(id), JF(shopId),
                   JF(isSelect))
JSON_RECORD_DEFINE(ShopSaleManBean, JF(id), JF(assistantStaff), JF(enableStatus), JF(isSelect))
JSON_RECORD_DEFINE(BindedShopInfoModel, JF(shop_id), JF(mac_no), JF(name))
