#pragma once
// The back-end calls of the settlement's payments: the order that is created
// and paid in one call (cash, stored value, sign bill), the refund, the
// shop's signers and the statistics of the member shown beside the payment.
// Each call yields the answer's data or throws HttpError.

#include <QString>

#include <cstdint>
#include <qcoro/qcorotask.h>
#include <vector>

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

    static const char* const kCashPaidPath;
    static const char* const kBalancePaidPath;
    static const char* const kCreditCashPaidPath;
    static const char* const kRefundPath;
};
