#pragma once
// The stock of one goods in every shop of the head office, with the total.
// Loads once after its first frame; completes with no value (close icon,
// Escape, a tap outside). A failed query shows the back end's message and
// leaves a total of 0.

#include <vector>

#include "framework/task_outcome.h"
#include "models/cashier_desk_model.h"
#include "models/goods_model.h"
#include "models/amount.h"
#include "widgets/base_center_dialog.h"

class QVBoxLayout;
class CommonTextLabel;

// One shown row: a shop's stock of the goods.
struct ShopGoodsInventoryBean
{
    QString shopName;
    QString name;
    QString spec;
    QString unit;
    double inventoryNum = 0;
};

class GoodsInventoryQueryDialog : public BaseCenterDialog
{
    Q_OBJECT
public:
    explicit GoodsInventoryQueryDialog(GoodsBean goodsBean, QWidget* parent = nullptr)
        : BaseCenterDialog(std::nullopt, parent), goodsBean(std::move(goodsBean))
    {
    }
    BaseCenterDialogState* buildState() override;

    const GoodsBean goodsBean;

    // A stock with up to 3 decimals, trailing zeros dropped (10, 2.25).
    static QString stockText(const Amount& stock);
};

class _GoodsInventoryQueryDialogState : public BaseCenterDialogState
{
    Q_OBJECT
public:
    std::vector<ShopGoodsInventoryBean> rows;
    Amount totalStock;

    void initState() override;
    void onBuildFinish() override;
    QWidget* buildChildWidget() override;

    // The answer is taken only while the dialog is there.
    void doQuery();

private:
    void showInventory(TaskOutcome<std::vector<QueryShopGoodsInventoryBean>> answer);
};
