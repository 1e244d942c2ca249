#pragma once
// The second step of the phone-number change: the new number and a code sent
// to it; the back end renames the account. Closes with the new number, or
// with nothing when the user goes back.

#include "routes/base/base_title_page.h"

class FocusNode;
class TextEditingController;
class VerifyCodeCountDown;

class ModifyPhoneNumberStepTwoPage : public BaseTitlePage
{
    Q_OBJECT
public:
    ModifyPhoneNumberStepTwoPage() = default;
    BaseWidgetState* getState() override;
};

class _ModifyPhoneNumberStepTwoPageState : public BaseTitlePageState
{
    Q_OBJECT
public:
    TextEditingController* phoneController = nullptr;
    TextEditingController* codeController = nullptr;
    FocusNode* phoneFocusNode = nullptr;
    FocusNode* codeFocusNode = nullptr;
    VerifyCodeCountDown* countDown = nullptr;

    void initState() override;
    QString buildTitleString() override;
    QWidget* buildContentWidget(QWidget* context) override;
    void dispose() override;
    // Closes this step on the user centre's stack without a result.
    void onBack() override;

    // A code to the typed number as it stands, type -1.
    void requestCode();
    void startCountTimer();
    // POST "api/updateUserName"; success closes the step with the new number.
    void submit();
};
