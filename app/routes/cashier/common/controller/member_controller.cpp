/*
 * Holds the till's current member and the state around that login. login() starts a coroutine that
 * looks the member up, refuses a status that may not log in, and hands the rest to setMember(),
 * which raises the flag and refreshes the listeners. logout() undoes this and also clears the
 * points and the amount deducted.
 */
#include "routes/cashier/common/controller/member_controller.h"

#include <QPointer>

#include "framework/toast_man.h"
#include "framework/translations.h"
#include "http/http_error.h"
#include "routes/cashier/common/service/member_query_service.h"
#include "utils/log_util.h"

MemberController::MemberController(CommonLoadingProxy proxy, QObject* parent)
    : Controller(parent), loadingProxy(std::move(proxy))
{
}

void MemberController::login(const QString& text, std::function<void()> success)
{
    // The callback runs just for a true result, and an empty one is allowed.
    QCoro::connect(loginAsync(text), this, [success = std::move(success)](bool loggedIn) {
        if (loggedIn && success) success();
    });
}

QCoro::Task<bool> MemberController::loginAsync(QString text)
{
    // The controller can be destroyed while the lookup is awaited, so its members are touched
    // afterwards just when this pointer is still set.
    QPointer<MemberController> self(this);
    showLoading();
    std::optional<MemberInfoBean> found;
    try {
        found = co_await MemberQueryService::findByPhone(text);
    } catch (const HttpError& error) {
        if (self) hideLoading();
        ToastMan::show(error.message);
        co_return false;
    } catch (const std::exception& error) {
        if (self) hideLoading();
        MLog::d(QStringLiteral("会员查询失败 = ") + QString::fromUtf8(error.what()));
        ToastMan::show(trKey(QStringLiteral("str_cxhyxxyc")));
        co_return false;
    }
    if (!self) co_return false;
    hideLoading();
    if (!found) {
        ToastMan::show(trKey(QStringLiteral("str_cxhyxxyc")));
        co_return false;
    }
    if (!found->canLoginAtTill()) {
        ToastMan::show(trArgs(QStringLiteral("str_ghyztywfdl"), {formatStatus(found->status)}));
        co_return false;
    }
    setMember(std::move(*found));
    co_return true;
}

void MemberController::setMember(MemberInfoBean member)
{
    // The member is stored before the flag is set, so whoever reacts to the flag can already read
    // it.
    memberInfo = std::move(member);
    memberLoginFlag.set(true);
    listeners.refresh();
}

void MemberController::logout()
{
    memberInfo.reset();
    // The flag first: whoever watches the deduction then sees no member.
    memberLoginFlag.set(false);
    deductionPoints.reset();
    deductionAmount.set(Amount());
    listeners.refresh();
}

QString MemberController::formatStatus(std::optional<int64_t> status)
{
    const char* key = MemberInfoBean::statusTextKey(status);
    return *key ? trKey(QString::fromLatin1(key)) : QString();
}
