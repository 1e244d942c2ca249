#pragma once
// The mobile pay mode of the settlement: the order is created as not yet paid,
// and the mobile-payment page collects the money (official pay code, the
// shop's own codes, or the customer's code). A confirmed payment runs the
// steps after payment and closes the settlement screen.
//
// The page holds the handler (shared), so the handler lives as long as the
// page, and as long as a last look at the pay status after the page closed.
// The sale is completed on a copy of the settlement taken when the order was
// created: the screen may have closed by then, or changed its pay mode.
//
// Made with std::make_shared: the page it opens shares it.

#include <functional>
#include <memory>
#include <optional>

#include "routes/cashier/settlement/handler/base_payment_handler.h"

class MobilePaymentHandler : public BasePaymentHandler, public std::enable_shared_from_this<MobilePaymentHandler>
{
public:
    MobilePaymentHandler();
    ~MobilePaymentHandler() override;

    // The order created for this payment.
    std::optional<SettleOrderInfoBean> orderInfo;

    // Opens the payment page for the created order; set by the screen's side.
    std::function<void(std::shared_ptr<MobilePaymentHandler> handler)> openPayPage;

    // Creates the order and opens the page; returns without waiting for the page.
    QCoro::Task<void> createOrderRequest(SettleMakeOrderParam request) override;

    // The work after the confirmed payment; ends when the success dialog has closed.
    QCoro::Task<void> paymentSuccess();

protected:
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
    // What the steps after payment read of the settlement, kept apart from the screen.
    void keepSettlementCopy();
    std::unique_ptr<SettlementController> m_settlementCopy;
    bool m_succeeded = false;
};
