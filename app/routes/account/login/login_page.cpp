/*
 * Shows the login form and takes the user from there to a shop. Both text fields and the button
 * end in submitLogin, which checks the input and sends the request; onLoginAnswer reads the
 * account from the answer, saves it and starts EnterShopFlow, whose outcome opens the main page or
 * the shop list. Pages laid over this one go through coverWith, which empties the password field
 * and sets the focus on return. The loading display begins in submitLogin, and both the success
 * and the failure path have to end it.
 */
#include "routes/account/login/login_page.h"

#include <qcoro/qcorotask.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVariant>
#include <QVBoxLayout>

#include "common/global.h"
#include "common/text_editing_controller.h"
#include "framework/size_adapter.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/route_future.h"
#include "framework/while_alive.h"
#include "http/http_answer.h"
#include "routes/account/forget_password/forget_password_page.h"
#include "routes/account/register/register_page.h"
#include "routes/account/service/account_cache_service.h"
#include "routes/account/service/account_service.h"
#include "routes/account/service/enter_shop_flow.h"
#include "routes/account/shop/shop_list_page.h"
#include "routes/account/widget/account_widgets.h"
#include "routes/common/service/petty_cash_service.h"
#include "utils/keyboard_util.h"
#include "utils/log_util.h"
#include "utils/sp_util.h"
#include "widgets/common_edit_text_widget.h"
#include "widgets/custom_text_button_widget.h"
#include "widgets/focus_node.h"

const QString LoginPage::kMainRouteName = QStringLiteral("/main");

namespace {

const QColor kFieldBorder(0xFFDCDFE6);
// Field sizes in design units, shared by both fields and the login button so that they line up.
constexpr double kFieldWidth = 480;
constexpr double kFieldHeight = 72;

}  // namespace

BaseWidgetState* LoginPage::getState()
{
    return new _LoginPageState();
}

// The back key does not leave the page: the state gets onWillPop, and accepting the event without
// calling the base class keeps it from being handled further.
void LoginPage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Back) {
        // The cast holds because getState creates no other type of state; the null check covers a
        // page without a state.
        if (auto* loginState = static_cast<_LoginPageState*>(state())) loginState->onWillPop();
        event->accept();
        return;
    }
    BaseWidget::keyPressEvent(event);
}

// The back button of a mouse is treated like the back key; other buttons go on to the base class.
void LoginPage::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::BackButton) {
        if (auto* loginState = static_cast<_LoginPageState*>(state())) loginState->onWillPop();
        event->accept();
        return;
    }
    BaseWidget::mousePressEvent(event);
}

// The controllers and focus nodes are used without null checks by the build and submit methods, so
// they have to be created here, before the first build.
void _LoginPageState::initState()
{
    phoneController = new TextEditingController(QString(), this);
    passwordController = new TextEditingController(QString(), this);
    phoneFocusNode = new FocusNode(this);
    passwordFocusNode = new FocusNode(this);
}

QWidget* _LoginPageState::build()
{
    auto* page = AccountWidgets::pageBackground(Qt::white);
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    // Together with the stretch added after the column, this keeps the form in the vertical
    // middle.
    outer->addStretch(1);

    auto* column = new QWidget();
    column->setObjectName(QStringLiteral("loginColumn"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* title = AccountWidgets::text(trKey(QStringLiteral("str_login")), 40, QColor(0xFF333333), 600);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    layout->addSpacing(qRound(SizeAdapter::height(48)));

    // Shared by both fields, so confirming the input in the phone field submits as well; with no
    // password typed yet, submitLogin answers with a message.
    const auto submit = whileAlive(this, [](_LoginPageState* self, const QString&) { self->submitLogin(); });

    CommonEditTextWidgetOptions phoneOptions;
    phoneOptions.width = kFieldWidth;
    phoneOptions.borderRadius = 8;
    phoneOptions.hintText = trKey(QStringLiteral("str_qsrsjh"));
    phoneOptions.hintStyle = FieldTextStyle{26, QColor(0xFFB0B3BA)};
    phoneOptions.keyboardType = Qt::ImhDialableCharactersOnly;
    phoneOptions.showRemoveIcon = true;
    phoneOptions.focusNode = phoneFocusNode;
    phoneOptions.onSubmitted = submit;
    auto* phone =
        new CommonEditTextWidget(phoneController, kFieldHeight, kFieldBorder, QMarginsF(24, 0, 16, 0), phoneOptions);
    phone->setObjectName(QStringLiteral("loginPhoneField"));
    layout->addWidget(phone, 0, Qt::AlignHCenter);
    layout->addSpacing(qRound(SizeAdapter::height(24)));

    // Starts as a copy, so size, hint style, remove icon and submit handler are the same in both
    // fields. What differs has to be set again below, above all the focus node, which would
    // otherwise be shared with the phone field.
    CommonEditTextWidgetOptions passwordOptions = phoneOptions;
    passwordOptions.hintText = trKey(QStringLiteral("str_qsrmm"));
    passwordOptions.keyboardType = Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
    passwordOptions.isPassword = true;
    passwordOptions.focusNode = passwordFocusNode;
    auto* password = new CommonEditTextWidget(passwordController, kFieldHeight, kFieldBorder, QMarginsF(24, 0, 16, 0),
                                              passwordOptions);
    password->setObjectName(QStringLiteral("loginPasswordField"));
    layout->addWidget(password, 0, Qt::AlignHCenter);
    layout->addSpacing(qRound(SizeAdapter::height(40)));

    // Only a description of the button: the widget is made by build(), so the settings have to be
    // complete before that call.
    CustomTextButtonWidget loginButton;
    loginButton.onPressed = whileAlive(this, [](_LoginPageState* self) {
        KeyboardUtil::hide();
        self->submitLogin();
    });
    loginButton.width = kFieldWidth;
    loginButton.height = kFieldHeight;
    loginButton.text = trKey(QStringLiteral("str_login"));
    loginButton.textSize = 28;
    loginButton.radius = 10;
    QWidget* login = loginButton.build();
    login->setObjectName(QStringLiteral("loginButton"));
    layout->addWidget(login, 0, Qt::AlignHCenter);
    layout->addSpacing(qRound(SizeAdapter::height(20)));

    auto* links = new QWidget();
    // As wide as the fields, so that the two links sit flush with their left and right edges.
    links->setFixedWidth(qRound(SizeAdapter::width(kFieldWidth)));
    auto* linkRow = new QHBoxLayout(links);
    linkRow->setContentsMargins(0, 0, 0, 0);
    QWidget* forget = AccountWidgets::textButton(
        trKey(QStringLiteral("str_wangjimima")), 24, QColor(0xFF666666),
        whileAlive(this, [](_LoginPageState* self) { self->openPage(new ForgetPasswordPage()); }));
    forget->setObjectName(QStringLiteral("forgetPasswordButton"));
    QWidget* reg = AccountWidgets::textButton(
        trKey(QStringLiteral("str_lijizhuce")), 24, QColor::fromRgba(AccountWidgets::kPrimary),
        whileAlive(this, [](_LoginPageState* self) { self->openPage(new RegisterPage()); }));
    reg->setObjectName(QStringLiteral("registerButton"));
    linkRow->addWidget(forget, 0, Qt::AlignLeft);
    linkRow->addStretch(1);
    linkRow->addWidget(reg, 0, Qt::AlignRight);
    layout->addWidget(links, 0, Qt::AlignHCenter);

    outer->addWidget(column, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    return page;
}

// Puts the cursor where typing has to start: in the password field if an account is remembered and
// filled in, otherwise in the phone field.
void _LoginPageState::onBuildFinish()
{
    BaseWidgetState::onBuildFinish();
    const QString account = SpUtil::getString(QStringLiteral("lastLoginUserAccount")).value_or(QString());
    if (!account.isEmpty()) {
        phoneController->setText(account);
        passwordFocusNode->requestFocus();
    } else {
        phoneFocusNode->requestFocus();
    }
}

void _LoginPageState::dispose()
{
    KeyboardUtil::hide();
}

// Only takes the loading display away; the page itself stays.
void _LoginPageState::onWillPop()
{
    hideLoading(true);
}

// Used by the two links. Both fields give up the focus before the new page covers them.
void _LoginPageState::openPage(QWidget* page)
{
    phoneFocusNode->unfocus();
    passwordFocusNode->unfocus();
    coverWith(page);
}

void _LoginPageState::coverWith(QWidget* page)
{
    // The password is of no use once another page covers this one, and on a
    // shared till the next person must not find it there when this page shows
    // again: it goes now. The phone number stays.
    passwordController->clear();
    // The result of the closed page is ignored, since only its closing matters. With an empty
    // phone field the focus is left as it is.
    QCoro::connect(routeResult(Nav::to(page)), this, [this](const QVariant&) {
        // Shown again: as at the start, the password is what is left to type.
        if (!phoneController->text().isEmpty()) passwordFocusNode->requestFocus();
    });
}

void _LoginPageState::submitLogin()
{
    // Taken as typed: nothing is trimmed.
    const QString phone = phoneController->text();
    const QString password = passwordController->text();
    // The phone is checked first, so with both fields empty only its message shows. Both checks
    // come before showLoading, so an early return leaves no loading display behind.
    if (phone.isEmpty()) {
        ToastMan::show(trKey(QStringLiteral("str_sjhmbnwk")));
        return;
    }
    if (password.isEmpty()) {
        ToastMan::show(trKey(QStringLiteral("str_mmbnwk")));
        return;
    }
    MLog::d(QStringLiteral("登录 账号 = ") + phone);
    showLoading();
    QCoro::connect(answerOf(AccountService::login(phone, password)), this,
                   [this, phone, password](const HttpAnswer& answer) {
                       if (!answer.error) {
                           onLoginAnswer(answer.data, phone, password);
                           return;
                       }
                       MLog::d(QStringLiteral("登录失败 ") + answer.error->message.value_or(QString()));
                       hideLoading();
                       ToastMan::show(answer.error->message);
                   });
}

// Turns the answer into a session. The steps run in order: read the account, save it, reset the
// petty cash submit status, then enter a shop. An answer without a readable account stops before
// anything is saved.
void _LoginPageState::onLoginAnswer(const jsonmap::Json& data, const QString& phone, const QString& password)
{
    // Comes first so that the return below cannot leave the loading display up.
    hideLoading();
    std::optional<LoginModel> login;
    if (data.is_object()) {
        try {
            login = LoginModel::fromJson(data);
        } catch (const jsonmap::JsonTypeError&) {
            // A field of the wrong type is handled like an answer that is no object: login stays
            // empty and the message below is shown.
            login.reset();
        }
    }
    if (!login) {
        // Without the answer's account there is no session to keep.
        MLog::d(QStringLiteral("登录失败 应答没有账号信息"));
        ToastMan::show(trKey(QStringLiteral("str_qingqiushibai")));
        return;
    }
    MLog::d(QStringLiteral("登录成功 账号 = ") + phone);
    saveUserInfo(*login, phone, password);
    PettyCashService::getInstance().setupSubmitStatus(false);
    doAfterLoginSuccess();
}

void _LoginPageState::saveUserInfo(const LoginModel& login, const QString& phone, const QString& password)
{
    // The password travels only in the login request.
    (void)password;
    AccountCacheService::saveLoginInfo(login, phone);
}

// Runs the shop flow with this page's loading proxy. The flow's shop is kept whatever the result
// is; a result other than entered or pickAShop opens no page, so the user stays on the login form.
void _LoginPageState::doAfterLoginSuccess()
{
    EnterShopFlow::Plan plan;
    plan.loading = loadingProxy();
    QCoro::connect(EnterShopFlow::run(std::move(plan)), this, [this](const EnterShopFlow::Outcome& outcome) {
        shopInfoModel = outcome.shop;
        if (outcome.result == EnterShopFlow::Result::entered)
            navigation();
        else if (outcome.result == EnterShopFlow::Result::pickAShop)
            navigationShopListPage();
    });
}

// Like the next three methods, this passes one step of EnterShopFlow through unchanged. The two
// queries take no loading proxy, whereas the shop update and the handover record are given the one
// of this page.
QCoro::Task<std::optional<BindedShopInfoModel>> _LoginPageState::queryDeviceBindShopInfo()
{
    return EnterShopFlow::queryDeviceBindShopInfo();
}

QCoro::Task<std::optional<ShopInfoModel>> _LoginPageState::queryShopInfoFromList(int64_t shopId)
{
    return EnterShopFlow::queryShopInfoFromList(shopId);
}

QCoro::Task<bool> _LoginPageState::updateUserCurrentShopId(int64_t shopId)
{
    return EnterShopFlow::updateUserCurrentShopId(loadingProxy(), shopId);
}

QCoro::Task<bool> _LoginPageState::createHandoverRecord(int64_t shopId)
{
    return EnterShopFlow::createHandoverRecord(loadingProxy(), shopId);
}

// Goes through coverWith, so the password field is emptied before the list shows, and coming back
// puts the cursor there again.
void _LoginPageState::navigationShopListPage()
{
    coverWith(new ShopListPage());
}

void _LoginPageState::navigation()
{
    (void)Nav::offAllNamed(LoginPage::kMainRouteName);
}
