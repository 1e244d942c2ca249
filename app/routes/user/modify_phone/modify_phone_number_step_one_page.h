#pragma once
// The first step of the phone-number change: a code sent by SMS to the
// session's phone proves the user; then step two takes the new number. A
// changed number ends the session (the shift is closed, the account logged
// out, the login page shown); the station stays bound to its shop.

#include <QString>

#include <optional>
#include <qcoro/qcorotask.h>

#include "models/account_model.h"
#include "routes/base/base_title_page.h"

class FocusNode;
class TextEditingController;
class VerifyCodeCountDown;

class ModifyPhoneNumberStepOnePage : public BaseTitlePage
{
    Q_OBJECT
public:
    ModifyPhoneNumberStepOnePage() = default;
    BaseWidgetState* getState() override;
};

class _ModifyPhoneNumberStepOnePageState : public BaseTitlePageState
{
    Q_OBJECT
public:
    TextEditingController* codeController = nullptr;
    FocusNode* codeFocusNode = nullptr;
    // The user centre's account when the page opened, if it had one.
    std::optional<AccountInfoModel> accountInfo;
    // The number shown (masked) in the first row.
    std::optional<QString> phone;
    VerifyCodeCountDown* countDown = nullptr;

    void initState() override;
    QString buildTitleString() override;
    bool isHideBackWidget() const override { return true; }
    QWidget* buildContentWidget(QWidget* context) override;
    void dispose() override;

    // A code to the stored phone, type -1.
    void requestCode();
    void startCountTimer();
    // POST "api/captcha/verifyCaptcha"; once the code is accepted, step two.
    void submitCheckCode();

private:
    // Opens step two; a new number it closes with ends the session.
    void openStepTwo();
    void onStepTwoClosed(const QVariant& result);
};
