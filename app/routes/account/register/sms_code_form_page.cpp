/*
 * Creates the inputs of a form that is proven by an SMS code, builds their rows and turns what was
 * typed into a request body. The row builders hand the controllers, focus nodes and count-down
 * made in initState to the widgets, so initState has to run before them. The get-code button leads
 * to requestCode, which tests the phone and passes it to the count-down object. When the form is
 * confirmed, checkedBody tests the phone again with the rest, since it may have been edited in
 * between.
 */
#include "routes/account/register/sms_code_form_page.h"

#include "common/text_editing_controller.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "routes/account/register/sms_form_widget.h"
#include "routes/account/service/verify_code_count_down.h"
#include "routes/account/widget/verify_code_button.h"
#include "utils/keyboard_util.h"
#include "widgets/focus_node.h"
#include "widgets/text_fit.h"

#include <algorithm>
#include <vector>

namespace {

constexpr double kCodeGap = 8;
// A field's insets around its text (24 and 16) and the line edit's own.
constexpr double kFieldTextInsets = 48;

}  // namespace

// Both values stay fixed for the state's life. The type goes along with each code request; the
// prefix starts the inputs' object names, so "register" gives "registerPhoneField".
SmsCodeFormPageState::SmsCodeFormPageState(int codeType, QString fieldPrefix)
    : m_codeType(codeType), m_fieldPrefix(std::move(fieldPrefix))
{
}

void SmsCodeFormPageState::initState()
{
    BaseTitlePageState::initState();
    phoneController = new TextEditingController(QString(), this);
    codeController = new TextEditingController(QString(), this);
    passwordController = new TextEditingController(QString(), this);
    confirmController = new TextEditingController(QString(), this);
    phoneFocusNode = new FocusNode(this);
    codeFocusNode = new FocusNode(this);
    passwordFocusNode = new FocusNode(this);
    confirmFocusNode = new FocusNode(this);
    countDown = new VerifyCodeCountDown(this);
}

void SmsCodeFormPageState::dispose()
{
    KeyboardUtil::hide();
    // The count-down is stopped before the base's disposal, the reverse of the order in initState,
    // where the base comes first.
    countDown->cancel();
    BaseTitlePageState::dispose();
}

QString SmsCodeFormPageState::buildTitleString()
{
    return trKey(QStringLiteral("str_zarvekshouyin"));
}

void SmsCodeFormPageState::requestCode()
{
    const QString phone = phoneController->text();
    // A failed test has already shown its toast; returning here keeps the count-down object from
    // being asked for a code with a bad number.
    if (!SmsFormWidget::checkPhone(phone)) return;
    countDown->requestCode(phone, m_codeType, loadingProxy());
}

void SmsCodeFormPageState::startCountTimer()
{
    countDown->startCountTimer();
}

double SmsCodeFormPageState::formWidth(double least)
{
    // The hint is measured in the current translation, so a longer text widens the form. With a
    // hint of 300 and a button of 200 the need is 300 + 48 + 8 + 200 = 556, which beats a `least`
    // of 480; with a hint of 200 it is 456, and 480 stays.
    const double hint = TextFit::designWidth(trKey(QStringLiteral("str_qsudxyzm")), 26) + kFieldTextInsets;
    return std::max(least, hint + kCodeGap + VerifyCodeButton::designWidth(VerifyCodeButton::Style::Bordered));
}

QWidget* SmsCodeFormPageState::phoneField(double width)
{
    return SmsFormWidget::field(m_fieldPrefix + QStringLiteral("PhoneField"), phoneController, phoneFocusNode,
                                trKey(QStringLiteral("str_qsrsjh")), SmsFormWidget::Kind::phone, width);
}

QWidget* SmsCodeFormPageState::codeRow(double width)
{
    auto* button = new VerifyCodeButton(countDown, whileAlive(this, &SmsCodeFormPageState::requestCode),
                                        VerifyCodeButton::Style::Bordered);
    // The box gets what the button and the gap leave: of 480 with a button of 200, that is 272.
    // The button's style must be the one formWidth measures, or the hint may no longer fit.
    QWidget* field =
        SmsFormWidget::field(m_fieldPrefix + QStringLiteral("CodeField"), codeController, codeFocusNode,
                             trKey(QStringLiteral("str_qsudxyzm")), SmsFormWidget::Kind::code,
                             width - VerifyCodeButton::designWidth(VerifyCodeButton::Style::Bordered) - kCodeGap);
    return SmsFormWidget::codeRow(field, button, kCodeGap);
}

QWidget* SmsCodeFormPageState::passwordField(const QString& hint, double width)
{
    return SmsFormWidget::field(m_fieldPrefix + QStringLiteral("PasswordField"), passwordController, passwordFocusNode,
                                hint, SmsFormWidget::Kind::password, width);
}

QWidget* SmsCodeFormPageState::confirmField(double width)
{
    return SmsFormWidget::field(m_fieldPrefix + QStringLiteral("ConfirmField"), confirmController, confirmFocusNode,
                                trKey(QStringLiteral("str_qqeurenmima")), SmsFormWidget::Kind::password, width);
}

std::optional<jsonmap::Json> SmsCodeFormPageState::checkedBody(
    std::initializer_list<std::pair<bool, const char*>> between, const char* emptyPasswordKey)
{
    // Nothing is trimmed.
    const QString phone = phoneController->text();
    const QString code = codeController->text();
    const QString password = passwordController->text();
    const QString confirm = confirmController->text();
    // The phone is tested by itself, with its own toast. Returning at once prevents a second toast
    // from the list below.
    if (!SmsFormWidget::checkPhone(phone)) return std::nullopt;
    std::vector<std::pair<bool, const char*>> checks{{code.isEmpty(), "str_yzmbnwk"}};
    checks.insert(checks.end(), between.begin(), between.end());
    // The list's order decides which failure is reported. With a password typed and the
    // confirmation empty, the last two tests both fail, and the empty confirmation is named
    // because it stands before the comparison.
    checks.insert(checks.end(), {{password.isEmpty(), emptyPasswordKey},
                                 {confirm.isEmpty(), "str_qrmmbnwk"},
                                 {password != confirm, "str_lcmmbyz"}});
    if (!SmsFormWidget::passes(checks)) return std::nullopt;

    // The confirmation serves only the comparison and is not sent. The caller may add keys of its
    // own, as registration does with the name.
    jsonmap::Json body = jsonmap::Json::object();
    body["username"] = phone.toStdString();
    body["password"] = password.toStdString();
    body["captcha"] = code.toStdString();
    return body;
}
