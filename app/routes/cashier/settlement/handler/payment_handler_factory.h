#pragma once
// The payment of a confirmed settlement: a new handler of the pay mode for
// each press of the amount page's confirm key, or the refund of a return.

#include <memory>
#include <qcoro/qcorotask.h>

#include "enums/settle_enum.h"
#include "framework/common_loading_proxy.h"
#include "models/order_model.h"

class BasePaymentHandler;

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
// create and start in one. The mobile and card handlers open their payment
// page only through MobilePayScanCodePage::startPayment and
// CardPayPersonalChannelPage::startPayment.
QCoro::Task<void> pay(PaymentMode mode, SettleMakeOrderParam request, CommonLoadingProxy loading);
// The same for the refund of the open return settlement.
QCoro::Task<void> refund(CommonLoadingProxy loading);

}  // namespace PaymentHandlerFactory
