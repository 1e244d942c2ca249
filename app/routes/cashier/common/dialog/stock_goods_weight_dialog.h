#pragma once
// The weight of a weighed goods (kilograms, fed by the electronic scale) or the
// quantity of any other goods, asked while a cart adds it. Completes with a
// real other than 0, or with no value when closed by its close icon; a tap
// outside the panel does nothing.

#include <qcoro/qcorotask.h>

#include <optional>

#include "models/amount.h"
#include "models/goods_model.h"
#include "widgets/base_center_dialog.h"

class CommonTextLabel;
class NativeStateController;
class NumberEntry;

class StockGoodsWeightDialog : public BaseCenterDialog
{
    Q_OBJECT
public:
    StockGoodsWeightDialog(GoodsBean goods, bool isStockIn, QWidget* parent = nullptr)
        : BaseCenterDialog(false, parent), goods(std::move(goods)), isStockIn(isStockIn)
    {
    }
    BaseCenterDialogState* buildState() override;

    // The dialog opened over the window: the cashier's number, none when closed.
    // The retail and table carts ask their missing weights through it.
    static QCoro::Task<std::optional<double>> ask(GoodsBean goods, bool isStockIn);

    const GoodsBean goods;
    const bool isStockIn;

    static constexpr int kMaxIntegerDigits = 5;
    static constexpr int kMaxDecimals = 3;
};

class _StockGoodsWeightDialogState : public BaseCenterDialogState
{
    Q_OBJECT
public:
    void initState() override;
    void onBuildFinish() override;
    QWidget* buildChildWidget() override;

    bool weightMode() const;
    // The unit price: the cost in stock-in mode, the sell price otherwise.
    Amount unitPrice() const;
    // The field's number x the unit price, exact; shown with 2 decimals.
    Amount getTotalPrise();
    void confirm();

    NumberEntry* entry = nullptr;
    Amount totalPrice;

private:
    QWidget* buildGoodsCard();
    QWidget* buildEntryCard();
    void showScaleWeight(double weight);

    NativeStateController* m_nativeState = nullptr;
    CommonTextLabel* m_total = nullptr;
    RxSubscription m_textWatch;
    RxSubscription m_scaleWatch;
};
