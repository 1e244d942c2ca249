#pragma once
// A new password for an existing account, proven by an SMS code sent to the
// account's phone (with its 60-second resend count-down). Nothing of the form
// is stored or logged.
#include "routes/account/register/sms_code_form_page.h"

class ForgetPasswordPage : public BaseTitlePage
{
    Q_OBJECT
public:
    explicit ForgetPasswordPage(QWidget* parent = nullptr);
    BaseWidgetState* getState() override;
};

class _ForgetPasswordPageState : public SmsCodeFormPageState
{
    Q_OBJECT
public:
    static constexpr int kCodeType = 1;

    _ForgetPasswordPageState() : SmsCodeFormPageState(kCodeType, QStringLiteral("forget")) {}

    QWidget* buildContentWidget(QWidget* context) override;

    void submitResetPassword();

    QWidget* createContent();
};
