#pragma once
// The shopping guide (salesperson) of a sale, chosen from the shop's guides
// that are not switched off. Completes with the chosen guide on confirm, with
// no value when closed (close icon, cancel, Escape, a tap outside). Keys: Up
// and Down move the choice, Enter confirms.

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

#include "models/shop_model.h"
#include "widgets/base_center_dialog.h"

class QVBoxLayout;

class ShoppingGuideDialog : public BaseCenterDialog
{
    Q_OBJECT
public:
    explicit ShoppingGuideDialog(QWidget* parent = nullptr) : BaseCenterDialog(std::nullopt, parent) {}
    BaseCenterDialogState* buildState() override;

    // The dialog opened over the window: the chosen guide, none when closed.
    static QCoro::Task<std::optional<ShopSaleManBean>> choose();
};

class _ShoppingGuideDialogState : public BaseCenterDialogState
{
    Q_OBJECT
public:
    std::vector<ShopSaleManBean> guides;

    void initState() override;
    void onBuildFinish() override;
    QWidget* buildChildWidget() override;

    // The answer is taken only while the dialog is there.
    void loadGuides();
    void select(int index);
    void moveSelection(int step);
    void confirm();

private:
    void fillRows();

    QPointer<QVBoxLayout> m_rows;
};
