#pragma once
// The refund of a take-out order that is done or awaiting pick-up, in whole
// or in part: the order's main lines (each with its add-on lines in
// `charging`), which of them and how many of each go back, the amount that
// gives back, and the two requests made from here (a refund the original way
// and the end of a failed one). The cash refund is settled on the settlement
// screen with the param built here.
//
// The controller works on its own copy of the order: leaving the refund page
// without refunding leaves the details as they were.
//
// Money: the customer paid the goods partly in money and partly in points;
// what goes back in money is that share (`mRefundFold`, cut to 5 decimals) of
// the goods' prices, each unit price rounded to the cent. A refund of the
// whole order gives back everything paid, the delivery fee included.

#include <QObject>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "framework/common_loading_proxy.h"
#include "framework/rx.h"
#include "models/order_model.h"
#include "models/take_out_model.h"
#include "routes/takeout/handler/take_out_order_print_handler.h"
#include "models/amount.h"

class TakeOutRefundController : public QObject
{
    Q_OBJECT
public:
    // What confirming the return leads to.
    enum class RefundStep {
        nothingSelected,  // no line left or none selected
        chooseWay,        // a done or awaiting pick-up order: original way or cash
        endFailedRefund,  // an original-way refund failed: end it
        amountInvalid,    // an amount of the refund is negative or beyond what a request carries
        none,             // nothing can be refunded here
    };

    TakeOutRefundController(TakeOutOrderDetailModel order, CommonLoadingProxy loading, QObject* parent = nullptr);

    // Set up once, when the page is made.
    void onSetRefundFold();
    void actionOrderGoodsList();

    Amount computeGoodsNumber() const;
    bool isWholeOrderRefund() const;
    Amount computeTotalAmount() const;
    static Amount computeCommodityDiscountAmount(const TakeOutCommodityVOS& line);

    // The select-all mark; a row's mark; its stepper; its delete action.
    // A piece line steps by one piece, from 1 to its count. A weighed line
    // goes back by its weight: its minus does nothing (a kilogram less of
    // 1.235 kg would refund a 0.235 kg nobody weighed), its plus brings back
    // the whole weight sold, and the weight returned is typed (`setWeight`).
    void selectAll();
    void toggleLine(std::size_t index);
    void increaseCount(std::size_t index);
    void decreaseCount(std::size_t index);
    void deleteLine(std::size_t index);
    // The weight of a weighed line that goes back, above 0 and at most the
    // weight sold, to the gram; false (nothing changed) for any other weight
    // or line.
    bool setWeight(std::size_t index, const Amount& weight);

    RefundStep refundStep() const;
    // The refund's amount and its lines' amounts are not negative and a request carries them.
    bool amountsFit() const;
    // The selected lines, each main line followed by its selected add-on
    // lines, at the quantities to refund.
    std::vector<TakeOutCommodityVOS> getSelectedRefundGoodsList() const;
    std::vector<RefundDetailsEntity> getRefundGoodsList() const;
    RefundSettleMakeOrderParam buildRefundParam() const;
    // The settlement of the cash refund; `onRefunded` runs after it succeeded.
    SettleInfoParam buildCashRefundParam(std::function<void()> onRefunded) const;
    // What the refund ticket shows of this refund.
    TakeOutRefundTicketContent refundTicketContent() const;

    // The requests; each runs `done` after it succeeded, and acts once while
    // it is out. A failure is shown and changes nothing here.
    void refundWithOriginalWay(std::function<void()> done);
    void orderRefundOriginalWayChangeToCash(std::function<void()> done);
    bool isActing() const { return m_acting; }

    const TakeOutOrderDetailModel orderDetailBean;
    Amount mRefundFold;
    std::vector<TakeOutCommodityVOS> refundLines;
    Amount totalQuantity;
    bool selectAllMark = true;
    // Tells the page to redraw.
    RxNotifier changed;

private:
    CommonLoadingProxy m_loading;
    bool m_acting = false;
};
