#include "http/http_session.h"

#include "eventbus/event_bus.h"
#include "eventbus/event_bus_bean.h"
#include "utils/sp_util.h"

namespace HttpSession {

std::optional<QString> accessToken()
{
    return SpUtil::getString(QStringLiteral("accessToken"));
}

std::optional<int64_t> shopId()
{
    // The same preference the session keeps (Global::getShopId reads it too).
    return SpUtil::getInt(QStringLiteral("shopId"));
}

void postUnauthorized(std::optional<QString> message)
{
    EventManager::post(UnauthorizedEvent{std::move(message)});
}

}  // namespace HttpSession
