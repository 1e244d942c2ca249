#include "routes/cashier/settlement/handler/payment_handler_factory.h"

#include "routes/cashier/settlement/card_pay/card_payment_handler.h"
#include "routes/cashier/settlement/handler/direct_payment_handlers.h"
#include "routes/cashier/settlement/handler/refund_order_handler.h"
#include "routes/cashier/settlement/mobile_pay/mobile_payment_handler.h"

#include <utility>

namespace PaymentHandlerFactory {

std::unique_ptr<BasePaymentHandler> create(PaymentMode mode)
{
    switch (mode) {
    case PaymentMode::cash: return std::make_unique<CashPaymentHandler>();
    case PaymentMode::storedValue: return std::make_unique<MemberPaymentHandler>();
    default: return nullptr;
    }
}

QCoro::Task<void> start(std::unique_ptr<BasePaymentHandler> handler, SettleMakeOrderParam request,
                        CommonLoadingProxy loading)
{
    if (!handler) co_return;
    handler->loadingProxy = std::move(loading);
    handler->init();
    // Made before the co_await: GCC 12 mishandles by-value arguments of a
    // coroutine called inside a co_await expression.
    auto payment = handler->createOrderRequest(std::move(request));
    co_await std::move(payment);
}

MobilePaymentHandler* createCollecting(PaymentMode mode, PayPages pages)
{
    MobilePaymentHandler* handler = nullptr;
    if (mode == PaymentMode::card) {
        auto* card = new CardPaymentHandler();
        card->chooseBank = std::move(pages.chooseBank);
        card->openPayPage = std::move(pages.showCard);
        handler = card;
    } else if (mode == PaymentMode::mobile) {
        handler = new MobilePaymentHandler();
        handler->openPayPage = std::move(pages.showMobile);
    }
    return handler;
}

QCoro::Task<void> pay(PaymentMode mode, SettleMakeOrderParam request, CommonLoadingProxy loading, PayPages pages)
{
    if (MobilePaymentHandler* collecting = createCollecting(mode, std::move(pages))) {
        // It owns itself from here: nothing below touches it after the await.
        collecting->loadingProxy = std::move(loading);
        collecting->init();
        auto payment = collecting->createOrderRequest(std::move(request));
        co_await std::move(payment);
        co_return;
    }
    auto payment = start(create(mode), std::move(request), std::move(loading));
    co_await std::move(payment);
}

QCoro::Task<void> refund(CommonLoadingProxy loading)
{
    auto handler = std::make_unique<RefundOrderHandler>();
    handler->loadingProxy = std::move(loading);
    handler->init();
    auto refund = handler->createRefundOrder();
    co_await std::move(refund);
}

}  // namespace PaymentHandlerFactory
