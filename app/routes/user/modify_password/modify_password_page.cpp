/*
 * Builds the password form and takes it from the code request to the reset. initState makes the
 * text controllers, focus nodes and count-down that buildContentWidget then hands to the rows, so
 * it must run first. requestCode and submitResetPassword each read the phone from the session at
 * the moment of the tap and stop at the first failed test with a toast. Only a confirmed reset
 * empties the inputs; after a failure the entries stay for another try.
 */
#include "routes/user/modify_password/modify_password_page.h"

#include <qcoro/qcorotask.h>

#include "common/global.h"
#include "common/text_editing_controller.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "http/http_answer.h"
#include "routes/account/service/verify_code_count_down.h"
#include "routes/user/modify_password/widget/security_form_widgets.h"
#include "routes/user/service/user_account_service.h"
#include "utils/keyboard_util.h"
#include "utils/log_util.h"
#include "utils/string_util.h"
#include "widgets/focus_node.h"

namespace {

// The type of code the back end sends for a password reset or change.
constexpr int kPasswordCodeType = 1;

}  // namespace

BaseWidgetState* ModifyPasswordPage::getState()
{
    return new _ModifyPasswordPageState();
}

void _ModifyPasswordPageState::initState()
{
    BaseNoTitlePageState::initState();
    // These objects have the state as their QObject parent, which deletes them, so dispose has
    // nothing to free.
    codeController = new TextEditingController(QString(), this);
    passwordController = new TextEditingController(QString(), this);
    confirmController = new TextEditingController(QString(), this);
    codeFocusNode = new FocusNode(this);
    passwordFocusNode = new FocusNode(this);
    confirmFocusNode = new FocusNode(this);
    countDown = new VerifyCodeCountDown(this);
    // Belongs to the page widget rather than the state, and so lives as long as the page it
    // watches.
    new KeyboardVisibilityWatch(widget());
}

QWidget* _ModifyPasswordPageState::buildContentWidget(QWidget*)
{
    using W = SecurityFormWidgets;
    // Without a stored phone the row is still built, from an empty text; the refusal comes only in
    // requestCode.
    const QString phone = Global::getUserPhone().value_or(QString());
    QWidget* phoneRow = W::row(trKey(QStringLiteral("str_shoujihaoma")),
                               W::value(StringUtil::formatPhoneNumber(phone), QStringLiteral("modifyPasswordPhone")));
    QWidget* codeRow = W::codeRow(
        countDown, codeController, codeFocusNode, this, [this] { requestCode(); },
        QStringLiteral("modifyPasswordCodeField"));
    QWidget* passwordRow =
        W::row(trKey(QStringLiteral("str_srxmm")),
               W::input(passwordController, passwordFocusNode, QStringLiteral("str_qsrxmm"), W::Kind::password,
                        Qt::AlignRight, QStringLiteral("modifyPasswordNewField")));
    QWidget* confirmRow =
        W::row(trKey(QStringLiteral("str_zaicishuru")),
               W::input(confirmController, confirmFocusNode, QStringLiteral("str_qzcsrxmm"), W::Kind::password,
                        Qt::AlignRight, QStringLiteral("modifyPasswordConfirmField")));
    QWidget* submit = W::confirmButton(
        trKey(QStringLiteral("str_queding")), this, [this] { submitResetPassword(); },
        QStringLiteral("modifyPasswordSubmitButton"));
    return W::column({W::heading(trKey(QStringLiteral("str_xiugaimima"))), W::card(phoneRow, codeRow),
                      W::card(passwordRow, confirmRow)},
                     submit);
}

void _ModifyPasswordPageState::dispose()
{
    KeyboardUtil::hide();
    // Cancelled before the base class takes its turn, so that the count-down does not outlast the
    // form.
    countDown->cancel();
    BaseNoTitlePageState::dispose();
}

void _ModifyPasswordPageState::requestCode()
{
    const QString phone = Global::getUserPhone().value_or(QString());
    if (phone.isEmpty()) {
        ToastMan::show(trKey(QStringLiteral("str_sjhmbnwk")));
        return;
    }
    if (!StringUtil::matcherMobileNumber(phone)) {
        ToastMan::show(trKey(QStringLiteral("str_sjhmgsbzq")));
        return;
    }
    countDown->requestCode(phone, kPasswordCodeType, loadingProxy());
}

void _ModifyPasswordPageState::startCountTimer()
{
    countDown->startCountTimer();
}

void _ModifyPasswordPageState::submitResetPassword()
{
    const QString phone = Global::getUserPhone().value_or(QString());
    const QString code = codeController->text();
    const QString password = passwordController->text();
    const QString confirmation = confirmController->text();
    // The order decides which message shows, since the loop stops at the first failed test. With
    // code "1234", password "abc" and an empty confirmation, the third and fourth tests both fail
    // and str_qrmmbnwk is shown, not str_lcmmbyz. With "abc" and "Abc" only the fourth fails, as
    // the comparison is case-sensitive.
    const std::pair<bool, const char*> checks[] = {
        {code.isEmpty(), "str_yzmbnwk"},
        {password.isEmpty(), "str_xmmbnwk"},
        {confirmation.isEmpty(), "str_qrmmbnwk"},
        {password != confirmation, "str_lcmmbyz"},
    };
    for (const auto& [failed, key] : checks) {
        if (failed) {
            ToastMan::show(trKey(QString::fromLatin1(key)));
            return;
        }
    }
    MLog::d(QStringLiteral("修改密码 提交"));
    showLoading();
    // Bound to this state: the handler does not run once the state is gone, so it may use the
    // controllers the state owns.
    QCoro::connect(answerOf(UserAccountService::resetPassword(phone, password, code)), this,
                   [this](const HttpAnswer& answer) {
                       // Comes first, so that the overlay also goes when the back end refused.
                       hideLoading();
                       if (answer.error) {
                           ToastMan::show(answer.error->message);
                           return;
                       }
                       MLog::d(QStringLiteral("修改密码 成功"));
                       ToastMan::show(trKey(QStringLiteral("str_mmxgcg")));
                       codeController->clear();
                       passwordController->clear();
                       confirmController->clear();
                       countDown->cancel();
                       KeyboardUtil::hide();
                   });
}
