#pragma once
// What the registration and password-reset page states share: the phone,
// code, password and confirmation inputs with their focus, the get-code
// count-down (each page its own), the title, and the disposal that stops a
// running count-down.
#include "models/json_mapping.h"
#include "routes/base/base_title_page.h"

#include <initializer_list>
#include <optional>
#include <utility>

class FocusNode;
class TextEditingController;
class VerifyCodeCountDown;

class SmsCodeFormPageState : public BaseTitlePageState
{
    Q_OBJECT
public:
    TextEditingController* phoneController = nullptr;
    TextEditingController* codeController = nullptr;
    TextEditingController* passwordController = nullptr;
    TextEditingController* confirmController = nullptr;
    FocusNode* phoneFocusNode = nullptr;
    FocusNode* codeFocusNode = nullptr;
    FocusNode* passwordFocusNode = nullptr;
    FocusNode* confirmFocusNode = nullptr;
    VerifyCodeCountDown* countDown = nullptr;

    void initState() override;
    void dispose() override;
    QString buildTitleString() override;
    QColor titleBarBackgroundColor() const override { return Qt::white; }
    QColor customContentBackgroundColor() const override { return Qt::white; }

    // Tests the phone, then asks for a code of this page's type.
    void requestCode();
    void startCountTimer();

protected:
    // `codeType`: the back end's code purpose; `fieldPrefix` names the inputs.
    SmsCodeFormPageState(int codeType, QString fieldPrefix);

    // The form's width: `least`, or wider where the code box's hint and the
    // get-code button beside it need more (English).
    static double formWidth(double least);
    QWidget* phoneField(double width);
    // The code box with the get-code button beside it, `width` in all.
    QWidget* codeRow(double width);
    QWidget* passwordField(const QString& hint, double width);
    QWidget* confirmField(double width);

    // The form's tests in their order: the phone (empty, pattern), the code,
    // `between` (each true when failed, with its text key), the password
    // (`emptyPasswordKey`), the confirmation and their equality. The first
    // failure shows its toast and gives none; else the body with username,
    // password and captcha, taken exactly as typed.
    std::optional<jsonmap::Json> checkedBody(std::initializer_list<std::pair<bool, const char*>> between,
                                             const char* emptyPasswordKey);

private:
    int m_codeType;
    QString m_fieldPrefix;
};
