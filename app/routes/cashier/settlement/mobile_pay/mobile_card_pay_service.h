#pragma once
// The back end's side of the mobile and card payments. Both create the order
// as not yet paid and confirm it afterwards: by the back end's pay status (the
// official pay code), by the cashier's confirmation (merchant code and card),
// or by charging the customer's own pay code. Awaited; every call fails with
// HttpError (also when the back end cannot be reached or does not answer in
// time).

#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "models/cashier_desk_model.h"
#include "models/order_model.h"

class MobileCardPayService
{
public:
    // How long the customer has to confirm a charged pay code on the phone.
    static constexpr std::chrono::milliseconds kWaitPaymentTimeOut{120000};
    // The back end's answer to a charged pay code that the customer still has to confirm.
    static inline const QString kWaitForCustomerCode = QStringLiteral("1002");

    // Pay-status answers.
    enum PayStatus : int64_t { waiting = -1, inProgress = 0, paid = 1, failed = 2 };

    // Creates the order as not yet paid; none when the answer carries no order.
    static QCoro::Task<std::optional<SettleOrderInfoBean>> createNoPaidOrder(SettleMakeOrderParam request);

    // The address of the official pay code of the order; none when the answer has none.
    static QCoro::Task<std::optional<QString>> queryScanQrCodeUrl(int64_t orderId);

    // The order's pay status (see PayStatus); none when the answer has no status.
    // `timeOut` bounds this one request (else the client's own limits hold).
    static QCoro::Task<std::optional<int64_t>> queryOrderPayStatus(
        QString orderNo, std::optional<std::chrono::milliseconds> timeOut = std::nullopt);

    // The order's paid flag from its details (1 paid); none when the answer has no details.
    static QCoro::Task<std::optional<int64_t>> queryOrderIsPay(int64_t orderId);

    // The cashier confirms that the money was received (merchant code, card).
    static QCoro::Task<> confirmReceipt(int64_t orderId, int64_t point);

    // Charges the customer's pay code for the order. The code travels only in
    // this request's body. Fails with code kWaitForCustomerCode while the
    // customer still has to confirm on the phone.
    static QCoro::Task<> chargeCustomerCode(SettleOrderInfoBean order, QString authCode);

    // Waits for the customer to confirm a charged code; fails when the back end
    // refuses or does not answer within `timeOut`.
    static QCoro::Task<> waitCustomerPayment(QString orderNo, std::chrono::milliseconds timeOut = kWaitPaymentTimeOut);

    // The banks through which the shop takes cards, in the answer's order
    // (empty when the answer has no list).
    static QCoro::Task<std::vector<CardPayBankModel>> queryCardPayBanks();
};
