/*
 * Takes the new phone number and a code sent to it, submits both, and hands the number back to the
 * page that opened this one. The code row's button runs requestCode and the confirm button runs
 * submit; both read the same phone input at the moment of the tap. The page closes through
 * Nav::back on PhoneChange::kNavigatorId, with the number after success and with an invalid
 * QVariant from onBack. The opener tells the two apart by the type of the result.
 */
#include "routes/user/modify_phone/modify_phone_number_step_two_page.h"

#include <qcoro/qcorotask.h>

#include "common/text_editing_controller.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "http/http_answer.h"
#include "routes/account/service/verify_code_count_down.h"
#include "routes/user/modify_password/widget/security_form_widgets.h"
#include "routes/user/service/phone_change.h"
#include "routes/user/service/user_account_service.h"
#include "utils/keyboard_util.h"
#include "utils/log_util.h"
#include "widgets/focus_node.h"

BaseWidgetState* ModifyPhoneNumberStepTwoPage::getState()
{
    return new _ModifyPhoneNumberStepTwoPageState();
}

void _ModifyPhoneNumberStepTwoPageState::initState()
{
    BaseTitlePageState::initState();
    phoneController = new TextEditingController(QString(), this);
    codeController = new TextEditingController(QString(), this);
    phoneFocusNode = new FocusNode(this);
    codeFocusNode = new FocusNode(this);
    countDown = new VerifyCodeCountDown(this);
    new KeyboardVisibilityWatch(widget());
}

QString _ModifyPhoneNumberStepTwoPageState::buildTitleString()
{
    return trKey(QStringLiteral("str_ghsjh"));
}

QWidget* _ModifyPhoneNumberStepTwoPageState::buildContentWidget(QWidget*)
{
    using W = SecurityFormWidgets;
    QWidget* phoneRow = W::row(trKey(QStringLiteral("str_srxsjh")),
                               W::input(phoneController, phoneFocusNode, QStringLiteral("str_qsrxsjh"), W::Kind::number,
                                        Qt::AlignRight, QStringLiteral("phoneStepTwoPhoneField")));
    QWidget* codeRow = W::codeRow(
        countDown, codeController, codeFocusNode, this, [this] { requestCode(); },
        QStringLiteral("phoneStepTwoCodeField"));
    QWidget* confirm = W::confirmButton(
        trKey(QStringLiteral("str_queding")), this, [this] { submit(); }, QStringLiteral("phoneStepTwoSubmitButton"));
    return W::column({W::card(phoneRow, codeRow)}, confirm, 20);
}

void _ModifyPhoneNumberStepTwoPageState::dispose()
{
    KeyboardUtil::hide();
    // The countdown is stopped while the state is still whole, before the base class tears its
    // part down.
    countDown->cancel();
    BaseTitlePageState::dispose();
}

void _ModifyPhoneNumberStepTwoPageState::onBack()
{
    // The empty QVariant is the "nothing changed" result: step one finds no string in it and
    // leaves the session alone.
    Nav::back(QVariant(), PhoneChange::kNavigatorId);
}

void _ModifyPhoneNumberStepTwoPageState::requestCode()
{
    const QString phone = phoneController->text();
    // Stops before the countdown object is involved, so an empty field costs no request.
    if (phone.isEmpty()) {
        ToastMan::show(trKey(QStringLiteral("str_sjhmbnwk")));
        return;
    }
    // Sent as typed: only the back end can refuse a number.
    countDown->requestCode(phone, PhoneChange::kCodeType, loadingProxy());
}

void _ModifyPhoneNumberStepTwoPageState::startCountTimer()
{
    countDown->startCountTimer();
}

void _ModifyPhoneNumberStepTwoPageState::submit()
{
    const QString phone = phoneController->text();
    const QString code = codeController->text();
    // The phone is tested before the code, so with both fields empty just the message about the
    // phone appears.
    if (phone.isEmpty()) {
        ToastMan::show(trKey(QStringLiteral("str_sjhbnwk")));
        return;
    }
    if (code.isEmpty()) {
        ToastMan::show(trKey(QStringLiteral("str_yzmbnwk")));
        return;
    }
    MLog::d(QStringLiteral("更换手机号 提交新手机号 = ") + phone);
    showLoading();
    // The callback holds its own copy of `phone`: the number returned is the one submitted, even
    // if the input has been edited since. It is not run once this state is gone.
    QCoro::connect(answerOf(UserAccountService::changePhone(phone, code)), this,
                   [this, phone](const HttpAnswer& answer) {
                       hideLoading();
                       // On an error the page stays open with both inputs untouched, so the user
                       // can correct them and submit again.
                       if (answer.error) {
                           ToastMan::show(answer.error->message);
                           return;
                       }
                       ToastMan::show(trKey(QStringLiteral("str_sjhxgcg")));
                       // The QVariant has to hold a QString, as step one ignores a result of
                       // another type.
                       Nav::back(QVariant(phone), PhoneChange::kNavigatorId);
                   });
}
