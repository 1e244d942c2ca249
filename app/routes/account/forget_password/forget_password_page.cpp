/*
 * Builds the form for setting a new password and sends it. createContent stacks the heading, the
 * phone, code and password rows and the confirm button in a column of fixed width; the rows and
 * the check of their content come from the base state. The button leads to submitResetPassword,
 * which builds the request body from the form and hands the request to SmsFormWidget together with
 * the key of the success message.
 */
#include "routes/account/service/account_service.h"
#include "routes/account/forget_password/forget_password_page.h"

#include "common/text_editing_controller.h"
#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "routes/account/register/sms_form_widget.h"
#include "routes/account/widget/account_widgets.h"
#include "utils/keyboard_util.h"
#include "utils/log_util.h"

#include <QVBoxLayout>

namespace {

// In design units; the width in use is what formWidth makes of it.
constexpr double kFormWidth = 620;

}  // namespace

ForgetPasswordPage::ForgetPasswordPage(QWidget* parent) : BaseTitlePage(parent)
{
    setObjectName(QStringLiteral("ForgetPasswordPage"));
}

BaseWidgetState* ForgetPasswordPage::getState()
{
    return new _ForgetPasswordPageState;
}

QWidget* _ForgetPasswordPageState::buildContentWidget(QWidget*)
{
    return createContent();
}

QWidget* _ForgetPasswordPageState::createContent()
{
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("forgetPasswordColumn"));
    const double width = formWidth(kFormWidth);
    // Only the column's own width is scaled here. The rows and the button are given the design
    // width, so passing them the scaled value would mix the two units.
    column->setFixedWidth(qRound(SizeAdapter::width(width)));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Takes the gap below a row as a design height and scales it, so callers pass plain design
    // numbers such as 24.
    const auto addRow = [layout](QWidget* row, double spaceAfter) {
        layout->addWidget(row);
        layout->addSpacing(qRound(SizeAdapter::height(spaceAfter)));
    };
    auto* heading = AccountWidgets::text(trKey(QStringLiteral("str_zhaohuimima")), 40,
                                         QColor::fromRgba(AccountWidgets::kTextDark), 600);
    heading->setAlignment(Qt::AlignCenter);
    addRow(heading, 40);
    addRow(phoneField(width), 24);
    addRow(codeRow(width), 24);
    addRow(passwordField(trKey(QStringLiteral("str_qsrxmm")), width), 24);
    addRow(confirmField(width), 40);

    layout->addWidget(SmsFormWidget::confirmButton(QStringLiteral("forgetConfirmButton"),
                                                   trKey(QStringLiteral("str_queding")), width,
                                                   whileAlive(this, [](_ForgetPasswordPageState* self) {
                                                       KeyboardUtil::hide();
                                                       self->submitResetPassword();
                                                   })));

    return SmsFormWidget::scrollingPage(column, nullptr);
}

void _ForgetPasswordPageState::submitResetPassword()
{
    std::optional<jsonmap::Json> body = checkedBody({}, "str_xmmbnwk");
    // Without a body the form did not pass its check, and no request is made.
    if (!body) return;
    MLog::d(QStringLiteral("重置密码 账号 = ") + phoneController->text());
    // The body is moved into the request and must not be read after this.
    SmsFormWidget::submit(this, AccountService::resetPassword(std::move(*body)), QStringLiteral("str_mmszcg"));
}
