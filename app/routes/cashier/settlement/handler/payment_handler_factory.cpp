/*
 * Picks the handler for a pay mode, prepares it and runs its request. One table maps each
 * PaymentMode to a maker, and a compile-time check holds that table against the flows in
 * kPaymentModes. One-request handlers and refunds are owned by the coroutine that awaits them,
 * while collecting handlers own themselves. In both cases the loading proxy is set and init called
 * before the request starts.
 */
#include "routes/cashier/settlement/handler/payment_handler_factory.h"

#include "routes/cashier/settlement/card_pay/card_payment_handler.h"
#include "routes/cashier/settlement/handler/direct_payment_handlers.h"
#include "routes/cashier/settlement/handler/refund_order_handler.h"
#include "routes/cashier/settlement/mobile_pay/mobile_payment_handler.h"

#include <QtGlobal>

#include <array>
#include <cstddef>
#include <utility>

namespace {

// Returns the base type so that the makers of one-request modes share one function pointer type in
// the table.
std::unique_ptr<BasePaymentHandler> makeCashHandler()
{
    return std::make_unique<CashPaymentHandler>();
}

std::unique_ptr<BasePaymentHandler> makeMemberHandler()
{
    return std::make_unique<MemberPaymentHandler>();
}

// Hands out a raw pointer because the handler owns itself; wrapping it in a smart pointer would
// delete it twice. The page callback is moved out of pages, so one PayPages serves one handler.
MobilePaymentHandler* makeMobileHandler(PayPages& pages)
{
    auto* handler = new MobilePaymentHandler();
    handler->openPayPage = std::move(pages.showMobile);
    return handler;
}

MobilePaymentHandler* makeCardHandler(PayPages& pages)
{
    // Kept as the card type until chooseBank is set, since the returned base pointer does not show
    // that the object is a card handler.
    auto* card = new CardPaymentHandler();
    card->chooseBank = std::move(pages.chooseBank);
    card->openPayPage = std::move(pages.showCard);
    return card;
}

// The handler of each mode, by its flow (kPaymentModes); a mode paid on a page of its own has none.
struct HandlerMaker
{
    PaymentMode mode;
    // A row fills at most one of the two makers: this one for PaymentFlow::oneRequest, the other
    // for collectedOnPage.
    std::unique_ptr<BasePaymentHandler> (*oneRequest)();
    MobilePaymentHandler* (*collecting)(PayPages& pages);
};

// Rows stand in the order of the enum values, because handlerMakerOf uses the mode as the index.
constexpr std::array<HandlerMaker, EnumUtil<PaymentMode>::count> kHandlerMakers = {{
    {PaymentMode::cash, &makeCashHandler, nullptr},
    {PaymentMode::mobile, nullptr, &makeMobileHandler},
    {PaymentMode::storedValue, &makeMemberHandler, nullptr},
    {PaymentMode::card, nullptr, &makeCardHandler},
    {PaymentMode::signBill, nullptr, nullptr},
}};

constexpr bool everyModeHasItsHandler()
{
    for (std::size_t i = 0; i < kHandlerMakers.size(); ++i) {
        const HandlerMaker& maker = kHandlerMakers[i];
        const PaymentFlow flow = paymentModeRow(static_cast<PaymentMode>(i)).flow;
        // Catches swapped and forgotten rows. A forgotten last row is zero-filled, so its mode
        // reads as cash and does not match its index 4.
        if (maker.mode != static_cast<PaymentMode>(i)) return false;
        if ((maker.oneRequest != nullptr) != (flow == PaymentFlow::oneRequest)) return false;
        if ((maker.collecting != nullptr) != (flow == PaymentFlow::collectedOnPage)) return false;
    }
    return true;
}
static_assert(everyModeHasItsHandler(), "every PaymentMode needs the handler its flow asks for in kHandlerMakers");

const HandlerMaker& handlerMakerOf(PaymentMode mode)
{
    // Not range-checked, so the mode must be a declared enumerator.
    return kHandlerMakers[static_cast<std::size_t>(mode)];
}

}  // namespace

namespace PaymentHandlerFactory {

std::unique_ptr<BasePaymentHandler> create(PaymentMode mode)
{
    const HandlerMaker& maker = handlerMakerOf(mode);
    return maker.oneRequest ? maker.oneRequest() : nullptr;
}

// The handler is taken by value and so lives in this coroutine's frame until the payment has
// finished. A null handler, as create gives for other flows, ends it without a request.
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
    const HandlerMaker& maker = handlerMakerOf(mode);
    return maker.collecting ? maker.collecting(pages) : nullptr;
}

QCoro::Task<void> pay(PaymentMode mode, SettleMakeOrderParam request, CommonLoadingProxy loading, PayPages pages)
{
    switch (paymentModeRow(mode).flow) {
    case PaymentFlow::collectedOnPage: {
        // Not null in this case: the static_assert ensures that a mode collected on a page has a
        // collecting maker.
        MobilePaymentHandler* collecting = createCollecting(mode, std::move(pages));
        // It owns itself from here: nothing below touches it after the await.
        collecting->loadingProxy = std::move(loading);
        collecting->init();
        auto payment = collecting->createOrderRequest(std::move(request));
        co_await std::move(payment);
        co_return;
    }
    case PaymentFlow::oneRequest: {
        // create gives a handler for this flow by the same check, and start takes over its
        // ownership.
        auto payment = start(create(mode), std::move(request), std::move(loading));
        co_await std::move(payment);
        co_return;
    }
    case PaymentFlow::ownPage:
        // Its page sends the order; a tap that reaches here is a fault of the caller, not a silent no-op.
        qWarning("PaymentHandlerFactory: %s is paid on its own page", qUtf8Printable(enumText(mode)));
        co_return;
    }
}

QCoro::Task<void> refund(CommonLoadingProxy loading)
{
    // Held by this frame across the await, so the handler is still there when the answer arrives
    // and is deleted after the last step.
    auto handler = std::make_unique<RefundOrderHandler>();
    handler->loadingProxy = std::move(loading);
    handler->init();
    auto refund = handler->createRefundOrder();
    co_await std::move(refund);
}

}  // namespace PaymentHandlerFactory
