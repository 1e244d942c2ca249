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
struct PayPages {
    // The page of a mobile (or card) payment whose order was created; it holds the handler.
    std::function<void(std::shared_ptr<MobilePaymentHandler> handler)> showMobile;
    std::function<void(std::shared_ptr<MobilePaymentHandler> handler)> showCard;
    // The bank choice of a card payment (see CardPaymentHandler::chooseBank).
    std::function<QCoro::Task<std::optional<QString>>(std::vector<CardPayBankModel> banks)> chooseBank;
};

namespace PaymentHandlerFactory {

// The handler of the mode, or none when the mode pays on a page of its own
// (sign bill). Shared: the mobile and card handlers are held by the payment
// page they open.
std::shared_ptr<BasePaymentHandler> create(PaymentMode mode);

// Gives the handler the loading overlay, initialises it and sends its request
// with `request`; ends when the request has been answered (and, for a payment
// of one request, when its steps after payment have finished).
QCoro::Task<void> start(std::shared_ptr<BasePaymentHandler> handler, SettleMakeOrderParam request,
                        CommonLoadingProxy loading);
// create and start in one; a mobile or card payment shows `pages`.
QCoro::Task<void> pay(PaymentMode mode, SettleMakeOrderParam request, CommonLoadingProxy loading, PayPages pages = {});
// The same for the refund of the open return settlement.
QCoro::Task<void> refund(CommonLoadingProxy loading);

}  // namespace PaymentHandlerFactory
