#include "enums/pay_way_codes.h"
#include "enums/settle_enum.h"
#include "enums/take_out_codes.h"

#include <gtest/gtest.h>

#include <optional>
#include <array>
#include <iterator>
#include <set>
#include <string>

namespace {

std::string keyText(const char* key)
{
    return key ? std::string(key) : std::string("(none)");
}

} // namespace

// What a return of an order paid each way does, and the texts naming the way:
// one wrong row sends a refund back the wrong way.
TEST(PayWayCodes, EachCodeRefundsItsWayAndIsNamed)
{
    struct Row {
        std::optional<int64_t> code;
        PaymentMode refundMode;
        int64_t refundPaySoft;
        const char* text;
        const char* refundText;  // with refundType 1
    };
    const Row rows[] = {
        {1, PaymentMode::cash, -1, "str_xianjinzhifu", "str_tkfssjzf"},
        {2, PaymentMode::mobile, 0, "str_shoujizhifu", "str_tkfsthdasjzfgr"},
        {3, PaymentMode::storedValue, 1, "str_chuzhizhifu", "str_tkfsczzf"},
        {4, PaymentMode::cash, -1, "str_shuakazhifu", "str_tkfssjzf"},
        {5, PaymentMode::cash, -1, "str_qiandanzhifu", "str_tkfssjzf"},
        {9, PaymentMode::mobile, 0, "str_slzfwx", "str_tkfssjzfwx"},
        {10, PaymentMode::mobile, 0, nullptr, "str_tkfssjzfwx"},
        {11, PaymentMode::storedValue, 1, nullptr, "str_tkfsczzf"},
        {12, PaymentMode::mobile, -1, "str_slzfzfb", "str_tkfssjzfzfb"},
        {0, PaymentMode::cash, -1, nullptr, "str_tkfssjzf"},
        {6, PaymentMode::cash, -1, nullptr, "str_tkfssjzf"},
        {std::nullopt, PaymentMode::cash, -1, nullptr, "str_tkfssjzf"},
    };
    for (const Row& r : rows) {
        const std::string code = r.code ? std::to_string(*r.code) : std::string("none");
        EXPECT_EQ(PayWays::refundMode(r.code), r.refundMode) << code;
        EXPECT_EQ(PayWays::refundsOriginalWay(r.code), r.refundMode != PaymentMode::cash) << code;
        EXPECT_EQ(PayWays::refundPaySoft(r.code), r.refundPaySoft) << code;
        const PayWayRow* row = PayWays::row(r.code);
        EXPECT_EQ(keyText(row ? row->textKey : nullptr), keyText(r.text)) << code;
        EXPECT_EQ(keyText(PayWays::refundTextKey(r.code, RefundType::originalWay)), keyText(r.refundText)) << code;
        // Money that went back in cash is named as such, whatever the order was paid with.
        EXPECT_EQ(keyText(PayWays::refundTextKey(r.code, RefundType::cash)), "str_tkfssjzf") << code;
        EXPECT_EQ(keyText(PayWays::refundTextKey(r.code, std::nullopt)), "str_tkfssjzf") << code;
    }
}

TEST(PayWayCodes, EachCodeHasOneRow)
{
    std::set<int64_t> codes;
    for (const PayWayRow& row : kPayWays) {
        EXPECT_TRUE(codes.insert(row.code).second) << row.code;
        EXPECT_EQ(PayWays::row(row.code), &row) << row.code;
    }
}

// What the cashier may do with a take-out order in each status, and how its status shows.
TEST(TakeOutStatusCodes, EachStatusAllowsItsActions)
{
    struct Row {
        std::optional<int64_t> code;
        const char* text;
        TakeOutStatusTone tone;
        bool accepting, refundable, printable, refund, pickUp;
    };
    using Tone = TakeOutStatusTone;
    const Row rows[] = {
        {1, "str_daifukuan", Tone::plain, false, false, false, false, false},
        {2, "str_daijiedan", Tone::pending, true, false, false, false, false},
        {3, "str_cswjd", Tone::closed, false, false, false, false, false},
        {4, "str_shangjiajudan", Tone::closed, false, false, true, false, false},
        {5, "str_yiwancheng", Tone::done, false, true, true, false, false},
        {6, "str_tuikuanzhong", Tone::pending, false, false, true, true, false},
        {7, "str_tuikuanchenggong", Tone::closed, false, false, true, true, false},
        {8, "str_tuikuanshibai", Tone::closed, false, false, false, true, false},
        {10, "str_daiquhuo", Tone::pending, false, true, true, false, true},
        {0, nullptr, Tone::plain, false, false, false, false, false},
        {9, nullptr, Tone::plain, false, false, false, false, false},
        {std::nullopt, nullptr, Tone::plain, false, false, false, false, false},
    };
    for (const Row& r : rows) {
        const std::string code = r.code ? std::to_string(*r.code) : std::string("none");
        const TakeOutStatusRow* row = TakeOutStatuses::row(r.code);
        EXPECT_EQ(keyText(row ? row->textKey : nullptr), keyText(r.text)) << code;
        EXPECT_EQ(TakeOutStatuses::tone(r.code), r.tone) << code;
        EXPECT_EQ(TakeOutStatuses::accepting(r.code), r.accepting) << code;
        EXPECT_EQ(TakeOutStatuses::refundable(r.code), r.refundable) << code;
        EXPECT_EQ(TakeOutStatuses::printable(r.code), r.printable) << code;
        EXPECT_EQ(TakeOutStatuses::refund(r.code), r.refund) << code;
        EXPECT_EQ(TakeOutStatuses::pickUp(r.code), r.pickUp) << code;
    }
}

TEST(TakeOutStatusCodes, EachCodeHasOneRow)
{
    std::set<int64_t> statuses;
    for (const TakeOutStatusRow& row : kTakeOutStatuses) {
        EXPECT_TRUE(statuses.insert(row.code).second) << row.code;
        EXPECT_NE(row.code, TakeOutStatus::all);
    }
    std::set<int64_t> paySofts;
    for (const TakeOutPaySoftRow& row : kTakeOutPaySofts) EXPECT_TRUE(paySofts.insert(row.code).second) << row.code;
}

// The mode table is complete at compile time: a table short of a mode, or with
// its rows out of the enumeration's order, or two modes sharing a code, fails.
namespace {

constexpr std::array<PaymentModeRow, 4> kModesShortOfOne = {{kPaymentModes[0], kPaymentModes[1], kPaymentModes[2],
                                                             kPaymentModes[3]}};
constexpr std::array<PaymentModeRow, 5> kModesOutOfOrder = {{kPaymentModes[1], kPaymentModes[0], kPaymentModes[2],
                                                             kPaymentModes[3], kPaymentModes[4]}};
constexpr std::array<PaymentModeRow, 5> kModesSharingAPayWay = [] {
    std::array<PaymentModeRow, 5> rows = kPaymentModes;
    rows[4].payWay = rows[0].payWay;
    return rows;
}();

static_assert(coversEveryPaymentMode(kPaymentModes));
static_assert(!coversEveryPaymentMode(kModesShortOfOne));
static_assert(!coversEveryPaymentMode(kModesOutOfOrder));
static_assert(!coversEveryPaymentMode(kModesSharingAPayWay));
static_assert(paymentModesNamedAsTheirPayWays());

}  // namespace

// Who gets change, who opens the drawer and which returns go back the original way.
TEST(PaymentModeTable, EachModeCarriesWhatItNeeds)
{
    struct Row {
        PaymentMode mode;
        int64_t payWay, payType;
        PaymentFlow flow;
        bool givesChange, opensDrawer, refundsOriginalWay;
        const char* menuText;
        const char* ticketText;
    };
    const Row rows[] = {
        {PaymentMode::cash, 1, 1, PaymentFlow::oneRequest, true, true, false, "str_xianjinzhifu", "str_xianjinzhifu"},
        {PaymentMode::mobile, 2, 2, PaymentFlow::collectedOnPage, false, false, true, "str_shoujizhifu",
         "str_shoujizhifu"},
        {PaymentMode::storedValue, 3, 3, PaymentFlow::oneRequest, false, false, true, "str_chuzhizhifu",
         "str_chuzhizhifu"},
        {PaymentMode::card, 4, 5, PaymentFlow::collectedOnPage, false, false, false, "str_shuakazhifu",
         "str_shuakazhifu"},
        {PaymentMode::signBill, 5, 4, PaymentFlow::ownPage, false, false, false, "str_qiandan", "str_qiandanzhifu"},
    };
    ASSERT_EQ(std::size(rows), EnumUtil<PaymentMode>::count);
    for (const Row& r : rows) {
        const PaymentModeRow& row = paymentModeRow(r.mode);
        const std::string name = enumName(r.mode).toStdString();
        EXPECT_EQ(row.mode, r.mode) << name;
        EXPECT_EQ(SettleCodes::payWay(r.mode), r.payWay) << name;
        EXPECT_EQ(SettleCodes::subScreenPayType(r.mode), r.payType) << name;
        EXPECT_EQ(row.flow, r.flow) << name;
        EXPECT_EQ(row.givesChange, r.givesChange) << name;
        EXPECT_EQ(row.opensDrawer, r.opensDrawer) << name;
        EXPECT_EQ(row.refundsOriginalWay, r.refundsOriginalWay) << name;
        EXPECT_EQ(keyText(row.textKey), r.menuText) << name;
        EXPECT_EQ(keyText(row.ticketTextKey), r.ticketText) << name;
        const PaymentModeRow* shown = SettleCodes::modeOfSubScreenPayType(r.payType);
        ASSERT_NE(shown, nullptr) << name;
        EXPECT_EQ(shown->mode, r.mode) << name;
    }
    EXPECT_EQ(SettleCodes::modeOfSubScreenPayType(0), nullptr);
    EXPECT_EQ(SettleCodes::modeOfSubScreenPayType(std::nullopt), nullptr);
}
