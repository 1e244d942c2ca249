/*
 * Builds the registration form and sends it. The page object only creates its state; the state's
 * initState adds a name input to the inputs its base sets up, and createContent stacks the rows in
 * a column with a foot below. The confirm button leads to submitRegister, which gets the tested
 * request body from the base, adds the name and hands the request to SmsFormWidget::submit.
 * Independently of that, signals of the input method drive isKeyboardShown, which decides whether
 * the heading is built.
 */
#include "routes/account/service/account_service.h"
#include "routes/account/register/register_page.h"

#include "common/text_editing_controller.h"
#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "routes/account/agreement/user_agreement_page.h"
#include "routes/account/register/sms_form_widget.h"
#include "routes/account/widget/account_widgets.h"
#include "utils/keyboard_util.h"
#include "utils/log_util.h"
#include "widgets/focus_node.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr double kColumnWidth = 480;

// Layout margins and spacings take whole numbers, so the scaled length is rounded to the nearest:
// 19.6 becomes 20.
int scaledHeight(double designLength)
{
    return qRound(SizeAdapter::height(designLength));
}

}  // namespace

RegisterPage::RegisterPage(QWidget* parent) : BaseTitlePage(parent)
{
    setObjectName(QStringLiteral("RegisterPage"));
}

BaseWidgetState* RegisterPage::getState()
{
    return new _RegisterPageState;
}

void _RegisterPageState::initState()
{
    // The base goes first: it creates the phone, code, password and confirmation inputs that
    // createContent and unfocusAll use beside the name.
    SmsCodeFormPageState::initState();
    nameController = new TextEditingController(QString(), this);
    nameFocusNode = new FocusNode(this);

    // The keyboard's inset is read once the window has laid itself out anew.
    const auto onMetrics = [this] {
        // A zero-delay shot runs in a later pass of the event loop, not inside the signal. With
        // the state as its context, the call is dropped if the state is destroyed before then.
        QTimer::singleShot(0, this, [this] {
            QInputMethod* input = QGuiApplication::inputMethod();
            // A hidden keyboard counts as inset 0, whatever rectangle it still reports. Either
            // signal leads here, so one appearance may cause several calls, and checkKeyboardInset
            // has to bear repeats.
            checkKeyboardInset(input->isVisible() ? input->keyboardRectangle().height() : 0);
        });
    };
    connect(QGuiApplication::inputMethod(), &QInputMethod::keyboardRectangleChanged, this, onMetrics);
    connect(QGuiApplication::inputMethod(), &QInputMethod::visibleChanged, this, onMetrics);
}

QWidget* _RegisterPageState::buildContentWidget(QWidget*)
{
    return createContent();
}

void _RegisterPageState::checkKeyboardInset(double bottomInset)
{
    try {
        // The deferred call may come when the state is not mounted; setState is then not reached.
        if (!mounted()) return;
        // Acts only on a change between zero and non-zero. Insets of 0, 300, 320 and 0 give two
        // setState calls, at 300 and at the last 0; without the flag's test each resize of the
        // keyboard would give another.
        if (bottomInset != 0 && !isKeyboardShown) {
            setState([this] { isKeyboardShown = true; });
        } else if (bottomInset == 0 && isKeyboardShown) {
            setState([this] { isKeyboardShown = false; });
        }
    } catch (const std::exception& error) {
        MLog::d(QStringLiteral("注册页 键盘检查异常 ") + QString::fromUtf8(error.what()));
    }
}

QWidget* _RegisterPageState::createContent()
{
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("registerColumn"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The heading and the gap under it are left out together, so the column starts directly with
    // the phone row while the keyboard is shown.
    if (!isKeyboardShown) {
        auto* heading = AccountWidgets::text(trKey(QStringLiteral("str_rigistNum")), 40,
                                             QColor::fromRgba(AccountWidgets::kTextDark), 600);
        heading->setObjectName(QStringLiteral("registerHeading"));
        heading->setAlignment(Qt::AlignCenter);
        layout->addWidget(heading);
        layout->addSpacing(scaledHeight(40));
    }

    // The gap belongs to the row above it. The layout's own spacing is 0, so the number given here
    // is the whole distance to the next row.
    const auto addRow = [layout](QWidget* row, double spaceAfter) {
        layout->addWidget(row, 0, Qt::AlignHCenter);
        layout->addSpacing(scaledHeight(spaceAfter));
    };
    // One width serves every row so that their edges line up: 480, or more where formWidth finds
    // that the code row needs it.
    const double width = formWidth(kColumnWidth);
    addRow(phoneField(width), 24);
    addRow(codeRow(width), 24);
    addRow(SmsFormWidget::field(QStringLiteral("registerNameField"), nameController, nameFocusNode,
                                QStringLiteral("请输入真实姓名"), SmsFormWidget::Kind::text, width),
           24);
    addRow(passwordField(trKey(QStringLiteral("str_qsrmm")), width), 24);
    addRow(confirmField(width), 40);

    addRow(SmsFormWidget::confirmButton(QStringLiteral("registerConfirmButton"), trKey(QStringLiteral("str_queding")),
                                        width,
                                        whileAlive(this,
                                                   [](_RegisterPageState* self) {
                                                       // Hidden before the tests, because submitRegister
                                                       // returns early when one fails and the keyboard
                                                       // would then stay open.
                                                       KeyboardUtil::hide();
                                                       self->submitRegister();
                                                   })),
           20);

    QWidget* login = AccountWidgets::textButton(trKey(QStringLiteral("str_syyyzhdl")), 24,
                                                QColor::fromRgba(AccountWidgets::kPrimary),
                                                whileAlive(this, [](_RegisterPageState* self) {
                                                    // Focus is given up while the page is still in
                                                    // place; closePage may take its route away.
                                                    self->unfocusAll();
                                                    SmsFormWidget::closePage(self);
                                                }));
    login->setObjectName(QStringLiteral("registerLoginLink"));
    layout->addWidget(login, 0, Qt::AlignHCenter);

    // The foot is passed apart from the column, so that it stays at the lower end while the column
    // is centred in the space above.
    return SmsFormWidget::scrollingPage(column, createBottomWidget());
}

QWidget* _RegisterPageState::createBottomWidget()
{
    auto* foot = new QWidget;
    auto* layout = new QVBoxLayout(foot);
    layout->setContentsMargins(0, 0, 0, scaledHeight(30));
    layout->setSpacing(scaledHeight(6));
    auto* notice =
        AccountWidgets::text(trKey(QStringLiteral("str_zcdbnyty")), 22, QColor::fromRgba(AccountWidgets::kTextGrey));
    notice->setAlignment(Qt::AlignCenter);
    layout->addWidget(notice, 0, Qt::AlignHCenter);
    QWidget* agreement = AccountWidgets::textButton(trKey(QStringLiteral("str_zvyhzcxy")), 22,
                                                    QColor::fromRgba(AccountWidgets::kPrimary),
                                                    whileAlive(this, [](_RegisterPageState* self) {
                                                        self->unfocusAll();
                                                        UserAgreementPage::showUserAgreement();
                                                    }));
    agreement->setObjectName(QStringLiteral("registerAgreementLink"));
    layout->addWidget(agreement, 0, Qt::AlignHCenter);
    return foot;
}

// Needs initState to have run: until then the node pointers are null.
void _RegisterPageState::unfocusAll()
{
    for (FocusNode* node : {phoneFocusNode, codeFocusNode, nameFocusNode, passwordFocusNode, confirmFocusNode})
        node->unfocus();
}

void _RegisterPageState::submitRegister()
{
    const QString name = nameController->text();
    // The name's test goes in as `between`, so its toast comes after the code's and before the
    // password's, in the order of the rows on screen.
    std::optional<jsonmap::Json> body = checkedBody({{name.isEmpty(), "str_zsxmbnwk"}}, "str_mmbnwk");
    // No body means that a toast has already told the user what failed, so nothing is shown here.
    if (!body) return;
    (*body)["name"] = name.toStdString();
    MLog::d(QStringLiteral("注册 账号 = ") + phoneController->text());
    // The body is moved into the request and must not be read afterwards. The answer comes later;
    // submit then shows the outcome and closes the page on success.
    SmsFormWidget::submit(this, AccountService::registerAccount(std::move(*body)),
                          QStringLiteral("str_register_success"));
}
