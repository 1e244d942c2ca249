#pragma once
// The session as the preference store holds it: who is logged in, which shop the
// station is bound to, the station's device id. Written by the account screens.

#include <QString>

#include <cstdint>
#include <optional>

class Global
{
public:
    static std::optional<int64_t> getShopId();
    static std::optional<int64_t> getHqId();
    static std::optional<int64_t> getUserId();
    static std::optional<QString> getShopName();
    static std::optional<QString> getUserName();
    static std::optional<QString> getUserPhone();
    static std::optional<QString> getUserRoleName();
    static std::optional<QString> getUserHeaderImageUrl();
    static std::optional<QString> getDeviceId();
    // Base64 of the device id's UTF-8 bytes; "" without a device id. Requests send it as `macNo`.
    static QString getDeviceIdWithBase64Encode();
    static bool isChain();

    // Ends the session: clears the user and shop keys and sets `isLogin` false. Every
    // other key stays, and the back-end client's headers are left as they are.
    static void cleanUserCacheData();
};
