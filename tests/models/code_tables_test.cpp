/*
 * Checks the tables that turn numeric codes into texts, flags and actions, by restating the
 * expected rows by hand and comparing them with what the lookup helpers answer. Most tests loop
 * over a local array that also holds codes without a row and an absent code, so the answers for
 * unknown input are fixed as well as the known ones. Loops over the real tables insert their codes
 * into a set, where a repeated code shows up as a failed insert. The payment mode table is also
 * judged by static assertions, so a bad table there stops the build rather than a test run. The
 * tests keep their data local and do not depend on the order they run in.
 */
#include "enums/desk_order_codes.h"
#include "enums/desk_status_codes.h"
#include "enums/goods_codes.h"
#include "enums/member_form_codes.h"
#include "enums/order_codes.h"
#include "enums/pay_way_codes.h"
#include "enums/settle_enum.h"
#include "enums/take_out_codes.h"
#include "enums/ticket_kind_codes.h"
#include "models/cashier_desk_model.h"

#include <gtest/gtest.h>

#include <optional>
#include <array>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Makes keys comparable by content, because EXPECT_EQ on two const char* compares addresses. Null
// becomes "(none)", which avoids building a std::string from null and keeps a missing key apart
// from an empty one.
std::string keyText(const char* key)
{
    return key ? std::string(key) : std::string("(none)");
}

}  // namespace

// What a return of an order paid each way does, and the texts naming the way:
// one wrong row sends a refund back the wrong way.
TEST(PayWayCodes, EachCodeRefundsItsWayAndIsNamed)
{
    // What one code must answer through the PayWays helpers. An empty code stands for an order
    // that carries no pay way.
    struct Row
    {
        std::optional<int64_t> code;
        PaymentMode refundMode;
        // Has to be listed per code because it does not follow from the refund mode: codes 9 and
        // 12 both refund as mobile, yet one expects 0 and the other -1.
        int64_t refundPaySoft;
        // Null covers both a code without a row and a row without a text key. The comparison below
        // treats the two alike, so the count of known rows is what notices a missing row.
        const char* text;
        const char* refundText;  // with refundType 1
    };
    // The last three entries, 0, 6 and no code, expect the same answers as cash: cash mode, -1 and
    // str_tkfssjzf, but no text of their own. A new pay way needs an entry here as well as in the
    // table.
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
    // Each comparison adds 0 or 1, so this counts the entries above that find a row. If kPayWays
    // gains a code that is not listed here, the count stays one below its size and the test fails.
    // The count is meaningful because no code is listed twice above.
    std::size_t known = 0;
    for (const Row& r : rows) known += PayWays::row(r.code) != nullptr;
    EXPECT_EQ(known, kPayWays.size()) << "a row here for every pay way of kPayWays";
    for (const Row& r : rows) {
        const std::string code = r.code ? std::to_string(*r.code) : std::string("none");
        EXPECT_EQ(PayWays::refundMode(r.code), r.refundMode) << code;
        // The expectation is derived from the mode instead of being listed: whatever is not
        // refunded in cash goes back the original way. Code 3 refunds to stored value and expects
        // true, code 4 refunds in cash and expects false.
        EXPECT_EQ(PayWays::refundsOriginalWay(r.code), r.refundMode != PaymentMode::cash) << code;
        EXPECT_EQ(PayWays::refundPaySoft(r.code), r.refundPaySoft) << code;
        const PayWayRow* row = PayWays::row(r.code);
        EXPECT_EQ(keyText(row ? row->textKey : nullptr), keyText(r.text)) << code;
        EXPECT_EQ(keyText(PayWays::refundTextKey(r.code, RefundType::originalWay)), keyText(r.refundText)) << code;
        // Money that went back in cash is named as such, whatever the order was paid with.
        EXPECT_EQ(keyText(PayWays::refundTextKey(r.code, RefundType::cash)), "str_tkfssjzf") << code;
        // An order without a refund type is named like a cash refund. Code 2, for example, reads
        // str_tkfsthdasjzfgr for originalWay, but str_tkfssjzf when the type is absent.
        EXPECT_EQ(keyText(PayWays::refundTextKey(r.code, std::nullopt)), "str_tkfssjzf") << code;
    }
}

// The set refuses a repeated code, and the address comparison requires the lookup to return that
// very table row, not a copy or an earlier row with the same code.
TEST(PayWayCodes, EachCodeHasOneRow)
{
    std::set<int64_t> codes;
    for (const PayWayRow& row : kPayWays) {
        EXPECT_TRUE(codes.insert(row.code).second) << row.code;
        EXPECT_EQ(PayWays::row(row.code), &row) << row.code;
    }
}

// The customer display's veil over a waiting mobile payment: each
// `mobilePayType` of the settlement message shows its way to pay, and a type
// it does not know shows none.
TEST(DisplayMobilePayCodes, EachTypeShowsItsWayToPay)
{
    // An empty `shows` marks the codes that must have no row: 0 and 4 on either side of the known
    // range, and the absent code.
    const struct
    {
        std::optional<int64_t> code;
        std::optional<DisplayMobilePay> shows;
    } rows[] = {{1, DisplayMobilePay::customerCode},
                {2, DisplayMobilePay::officialCode},
                {3, DisplayMobilePay::shopCodes},
                {0, std::nullopt},
                {4, std::nullopt},
                {std::nullopt, std::nullopt}};
    for (const auto& r : rows) {
        const DisplayMobilePayRow* row = DisplayMobilePays::row(r.code);
        // Ends the test on a mismatch, because the lines below dereference both the row and the
        // expectation. Once this holds, a row that was found implies that `r.shows` has a value.
        // The -1 is just a label for the absent code in the failure text.
        ASSERT_EQ(row != nullptr, r.shows.has_value()) << r.code.value_or(-1);
        if (!row) continue;
        EXPECT_EQ(row->shows, *r.shows) << *r.code;
        // Checks the way back: the code found for a way to pay must be the one that led to it, so
        // officialCode gives 2 again.
        EXPECT_EQ(DisplayMobilePays::code(*r.shows), *r.code);
    }
    std::set<int64_t> codes;
    for (const DisplayMobilePayRow& row : kDisplayMobilePays) EXPECT_TRUE(codes.insert(row.code).second) << row.code;
}

// What the cashier may do with a take-out order in each status, and how its status shows.
TEST(TakeOutStatusCodes, EachStatusAllowsItsActions)
{
    // Expected text, tone and permissions of one take-out status. The five flags are positional in
    // the rows below, so their order here must not change without reordering each row.
    struct Row
    {
        std::optional<int64_t> code;
        const char* text;
        TakeOutStatusTone tone;
        // `refundable` and `refund` answer different questions and do not overlap in these rows: 5
        // and 10 are refundable, while 6, 7 and 8 are refund.
        bool accepting, refundable, printable, refund, pickUp;
    };
    using Tone = TakeOutStatusTone;
    // Code 9 lies in the gap between 8 and 10 and must behave like 0 and the absent code: no text,
    // plain tone, nothing allowed. Status 1 has the same tone and flags as these, so its text is
    // what tells it from an unknown status.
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

// Covers both take-out tables, statuses and pay softs, each with a set of its own, since the same
// number may occur in both.
TEST(TakeOutStatusCodes, EachCodeHasOneRow)
{
    std::set<int64_t> statuses;
    for (const TakeOutStatusRow& row : kTakeOutStatuses) {
        EXPECT_TRUE(statuses.insert(row.code).second) << row.code;
        // `all` must stay without a row of its own; otherwise a lookup of it would answer with the
        // text and permissions of a single status.
        EXPECT_NE(row.code, TakeOutStatus::all);
    }
    std::set<int64_t> paySofts;
    for (const TakeOutPaySoftRow& row : kTakeOutPaySofts) EXPECT_TRUE(paySofts.insert(row.code).second) << row.code;
}

// Weighed goods show and count their quantity by weight, a combination wears
// its badge, goods with specifications open their choice: one wrong row and a
// kilogram is sold as a piece.
TEST(GoodsTypeCodes, EachTypeIsWhatItSays)
{
    struct Row
    {
        std::optional<int64_t> code;
        bool weighed, combined, withSpecifications;
    };
    // At most one flag is true per type. Type 1 has none, so it answers just like the unknown
    // codes 0 and 5 and the absent code: counted by piece, no badge, no choice to open.
    const Row rows[] = {
        {1, false, false, false},
        {2, true, false, false},
        {3, false, true, false},
        {4, false, false, true},
        {0, false, false, false},
        {5, false, false, false},
        {std::nullopt, false, false, false},
    };
    std::set<int64_t> codes;
    for (const GoodsTypeRow& row : kGoodsTypes) EXPECT_TRUE(codes.insert(row.code).second) << row.code;
    for (const Row& r : rows) {
        const std::string code = r.code ? std::to_string(*r.code) : std::string("none");
        EXPECT_EQ(GoodsTypes::weighed(r.code), r.weighed) << code;
        EXPECT_EQ(GoodsTypes::combined(r.code), r.combined) << code;
        EXPECT_EQ(GoodsTypes::withSpecifications(r.code), r.withSpecifications) << code;
    }
    // Compared with literal numbers on purpose of the check: renumbering a constant fails here
    // even if the code using it still compiles.
    EXPECT_EQ(GoodsLineKind::main, 1);
    EXPECT_EQ(GoodsLineKind::addOn, 2);
}

// A table's text, tile and corner button by status; the corner decides whether
// a tap cancels the order or clears the table.
TEST(DeskStatusCodes, EachStatusShowsAndOffersItsAction)
{
    // Expected text, corner button and seating of one table status. The tile is checked apart from
    // this, over the real table.
    struct Row
    {
        std::optional<int64_t> code;
        const char* text;
        DeskCornerAction corner;
        bool seated;
    };
    // Statuses 4 and 5 share their text and differ in the corner: 4 clears the table, 5 offers
    // nothing. Code 8 and the absent code expect an empty text rather than null, as the result
    // goes straight into a std::string below.
    const Row rows[] = {
        {1, "str_kongxian", DeskCornerAction::none, false},
        {2, "str_weixiadan", DeskCornerAction::cancelOrder, true},
        {3, "str_yixiadan", DeskCornerAction::none, true},
        {4, "str_yijiezhang", DeskCornerAction::clearTable, false},
        {5, "str_yijiezhang", DeskCornerAction::none, false},
        {8, "", DeskCornerAction::none, false},
        {std::nullopt, "", DeskCornerAction::none, false},
    };
    std::set<int64_t> codes;
    // Holds strings, not pointers, so two rows naming the same image are caught even when their
    // literals have different addresses.
    std::set<std::string> backgrounds;
    for (const DeskStatusRow& row : kDeskStatuses) {
        EXPECT_TRUE(codes.insert(row.code).second) << row.code;
        EXPECT_TRUE(backgrounds.insert(row.background).second) << row.code << " has a tile of its own";
    }
    for (const Row& r : rows) {
        const std::string code = r.code ? std::to_string(*r.code) : std::string("none");
        EXPECT_EQ(std::string(DeskModel::statusTextKey(r.code)), r.text) << code;
        EXPECT_EQ(DeskStatuses::corner(r.code), r.corner) << code;
        EXPECT_EQ(DeskStatuses::seated(r.code), r.seated) << code;
    }
    // A table without a status still needs a tile to draw, so the lookup must answer with this
    // image instead of an empty path.
    EXPECT_EQ(std::string(DeskStatuses::background(std::nullopt)), "images/icon_table_status_bg_wjq.png");
    for (const int64_t written : {DeskStatus::link, DeskStatus::merge, DeskStatus::undoLink})
        EXPECT_EQ(DeskStatuses::row(written), nullptr) << written << " is written, never shown";
}

// What a table's relation lets the cashier do, and what a dish's state shows:
// a wrong row offers linking a table that was merged away.
TEST(DeskOrderCodes, EachRelationAndDishStateDoesWhatItSays)
{
    // Expected permissions of one relation, together with its desk type and the tables whose
    // orders it opens.
    struct Relation
    {
        std::optional<int64_t> code;
        bool undoable, linkBlocked, mergeBlocked;
        // Cannot be computed from the relation code: 0, 1 and 2 give 1, 2 and 3, but 3 gives 0.
        int64_t deskType;
        DeskOrderTables orders;
    };
    // Relations 1 and 3 have the same three flags and differ in desk type and orders. Relation 2
    // opens merged orders like 3, but blocks linking too and cannot be undone.
    const Relation relations[] = {
        {0, false, false, false, 1, DeskOrderTables::itself},
        {1, true, false, true, 2, DeskOrderTables::linkedGroup},
        {2, false, true, true, 3, DeskOrderTables::merged},
        {3, true, false, true, 0, DeskOrderTables::merged},
    };
    for (const Relation& r : relations) {
        const DeskRelationRow* row = DeskRelations::row(r.code);
        // Stops here on a missing row, because the next lines read through the pointer.
        ASSERT_NE(row, nullptr) << *r.code;
        EXPECT_EQ(row->undoable, r.undoable) << *r.code;
        EXPECT_EQ(row->linkBlocked, r.linkBlocked) << *r.code;
        EXPECT_EQ(row->mergeBlocked, r.mergeBlocked) << *r.code;
        EXPECT_EQ(row->deskType, r.deskType) << *r.code;
        EXPECT_EQ(DeskRelations::orders(r.code), r.orders) << *r.code;
    }
    EXPECT_EQ(DeskRelations::row(std::nullopt), nullptr);
    // 7 stands for a relation the table does not have. It must grant nothing: it cannot be undone
    // and, as checked below, opens no orders.
    EXPECT_FALSE(DeskRelations::undoable(7));
    EXPECT_EQ(DeskRelations::orders(std::nullopt), DeskOrderTables::none) << "a table without relation opens nothing";
    EXPECT_EQ(DeskRelations::orders(7), DeskOrderTables::none);

    struct State
    {
        std::optional<int64_t> code;
        const char* text;
        const char* mark;
    };
    // The absent code, -1 and 6 all read as not yet ordered, so an unexpected state shows the same
    // text and mark as an untouched table.
    const State states[] = {
        {std::nullopt, "str_weixiadan", "images/icon_relation_table_no_order.png"},
        {-1, "str_weixiadan", "images/icon_relation_table_no_order.png"},
        {0, "str_yixiadan", "images/icon_relation_table_has_order.png"},
        {1, "str_yijiezhang", "images/icon_relation_table_has_check_out.png"},
        {6, "str_weixiadan", "images/icon_relation_table_no_order.png"},
    };
    for (const State& s : states) {
        const std::string code = s.code ? std::to_string(*s.code) : std::string("none");
        // Unlike DeskRelations::row, this lookup gives a row and not a pointer, so unknown codes
        // must get a usable fallback row and callers have no null to check.
        EXPECT_EQ(std::string(DeskDishStates::row(s.code).textKey), s.text) << code;
        EXPECT_EQ(std::string(DeskDishStates::row(s.code).relationMark), s.mark) << code;
    }
    std::set<int64_t> codes;
    for (const DeskRelationRow& row : kDeskRelations) EXPECT_TRUE(codes.insert(row.code).second) << row.code;
    // The set is used again for the second table. Without clearing it, a code that both tables use
    // would be reported as a duplicate.
    codes.clear();
    for (const DeskDishStateRow& row : kDeskDishStates) EXPECT_TRUE(codes.insert(row.code).second) << row.code;
}

// What each ticket kind prints: its titles, which dishes, the reason, the
// changed lines and the amounts. A wrong row prints a cancellation without its
// dishes or a return without its reason.
TEST(TicketKindCodes, EachKindPrintsWhatItSays)
{
    // Expected content of one ticket kind. The kitchen title and the front text are separate
    // because they can differ: kind 3 is str_tuidan in one and str_tuicai in the other.
    struct Kind
    {
        std::optional<int64_t> code;
        const char* kitchenTitle;
        const char* frontText;
        bool sentDishes, withReason, changedLines, amounts;
    };
    // Kind 4 needs both the sent dishes and the reason, kind 3 the reason without the sent dishes.
    // Kind 8 is the one with amounts, and it has no kitchen title, so code that prints a title has
    // to cope with null there.
    const Kind kinds[] = {
        {1, "str_diandan", "str_diandan", false, false, false, false},
        {2, "str_jiadan", "str_jiadan", false, false, false, false},
        {3, "str_tuidan", "str_tuicai", false, true, false, false},
        {4, "str_chedan", "str_chedan", true, true, false, false},
        {5, "str_zhuantai", "str_zhuantai", true, false, false, false},
        {6, "str_jiezhangdan", "str_jiezhangdan", false, false, false, false},
        {7, "str_gaidan", "str_gaidan", false, false, true, false},
        {8, nullptr, "str_yujiezhang", true, false, false, true},
    };
    for (const Kind& k : kinds) {
        const TicketKindRow* row = TicketKinds::row(k.code);
        // All kinds listed above must have a row. The test ends if one is missing, since the title
        // and text are read through this pointer.
        ASSERT_NE(row, nullptr) << *k.code;
        EXPECT_EQ(keyText(row->kitchenTitleKey), keyText(k.kitchenTitle)) << *k.code;
        EXPECT_EQ(keyText(row->frontTextKey), keyText(k.frontText)) << *k.code;
        EXPECT_EQ(TicketKinds::sentDishes(k.code), k.sentDishes) << *k.code;
        EXPECT_EQ(TicketKinds::withReason(k.code), k.withReason) << *k.code;
        EXPECT_EQ(TicketKinds::changedLines(k.code), k.changedLines) << *k.code;
        EXPECT_EQ(TicketKinds::amounts(k.code), k.amounts) << *k.code;
    }
    // An absent code, and the numbers just below and just above the known range of 1 to 8.
    for (const std::optional<int64_t> unknown :
         {std::optional<int64_t>(), std::optional<int64_t>(0), std::optional<int64_t>(9)}) {
        EXPECT_EQ(TicketKinds::row(unknown), nullptr);
        // The OR is false just when both flags are false, so one expectation covers the two.
        EXPECT_FALSE(TicketKinds::sentDishes(unknown) || TicketKinds::withReason(unknown));
    }
    // The names a table's next ticket is set by are these codes.
    EXPECT_EQ(TicketKind::firstOrder, 1);
    EXPECT_EQ(TicketKind::addedDishes, 2);
    EXPECT_EQ(TicketKind::returnedDishes, 3);
    EXPECT_EQ(TicketKind::cancelledOrder, 4);
    EXPECT_EQ(TicketKind::tableTransfer, 5);
    EXPECT_EQ(TicketKind::checkout, 6);
    EXPECT_EQ(TicketKind::modified, 7);
    EXPECT_EQ(TicketKind::preBill, 8);
    std::set<int64_t> codes;
    for (const TicketKindRow& row : kRestaurantTicketKinds) EXPECT_TRUE(codes.insert(row.code).second) << row.code;
}

// How a field of the member form is entered: every code without a row is a
// text input; only 3 and 4 are choices.
TEST(MemberFormCodes, EachInputIsEnteredAsItSays)
{
    // 5 has the same expectation as the absent code: both are entered as text, so a field with an
    // unfamiliar input code can still be filled in.
    const std::pair<std::optional<int64_t>, MemberFieldEntry> inputs[] = {
        {1, MemberFieldEntry::text},       {2, MemberFieldEntry::text}, {3, MemberFieldEntry::oneChoice},
        {4, MemberFieldEntry::manyChoice}, {5, MemberFieldEntry::text}, {std::nullopt, MemberFieldEntry::text},
    };
    for (const auto& [code, entry] : inputs) {
        // -99 is printed in place of an absent code when the check fails; it is not looked up.
        EXPECT_EQ(MemberFieldInputs::entry(code), entry) << (code ? *code : -99);
        // Derived from the entry, so the two helpers cannot drift apart: a code that is entered as
        // one or many choices must also count as a choice.
        EXPECT_EQ(MemberFieldInputs::choice(code), entry != MemberFieldEntry::text) << (code ? *code : -99);
    }
    // Literal numbers again, so that a renumbered constant is noticed here.
    EXPECT_EQ(MemberFieldType::memberField, 1);
    EXPECT_EQ(MemberFieldType::customAttribute, 2);
    EXPECT_EQ(MemberFieldSubmit::required, 1);
    EXPECT_EQ(MemberFieldSubmit::optional, 2);
    std::set<int64_t> codes;
    for (const MemberFieldInputRow& row : kMemberFieldInputs) EXPECT_TRUE(codes.insert(row.code).second) << row.code;
}

// The order list's filter in its order with the code it sends, and the text of
// a row of each type (a times card's order reads as a sale).
TEST(OrderCodes, TheListFilterAndTheRowTexts)
{
    // Collected in table order, so comparing the vectors checks the order of the filter as well as
    // its content. Rows without a filter key are skipped, which is how types 9 and 10 can have a
    // row text below and still not be offered as a filter.
    std::vector<std::pair<int64_t, std::string>> filters;
    for (const OrderListTypeRow& row : kOrderListTypes)
        if (row.filterKey) filters.emplace_back(row.code, row.filterKey);
    const std::vector<std::pair<int64_t, std::string>> expected = {
        {0, "str_quanbudingdan"},   {1, "str_xianxiaxiaoshou"}, {2, "str_xianxiatuihuo"},
        {3, "str_huiyuanchongzhi"}, {4, "str_qiandanxiaoshou"}, {8, "str_zizushouying"},
    };
    EXPECT_EQ(filters, expected);
    // The row text is not the filter text: type 1 is str_xianxiaxiaoshou in the filter and
    // str_xiaoxiaxiaoshou in a row, and type 0 can be filtered by but has no row text at all.
    const std::pair<std::optional<int64_t>, const char*> texts[] = {
        {0, nullptr},
        {1, "str_xiaoxiaxiaoshou"},
        {2, "str_xiaoxiatuihuo"},
        {3, "str_huiyuanchongzhi"},
        {4, "str_qiandanxiaoshou"},
        {8, "str_zizushouying"},
        {9, "str_xiaoxiaxiaoshou"},
        {10, "str_xiaoxiaxiaoshou"},
        {7, nullptr},
        {std::nullopt, nullptr},
    };
    for (const auto& [code, text] : texts)
        EXPECT_EQ(keyText(OrderListTypes::textKey(code)), keyText(text)) << (code ? *code : -99);
    std::set<int64_t> codes;
    for (const OrderListTypeRow& row : kOrderListTypes) EXPECT_TRUE(codes.insert(row.code).second) << row.code;

    // The ticket each type reprints: self-service and times-card orders as sales.
    const std::pair<std::optional<int64_t>, OrderReprint> reprints[] = {
        {0, OrderReprint::none},     {1, OrderReprint::sale},
        {2, OrderReprint::refund},   {3, OrderReprint::recharge},
        {4, OrderReprint::signBill}, {8, OrderReprint::sale},
        {9, OrderReprint::sale},     {10, OrderReprint::sale},
        {7, OrderReprint::none},     {std::nullopt, OrderReprint::none},
    };
    // Types 0 and 7 and an absent type must reprint nothing, while 8, 9 and 10 share the sale
    // ticket with type 1.
    for (const auto& [code, reprint] : reprints)
        EXPECT_EQ(OrderListTypes::reprint(code), reprint) << (code ? *code : -99);

    // The order request's type of each kind of settlement.
    EXPECT_EQ(SettleCodes::orderRequestType(OrderType::cashier), std::optional<int64_t>(1));
    // These numbers are not the list types used above: a recharge is 2 here, but 3 in the order
    // list.
    EXPECT_EQ(SettleCodes::orderRequestType(OrderType::memberRecharge), std::optional<int64_t>(2));
    EXPECT_EQ(SettleCodes::orderRequestType(OrderType::purchaseTimesCard), std::optional<int64_t>(9));
    EXPECT_EQ(SettleCodes::orderRequestType(OrderType::consumeTimesCard), std::optional<int64_t>(10));
    // A refund by goods has no request type, so callers have to handle an empty result.
    EXPECT_EQ(SettleCodes::orderRequestType(OrderType::refundByGoods), std::nullopt);
    EXPECT_EQ(OrderSource::till, 3);
}

// The mode table is complete at compile time: a table short of a mode, or with
// its rows out of the enumeration's order, or two modes sharing a code, fails.
namespace {

// Made from the table itself, so that they hold whatever modes it has.
constexpr std::size_t kModes = kPaymentModes.size();
// Copies all rows but the last. The loop is bounded by the shorter array, so it stays inside
// kPaymentModes.
constexpr std::array<PaymentModeRow, kModes - 1> kModesShortOfOne = [] {
    std::array<PaymentModeRow, kModes - 1> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = kPaymentModes[i];
    return rows;
}();
// Swapping two rows keeps the set of modes complete, so the order is what is wrong here. It needs
// a table of at least two modes, and std::swap can run in a constant expression from C++20 on.
constexpr std::array<PaymentModeRow, kModes> kModesOutOfOrder = [] {
    std::array<PaymentModeRow, kModes> rows = kPaymentModes;
    std::swap(rows[0], rows[1]);
    return rows;
}();
// The last row takes the pay way of the first. Length, modes and order stay right, which leaves
// the repeated code as the reason to refuse the table.
constexpr std::array<PaymentModeRow, kModes> kModesSharingAPayWay = [] {
    std::array<PaymentModeRow, kModes> rows = kPaymentModes;
    rows[kModes - 1].payWay = rows[0].payWay;
    return rows;
}();

// The real table must pass and the three spoiled copies must fail. The negative cases show that
// the check does look at length, order and shared codes; a function that returned true for
// everything would pass the first line alone.
static_assert(coversEveryPaymentMode(kPaymentModes));
static_assert(!coversEveryPaymentMode(kModesShortOfOne));
static_assert(!coversEveryPaymentMode(kModesOutOfOrder));
static_assert(!coversEveryPaymentMode(kModesSharingAPayWay));
static_assert(paymentModesNamedAsTheirPayWays());

}  // namespace

// Who gets change, who opens the drawer and which returns go back the original way.
TEST(PaymentModeTable, EachModeCarriesWhatItNeeds)
{
    // Expected properties of one payment mode, restated by hand so that a change in the table has
    // to be made here too.
    struct Row
    {
        PaymentMode mode;
        // The two numbers differ for two modes, where they are crossed: card has pay way 4 and pay
        // type 5, signBill has pay way 5 and pay type 4. Using one for the other would confuse
        // exactly these two.
        int64_t payWay, payType;
        PaymentFlow flow;
        bool givesChange, opensDrawer, refundsOriginalWay;
        // The menu and the ticket may name a mode differently: signBill is str_qiandan in the menu
        // and str_qiandanzhifu on the ticket.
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
    // Adding a mode to the enumeration fails here until it gets a row above, so a new mode cannot
    // go unchecked.
    ASSERT_EQ(std::size(rows), EnumUtil<PaymentMode>::count);
    for (const Row& r : rows) {
        const PaymentModeRow& row = paymentModeRow(r.mode);
        const std::string name = enumName(r.mode).toStdString();
        // Makes sure the lookup landed on the row of this mode and not on a neighbour's before its
        // other fields are judged.
        EXPECT_EQ(row.mode, r.mode) << name;
        EXPECT_EQ(SettleCodes::payWay(r.mode), r.payWay) << name;
        EXPECT_EQ(SettleCodes::subScreenPayType(r.mode), r.payType) << name;
        EXPECT_EQ(row.flow, r.flow) << name;
        EXPECT_EQ(row.givesChange, r.givesChange) << name;
        EXPECT_EQ(row.opensDrawer, r.opensDrawer) << name;
        EXPECT_EQ(row.refundsOriginalWay, r.refundsOriginalWay) << name;
        EXPECT_EQ(keyText(row.textKey), r.menuText) << name;
        EXPECT_EQ(keyText(row.ticketTextKey), r.ticketText) << name;
        // The reverse lookup must lead back to the same mode. For the crossed numbers, pay type 5
        // has to give card and 4 has to give signBill.
        const PaymentModeRow* shown = SettleCodes::modeOfSubScreenPayType(r.payType);
        ASSERT_NE(shown, nullptr) << name;
        EXPECT_EQ(shown->mode, r.mode) << name;
    }
    // An unknown or absent pay type gives null rather than a default mode, so callers must check
    // the pointer before using it.
    EXPECT_EQ(SettleCodes::modeOfSubScreenPayType(0), nullptr);
    EXPECT_EQ(SettleCodes::modeOfSubScreenPayType(std::nullopt), nullptr);
}
