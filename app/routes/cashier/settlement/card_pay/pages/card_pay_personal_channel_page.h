#pragma once
// The confirmation page of a card payment: the amount of the created order,
// and the key by which the cashier confirms that the card payment arrived.

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "framework/common_loading_proxy.h"
#include "models/order_model.h"
#include "routes/cashier/settlement/card_pay/pages/card_pay_banks_page.h"

class CardPayPersonalChannelPage : public BaseNoTitlePage
{
    Q_OBJECT
public:
    // `paymentSuccess`: the handler's work after the confirmed payment.
    CardPayPersonalChannelPage(std::function<void()> paymentSuccess, SettleOrderInfoBean order,
                               QWidget* parent = nullptr);
    BaseWidgetState* getState() override;

    // A confirmed settlement in the card pay mode: a new CardPaymentHandler
    // asks for the bank on CardPayBanksPage, creates the order and opens this
    // page in the payment pane; ends once the order request has answered.
    static QCoro::Task<void> startPayment(SettleMakeOrderParam request, CommonLoadingProxy loading);

    const std::function<void()> paymentSuccess;
    const SettleOrderInfoBean order;
};

class _CardPayPersonalChannelPageState : public _CardPayPageState
{
    Q_OBJECT
public:
    QWidget* buildContentWidget(QWidget* context) override;

    // The cashier confirms the receipt of the money.
    QCoro::Task<> updateOrderPayStatus(int64_t orderId, int64_t point);

private:
    CardPayPersonalChannelPage* page() const;
    bool m_confirmed = false;
    bool m_confirming = false;
};
