/*
 * Ends a session as a chain of awaited requests, in which each step starts only after the one
 * before it succeeded. _queryHandOverInfo() starts the static coroutine _logout() and receives its
 * single result: true leads to endSession(), and either result deletes the object. endSession()
 * clears local data before it navigates, so the login page opens on a session that is already
 * gone. Requests that need the session's shop or user must therefore run before it.
 */
#include "routes/user/service/common_logout_and_unbind_service.h"

#include <qcoro/qcorotask.h>

#include "common/global.h"
#include "common/native_method_channel.h"
#include "framework/request_step.h"
#include "routes/account/service/shop_binding_service.h"
#include "routes/common/service/hang_order_service.h"
#include "routes/common/service/petty_cash_service.h"
#include "routes/user/service/hand_over_service.h"
#include "routes/user/service/logout_links.h"
#include "routes/user/service/user_account_service.h"
#include "utils/log_util.h"

namespace {

QString logoutStep(const char* step)
{
    return QStringLiteral("退出登录 ") + QString::fromUtf8(step);
}

// Only whether the shift can be read matters here, not its figures.
QCoro::Task<> checkShift()
{
    // The figures are dropped, but a failed request still throws here, which stops the run before
    // the shift is closed.
    auto find = HandOverService::queryHandOverInfo();
    (void)co_await std::move(find);
}

}  // namespace

CommonLogoutAndUnbindService::CommonLogoutAndUnbindService(CommonLoadingProxy loadingProxy, bool isUnbind)
    : m_loadingProxy(std::move(loadingProxy)), m_isUnbind(isUnbind)
{
}

CommonLogoutAndUnbindService::~CommonLogoutAndUnbindService() = default;

void CommonLogoutAndUnbindService::_queryHandOverInfo()
{
    MLog::d(QStringLiteral("退出登录 开始 解绑 = ") + MLog::toLogText(m_isUnbind));
    // The callback is bound to this object and is not called once the object is destroyed. The
    // coroutine itself is static and gets its arguments by value, so it never reaches into the
    // object.
    QCoro::connect(_logout(m_loadingProxy, m_isUnbind), this, [this](bool loggedOut) {
        if (loggedOut) endSession();
        // Deletion waits for the event loop because this callback still runs on the object's
        // behalf.
        deleteLater();
    });
}

QCoro::Task<bool> CommonLogoutAndUnbindService::_logout(CommonLoadingProxy loadingProxy, bool isUnbind)
{
    auto find = RequestStep::run(loadingProxy, logoutStep("查询交接班信息"), checkShift());
    if (!co_await std::move(find)) co_return false;
    auto logout = closeShiftAndLogout(loadingProxy);
    if (!co_await std::move(logout)) co_return false;
    // A plain log-out is complete here; only an unbinding run goes on to release the station.
    if (!isUnbind) co_return true;
    // Still the session's shop and station: the session ends only afterwards.
    auto unbind =
        RequestStep::run(loadingProxy, logoutStep("解绑设备"), ShopBindingService::unbind(Global::getShopId()));
    co_return co_await std::move(unbind);
}

QCoro::Task<bool> CommonLogoutAndUnbindService::closeShiftAndLogout(CommonLoadingProxy loadingProxy)
{
    // QCoro tasks start running when they are created, so the log-out task below must not be
    // created until the close has succeeded. A refused close thus leaves the account logged in.
    auto handOver = RequestStep::run(loadingProxy, logoutStep("交班"), HandOverService::closeShift());
    if (!co_await std::move(handOver)) co_return false;
    auto logout = RequestStep::run(loadingProxy, logoutStep("账号退出"), UserAccountService::logout());
    co_return co_await std::move(logout);
}

void CommonLogoutAndUnbindService::endSession()
{
    _clearCacheData();
    _navigation();
}

void CommonLogoutAndUnbindService::_clearCacheData()
{
    // Taken while the session still holds it: cleanUserCacheData() comes further down, and the
    // hang orders are removed by this id.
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
    if (const auto& openLogin = LogoutLinks::active().openLogin) openLogin();
}
