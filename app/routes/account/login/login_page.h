#pragma once
// The login page: phone number and password; after a successful login the
// station's binding decides whether the cashier enters the bound shop at once
// (current shop, shift, session, "/main") or picks a shop on the shop list.

#include <optional>
#include <qcoro/qcorotask.h>

#include "framework/ui/base_widget.h"
#include "models/account_model.h"
#include "models/shop_model.h"

class FocusNode;
class TextEditingController;

class LoginPage : public BaseWidget
{
    Q_OBJECT
public:
    explicit LoginPage(QWidget* parent = nullptr) : BaseWidget(parent) {}
    BaseWidgetState* getState() override;

    // The route name of the page that replaces everything once a shop is entered.
    static const QString kMainRouteName;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

class _LoginPageState : public BaseWidgetState
{
    Q_OBJECT
public:
    TextEditingController* phoneController = nullptr;
    TextEditingController* passwordController = nullptr;
    FocusNode* phoneFocusNode = nullptr;
    FocusNode* passwordFocusNode = nullptr;
    // The shop found for the station, kept until it is stored.
    std::optional<ShopInfoModel> shopInfoModel;

    void initState() override;
    QWidget* build() override;
    void onBuildFinish() override;
    void dispose() override;

    // The system's back action: refused; it only hides the loading overlay.
    void onWillPop();

    void submitLogin();
    void saveUserInfo(const LoginModel& login, const QString& phone, const QString& password);
    // Enters the station's shop, or opens the shop list when the account has it not.
    void doAfterLoginSuccess();

    // The steps of entering a shop. Each catches every failure itself: a
    // back-end error's message is shown as a toast, anything else only logged.
    QCoro::Task<std::optional<BindedShopInfoModel>> queryDeviceBindShopInfo();
    QCoro::Task<std::optional<ShopInfoModel>> queryShopInfoFromList(int64_t shopId);
    QCoro::Task<bool> updateUserCurrentShopId(int64_t shopId);
    QCoro::Task<bool> createHandoverRecord(int64_t shopId);

    void navigationShopListPage();
    void navigation();

private:
    void onLoginAnswer(const jsonmap::Json& data, const QString& phone, const QString& password);
    void openPage(QWidget* page);
    // Pushes the page over this one; the password field is emptied.
    void coverWith(QWidget* page);
};
