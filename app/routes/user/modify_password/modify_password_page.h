#pragma once
// The user centre's password change: a code sent by SMS to the session's phone
// proves the user, then the new password is set twice. The session goes on.

#include "routes/base/base_no_title_page.h"

class FocusNode;
class TextEditingController;
class VerifyCodeCountDown;

class ModifyPasswordPage : public BaseNoTitlePage
{
    Q_OBJECT
public:
    ModifyPasswordPage() = default;
    BaseWidgetState* getState() override;
};

class _ModifyPasswordPageState : public BaseNoTitlePageState
{
    Q_OBJECT
public:
    TextEditingController* codeController = nullptr;
    TextEditingController* passwordController = nullptr;
    TextEditingController* confirmController = nullptr;
    FocusNode* codeFocusNode = nullptr;
    FocusNode* passwordFocusNode = nullptr;
    FocusNode* confirmFocusNode = nullptr;
    VerifyCodeCountDown* countDown = nullptr;

    void initState() override;
    QWidget* buildContentWidget(QWidget* context) override;
    void dispose() override;

    // A code to the stored phone (type 1), once the phone passes its tests.
    void requestCode();
    void startCountTimer();
    // POST "api/resetPwd" after the input tests; success empties the form and
    // ends the count-down.
    void submitResetPassword();
};
