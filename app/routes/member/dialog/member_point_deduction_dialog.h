#pragma once
// Points deduction for the running sale: the cashier enters points, asks the
// back end what they are worth, and confirms. The points and their value of
// the last successful query are written to MemberController, from where the
// cart of the screen that opened the member dialogs subtracts the amount. The
// amount may not exceed that cart's paid amount.

#include <QPointer>

#include <cstdint>
#include <optional>

#include "framework/rx.h"
#include "common/number_key_board_controller.h"
#include "routes/member/dialog/member_dialog_closer.h"
#include "routes/member/member_links.h"
#include "models/amount.h"
#include "widgets/base_center_dialog.h"

class MemberController;
class RawKeyboardTextFieldController;

class MemberPointDeductionDialog : public BaseCenterDialog
{
    Q_OBJECT
public:
    explicit MemberPointDeductionDialog(MemberCartContext cart = {}, QWidget* parent = nullptr)
        : BaseCenterDialog(std::nullopt, parent), cart(std::move(cart))
    {
    }
    BaseCenterDialogState* buildState() override;

    const MemberCartContext cart;
    static constexpr int kMaxDigits = 5;
};

class _MemberPointDeductionDialogState : public BaseCenterDialogState
{
    Q_OBJECT
public:
    _MemberPointDeductionDialogState() : closer(QStringLiteral("MemberPointDeductionDialog")) {}
    void initState() override;
    void onBuildFinish() override;
    void dispose() override;
    QWidget* buildChildWidget() override;

    void queryPointDeductionAmount();
    void goDeduction();
    // The points field's controller while it has the focus.
    RawKeyboardTextFieldController* findFocusController() const;

    QWidget* buildContentView();
    QWidget* buildBackButton();
    QWidget* buildCloseButton();

    RawKeyboardTextFieldController* pointController = nullptr;
    NumberKeyBoardController keyBoardController;
    Rx<int> refreshCount{0};
    std::optional<Amount> queriedAmount;
    std::optional<int64_t> queriedPoints;
    QPointer<MemberController> memberController;
    MemberDialogCloser closer;

private:
    void followField();
    void clearQueried();
};
