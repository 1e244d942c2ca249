/*
 * Collects a recharge and a gift amount, hands them to the settlement screen and closes itself
 * once a paid settlement has ended. Two field controllers share one keypad: followField loads the
 * keypad with the text of the field in use, and the keypad writes to whichever field
 * findFocusController returns. onRechargeSettle opens the settlement and waits for it, while
 * MemberRechargeSuccessEvent, arriving separately, only sets isRechargeSuccess. The closing
 * callback reads that flag, so the event has to come before the settlement screen closes.
 */
#include "routes/member/dialog/member_recharge_dialog.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "enums/goods_codes.h"
#include "eventbus/event_bus_bean.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "models/order_model.h"
#include "widgets/number_key_board_widget.h"
#include "routes/member/member_links.h"
#include "routes/member/handler/member_event_handler.h"
#include "routes/member/widget/member_dialog_parts.h"
#include "utils/date_util.h"
#include "utils/log_util.h"
#include "utils/safe_util.h"
#include "widgets/common_raw_keyboard_text_field.h"
#include "widgets/common_text.h"
#include "widgets/focus_node.h"
#include "widgets/raw_keyboard_text_field_controller.h"

namespace MemberUi = MemberDialogParts;

BaseCenterDialogState* MemberRechargeDialog::buildState()
{
    return new _MemberRechargeDialogState();
}

void _MemberRechargeDialogState::initState()
{
    // Subscribed before the fields exist and held in memberRechargeSubscription, which dispose
    // cancels; the event is not tied to a particular settlement by any check here.
    memberRechargeSubscription = EventManager::on<MemberRechargeSuccessEvent>(whileAlive(
        this, [](_MemberRechargeDialogState* self, const MemberRechargeSuccessEvent&) { self->onRechargePaid(); }));
    rechargeController = new RawKeyboardTextFieldController(2, 5, QStringLiteral("recharge"), this);
    giveController = new RawKeyboardTextFieldController(2, 5, QStringLiteral("give"), this);
    // This list is what findFocusController searches, so a further amount field has to be added
    // here for the keypad to reach it.
    textFieldControllers = {rechargeController, giveController};
    for (RawKeyboardTextFieldController* controller : textFieldControllers) {
        controller->initFocus();
        // The callback also runs when a field loses the focus, so it asks which field has it now
        // instead of using the one that changed. With no field focused, the keypad keeps its last
        // text.
        controller->focusChangedCallback = whileAlive(this, [](_MemberRechargeDialogState* self, bool) {
            if (RawKeyboardTextFieldController* focused = self->findFocusController()) self->followField(focused);
        });
        controller->textChangedCallback =
            whileAlive(this, [controller](_MemberRechargeDialogState* self) { self->followField(controller); });
    }
}

void _MemberRechargeDialogState::onBuildFinish()
{
    BaseCenterDialogState::onBuildFinish();
    // The recharge amount is the one that must be filled in, so typing starts there, once the
    // build has created its field.
    rechargeController->focusNode->requestFocus();
}

void _MemberRechargeDialogState::dispose()
{
    closer.cancel();
    // Cancelled before the base class tears the state down, so a late payment event finds no
    // listener.
    memberRechargeSubscription.cancel();
    BaseCenterDialogState::dispose();
}

void _MemberRechargeDialogState::onRechargePaid()
{
    MLog::d("会员充值支付成功");
    isRechargeSuccess = true;
}

void _MemberRechargeDialogState::followField(RawKeyboardTextFieldController* controller)
{
    // The keypad edits the text it holds, so it has to be given the new field's text on a change
    // of focus, or a key would carry one amount into the other field.
    keyBoardController.dataSource = controller->text.peek();
    refreshCount.set(refreshCount.peek() + 1);
}

RawKeyboardTextFieldController* _MemberRechargeDialogState::findFocusController() const
{
    for (RawKeyboardTextFieldController* controller : textFieldControllers)
        if (controller->hasFocus.peek()) return controller;
    return nullptr;
}

QWidget* _MemberRechargeDialogState::buildChildWidget()
{
    return MemberUi::cornerPanel(buildContentView(), buildBackButton(), buildCloseButton(), 1000, 860,
                                 QStringLiteral("memberRechargePanel"));
}

QWidget* _MemberRechargeDialogState::buildContentView()
{
    auto* content = new QWidget();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, MemberUi::units(40), 0, 0);
    layout->setSpacing(MemberUi::units(8));
    layout->addWidget(
        MemberUi::text(trKey(QStringLiteral("str_huiyuanchongzhi")), 32, MemberUi::kText, 600, Qt::AlignCenter));
    layout->addWidget(MemberUi::headerPicture(270, 150), 0, Qt::AlignHCenter);

    auto* fields = new QWidget();
    fields->setFixedWidth(MemberUi::units(664));
    auto* fieldRow = new QHBoxLayout(fields);
    fieldRow->setContentsMargins(0, 0, 0, 0);
    fieldRow->setSpacing(MemberUi::units(16));
    RawKeyboardTextFieldController* focused = findFocusController();
    // At the first build no field has the focus yet, and the recharge field stands in for it as
    // the dialog's focus proxy.
    if (!focused) focused = rechargeController;
    const auto amountField = [this, focused](RawKeyboardTextFieldController* controller, const QString& label,
                                             const QString& name) {
        auto* box = new QWidget();
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(MemberUi::units(8));
        column->addWidget(MemberUi::text(label, 22, MemberUi::kGrey));
        CommonRawKeyboardTextFieldOptions options;
        options.look.height = 64;
        options.look.textAlign = Qt::AlignRight;
        options.look.hintText = QStringLiteral("0.00");
        options.look.textStyle.fontSize = 30;
        options.look.focusBorderColor = QColor::fromRgba(MemberUi::kAccent);
        options.look.contentPadding = QMarginsF(16, 0, 16, 0);
        auto* field = new CommonRawKeyboardTextField(controller, options);
        field->setObjectName(name);
        // The focus given to the dialog (when it opens, after a tap on a key)
        // goes back to the field that had it.
        if (controller == focused) widget()->setFocusProxy(field);
        column->addWidget(field);
        return box;
    };
    // The stretch factors are the wanted widths: 392 and 256 with the gap of 16 make up the 664
    // units of the row.
    fieldRow->addWidget(amountField(rechargeController, trKey(QStringLiteral("str_chongzhijine")),
                                    QStringLiteral("rechargeAmountField")),
                        392);
    fieldRow->addWidget(
        amountField(giveController, trKey(QStringLiteral("str_zensongjine")), QStringLiteral("giveAmountField")), 256);
    layout->addWidget(fields, 0, Qt::AlignHCenter);
    layout->addSpacing(MemberUi::units(32));

    // The keypad keeps no text but its controller's, which follows the
    // focused field (refreshCount): it need not be built again for that.
    // Both fields have the same limits; without a focused field a key changes nothing.
    NumberKeyBoardOptions options;
    options.limits.maxIntegerDigits = rechargeController->maxIntegerDigits;
    options.limits.maxDecimals = rechargeController->maxDecimals;
    options.confirmLabel = trKey(QStringLiteral("str_chongzhiy"));
    options.onChange = whileAlive(this, [](_MemberRechargeDialogState* self, const std::optional<QString>& typed) {
        if (RawKeyboardTextFieldController* field = self->findFocusController())
            field->text.set(typed.value_or(QString()));
    });
    options.onConfirm = whileAlive(this, &_MemberRechargeDialogState::onRechargeSettle);
    auto* keyboard = new NumberKeyBoardWidget(&keyBoardController, options);
    keyboard->setObjectName(QStringLiteral("rechargeKeyBoard"));
    keyboard->setFixedWidth(MemberUi::units(664));
    layout->addWidget(keyboard, 1, Qt::AlignHCenter);
    layout->addSpacing(MemberUi::units(40));
    return content;
}

QWidget* _MemberRechargeDialogState::buildBackButton()
{
    return MemberUi::backButton(whileAlive(this, [](_MemberRechargeDialogState* self) { self->closeDialog(); }));
}

QWidget* _MemberRechargeDialogState::buildCloseButton()
{
    return MemberUi::closeButton(&MemberEventHandler::closeAllMemberPage);
}

// The settlement needs something to sell, so the recharge becomes one goods line named after the
// member's phone. Quantity 1 and equal original and selling prices make a recharge of 100 a line
// of 100. The gift is not part of it and travels only in MemberRechargeInfoBean.
GoodsBean _MemberRechargeDialogState::makeRechargeGoods(double amount) const
{
    // Read once, so that the id and the barcode are the same number.
    const qint64 now = DateUtil::now().toMSecsSinceEpoch();
    GoodsBean goods;
    goods.id = now;
    goods.barcode = std::to_string(now);
    goods.name = widgetAs<MemberRechargeDialog>()->phone.toStdString();
    goods.sellPrice = Amount::fromReal(amount);
    goods.originalSellPrice = goods.sellPrice;
    goods.number = 1;
    goods.type = GoodsType::ordinary;
    goods.spec = trKey(QStringLiteral("str_hyczsp")).toStdString();
    goods.isNoCode = true;
    goods.discountType = 1;
    goods.memberDiscount = 100;
    return goods;
}

void _MemberRechargeDialogState::onRechargeSettle()
{
    // A second OK while the settlement is open would open another one for the same amounts.
    if (m_settling) return;
    const QString rechargeText = rechargeController->text.peek();
    const std::optional<double> amount =
        rechargeText.isEmpty() ? std::nullopt : SafeUtil::stringToDoubleMaybeNull(rechargeText);
    // An empty text and one that cannot be read as a number are refused alike.
    if (!amount) {
        ToastMan::show(trKey(QStringLiteral("str_czjebnwk")));
        return;
    }
    const QString giveText = giveController->text.peek();
    // The gift is optional: an empty or unreadable text counts as 0.0 and does not hold up the
    // recharge.
    const double give = giveText.isEmpty() ? 0.0 : SafeUtil::stringToDoubleMaybeNull(giveText).value_or(0.0);

    const auto* dialog = widgetAs<MemberRechargeDialog>();
    MemberRechargeInfoBean recharge;
    recharge.memberId = dialog->memberId;
    recharge.memberPhone = dialog->phone.toStdString();
    recharge.rechargeAmount = *amount;
    recharge.giveAmount = give;
    SettleInfoParam param;
    param.orderType = OrderType::memberRecharge;
    param.goodsBeans = std::vector<GoodsBean>{makeRechargeGoods(*amount)};
    param.memberRechargeInfo = recharge;

    const auto& open = MemberLinks::active().openSettlement;
    // Leaving before m_settling is set keeps the OK key working when no settlement screen is
    // linked.
    if (!open) return;
    m_settling = true;
    RouteFuture closed = open(std::move(param));
    // The screen's own result is ignored; the flag decides. If it closed without a payment, this
    // dialog stays open with the amounts as typed, and OK can be pressed again.
    QCoro::connect(routeResult(closed), this, [this](const QVariant&) {
        m_settling = false;
        if (isRechargeSuccess) closeDialog(QString::fromLatin1(MemberRechargeDialog::kRechargeSuccess));
    });
}
