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
// (sign bill) or has no handler in this build.
std::unique_ptr<BasePaymentHandler> create(PaymentMode mode);

// Creates, initialises and runs the handler of the mode with the request;
// ends when the payment has finished or failed.
QCoro::Task<void> pay(PaymentMode mode, SettleMakeOrderParam request, CommonLoadingProxy loading);
// The same for the refund of the open return settlement.
QCoro::Task<void> refund(CommonLoadingProxy loading);

}  // namespace PaymentHandlerFactory
