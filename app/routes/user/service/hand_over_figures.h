#pragma once
// The shift figures as the work bench shows them and as the hand-over ticket
// prints them. Amounts are exact decimals with two places; on the page a
// missing amount reads 0.00 and a missing count 0, on the ticket a missing
// amount stays empty and a missing count reads "0". Differences count a
// missing figure as 0.

#include <QString>

#include <optional>

#include "models/record_fields.h"
#include "models/shop_model.h"
#include "models/ticket_print_param.h"

namespace HandOverFigures {

// An amount on the page: two decimals, 0.00 when missing.
QString amountText(const JReal& amount);
// A count on the page: 0 when missing.
QString countText(const JInt& count);

// What the shift took in: sales collected plus recharges paid.
QString takingsText(const std::optional<HandOverInfoModel>& figures);
// The discount on recharges: their face value less what was paid for them.
QString rechargeDiscountText(const std::optional<HandOverInfoModel>& figures);

// The hand-over ticket of the figures, for the shop and cashier named, handed
// over at `handOverTimeMs` (epoch milliseconds, shown in local time).
HandOverTicketPrintParam ticketParam(const HandOverInfoModel& figures, const std::optional<QString>& shopName,
                                     const std::optional<QString>& cashierName, qint64 handOverTimeMs);

}  // namespace HandOverFigures
