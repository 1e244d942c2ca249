#pragma once
// The dialogs shown after a successful payment or refund: a header with the
// success mark, the settlement's figures, and a close button that counts the
// seconds down and closes the dialog at 0 (3 seconds). A tap outside the
// panel does not close them.

#include <QString>

#include <optional>
#include <utility>
#include <vector>

#include "framework/route_future.h"
#include "models/cashier_model.h"
#include "routes/cashier/settlement/handler/sale_completion.h"
#include "widgets/base_center_dialog.h"

class CountDownTimerService;

// One row of a success dialog: label key and shown text.
struct PaySuccessRow
{
    QString labelKey;
    QString value;
};

// What a success dialog draws; each dialog class fills it from its record.
struct PaySuccessLayout
{
    double width = 576;
    double height = 550;
    QString headerKey = QStringLiteral("str_shouyinchengong");
    // Cash only: the amount collected and the change, large, above the rows.
    std::optional<std::pair<QString, QString>> collectedAndChange;
    std::vector<PaySuccessRow> rows;
    bool rowsCentred = false;
};

class BasePaySuccessDialog : public BaseCenterDialog
{
    Q_OBJECT
public:
    explicit BasePaySuccessDialog(PaySuccessLayout layout, QWidget* parent = nullptr)
        : BaseCenterDialog(false, parent), layout(std::move(layout))
    {
    }
    BaseCenterDialogState* buildState() override;

    const PaySuccessLayout layout;

    // "¥" and the amount with 2 decimals.
    static QString money(std::optional<double> amount);
    // Opens the dialog of the record's kind; completes when it has closed.
    static RouteFuture show(const PaySuccessRecord& record);
};

class CashPaySuccessDialog : public BasePaySuccessDialog
{
    Q_OBJECT
public:
    explicit CashPaySuccessDialog(const CashPaySuccessDialogParam& param);
};

class StoredValuePaySuccessDialog : public BasePaySuccessDialog
{
    Q_OBJECT
public:
    explicit StoredValuePaySuccessDialog(const StoredValuePaySuccessDialogParam& param);
};

class SignBillPaySuccessDialog : public BasePaySuccessDialog
{
    Q_OBJECT
public:
    explicit SignBillPaySuccessDialog(const SignBillPaySuccessDialogParam& param);
};

class MobilePaySuccessDialog : public BasePaySuccessDialog
{
    Q_OBJECT
public:
    explicit MobilePaySuccessDialog(const MobilePaySuccessDialogParam& param);
};

class RefundSuccessDialog : public BasePaySuccessDialog
{
    Q_OBJECT
public:
    explicit RefundSuccessDialog(const RefundSuccessDialogParam& param);
};

class _PaySuccessDialogState : public BaseCenterDialogState
{
    Q_OBJECT
public:
    void initState() override;
    void onBuildFinish() override;
    void dispose() override;
    QWidget* buildChildWidget() override;

    CountDownTimerService* countDownTimer = nullptr;

private:
    void closeByButton();
};
