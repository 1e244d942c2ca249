/*
 * Checks a code sent to the session's phone, opens the step that takes the new number, and acts on
 * what that step returns. The code row's button runs requestCode; the wide button runs
 * submitCheckCode, and an answer without an error leads through openStepTwo to onStepTwoClosed.
 * Sending and checking both read Global::getUserPhone(), so the code is checked against the number
 * it was requested for. A returned number is announced on the event bus and shown in the first row
 * before the logout service is started.
 */
#include "routes/user/modify_phone/modify_phone_number_step_one_page.h"

#include <qcoro/qcorotask.h>

#include "common/global.h"
#include "common/text_editing_controller.h"
#include "eventbus/event_bus_bean.h"
#include "framework/dependency_container.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/route_future.h"
#include "http/http_answer.h"
#include "routes/account/service/verify_code_count_down.h"
#include "routes/user/controller/user_center_controller.h"
#include "routes/user/modify_password/widget/security_form_widgets.h"
#include "routes/user/modify_phone/modify_phone_number_step_two_page.h"
#include "routes/user/service/phone_change.h"
#include "routes/user/service/common_logout_and_unbind_service.h"
#include "routes/user/service/user_account_service.h"
#include "utils/keyboard_util.h"
#include "utils/log_util.h"
#include "utils/string_util.h"
#include "widgets/focus_node.h"

BaseWidgetState* ModifyPhoneNumberStepOnePage::getState()
{
    return new _ModifyPhoneNumberStepOnePageState();
}

void _ModifyPhoneNumberStepOnePageState::initState()
{
    BaseTitlePageState::initState();
    codeController = new TextEditingController(QString(), this);
    codeFocusNode = new FocusNode(this);
    countDown = new VerifyCodeCountDown(this);
    accountInfo = UserCenterController::findAccount();
    // Feeds the first row alone, which stays blank without an account or a username; the requests
    // below don't read it.
    if (accountInfo && accountInfo->username) phone = QString::fromStdString(*accountInfo->username);
    new KeyboardVisibilityWatch(widget());
}

QString _ModifyPhoneNumberStepOnePageState::buildTitleString()
{
    return trKey(QStringLiteral("str_ghsjh"));
}

QWidget* _ModifyPhoneNumberStepOnePageState::buildContentWidget(QWidget*)
{
    using W = SecurityFormWidgets;
    const QString shown = phone ? StringUtil::formatPhoneNumber(*phone) : QString();
    QWidget* phoneRow =
        W::row(trKey(QStringLiteral("str_dqbdsjh")), W::value(shown, QStringLiteral("currentPhoneText")));
    QWidget* codeRow = W::codeRow(
        countDown, codeController, codeFocusNode, this, [this] { requestCode(); },
        QStringLiteral("phoneStepOneCodeField"));
    QWidget* next = W::confirmButton(
        trKey(QStringLiteral("str_xiayibu")), this, [this] { submitCheckCode(); },
        QStringLiteral("phoneStepOneNextButton"));
    return W::column({W::card(phoneRow, codeRow)}, next, 20);
}

void _ModifyPhoneNumberStepOnePageState::dispose()
{
    KeyboardUtil::hide();
    countDown->cancel();
    BaseTitlePageState::dispose();
}

// With no stored phone an empty string goes out, since nothing is checked on this side.
void _ModifyPhoneNumberStepOnePageState::requestCode()
{
    // The stored phone as it stands: the back end judges it.
    countDown->requestCode(Global::getUserPhone().value_or(QString()), PhoneChange::kCodeType, loadingProxy());
}

void _ModifyPhoneNumberStepOnePageState::startCountTimer()
{
    countDown->startCountTimer();
}

void _ModifyPhoneNumberStepOnePageState::submitCheckCode()
{
    const QString code = codeController->text();
    // Emptiness is the one check made here; a code that is too short still goes to the back end,
    // which answers with an error.
    if (code.isEmpty()) {
        ToastMan::show(trKey(QStringLiteral("str_yzmbnwk")));
        return;
    }
    MLog::d(QStringLiteral("更换手机号 校验当前手机验证码"));
    showLoading();
    // With `this` as the context, the callback is dropped if the state is destroyed before the
    // answer comes.
    QCoro::connect(answerOf(UserAccountService::verifyCode(Global::getUserPhone().value_or(QString()), code)), this,
                   [this](const HttpAnswer& answer) {
                       // Comes before the branch so that the loading display ends on failure as
                       // well as on success.
                       hideLoading();
                       if (answer.error) {
                           ToastMan::show(answer.error->message);
                           return;
                       }
                       countDown->cancel();
                       openStepTwo();
                   });
}

void _ModifyPhoneNumberStepOnePageState::openStepTwo()
{
    // Step two closes itself with the same navigator id; the two must stay equal for its result to
    // arrive here.
    QCoro::connect(routeResult(Nav::to(new ModifyPhoneNumberStepTwoPage(), PhoneChange::kNavigatorId)), this,
                   [this](const QVariant& result) { onStepTwoClosed(result); });
}

void _ModifyPhoneNumberStepOnePageState::onStepTwoClosed(const QVariant& result)
{
    // Going back from step two yields an invalid QVariant, which becomes an empty string here and
    // changes nothing. The type is tested first because toString() would also turn a number such
    // as 5 into "5".
    const QString newPhone = result.typeId() == QMetaType::QString ? result.toString() : QString();
    if (newPhone.isEmpty()) return;
    MLog::d(QStringLiteral("更换手机号 成功，新手机号 = ") + newPhone);
    EventManager::post(UserInfoChangedEvent{});
    setState([&] {
        codeController->clear();
        phone = newPhone;
    });
    auto* service = new CommonLogoutAndUnbindService(loadingProxy(), false);
    service->_queryHandOverInfo();
}
