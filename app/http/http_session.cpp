#include "http/http_session.h"

#include "common/global.h"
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
    return Global::getShopId();
}

void postUnauthorized(std::optional<QString> message)
{
    EventManager::post(UnauthorizedEvent{std::move(message)});
}

}  // namespace HttpSession
