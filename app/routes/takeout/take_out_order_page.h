#pragma once
// Tab 3 of the home page: take-out orders. The order list at the left and, at
// the right, the nested stack 7001 with the chosen order's details (and the
// refund page over them). It owns the take-out poll, which runs from the home
// page's start whether the tab is shown or not.

#include <QPointer>

#include "routes/base/base_keep_alive_with_no_title_page.h"

class TakeOutNewOrderPullWorker;
class TakeOutOrderListPage;

class TakeOutOrderPage : public BaseKeepAliveWithNoTitlePage
{
    Q_OBJECT
public:
    static constexpr int kNavigatorId = 7001;

    explicit TakeOutOrderPage(QWidget* parent = nullptr);
    ~TakeOutOrderPage() override;
    BaseWidgetState* getState() override;

    // The right pane before an order is chosen.
    static QWidget* buildEmptyView();

    TakeOutNewOrderPullWorker* const newOrderWorker;
};

class _TakeOutOrderPageState : public BaseKeepAliveWithNoTitlePageState
{
    Q_OBJECT
public:
    void initState() override;
    QWidget* buildContentWidget() override;
    QColor customContentBackgroundColor() const override { return QColor(0xFF232433); }

    // Made once: the list keeps its orders, filters and scroll place while the tab is rebuilt.
    QPointer<TakeOutOrderListPage> listPage;
};
