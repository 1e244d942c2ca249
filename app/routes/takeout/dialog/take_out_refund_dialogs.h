#pragma once
// The two dialogs of the take-out refund page.
//
// TakeOutRefundGuideDialog: how to refund the amount: back to the customer's
// payment account (1, chosen at the start) or in cash (2); answers the
// chosen way on confirm, nothing on cancel or close.
//
// TakeOutRefundConvertCashDialog: ends a failed original-way refund, showing
// the amount as a cash refund; answers true on confirm, nothing otherwise.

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
    void choose(int way);
    void confirm();

    int refundWay = 1;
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
