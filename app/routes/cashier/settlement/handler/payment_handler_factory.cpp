#include "routes/cashier/settlement/handler/payment_handler_factory.h"

#include "routes/cashier/settlement/card_pay/card_payment_handler.h"
#include "routes/cashier/settlement/handler/direct_payment_handlers.h"
#include "routes/cashier/settlement/handler/refund_order_handler.h"
#include "routes/cashier/settlement/mobile_pay/mobile_payment_handler.h"

#include <utility>

namespace PaymentHandlerFactory {

std::shared_ptr<BasePaymentHandler> create(PaymentMode mode)
{
    switch (mode) {
    case PaymentMode::cash: return std::make_shared<CashPaymentHandler>();
    case PaymentMode::storedValue: return std::make_shared<MemberPaymentHandler>();
    case PaymentMode::mobile: return std::make_shared<MobilePaymentHandler>();
    case PaymentMode::card: return std::make_shared<CardPaymentHandler>();
    default: return nullptr;
    }
}

QCoro::Task<void> start(std::shared_ptr<BasePaymentHandler> handler, SettleMakeOrderParam request,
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

QCoro::Task<void> pay(PaymentMode mode, SettleMakeOrderParam request, CommonLoadingProxy loading, PayPages pages)
{
    std::shared_ptr<BasePaymentHandler> handler = create(mode);
    if (auto* paying = dynamic_cast<MobilePaymentHandler*>(handler.get()))
        paying->openPayPage = mode == PaymentMode::card ? std::move(pages.showCard) : std::move(pages.showMobile);
    if (auto* card = dynamic_cast<CardPaymentHandler*>(handler.get())) card->chooseBank = std::move(pages.chooseBank);
    auto payment = start(std::move(handler), std::move(request), std::move(loading));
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
