#pragma once
// The back-end calls of the settlement's payments: the order that is created
// and paid in one call (cash, stored value, sign bill), the refund, the
// shop's signers and the statistics of the member shown beside the payment.
// Each call yields the answer's data or throws HttpError.

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

#include "http/http_error.h"
#include "models/json_mapping.h"
#include "models/order_model.h"
#include "models/shop_model.h"

class SettlePayService
{
public:
    static QCoro::Task<jsonmap::Json> cashPaid(SettleMakeOrderParam request);
    static QCoro::Task<jsonmap::Json> balancePaid(SettleMakeOrderParam request);
    static QCoro::Task<jsonmap::Json> creditCashPaid(SettleMakeOrderParam request);
    static QCoro::Task<jsonmap::Json> refund(RefundSettleMakeOrderParam request);

    // The shop's signers, in the back end's order.
    static QCoro::Task<std::vector<SignBillPersonBean>> signBillPersons();

    // The member form's attributes (a list), the member's consumption
    // statistics ({amount, count}) and recharge total ({recharge}).
    static QCoro::Task<jsonmap::Json> memberAttrConfiguration();
    static QCoro::Task<jsonmap::Json> memberConsumeStatistics(int64_t memberId);
    static QCoro::Task<jsonmap::Json> memberRechargeStatistics(int64_t memberId);

    // Whether a failed request may still have been carried out by the back end:
    // its answer was lost (time-out, dropped connection, an HTTP error status)
    // or the back end reported a server fault (codes 500 to 599), after which
    // the order or charge may stand. A refusal with a code of its own, or a
    // connection that never opened, did nothing.
    static bool mayHaveBeenDone(const HttpError& error);

    // The order that an earlier, unanswered try of `request` made, if any: an
    // order of the shop's list created since `firstTry` (give or take the
    // clocks' difference) with the paid amount of `request`, and whose details
    // name this station and the very lines of `request` (by `addMaterialId`).
    // Yields the order's details; fails with HttpError when the back end
    // cannot be asked, for then nothing is known.
    static QCoro::Task<std::optional<jsonmap::Json>> findOrderOfEarlierTry(SettleMakeOrderParam request,
                                                                           QDateTime firstTry);

    static const char* const kCashPaidPath;
    static const char* const kBalancePaidPath;
    static const char* const kCreditCashPaidPath;
    static const char* const kRefundPath;
};
