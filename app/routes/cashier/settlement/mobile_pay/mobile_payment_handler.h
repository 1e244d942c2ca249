#pragma once
// The mobile pay mode of the settlement: the order is created as not yet paid,
// and the mobile-payment page collects the money (official pay code, the
// shop's own codes, or the customer's code). A confirmed payment runs the
// steps after payment and closes the settlement screen.
//
// Made with new, it owns itself: it deletes itself once none of its work is
// under way (the order request, the steps after payment) and every object it
// is kept for (keepFor: the payment page, the page's pay-status flow, which
// may look at the status once more after the page closed) is gone. What
// calls it later is bound to it alive (whileAlive), so a call after it went
// does nothing. The sale is completed on a copy of the settlement taken when
// the order was created: the screen may have closed by then, or changed its
// pay mode.

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

#include "routes/cashier/settlement/handler/base_payment_handler.h"

class MobilePaymentHandler : public QObject, public BasePaymentHandler
{
public:
    MobilePaymentHandler();
    ~MobilePaymentHandler() override;

    // The order created for this payment.
    std::optional<SettleOrderInfoBean> orderInfo;

    // Opens the payment page for the created order; set by the screen's side.
    // The page keeps the handler for itself (keepFor).
    std::function<void(MobilePaymentHandler* handler)> openPayPage;

    // The handler stays while `holder` is there (and while its own work runs).
    void keepFor(QObject* holder);

    // Creates the order and opens the page; returns without waiting for the page.
    QCoro::Task<void> createOrderRequest(SettleMakeOrderParam request) override;

    // The work after the confirmed payment; ends when the success dialog has closed.
    QCoro::Task<void> paymentSuccess();

protected:
    // Held by each piece of the handler's own work while it runs.
    class Work
    {
    public:
        explicit Work(MobilePaymentHandler* handler);
        ~Work();
        Work(const Work&) = delete;
        Work& operator=(const Work&) = delete;

    private:
        MobilePaymentHandler* m_handler;
    };

    // Creates the order as not yet paid under the loading overlay; none when
    // the request failed (toasted) or the answer had no order.
    QCoro::Task<std::optional<SettleOrderInfoBean>> createNoPaidOrder(SettleMakeOrderParam request);
    // The sentence without a discount: paid by mobile.
    virtual QString plainSentenceKey() const;

    // Keeps the created order and opens the payment page.
    void onOrderCreated(SettleOrderInfoBean order);

    bool updatesMemberPoints() const override { return true; }
    std::optional<QString> successSentence() const override;
    PaySuccessRecord successRecord() const override;

private:
    // Deletes the handler (deferred) once no work runs and no holder is left.
    void endIfDone();
    // What the steps after payment read of the settlement, kept apart from the screen.
    void keepSettlementCopy();
    std::unique_ptr<SettlementController> m_settlementCopy;
    bool m_succeeded = false;
    int m_work = 0;
    int m_holders = 0;
};
