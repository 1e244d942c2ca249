#pragma once
// The payment of a confirmed settlement: a new handler of the pay mode for
// each press of the amount page's confirm key, or the refund of a return.

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

#include "enums/settle_enum.h"
#include "framework/common_loading_proxy.h"
#include "models/cashier_desk_model.h"
#include "models/order_model.h"

class BasePaymentHandler;
class MobilePaymentHandler;

// The pages on which a mobile or card payment collects the money; the
// settlement screen gives them. A page left unset is not shown.
struct PayPages
{
    // The page of a mobile (or card) payment whose order was created; it keeps the handler (keepFor).
    std::function<void(MobilePaymentHandler* handler)> showMobile;
    std::function<void(MobilePaymentHandler* handler)> showCard;
    // The bank choice of a card payment (see CardPaymentHandler::chooseBank).
    std::function<QCoro::Task<std::optional<QString>>(std::vector<CardPayBankModel> banks)> chooseBank;
};

namespace PaymentHandlerFactory {

// The handler of a mode paid by one request (PaymentFlow::oneRequest: cash,
// stored value); none for the others. Every mode's handler is in one table
// beside kPaymentModes' flows: a mode without one does not compile.
std::unique_ptr<BasePaymentHandler> create(PaymentMode mode);
// The handler of a mode whose money is collected on a page of its own
// (mobile, card), made with new: it owns itself (see MobilePaymentHandler).
// None for the others.
MobilePaymentHandler* createCollecting(PaymentMode mode, PayPages pages);

// Gives the handler the loading overlay, initialises it and sends its request
// with `request`; ends when the request has been answered and its steps after
// payment have finished.
QCoro::Task<void> start(std::unique_ptr<BasePaymentHandler> handler, SettleMakeOrderParam request,
                        CommonLoadingProxy loading);
// The payment of the mode in one: a mobile or card payment ends once its
// order was created and `pages` shows the page that collects the money.
QCoro::Task<void> pay(PaymentMode mode, SettleMakeOrderParam request, CommonLoadingProxy loading, PayPages pages = {});
// The same for the refund of the open return settlement.
QCoro::Task<void> refund(CommonLoadingProxy loading);

}  // namespace PaymentHandlerFactory
