#include "routes/takeout/service/take_out_service.h"

#include <QString>

#include "http/http_manager.h"

QCoro::Task<jsonmap::Json> TakeOutService::queryOpenStatus()
{
    return HttpManager::instance().getAsync<jsonmap::Json>(QString(), QStringLiteral("/api/es-server/wechat/getMiniproparm"));
}
