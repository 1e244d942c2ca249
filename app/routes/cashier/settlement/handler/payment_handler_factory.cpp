#include "routes/cashier/settlement/handler/payment_handler_factory.h"

#include "routes/cashier/settlement/handler/direct_payment_handlers.h"
#include "routes/cashier/settlement/handler/refund_order_handler.h"

namespace PaymentHandlerFactory {

std::unique_ptr<BasePaymentHandler> create(PaymentMode mode)
{
    switch (mode) {
    case PaymentMode::cash: return std::make_unique<CashPaymentHandler>();
    case PaymentMode::storedValue: return std::make_unique<MemberPaymentHandler>();
    default: return nullptr;
    }
}

QCoro::Task<void> pay(PaymentMode mode, SettleMakeOrderParam request, CommonLoadingProxy loading)
{
    std::unique_ptr<BasePaymentHandler> handler = create(mode);
    if (!handler) co_return;
    handler->loadingProxy = std::move(loading);
    handler->init();
    // Made before the co_await: GCC 12 mishandles by-value arguments of a
    // coroutine called inside a co_await expression.
    auto payment = handler->createOrderRequest(std::move(request));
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
