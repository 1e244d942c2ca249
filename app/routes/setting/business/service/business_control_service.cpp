/*
 * Converts between the station's order kinds and the JSON of the back end, and keeps the local
 * take-out preference. A read goes from the request through `configurationsOf` to a lookup per
 * kind; a save wraps the flags in `saveBody` and posts them. The class holds no state, and neither
 * request touches the preference: the caller sets it once a save has succeeded.
 */
#include "routes/setting/business/service/business_control_service.h"

#include <utility>

#include "http/http_manager.h"
#include "utils/sp_util.h"

namespace {

const QString kReceiveTakeOutKey = QStringLiteral("enableReceiveTakeOutOrderMessage");

}  // namespace

QCoro::Task<jsonmap::Json> BusinessControlService::findPosSetting(const QString& macNo)
{
    jsonmap::Json params = jsonmap::Json::object();
    params["macNo"] = macNo.toStdString();
    return HttpManager::instance().getAsync<jsonmap::Json>(
        QString(), QStringLiteral("/api/es-server/shop/mac/set/findPosSetting"), std::move(params));
}

QCoro::Task<jsonmap::Json> BusinessControlService::savePosSetting(const QString& macNo, const Flags& flags)
{
    return HttpManager::instance().postAsync<jsonmap::Json>(QStringLiteral("/api/es-server/shop/mac/set/add"),
                                                            saveBody(macNo, flags));
}

// Null or an object counts as no records rather than as an error. An exception from reading a
// single item passes to the caller, and the whole list is lost with it.
std::vector<ReceiveOrderConfigModel> BusinessControlService::configurationsOf(const jsonmap::Json& data)
{
    std::vector<ReceiveOrderConfigModel> configurations;
    if (!data.is_array()) return configurations;
    for (const jsonmap::Json& item : data) configurations.push_back(ReceiveOrderConfigModel::fromJson(item));
    return configurations;
}

// The presence of a record alone decides; no other field is looked at, and duplicates make no
// difference.
bool BusinessControlService::findConfigurationStatusWithType(const std::vector<ReceiveOrderConfigModel>& configurations,
                                                             int type)
{
    for (const ReceiveOrderConfigModel& configuration : configurations)
        if (configuration.type == type) return true;
    return false;
}

// Kinds that are off are listed too, with status 0: {true, false, false} gives the statuses 1, 0,
// 0 for types 0, 1, 2.
jsonmap::Json BusinessControlService::saveBody(const QString& macNo, const Flags& flags)
{
    jsonmap::Json list = jsonmap::Json::array();
    for (int type = 0; type < kKindCount; ++type) {
        jsonmap::Json kind = jsonmap::Json::object();
        kind["type"] = type;
        kind["status"] = flags[static_cast<std::size_t>(type)] ? 1 : 0;
        list.push_back(std::move(kind));
    }
    jsonmap::Json body = jsonmap::Json::object();
    body["macNo"] = macNo.toStdString();
    body["list"] = std::move(list);
    return body;
}

bool BusinessControlService::receivesTakeOutOrders()
{
    // A station that has never stored the preference counts as not receiving.
    return SpUtil::getBool(kReceiveTakeOutKey).value_or(false);
}

void BusinessControlService::setReceivesTakeOutOrders(bool receive)
{
    SpUtil::putBool(kReceiveTakeOutKey, receive);
}
