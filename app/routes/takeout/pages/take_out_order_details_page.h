#pragma once
// One take-out order in the take-out tab's right pane (stack 7001): its
// amounts, delivery or pick-up, refund, member and goods, and the actions its
// status allows in the title bar: refund (or cash refund of a failed
// refund), refuse, print, accept with the acceptance count-down, confirm the
// pick-up. The order is loaded after the first frame and after every action.

#include <QPointer>

#include <memory>

#include "models/take_out_model.h"
#include "routes/base/base_no_title_page.h"

class TableColumns;
class TakeOutOrderDetailsController;

class TakeOutOrderDetailsPage : public BaseNoTitlePage
{
    Q_OBJECT
public:
    explicit TakeOutOrderDetailsPage(TakeOutOrderModel order, QWidget* parent = nullptr)
        : BaseNoTitlePage(parent), order(std::move(order))
    {
        setObjectName("TakeOutOrderDetailsPage");
    }
    BaseWidgetState* getState() override;

    const TakeOutOrderModel order;
};

class _TakeOutOrderDetailsPageState : public BaseNoTitlePageState
{
    Q_OBJECT
public:
    void initState() override;
    void onBuildFinish() override;
    void dispose() override;
    QWidget* buildContentWidget(QWidget* context) override;
    QColor customContentBackgroundColor() const override { return Qt::transparent; }
    bool isSafeAreaTop() const override { return false; }

    void queryOrderDetail();
    void receiptOrder();
    void refuseOrder();
    void confirmDelivery();
    void refundOrder();
    void printOrder();

    QWidget* buildTitle();
    QWidget* buildOrderBaseInfo();
    QWidget* buildTakeYourSelfInfo();
    QWidget* buildReceiveInfo();
    QWidget* buildRefundInfo();
    QWidget* buildMemberAndGoodsInfo();
    // A goods line in the columns it shares with the table's heading row.
    QWidget* buildGoodsItem(const TakeOutCommodityVOS& line, bool refundColumns,
                            const std::shared_ptr<TableColumns>& columns);
    // The add-on text under a goods row: "Feeding:" and each add-on line.
    static QString getRelationInfo(const TakeOutCommodityVOS& line);

    QPointer<TakeOutOrderDetailsController> controller;

private:
    int m_scrollY = 0;
};
