#pragma once
// The confirmation page of a card payment: the amount of the created order,
// and the key by which the cashier confirms that the card payment arrived.

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "framework/common_loading_proxy.h"
#include "models/order_model.h"
#include "routes/cashier/settlement/card_pay/pages/card_pay_banks_page.h"

class MobilePaymentHandler;

class CardPayPersonalChannelPage : public BaseNoTitlePage
{
    Q_OBJECT
public:
    // `paymentSuccess`: the handler's work after the confirmed payment.
    CardPayPersonalChannelPage(std::function<void()> paymentSuccess, SettleOrderInfoBean order,
                               QWidget* parent = nullptr);
    BaseWidgetState* getState() override;

    // The page of a card payment whose order was created, in the settlement
    // screen's payment pane; the page keeps the handler.
    static void open(MobilePaymentHandler* handler);
    // The bank choice on CardPayBanksPage in the payment pane: the chosen
    // bank's name, "unSelect" for none, or none when the page was left.
    static QCoro::Task<std::optional<QString>> chooseBank(std::vector<CardPayBankModel> banks);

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
