#pragma once
// The two dialogs of the take-out refund page.
//
// TakeOutRefundGuideDialog: how to refund the amount: back to the customer's
// payment account (chosen at the start) or in cash; answers the chosen
// `RefundType` on confirm, nothing on cancel or close.
//
// TakeOutRefundConvertCashDialog: ends a failed original-way refund, showing
// the amount as a cash refund; answers true on confirm, nothing otherwise.

#include <cstdint>

#include "enums/pay_way_codes.h"
#include "widgets/base_center_dialog.h"

class TakeOutRefundGuideDialog : public BaseCenterDialog
{
    Q_OBJECT
public:
    explicit TakeOutRefundGuideDialog(double refundAmount, QWidget* parent = nullptr)
        : BaseCenterDialog(std::nullopt, parent), refundAmount(refundAmount)
    {
        setObjectName("TakeOutRefundGuideDialog");
    }
    BaseCenterDialogState* buildState() override;

    const double refundAmount;
};

class _TakeOutRefundGuideDialogState : public BaseCenterDialogState
{
    Q_OBJECT
public:
    QWidget* buildChildWidget() override;
    void choose(int64_t way);
    void confirm();

    int64_t refundWay = RefundType::originalWay;
};

class TakeOutRefundConvertCashDialog : public BaseCenterDialog
{
    Q_OBJECT
public:
    explicit TakeOutRefundConvertCashDialog(double refundAmount, QWidget* parent = nullptr)
        : BaseCenterDialog(std::nullopt, parent), refundAmount(refundAmount)
    {
        setObjectName("TakeOutRefundConvertCashDialog");
    }
    BaseCenterDialogState* buildState() override;

    const double refundAmount;
};

class _TakeOutRefundConvertCashDialogState : public BaseCenterDialogState
{
    Q_OBJECT
public:
    QWidget* buildChildWidget() override;
};
