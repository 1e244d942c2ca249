#include "routes/user/service/common_logout_and_unbind_service.h"

#include "common/global.h"
#include "common/native_method_channel.h"
#include "eventbus/event_bus_bean.h"
#include "framework/toast_man.h"
#include "http/http_manager.h"
#include "routes/common/service/hang_order_service.h"
#include "routes/common/service/petty_cash_service.h"
#include "utils/log_util.h"

#include <QPointer>

std::function<void()> CommonLogoutAndUnbindService::_loginNavigation;

namespace {

// shopId, userId and macNo of the session as it stands when a request goes out.
jsonmap::Json shiftParams()
{
    jsonmap::Json params = jsonmap::Json::object();
    const auto shopId = Global::getShopId();
    const auto userId = Global::getUserId();
    params["shopId"] = shopId ? jsonmap::Json(*shopId) : jsonmap::Json(nullptr);
    params["userId"] = userId ? jsonmap::Json(*userId) : jsonmap::Json(nullptr);
    params["macNo"] = Global::getDeviceIdWithBase64Encode().toStdString();
    return params;
}

}  // namespace

CommonLogoutAndUnbindService::CommonLogoutAndUnbindService(CommonLoadingProxy loadingProxy, bool isUnbind)
    : m_loadingProxy(std::move(loadingProxy)), m_isUnbind(isUnbind)
{
    // An expired session answers no step: the main page then ends the session
    // itself, and this run has nothing left to do.
    m_unauthorizedSubscription = EventManager::on<UnauthorizedEvent>([this](const UnauthorizedEvent&) {
        if (m_finished) return;
        MLog::d(QStringLiteral("退出登录 登录已失效，结束"));
        _hideLoading();
        _finish();
    });
}

CommonLogoutAndUnbindService::~CommonLogoutAndUnbindService() = default;

void CommonLogoutAndUnbindService::setLoginNavigation(std::function<void()> navigation)
{
    _loginNavigation = std::move(navigation);
}

void CommonLogoutAndUnbindService::_showLoading()
{
    m_loadingProxy.showLoading();
}

void CommonLogoutAndUnbindService::_hideLoading()
{
    m_loadingProxy.hideLoading();
}

void CommonLogoutAndUnbindService::_stopWith(const HttpError& error, const QString& step)
{
    MLog::d(QStringLiteral("退出登录 ") + step + QStringLiteral("失败 ") + error.toString());
    _hideLoading();
    ToastMan::show(error.message);
    _finish();
}

void CommonLogoutAndUnbindService::_finish()
{
    if (m_finished) return;
    m_finished = true;
    m_unauthorizedSubscription.cancel();
    deleteLater();
}

void CommonLogoutAndUnbindService::_send(const char* method, const QString& path, const QString& step,
                                         std::function<void()> next, jsonmap::Json params, jsonmap::Json body)
{
    _showLoading();
    QPointer<CommonLogoutAndUnbindService> self(this);
    auto onSuccess = [self, step, next = std::move(next)](const jsonmap::Json&) {
        if (!self) return;
        MLog::d(QStringLiteral("退出登录 ") + step + QStringLiteral("成功"));
        self->_hideLoading();
        next();
    };
    auto onError = [self, step](const HttpError& error) {
        if (self) self->_stopWith(error, step);
    };
    HttpManager& http = HttpManager::instance();
    if (qstrcmp(method, "GET") == 0)
        http.get(path, std::move(onSuccess), std::move(onError), std::move(params));
    else if (qstrcmp(method, "PATCH") == 0)
        http.patch(path, std::move(onSuccess), std::move(onError), std::move(body), std::move(params));
    else
        http.post(path, std::move(onSuccess), std::move(onError), std::move(body), std::move(params));
}

void CommonLogoutAndUnbindService::_queryHandOverInfo()
{
    MLog::d(QStringLiteral("退出登录 开始 解绑 = ") + MLog::toLogText(m_isUnbind));
    _send("GET", QStringLiteral("api/es-server/handover/find"), QStringLiteral("查询交接班信息"),
          [this] { _handoverLogout(); }, shiftParams());
}

void CommonLogoutAndUnbindService::_handoverLogout()
{
    _send("PATCH", QStringLiteral("api/es-server/handover/update"), QStringLiteral("交班"),
          [this] { _accountLogout(); }, shiftParams());
}

void CommonLogoutAndUnbindService::_accountLogout()
{
    _send("POST", QStringLiteral("api/logout"), QStringLiteral("账号退出"), [this] {
        if (m_isUnbind) {
            _unbindDeviceWithShop();
            return;
        }
        _clearCacheData();
        _navigation();
    });
}

void CommonLogoutAndUnbindService::_unbindDeviceWithShop()
{
    // Still the session's shop and station: the session ends only afterwards.
    jsonmap::Json body = jsonmap::Json::object();
    const auto shopId = Global::getShopId();
    body["shopId"] = shopId ? jsonmap::Json(*shopId) : jsonmap::Json(nullptr);
    body["macNo"] = Global::getDeviceIdWithBase64Encode().toStdString();
    body["status"] = 2;
    _send("PATCH", QStringLiteral("api/es-server/shop/mac/unbundled"), QStringLiteral("解绑设备"), [this] {
        _clearCacheData();
        _navigation();
    }, nullptr, std::move(body));
}

void CommonLogoutAndUnbindService::_clearCacheData()
{
    const auto userId = Global::getUserId();
    try {
        HangOrderService().deleteOrderByUserId(userId);
    } catch (const std::exception& error) {
        // The record boxes are not open: there is nothing parked to remove.
        MLog::d(QStringLiteral("退出登录 删除挂单失败 ") + QString::fromUtf8(error.what()));
    }
    PettyCashService::getInstance().setupSubmitStatus(false);
    Global::cleanUserCacheData();
    // Nobody on this platform receives these; their answers are not awaited.
    (void)NativeMethodChannel::getInstance().saveShopId(QString());
    (void)NativeMethodChannel::getInstance().saveAccessToken(QString());
}

void CommonLogoutAndUnbindService::_navigation()
{
    MLog::d(QStringLiteral("退出登录 完成，返回登录页"));
    m_finished = true;
    m_unauthorizedSubscription.cancel();
    if (_loginNavigation) _loginNavigation();
    deleteLater();
}
