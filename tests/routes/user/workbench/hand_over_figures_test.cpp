// The hand-over ticket's fields from the shift's figures: amounts with two
// decimals, missing amounts left empty, missing counts "0", and the three
// differences exact with a missing figure counted as 0.

#include <gtest/gtest.h>

#include <QDateTime>

#include "models/shop_model.h"
#include "routes/user/service/hand_over_figures.h"

namespace {

// Goes through the same fromJson as a back-end answer, so a key left out of the literal arrives as
// a missing figure and not as 0. The tests below rest on that difference.
HandOverInfoModel figuresOf(const char* json)
{
    return HandOverInfoModel::fromJson(jsonmap::Json::parse(json));
}

TEST(HandOverTicketFields, AmountsCountsAndDifferences)
{
    // The figures are chosen for their differences: cash 36.1 - 10.05 = 26.05, mobile 0.3 - 0.1 =
    // 0.20, recharge 100 - 90 = 10.00. The whole number 56 must still print with two decimals.
    const HandOverInfoModel full = figuresOf(R"({"orderCount": 3, "orderTotalAmount": 58.5, "orderPaidAmount": 56,
        "salesPreferential": 2.5, "cashPayAmount": 36.1, "rechargeCaseAmount": 10.05, "mobilePayAmount": 0.3,
        "rechargePhoneAmount": 0.1, "rechargeCount": 2, "rechargeTotalAmount": 100, "rechargeAmount": 90,
        "givenBalance": 10, "pettyCash": 200, "refundCount": 1, "refundAmount": 12.345,
        "signInTime": "2024-03-05 08:30:00", "timesCardCount": 4, "timesPayAmount": 80})");
    // Built in local time and expected back as the same wall-clock time, with minute 4 and second
    // 9 padded to 04 and 09.
    const QDateTime at(QDate(2024, 3, 5), QTime(18, 4, 9));
    const HandOverTicketPrintParam p =
        HandOverFigures::ticketParam(full, QStringLiteral("文三路店"), QStringLiteral("林晓"), at.toMSecsSinceEpoch());
    EXPECT_EQ(p.shopName, "文三路店");
    EXPECT_EQ(p.cashierName, "林晓");
    EXPECT_EQ(p.orderNumber, "3");
    EXPECT_EQ(p.orderTotalAmount, "58.50");
    EXPECT_EQ(p.realReceiveAmount, "56.00");
    // Rounding 12.345 half to even would give 12.34 instead.
    EXPECT_EQ(p.returnOrderTotalAmount, "12.35") << "halves away from zero";
    EXPECT_EQ(p.cashSaleAmount, "26.05");
    // 0.3 - 0.1 in binary reals is 0.19999999999999998.
    EXPECT_EQ(p.mobileSaleAmount, "0.20");
    EXPECT_EQ(p.rechargePreferentialAmount, "10.00");
    EXPECT_EQ(p.reserveAmount, "200.00");
    EXPECT_EQ(p.goToWorkTime, "2024-03-05 08:30:00");
    EXPECT_EQ(p.handOverTime, "2024-03-05 18:04:09");
    EXPECT_EQ(p.timesCardNumber, "4");
    EXPECT_EQ(p.timesCardPaidAmount, "80.00");
    // Left for the printer's settings.
    EXPECT_TRUE(p.printCount.is_null());
    EXPECT_EQ(p.isOpenBox, std::nullopt);
    EXPECT_EQ(p.headerAdContent, std::nullopt);

    // Just the two subtracted figures are present, so the differences go below zero and are not
    // clamped: 0 - 5 = -5.00 for cash and 0 - 90 = -90.00 for the recharge discount.
    const HandOverTicketPrintParam empty =
        HandOverFigures::ticketParam(figuresOf(R"({"rechargeAmount": 90, "rechargeCaseAmount": 5})"), std::nullopt,
                                     std::nullopt, at.toMSecsSinceEpoch());
    EXPECT_EQ(empty.cashPayAmount, std::nullopt);
    EXPECT_EQ(empty.orderTotalAmount, std::nullopt);
    EXPECT_EQ(empty.reserveAmount, std::nullopt);
    EXPECT_EQ(empty.orderNumber, "0");
    EXPECT_EQ(empty.returnOrderNumber, "0");
    EXPECT_EQ(empty.rechargeCount, "0");
    EXPECT_EQ(empty.timesCardNumber, "0");
    EXPECT_EQ(empty.cashSaleAmount, "-5.00");
    EXPECT_EQ(empty.mobileSaleAmount, "0.00");
    EXPECT_EQ(empty.rechargePreferentialAmount, "-90.00");
    // A missing sign-in time becomes an empty text, while a shop name that was not given stays
    // without a value.
    EXPECT_EQ(empty.goToWorkTime, "");
    EXPECT_EQ(empty.shopName, std::nullopt);
}

TEST(HandOverPageFigures, MissingFiguresReadAsZero)
{
    // The page shows 0.00 for a missing amount, where the ticket above leaves the field without a
    // value.
    EXPECT_EQ(HandOverFigures::amountText(std::nullopt), QStringLiteral("0.00"));
    EXPECT_EQ(HandOverFigures::amountText(12.5), QStringLiteral("12.50"));
    EXPECT_EQ(HandOverFigures::countText(std::nullopt), QStringLiteral("0"));
    EXPECT_EQ(HandOverFigures::takingsText(std::nullopt), QStringLiteral("0.00"));
    // Takings are sales collected plus recharges paid: 0.1 + 0.2 = 0.30.
    EXPECT_EQ(HandOverFigures::takingsText(figuresOf(R"({"orderPaidAmount": 0.1, "rechargeAmount": 0.2})")),
              QStringLiteral("0.30"));
    // The missing rechargeAmount counts as 0, so the discount is the whole 100 - 0.
    EXPECT_EQ(HandOverFigures::rechargeDiscountText(figuresOf(R"({"rechargeTotalAmount": 100})")),
              QStringLiteral("100.00"));
}

}  // namespace
