#include "routes/takeout/service/take_out_open_status_manager.h"

#include "framework/toast_man.h"
#include "http/http_manager.h"
#include "utils/log_util.h"

void TakeOutOpenStatusManager::query(std::function<void(bool opened)> callback)
{
    HttpManager::instance().get(
        QStringLiteral("/api/es-server/wechat/getMiniproparm"),
        [callback](const jsonmap::Json& data) {
            MLog::d(QStringLiteral("查询外卖开通状态 = ") + MLog::toLogText(data));
            if (callback) callback(data.is_boolean() && data.get<bool>());
        },
        [callback](const HttpError& error) {
            ToastMan::show(error.message);
            if (callback) callback(false);
        });
}
