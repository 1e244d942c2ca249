/*
 * Builds a complete profile update from a copy of the account and sends it with the outcome routed
 * to the caller's two actions. Callers first make the parameter with createModifyParam() and then
 * pass it to modifyUserInfo().
 */
#include "routes/user/service/user_info_modify_service.h"

#include "framework/toast_man.h"
#include "http/http_manager.h"
#include "utils/log_util.h"

namespace {
const QString kSessionEndedCode = QStringLiteral("-1");
}  // namespace

const QString UserInfoModifyService::kPath = QStringLiteral("api/es-server/employee/updateAccountInfo");

UserInfoModifyService::UserInfoModifyService(AccountInfoModel account, CommonLoadingProxy proxy,
                                             std::function<void()> onSuccess, std::function<void()> onFailed)
    : m_account(std::move(account)), m_proxy(std::move(proxy)), m_onSuccess(std::move(onSuccess)),
      m_onFailed(std::move(onFailed))
{
}

ModifyAccountInfoParam UserInfoModifyService::createModifyParam(const Change& change) const
{
    // Start from every changeable value, then overwrite those present in the change. With only sex
    // set to 2, birthday and headImageUrl keep the account's values. Absent means keep, so a
    // stored value cannot be removed by leaving it out.
    ModifyAccountInfoParam param = ModifyAccountInfoParam::from(m_account);
    if (change.headImageUrl) param.headImageUrl = change.headImageUrl;
    if (change.sex) param.sex = change.sex;
    if (change.birthday) param.birthday = change.birthday;
    return param;
}

void UserInfoModifyService::modifyUserInfo(const ModifyAccountInfoParam& param) const
{
    MLog::d(QStringLiteral("修改用户信息 ") + QString::fromStdString(JsonText::dump(param.toJson())));
    // Shown before the request starts; each callback hides it once, before running the caller's
    // action.
    m_proxy.showLoading();
    // The actions are copied into the callbacks: the service may be gone when the answer comes.
    HttpManager::instance().patch(
        kPath,
        [proxy = m_proxy, onSuccess = m_onSuccess](const jsonmap::Json&) {
            proxy.hideLoading();
            if (onSuccess) onSuccess();
        },
        [proxy = m_proxy, onFailed = m_onFailed](const HttpError& error) {
            MLog::d(QStringLiteral("修改用户信息失败 ") + error.toString());
            proxy.hideLoading();
            // An ended session is reported, and the log-in page opened, by the session's own handler.
            if (error.code == kSessionEndedCode) return;
            // The message is shown first, then the caller undoes its change.
            ToastMan::show(error.message);
            if (onFailed) onFailed();
        },
        param.toJson());
}
