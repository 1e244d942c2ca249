/*
 * Loads the logged-in user's account and spreads it to the places that read it. An answer passes
 * three gates, an error, missing data and a failed parse, and only an account that got through
 * them reaches accountInfo, the session texts and the event. An answer stopped at a gate leaves
 * the earlier account and texts as they were.
 */
#include "routes/user/controller/user_center_controller.h"

#include <qcoro/qcorotask.h>

#include <exception>

#include "common/global.h"
#include "eventbus/event_bus.h"
#include "eventbus/event_bus_bean.h"
#include "framework/toast_man.h"
#include "http/http_answer.h"
#include "routes/user/service/user_account_service.h"
#include "utils/sp_util.h"

namespace {

// Keeps an absent text apart from an empty one: null gives nullopt, "" gives an empty QString.
std::optional<QString> accountText(const JText& text)
{
    if (!text) return std::nullopt;
    return QString::fromStdString(*text);
}

}  // namespace

void UserCenterController::queryUserInfo()
{
    QCoro::connect(answerOf(UserAccountService::queryAccountInfo(Global::getUserId())), this,
                   [this](const HttpAnswer& answer) {
                       if (answer.error) {
                           ToastMan::show(answer.error->message);
                           return;
                       }
                       if (answer.data.is_null()) return;
                       AccountInfoModel account;
                       try {
                           account = AccountInfoModel::fromJson(answer.data);
                       } catch (const std::exception& error) {
                           ToastMan::showErrorMessage(error);
                           return;
                       }
                       accountInfo.set(account);
                       SpUtil::putString(QStringLiteral("userName"), accountText(account.name));
                       SpUtil::putString(QStringLiteral("userPhone"), accountText(account.username));
                       SpUtil::putString(QStringLiteral("userHeaderImageUrl"), accountText(account.headImageUrl));
                       // Posted last, so that a listener finds the new account and texts already
                       // in place.
                       EventManager::post(UserInfoRefreshEvent{});
                   });
}
