/*
 * Holds the member of the current sale and changes it through setMember and logout. login wraps
 * loginAsync, which looks the text up and hands the outcome to takeFoundMember; only a member who
 * may log in reaches setMember. Both changes end with `listeners`, so those notified find member,
 * flag and deduction already settled.
 */
#include "routes/member/member_controller.h"

#include "framework/task_outcome.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "http/http_error.h"
#include "routes/member/member_query_service.h"
#include "utils/log_util.h"

MemberController::MemberController(CommonLoadingProxy proxy, QObject* parent)
    : Controller(parent), loadingProxy(std::move(proxy))
{
}

void MemberController::login(const QString& text, std::function<void()> success)
{
    // `this` is the context of the callback, so it does not run once the controller is gone.
    QCoro::connect(loginAsync(text), this, [success = std::move(success)](bool loggedIn) {
        if (loggedIn && success) success();
    });
}

QCoro::Task<bool> MemberController::loginAsync(QString text)
{
    showLoading();
    auto search =
        continueWhileAlive(this, outcomeOf(MemberQueryService::findByPhone(text)), &MemberController::takeFoundMember);
    co_return co_await std::move(search);
}

bool MemberController::takeFoundMember(TaskOutcome<std::optional<MemberInfoBean>> search)
{
    // Comes before any branch, so the overlay shown by loginAsync goes away on failure as well as
    // on success.
    hideLoading();
    if (search.failure) {
        try {
            std::rethrow_exception(search.failure);
        } catch (const HttpError& error) {
            // An HttpError brings its own message, such as the refusal of a pay code; other
            // exceptions are logged and shown as a general text.
            ToastMan::show(error.message);
        } catch (const std::exception& error) {
            MLog::d(QStringLiteral("会员查询失败 = ") + QString::fromUtf8(error.what()));
            ToastMan::show(trKey(QStringLiteral("str_cxhyxxyc")));
        }
        return false;
    }
    std::optional<MemberInfoBean>& found = search.value;
    if (!found) {
        ToastMan::show(trKey(QStringLiteral("str_cxhyxxyc")));
        return false;
    }
    if (!found->canLoginAtTill()) {
        ToastMan::show(trArgs(QStringLiteral("str_ghyztywfdl"), {formatStatus(found->status)}));
        return false;
    }
    setMember(std::move(*found));
    return true;
}

void MemberController::setMember(MemberInfoBean member)
{
    // Stored before the flag is set, so whoever reacts to the flag finds the member in place. When
    // one member replaces another the flag is already true, and `listeners` is the notice to rely
    // on.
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
