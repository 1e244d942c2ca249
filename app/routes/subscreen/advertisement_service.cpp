/*
 * Fetches a shop's advertisement media through the shared HTTP client and stores the access token
 * of the session. startSession initialises the client and so comes before the first query;
 * renewSession only replaces the token. The data of an answer passes through readMediaResources
 * before the caller's callback receives it.
 */
#include "routes/subscreen/advertisement_service.h"

#include "http/http_manager.h"
#include "utils/log_util.h"
#include "utils/sp_util.h"

#include <QUrl>

#include <nlohmann/json.hpp>

#include <exception>

void AdvertisementService::startSession(const QString& accessToken)
{
    SpUtil::putString(QStringLiteral("accessToken"), accessToken);
    HttpManager::instance().init(HttpManager::configuredBaseUrl());
}

void AdvertisementService::renewSession(const QString& accessToken)
{
    // Stored before setCookies, which is handed no token itself.
    SpUtil::putString(QStringLiteral("accessToken"), accessToken);
    HttpManager::instance().setCookies();
}

// Percent encoding also covers the slash, so an id "a/b" becomes "a%2Fb" and cannot add a path
// segment.
QString AdvertisementService::findPosPath(const QString& shopId)
{
    // The shop id comes from the host: kept to one path segment.
    return QStringLiteral("api/es-server/advert/findPos/") + QString::fromLatin1(QUrl::toPercentEncoding(shopId));
}

std::vector<MediaResource> AdvertisementService::readMediaResources(const jsonmap::Json& data)
{
    std::vector<MediaResource> media;
    if (!data.is_array()) return media;
    for (const auto& entry : data) {
        try {
            // An entry that throws is left out alone: of three entries with a bad second one, the
            // first and third remain, in order.
            media.push_back(MediaResource::fromJson(entry));
        } catch (const std::exception& error) {
            MLog::d(QStringLiteral("advertisement entry skipped: ") + QString::fromUtf8(error.what()));
        }
    }
    return media;
}

void AdvertisementService::queryMediaResource(const QString& shopId,
                                              std::function<void(std::vector<MediaResource>)> onSuccess,
                                              std::function<void(const HttpError&)> onError)
{
    HttpManager::instance().get(
        findPosPath(shopId),
        [onSuccess = std::move(onSuccess)](const jsonmap::Json& data) { onSuccess(readMediaResources(data)); },
        [onError = std::move(onError)](const HttpError& error) { onError(error); });
}
