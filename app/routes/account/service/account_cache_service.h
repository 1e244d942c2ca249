#pragma once
// Writes the session to the preference store: the login keys after a
// successful login and the shop keys on entering a shop. The password is never
// stored; the session token is stored only under `accessToken`.

#include <QString>

#include <optional>

struct LoginModel;
struct ShopInfoModel;

class AccountCacheService
{
public:
    // The login keys (`lastLoginUserAccount`, `account`, `userId`, `userName`,
    // `userPhone`, `userHeaderImageUrl`, `accessToken`, `userLoginInfo`), the
    // phone number as typed standing for the account; then the token goes into
    // the back-end client's headers.
    static void saveLoginInfo(const LoginModel& login, const QString& phone);

    // The shop keys in this order: `hqId`, `shopId`, `shopName`, `shopShortName`,
    // `shopLogoUrl`, `isChain`, `isAdmin`, `userRoleName`, `isLogin` (true), and
    // `shopInfo` last; then logs them and refreshes the client's headers. No shop: nothing.
    static void saveShopInfo(const std::optional<ShopInfoModel>& shop);

    // The JSON text kept under `userLoginInfo`: the login answer with the account
    // as typed and without its session token.
    static QString loginInfoText(const LoginModel& login, const QString& phone);
};
