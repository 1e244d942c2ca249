#pragma once
// The return of goods of one in-store order, over its details in the order
// tab's right pane: the order's goods lines with their add-ons, a tick and a
// quantity per line, the goods number and the amount to give back; "Confirm
// return" settles the refund on the settlement screen. The page works on
// copies of the order's lines; it closes with true once the refund was paid,
// with no result when the cashier goes back.

#include <memory>

#include "models/order_model.h"
#include "routes/base/base_no_title_page.h"
#include "routes/order/handler/order_refund_handler.h"

class TableColumns;

class OrderRefundPage : public BaseNoTitlePage
{
    Q_OBJECT
public:
    explicit OrderRefundPage(OrderDetailBean order, QWidget* parent = nullptr)
        : BaseNoTitlePage(parent), order(std::move(order))
    {
        setObjectName(QStringLiteral("OrderRefundPage"));
    }
    BaseWidgetState* getState() override;

    const OrderDetailBean order;
};

class _OrderRefundPageState : public BaseNoTitlePageState
{
    Q_OBJECT
public:
    void initState() override;
    QWidget* buildContentWidget(QWidget* context) override;
    QColor customContentBackgroundColor() const override { return QColor(0xFFF5F6FA); }

    void actionOrderGoodsList();
    double computeGoodsNumber() const { return model->computeGoodsNumber(); }
    Amount computeTotalAmount() const { return model->computeTotalAmount(); }
    bool isWholeOrderRefund() const { return model->isWholeOrderRefund(); }
    void selectAll(bool selected);
    void refund();
    int64_t getPayShot() const { return model->getPayShot(); }
    void goBack();
    // A row changed its tick or quantity.
    void onLineChanged();
    void onLineDeleted(size_t index);
    // Asks the quantity (or weight) of a line on the keypad.
    void editCount(size_t index);

    QWidget* buildTitle();
    QWidget* buildGoodsListTitle();
    QWidget* buildGoodsList();
    QWidget* buildGoodsListInfo();
    QWidget* buildBottomInfo();

    std::unique_ptr<OrderRefundHandler> model;
    // The columns the heading row and the lines of the page share.
    std::shared_ptr<TableColumns> columns;
    bool isSelectAll = true;
};
