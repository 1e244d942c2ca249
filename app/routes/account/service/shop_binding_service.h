#pragma once
// The back end's side of the account's shops: the shops and invitations of the
// account, the station's binding to a shop, the account's current shop and the
// cashier's shift. Every call is awaited and fails with HttpError; the station
// is named by its macNo and the account by the session's phone number and id.

#include <QString>

#include <cstdint>
#include <optional>
#include <qcoro/qcorotask.h>

#include "models/json_mapping.h"
#include "models/shop_model.h"

class ShopBindingService
{
public:
    // Failure codes that are answers: the account has no shop, no shop invites
    // it, the station is bound to no shop.
    static const QString kNoShopCode;
    static const QString kNoInvitationCode;
    static const QString kNotBoundCode;

    // The account's shops as the back end lists them (head offices included).
    static QCoro::Task<jsonmap::Json> queryShopList();
    static QCoro::Task<jsonmap::Json> queryInvitations();
    static QCoro::Task<> answerInvitation(bool accept, std::optional<int64_t> shopId);
    // A new shop of the account (a CreateShopParam as JSON).
    static QCoro::Task<jsonmap::Json> createShop(jsonmap::Json shop);

    // The station's binding; none when the answer holds no binding record.
    // A record of the wrong shape fails with jsonmap::JsonTypeError.
    static QCoro::Task<std::optional<BindedShopInfoModel>> queryBindInfo();
    static QCoro::Task<> unbind(std::optional<int64_t> shopId);
    static QCoro::Task<> bind(std::optional<int64_t> shopId);
    static QCoro::Task<> updateCurrentShop(std::optional<int64_t> shopId);
    // Opens the logged-in cashier's shift at this station.
    static QCoro::Task<> openShift(std::optional<int64_t> shopId);
};
