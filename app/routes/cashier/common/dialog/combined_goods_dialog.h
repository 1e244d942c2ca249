#pragma once
// What a combined goods is made of, shown before it is added to a cart.
// Completes with true when the cashier confirms (whatever the grid shows), or
// with no value when closed by the close icon or a tap outside.

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <vector>

#include "models/cashier_desk_model.h"
#include "widgets/base_center_dialog.h"

class QGridLayout;

class CombinedGoodsDialog : public BaseCenterDialog
{
    Q_OBJECT
public:
    explicit CombinedGoodsDialog(int64_t id, QWidget* parent = nullptr) : BaseCenterDialog(std::nullopt, parent), id(id)
    {
    }
    BaseCenterDialogState* buildState() override;

    // The dialog opened over the window: true when confirmed.
    static QCoro::Task<bool> confirm(int64_t id);

    const int64_t id;
};

class _CombinedGoodsDialogState : public BaseCenterDialogState
{
    Q_OBJECT
public:
    void onBuildFinish() override;
    QWidget* buildChildWidget() override;

    void queryCombinedGoodsDetails();

    std::vector<CombinedCommodityDetailModel> parts;

private:
    void fillGrid();
    QWidget* buildPart(const CombinedCommodityDetailModel& part);

    QGridLayout* m_grid = nullptr;
};
