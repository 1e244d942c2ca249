#pragma once
// A stored-value recharge of one member: the recharge amount and an optional
// gift amount, typed on the keyboard or the keypad, become a settlement of
// order type member recharge with one goods line. The settlement screen takes
// the money, creates the order, prints the recharge ticket and closes; after a
// paid recharge this dialog closes with "recharge_success", on which the
// details dialog under it fetches the member again.

#include <QPointer>

#include <cstdint>
#include <vector>

#include "eventbus/event_bus.h"
#include "framework/rx.h"
#include "models/goods_model.h"
#include "common/number_key_board_controller.h"
#include "routes/member/dialog/member_dialog_closer.h"
#include "widgets/base_center_dialog.h"

class RawKeyboardTextFieldController;

class MemberRechargeDialog : public BaseCenterDialog
{
    Q_OBJECT
public:
    MemberRechargeDialog(int64_t memberId, QString phone, QWidget* parent = nullptr)
        : BaseCenterDialog(std::nullopt, parent), memberId(memberId), phone(std::move(phone))
    {
    }
    BaseCenterDialogState* buildState() override;

    const int64_t memberId;
    const QString phone;
    static constexpr const char* kRechargeSuccess = "recharge_success";
};

class _MemberRechargeDialogState : public BaseCenterDialogState
{
    Q_OBJECT
public:
    _MemberRechargeDialogState() : closer(QStringLiteral("MemberRechargeDialog")) {}
    void initState() override;
    void onBuildFinish() override;
    void dispose() override;
    QWidget* buildChildWidget() override;

    // The controller of the field that has the focus, or none.
    RawKeyboardTextFieldController* findFocusController() const;
    // The keypad's OK: the settlement of the amounts typed, awaited.
    void onRechargeSettle();
    GoodsBean makeRechargeGoods(double amount) const;
    // The work of this area after a recharge was paid: remember it, so that
    // the dialog closes with its result (and the details reload) once the
    // settlement screen has closed.
    void onRechargePaid();

    QWidget* buildContentView();
    QWidget* buildBackButton();
    QWidget* buildCloseButton();

    RawKeyboardTextFieldController* rechargeController = nullptr;
    RawKeyboardTextFieldController* giveController = nullptr;
    NumberKeyBoardController keyBoardController;
    std::vector<RawKeyboardTextFieldController*> textFieldControllers;
    Rx<int> refreshCount{0};
    bool isRechargeSuccess = false;
    MemberDialogCloser closer;
    EventSubscription memberRechargeSubscription;

private:
    void followField(RawKeyboardTextFieldController* controller);
    bool m_settling = false;
};
