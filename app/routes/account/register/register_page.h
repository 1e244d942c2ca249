#pragma once
// Registration of a new account whose name is a mainland mobile number: the
// phone is proven by an SMS code (with its 60-second resend count-down), then
// the account is created with the personal name and the password. Nothing of
// the form is stored or logged.
#include "routes/account/register/sms_code_form_page.h"

class RegisterPage : public BaseTitlePage
{
    Q_OBJECT
public:
    explicit RegisterPage(QWidget* parent = nullptr);
    BaseWidgetState* getState() override;
};

class _RegisterPageState : public SmsCodeFormPageState
{
    Q_OBJECT
public:
    static constexpr int kCodeType = 0;

    _RegisterPageState() : SmsCodeFormPageState(kCodeType, QStringLiteral("register")) {}

    TextEditingController* nameController = nullptr;
    FocusNode* nameFocusNode = nullptr;
    // An on-screen keyboard takes space at the bottom: the heading is hidden.
    bool isKeyboardShown = false;

    void initState() override;
    QWidget* buildContentWidget(QWidget* context) override;

    void submitRegister();

    QWidget* createContent();
    QWidget* createBottomWidget();

    // After a change of the window's metrics: follows the keyboard's bottom inset.
    void checkKeyboardInset(double bottomInset);

private:
    void unfocusAll();
};
