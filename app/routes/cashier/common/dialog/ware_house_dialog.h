#pragma once
// The confirmation of a stock-in: the cart's distinct goods, total quantity
// and purchase amount, and a read-only remark; "cancel", "save the stock-in
// order" and "submit it for review". Completes with {type, remark} (type 0
// cancel, 1 save, 2 review), or with no value from the close icon or Escape.
// It books nothing itself: the stock-in cart acts on the answer.

#include "models/amount.h"
#include "widgets/base_center_dialog.h"

// The figures of the stock cart the dialog sums up, given by the stock-in cart.
struct WareHouseSummary
{
    int goodsType = 0;      // distinct goods
    Amount goodsNumber;     // total quantity
    Amount totalBuyAmount;  // total purchase amount
    int lineCount = 0;      // cart lines
};

class WareHouseDialog : public BaseCenterDialog
{
    Q_OBJECT
public:
    explicit WareHouseDialog(WareHouseSummary summary, std::optional<bool> closeOnOutsideTap = false,
                             QWidget* parent = nullptr)
        : BaseCenterDialog(closeOnOutsideTap, parent), summary(std::move(summary))
    {
    }
    BaseCenterDialogState* buildState() override;

    const WareHouseSummary summary;
};

class _WareHouseDialogState : public BaseCenterDialogState
{
    Q_OBJECT
public:
    QString remark;

    void initState() override;
    QWidget* buildChildWidget() override;
    void choose(int type);
};
