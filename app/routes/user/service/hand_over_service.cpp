/*
 * Sends the query and the close of the running shift, both identified by shiftParams(). Sharing
 * that one builder keeps the two requests on the same shift while the session is unchanged.
 */
#include "routes/user/service/hand_over_service.h"

#include "common/global.h"
#include "http/http_manager.h"

jsonmap::Json HandOverService::shiftParams()
{
    jsonmap::Json params = jsonmap::Json::object();
    const auto shopId = Global::getShopId();
    const auto userId = Global::getUserId();
    // A missing id is sent as an explicit null, so the three keys are present in each request.
    params["shopId"] = shopId ? jsonmap::Json(*shopId) : jsonmap::Json(nullptr);
    params["userId"] = userId ? jsonmap::Json(*userId) : jsonmap::Json(nullptr);
    params["macNo"] = Global::getDeviceIdWithBase64Encode().toStdString();
    return params;
}

QCoro::Task<jsonmap::Json> HandOverService::queryHandOverInfo()
{
    auto request = HttpManager::instance().getAsync<jsonmap::Json>(
        QString(), QStringLiteral("api/es-server/handover/find"), shiftParams());
    co_return co_await std::move(request);
}

QCoro::Task<> HandOverService::closeShift()
{
    // The body is null; the identifiers travel as request parameters, as in the query.
    auto request = HttpManager::instance().patchAsync<void>(QStringLiteral("api/es-server/handover/update"), nullptr,
                                                            shiftParams());
    co_await std::move(request);
}
