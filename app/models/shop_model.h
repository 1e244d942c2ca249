#pragma once

// The records of the shop: creation, the account's shops and invitations, the
// shop bound to this station, the shift figures, the shop configuration read
// after entering a shop, sign-bill persons and shopping guides. Keys in snake
// case are the back end's own.

#include "models/record_fields.h"

// POST "api/es-server/shop/add".
struct CreateShopParam {
    JText name;
    JText shortName;
    JText address;
    JText province;
    JText city;
    JText area;
    JReal longitude;
    JReal latitude;
    JText username;
    JText logoUrl;
    JText contacts;
    JText contactsTel;
    JInt shopType = 1;                          // 1 directly operated, 2 franchised
    JInt transferPriceType = 4;                 // 1 transfer, 2 purchase, 3 retail price, 4 cost
    JBool headquartersModifyPrice = true;
    JBool useHeadquartersUnifiedPrice = false;
    JBool useHeadquartersSupplier = false;
    JBool useHeadquartersCustomer = false;
    JText softwareVersion;                      // the edition's text in the current language

    JSON_RECORD(CreateShopParam, JF(name), JF(shortName), JF(address), JF(province), JF(city), JF(area),
                JF(longitude), JF(latitude), JF(username), JF(logoUrl), JF(contacts), JF(contactsTel), JF(shopType),
                JF(transferPriceType), JF(headquartersModifyPrice), JF(useHeadquartersUnifiedPrice),
                JF(useHeadquartersSupplier), JF(useHeadquartersCustomer), JF(softwareVersion))
};

// One row of the create-shop form; kept by the page, never sent.
struct ShopInfoAttrBean {
    JText key;         // the CreateShopParam key, or "provinceCityArea"
    JText name;
    JText showName;
    JInt submitType;   // 1 required, 2 optional
    JInt textType;     // 1 text, 2 single choice, 3 multiple choice, 4 switch, 5 image
    JText textValue;

    JSON_RECORD(ShopInfoAttrBean, JF(key), JF(name), JF(showName), JF(submitType), JF(textType), JF(textValue))
};

// The figures of the current cashier shift (GET "api/es-server/handover/find").
struct HandOverInfoModel {
    JInt id;
    JInt shopId;
    JInt convenientOrderCount;
    JInt orderCount;
    JInt creditCount;
    JInt userId;
    JInt offlineOrderCount;
    JInt onlineOrderCount;
    JReal orderTotalAmount;
    JReal orderPaidAmount;
    JReal salesPreferential;
    JText signInTime;
    JText signOutTime;
    JReal cashPayAmount;
    JReal mobilePayAmount;
    JReal balancePayAmount;
    JReal creditPayAmount;
    JInt refundCount;
    JReal refundAmount;
    JInt rechargeCount;
    JReal rechargeTotalAmount;
    JReal rechargeAmount;
    JReal rechargeCaseAmount;
    JReal rechargePhoneAmount;
    JReal givenBalance;
    JReal officialAmount;
    JReal phoneWeChatPayAmount;
    JReal phoneAliPayAmount;
    JReal personalAmount;
    JReal pettyCash;
    JReal cardPayAmount;
    JReal facePayAmount;
    JReal faceAliPayAmount;
    JReal saleTimesAmount;
    JInt timesCardCount;
    JReal timesPreAmount;
    JReal timesPayAmount;

    JSON_RECORD(HandOverInfoModel, JF(id), JF(shopId), JF(convenientOrderCount), JF(orderCount), JF(creditCount),
                JF(userId), JF(offlineOrderCount), JF(onlineOrderCount), JF(orderTotalAmount), JF(orderPaidAmount),
                JF(salesPreferential), JF(signInTime), JF(signOutTime), JF(cashPayAmount), JF(mobilePayAmount),
                JF(balancePayAmount), JF(creditPayAmount), JF(refundCount), JF(refundAmount), JF(rechargeCount),
                JF(rechargeTotalAmount), JF(rechargeAmount), JF(rechargeCaseAmount), JF(rechargePhoneAmount),
                JF(givenBalance), JF(officialAmount), JF(phoneWeChatPayAmount), JF(phoneAliPayAmount),
                JF(personalAmount), JF(pettyCash), JF(cardPayAmount), JF(facePayAmount), JF(faceAliPayAmount),
                JF(saleTimesAmount), JF(timesCardCount), JF(timesPreAmount), JF(timesPayAmount))
};

// The shop's mobile-payment set-up.
struct MobilePayConfigurationBean {
    JInt id;
    JInt shopId;
    JText wechatQRCodeUrl;
    JText alipayQRCodeUrl;
    JBool mobilePaymentFlag;   // official mobile payment is open
    JBool isOtherPayChannel;
    JInt shopCodeFlag;         // 1: the shop's own payment codes are used
    JInt shopCardFlag;         // 1 or 2: bank-card payment is available

    // Official mobile payment, or else the shop's own codes with at least one code address.
    bool mobilePayAvailable() const;
    bool cardPayAvailable() const { return shopCardFlag == 1 || shopCardFlag == 2; }

    JSON_RECORD(MobilePayConfigurationBean, JF(id), JF(shopId), JF(wechatQRCodeUrl), JF(alipayQRCodeUrl),
                JF(mobilePaymentFlag), JF(isOtherPayChannel), JF(shopCodeFlag), JF(shopCardFlag))
};

// The current shop's data (GET "api/es-server/shop/findShopInfoByShopId").
struct ShopInfoBean {
    JInt id;
    JText name;
    JText short_name;
    JText contacts;
    JText contacts_tel;
    JText address;
    JText logo_url;
    JText city;
    JText province;
    JText area;
    JText invitation_code;
    JReal longitude;
    JReal latitude;
    JBool is_commodity_permission;

    JSON_RECORD(ShopInfoBean, JF(id), JF(name), JF(short_name), JF(contacts), JF(contacts_tel), JF(address),
                JF(logo_url), JF(city), JF(province), JF(area), JF(invitation_code), JF(longitude), JF(latitude),
                JF(is_commodity_permission))
};

// One switch of the cashier.
struct ButtonConfig {
    JInt id;
    JInt mark;         // 3 restaurant mode, 8 goods may be added for an unknown code
    JInt status;       // 1 on
    JText buttonName;

    static constexpr int64_t kRestaurantMode = 3;
    static constexpr int64_t kAddGoods = 8;

    // A switch is on only when the first element with its mark has status 1.
    static bool isOn(const std::vector<ButtonConfig> &buttons, int64_t mark);

    JSON_RECORD(ButtonConfig, JF(id), JF(mark), JF(status), JF(buttonName))
};

// The shop's number-plate setting.
struct NumberPlateStatusBean {
    JBool enableNumberPlate;
    JInt numberPlateType;  // 0 entered at the till, 1 generated by the back end

    JSON_RECORD(NumberPlateStatusBean, JF(enableNumberPlate), JF(numberPlateType))
};

// An invitation of the account to join a shop.
struct InvitationInfoModel {
    JInt shop_id;
    JText address;
    JText head_image_url;
    JText logo_url;
    JText contracts_tel;
    JText name;
    JText emp_name;
    JText short_name;
    JInt hq_id;

    JSON_RECORD(InvitationInfoModel, JF(shop_id), JF(address), JF(head_image_url), JF(logo_url), JF(contracts_tel),
                JF(name), JF(emp_name), JF(short_name), JF(hq_id))
};

// A shop of the account; also kept whole in the preference `shopInfo`.
struct ShopInfoModel {
    JText area;
    JText invitation_code;
    JText address;
    JInt create_time;
    JText logo_url;
    JText city;
    JInt inviter_id;
    JText emp_name;
    JInt expire_time;
    JText shop_name;
    JInt countDownTime;
    JInt hq_id;        // a shop whose shop_id equals hq_id is the headquarters itself
    JInt shop_id;
    JReal max_discount_price;
    JReal max_discount;
    JText contacts_tel;
    JText province;
    JInt user_id;
    JInt isBoss;       // 1: the user owns the shop
    JText user_url;
    JText short_name;
    JBool isChain;
    JText contacts;
    JText roleName;
    JInt storeId;
    JBool selectStatus;

    bool isHeadquarters() const { return shop_id == hq_id; }

    JSON_RECORD(ShopInfoModel, JF(area), JF(invitation_code), JF(address), JF(create_time), JF(logo_url), JF(city),
                JF(inviter_id), JF(emp_name), JF(expire_time), JF(shop_name), JF(countDownTime), JF(hq_id),
                JF(shop_id), JF(max_discount_price), JF(max_discount), JF(contacts_tel), JF(province), JF(user_id),
                JF(isBoss), JF(user_url), JF(short_name), JF(isChain), JF(contacts), JF(roleName), JF(storeId),
                JF(selectStatus))
};

// A person who may sign for a sale on credit.
struct SignBillPersonBean {
    JText phone;
    JText createTime;
    JText name;
    JText shopName;
    JInt id;
    JInt shopId;
    JBool isSelect = false;

    JSON_RECORD(SignBillPersonBean, JF(phone), JF(createTime), JF(name), JF(shopName), JF(id), JF(shopId),
                JF(isSelect))
};

// A shopping guide (salesperson) of the shop.
struct ShopSaleManBean {
    JInt id;
    JText assistantStaff;
    JBool enableStatus;    // false: disabled, not offered
    JBool isSelect = false;

    // The first chosen guide, or none (also for no list or an empty one).
    static std::optional<ShopSaleManBean> getSelected(const std::vector<ShopSaleManBean> &guides);
    static std::optional<ShopSaleManBean> getSelected(const JList<ShopSaleManBean> &guides);
    static void cancelAllSelectStatus(std::vector<ShopSaleManBean> &guides);
    static void cancelAllSelectStatus(JList<ShopSaleManBean> &guides);

    JSON_RECORD(ShopSaleManBean, JF(id), JF(assistantStaff), JF(enableStatus), JF(isSelect))
};

// The shop to which this station is bound.
struct BindedShopInfoModel {
    JInt shop_id;
    JText mac_no;
    JText name;

    JSON_RECORD(BindedShopInfoModel, JF(shop_id), JF(mac_no), JF(name))
};
