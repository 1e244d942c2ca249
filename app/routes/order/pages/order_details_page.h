#pragma once
// The details of one in-store order in the order tab's right pane: loaded
// after the first frame (a sign bill through the sign-bill details), shown in
// cards: base information with the amounts and the payment, the return, the
// table, the self-service pick-up, the member and the goods lines. The title
// bar reprints the order's ticket and, for sales and self-service orders,
// starts a return on the same pane.

#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

#include "models/member_model.h"
#include "models/order_model.h"
#include "routes/base/base_no_title_page.h"

class TableColumns;

class OrderDetailsPage : public BaseNoTitlePage
{
    Q_OBJECT
public:
    explicit OrderDetailsPage(OfflineOrderSimpleBean row, QWidget* parent = nullptr)
        : BaseNoTitlePage(parent), row(std::move(row))
    {
        setObjectName(QStringLiteral("OrderDetailsPage"));
    }
    BaseWidgetState* getState() override;

    const OfflineOrderSimpleBean row;
};

class _OrderDetailsPageState : public BaseNoTitlePageState
{
    Q_OBJECT
public:
    void onBuildFinish() override;
    QWidget* buildContentWidget(QWidget* context) override;
    QColor customContentBackgroundColor() const override { return QColor(0xFFF5F6FA); }

    void queryOrderDetail();
    // Opens the return page of an order that can be returned, unless it was
    // returned already.
    void refund();
    void printTicket();
    QString getPayType() const;

    QWidget* buildTitle();
    QWidget* buildOrderBaseInfo();
    QWidget* buildRefundInfo();
    QWidget* buildTableInfo();
    QWidget* buildAutoCashierInfo();
    QWidget* buildMemberAndGoodsInfo();
    // A goods line in the columns it shares with the heading row.
    QWidget* buildGoodsItem(const OrderInfoGoodsBean& line, const std::shared_ptr<TableColumns>& columns);

    std::optional<OrderDetailBean> order;
    std::optional<MemberInfoBean> member;
    std::vector<OrderInfoGoodsBean> goodsList;
    bool loaded = false;

private:
    const OfflineOrderSimpleBean& row() const;
};
