#pragma once
// What the back-end client takes from the session: the token and the bound shop
// from the preference store, and the notice that the session is no longer valid.

#include <QString>

#include <cstdint>
#include <optional>

namespace HttpSession {

// The stored session token; absent or "" when logged out.
std::optional<QString> accessToken();
// The shop the station is bound to.
std::optional<int64_t> shopId();
// Posts UnauthorizedEvent on the event bus, with the back end's message.
void postUnauthorized(std::optional<QString> message = std::nullopt);

}  // namespace HttpSession
