/*
 * Turns the optional figures of a hand-over record into text, as QString for the page and as JText
 * for the ticket. Amounts go through figureOf(), so sums and differences are worked out on Amount
 * and not on the raw reals. The page helpers show the zero that a missing figure becomes, while
 * ticketAmount() returns empty before that can happen. ticketParam() combines the ticket helpers
 * into one complete parameter.
 */
#include "routes/user/service/hand_over_figures.h"

#include "models/amount.h"
#include "utils/date_format_util.h"

namespace {

// A missing amount becomes zero here. Converting before any arithmetic matters: 0.3 less 0.1 in
// binary floating point is slightly under 0.2, while the difference of two Amounts is exact.
Amount figureOf(const JReal& amount)
{
    return amount ? Amount::fromReal(*amount) : Amount();
}

// A ticket amount: empty when the back end did not send the figure.
JText ticketAmount(const JReal& amount)
{
    if (!amount) return std::nullopt;
    return figureOf(amount).toMoneyText().toStdString();
}

// Unlike ticketAmount() this is never empty: 80 less a missing figure gives 80.00, and two missing
// figures give 0.00.
JText ticketDifference(const JReal& minuend, const JReal& subtrahend)
{
    return (figureOf(minuend) - figureOf(subtrahend)).toMoneyText().toStdString();
}

JText ticketCount(const JInt& count)
{
    return std::to_string(count.value_or(0));
}

// A name that is present but empty stays an empty string, distinct from a missing one.
JText ticketText(const std::optional<QString>& text)
{
    if (!text) return std::nullopt;
    return text->toStdString();
}

}  // namespace

namespace HandOverFigures {

QString amountText(const JReal& amount)
{
    return figureOf(amount).toMoneyText();
}

QString countText(const JInt& count)
{
    return QString::number(count.value_or(0));
}

// No record at all reads like a record without figures. With 250.5 in orderPaidAmount and 100 in
// rechargeAmount the result is 350.50.
QString takingsText(const std::optional<HandOverInfoModel>& figures)
{
    if (!figures) return Amount().toMoneyText();
    return (figureOf(figures->orderPaidAmount) + figureOf(figures->rechargeAmount)).toMoneyText();
}

// For example, rechargeTotalAmount 120 and rechargeAmount 100 give 20.00.
QString rechargeDiscountText(const std::optional<HandOverInfoModel>& figures)
{
    if (!figures) return Amount().toMoneyText();
    return (figureOf(figures->rechargeTotalAmount) - figureOf(figures->rechargeAmount)).toMoneyText();
}

HandOverTicketPrintParam ticketParam(const HandOverInfoModel& f, const std::optional<QString>& shopName,
                                     const std::optional<QString>& cashierName, qint64 handOverTimeMs)
{
    HandOverTicketPrintParam p;
    p.shopName = ticketText(shopName);
    p.cashierName = ticketText(cashierName);
    p.orderNumber = ticketCount(f.orderCount);
    p.orderTotalAmount = ticketAmount(f.orderTotalAmount);
    p.returnOrderNumber = ticketCount(f.refundCount);
    p.returnOrderTotalAmount = ticketAmount(f.refundAmount);
    p.realReceiveAmount = ticketAmount(f.orderPaidAmount);
    p.preferentialAmount = ticketAmount(f.salesPreferential);
    p.cashPayAmount = ticketAmount(f.cashPayAmount);
    // The payment total includes recharges, so their part comes off to leave sales: 300 in
    // cashPayAmount and 100 in rechargeCaseAmount print 200.00. The mobile figure below is formed
    // the same way.
    p.cashSaleAmount = ticketDifference(f.cashPayAmount, f.rechargeCaseAmount);
    p.mobilePayAmount = ticketAmount(f.mobilePayAmount);
    p.mobileSaleAmount = ticketDifference(f.mobilePayAmount, f.rechargePhoneAmount);
    p.mobilePayOfficialAmount = ticketAmount(f.officialAmount);
    p.mobilePayPersonalAmount = ticketAmount(f.personalAmount);
    p.cardPayAmount = ticketAmount(f.cardPayAmount);
    p.storedValuePayAmount = ticketAmount(f.balancePayAmount);
    p.signBillPayAmount = ticketAmount(f.creditPayAmount);
    p.rechargeCount = ticketCount(f.rechargeCount);
    p.rechargeTotalAmount = ticketAmount(f.rechargeTotalAmount);
    p.rechargeAmount = ticketAmount(f.rechargeAmount);
    // The same subtraction as rechargeDiscountText(), so page and ticket agree; change both
    // together.
    p.rechargePreferentialAmount = ticketDifference(f.rechargeTotalAmount, f.rechargeAmount);
    p.rechargeGiveAmount = ticketAmount(f.givenBalance);
    p.rechargeCaseAmount = ticketAmount(f.rechargeCaseAmount);
    p.rechargePhoneAmount = ticketAmount(f.rechargePhoneAmount);
    // A missing sign-in time becomes an empty string, not a missing value; the hand-over time
    // below does the same when it cannot be formatted.
    p.goToWorkTime = f.signInTime.value_or(std::string());
    p.handOverTime = DateFormatUtil::formatDateTimeFromMilliseconds(handOverTimeMs).value_or(QString()).toStdString();
    p.reserveAmount = ticketAmount(f.pettyCash);
    p.phoneWeChatPayAmount = ticketAmount(f.phoneWeChatPayAmount);
    p.phoneAliPayAmount = ticketAmount(f.phoneAliPayAmount);
    // The record's facePayAmount carries no channel in its name; it is the counterpart of
    // faceAliPayAmount on the next line.
    p.faceWeChatPayAmount = ticketAmount(f.facePayAmount);
    p.faceAliPayAmount = ticketAmount(f.faceAliPayAmount);
    p.timesCardBuyAmount = ticketAmount(f.saleTimesAmount);
    p.timesCardNumber = ticketCount(f.timesCardCount);
    p.timesCardPreferentialAmount = ticketAmount(f.timesPreAmount);
    p.timesCardPaidAmount = ticketAmount(f.timesPayAmount);
    return p;
}

}  // namespace HandOverFigures
