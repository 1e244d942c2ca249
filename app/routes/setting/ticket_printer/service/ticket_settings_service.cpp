/*
 * Asks the back end for two lists, both limited to one ticket kind, and hands the JSON answer back
 * unparsed, so checking its shape is left to the awaiting caller. The calls share no state; only
 * the template query depends on the shop.
 */
#include "routes/setting/ticket_printer/service/ticket_settings_service.h"

#include <QString>

#include "common/global.h"
#include "http/http_manager.h"

namespace {
// The kind of templates and attributes this program reads.
constexpr int kStationTicketKind = 2;
}  // namespace

QCoro::Task<jsonmap::Json> TicketSettingsService::queryTemplates()
{
    jsonmap::Json params = jsonmap::Json::object();
    const auto shopId = Global::getShopId();
    // With no shop id the key is still sent, holding JSON null.
    params["shopId"] = shopId ? jsonmap::Json(*shopId) : jsonmap::Json(nullptr);
    params["type"] = kStationTicketKind;
    return HttpManager::instance().getAsync<jsonmap::Json>(
        QString(), QStringLiteral("api/es-server/ticketTemplate/list"), std::move(params));
}

QCoro::Task<jsonmap::Json> TicketSettingsService::queryAttributes()
{
    jsonmap::Json params = jsonmap::Json::object();
    params["type"] = kStationTicketKind;
    return HttpManager::instance().getAsync<jsonmap::Json>(QString(), QStringLiteral("api/es-server/ticket/list"),
                                                           std::move(params));
}
