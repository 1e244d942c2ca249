#pragma once
// The refund of a take-out order, over its details in the take-out tab's
// right pane (stack 7001): the order's lines to choose from with the
// quantities to return, the amount that gives back, and the confirmation
// that refunds it the original way or in cash on the settlement screen, or
// ends a refund that failed. Answers true when a refund (or the end of a
// failed one) was completed, nothing when the cashier goes back.

#include <QPointer>

#include <cstddef>
#include <memory>

#include "models/take_out_model.h"
#include "routes/base/base_no_title_page.h"

class TableColumns;
class TakeOutRefundController;

class TakeOutOrderRefundPage : public BaseNoTitlePage
{
    Q_OBJECT
public:
    explicit TakeOutOrderRefundPage(TakeOutOrderDetailModel orderDetailBean, QWidget* parent = nullptr)
        : BaseNoTitlePage(parent), orderDetailBean(std::move(orderDetailBean))
    {
        setObjectName("TakeOutOrderRefundPage");
    }
    BaseWidgetState* getState() override;

    const TakeOutOrderDetailModel orderDetailBean;
};

class _TakeOutOrderRefundPageeState : public BaseNoTitlePageState
{
    Q_OBJECT
public:
    void initState() override;
    QWidget* buildContentWidget(QWidget* context) override;
    QColor customContentBackgroundColor() const override { return Qt::white; }
    bool isSafeAreaTop() const override { return false; }

    void refundGuide();
    void refundWithOriginalWay();
    void refundWithCash();
    void orderRefundOriginalWayChangeToCash();
    void selectAll();
    // The weight of a weighed line that goes back, typed in a dialog.
    void weigh(std::size_t index);
    // Back to the details without an answer; with true after a completed refund.
    void goBack(bool refunded);

    QPointer<TakeOutRefundController> controller;

private:
    QWidget* buildHeader();
    QWidget* buildRows();
    QWidget* buildBottomBar();
    int m_scrollY = 0;
    // The columns the heading row and the lines share.
    std::shared_ptr<TableColumns> m_columns;
};
