// The tickets of a take-out order: what the take-out, kitchen and refund
// tickets hold, and which make-up copy goes to which cashier printer.
#include "take_out_fixture.h"

#include "enums/ticket_kind_codes.h"
#include "framework/installed.h"
#include "framework/translations.h"
#include "routes/takeout/handler/take_out_order_print_handler.h"

#include <functional>
#include <memory>
#include <optional>

namespace {

// Runs the take-out print handler on one sample order and checks both the ticket values it builds
// and the bytes that reach fake USB printers. A test that needs another case edits the JSON before
// turning it into the order model for a new handler. Printed output is checked by looking for
// known text among the bytes of a device. The choice of cashier printer for a make-up copy goes
// through installed print links, which the fixture clears before and after a test so that no
// chooser carries over to the next.
nlohmann::ordered_json takeOutOrderJson()
{
    // The sunId of a main line is JSON held as text inside the JSON, hence the escaped quotes. Its
    // ids 801 and 802 point at the addMaterialId of the add-on lines, not at their id. The
    // fractional counts 1.5 and 2.5 bring out the rounding on the tickets.
    return nlohmann::ordered_json::parse(R"({
      "orderNo": "TK-1", "status": 5, "paySoft": -1, "createTime": "2026-12-15 11:20:05",
      "memberId": 501, "memberPhone": "13800138000", "addPoint": 39, "point": 1200,
      "totalPrice": 42.0, "paidAmount": 39.5, "sendAmount": 3.0, "refundAmount": 12.3,
      "sendType": 1, "pickUpDate": "2026-12-15 18:05:00", "reservedMobile": "13700137000",
      "takeOutFoodOrderCommodityInfoVOS": [
        {"id": 1, "categoryId": 31, "commodityName": "牛肉面", "count": 1.5, "price": 18.0, "specification": "大碗",
         "commodityType": 1, "sunId": "[{\"id\":801},{\"id\":802}]"},
        {"id": 2, "commodityName": "加蛋", "count": 1, "price": 2.0, "commodityType": 2, "addMaterialId": "801"},
        {"id": 3, "commodityName": "豆皮", "count": 2.5, "price": 1.5, "commodityType": 2, "addMaterialId": "802"},
        {"id": 4, "commodityName": "酸梅汤", "count": 2, "price": 4.0, "commodityType": 1, "sunId": ""}
      ]})");
}

TakeOutOrderDetailModel takeOutOrder()
{
    return TakeOutOrderDetailModel::fromJson(takeOutOrderJson());
}

// Expected add-on text of the take-out ticket: the translated prefix, then the list. The kitchen
// ticket has the list without this prefix.
std::string jialiao(const QString& rest)
{
    return (trKey(QStringLiteral("str_jialiao")) + rest).toStdString();
}

class TakeOutTicketsTest : public TakeOutTest
{
protected:
    void SetUp() override
    {
        TakeOutTest::SetUp();
        Installed<TakeOutPrintLinks>::install(nullptr);
    }
    void TearDown() override
    {
        // Chooser lambdas hold references to locals of the test body, which are gone by now, so
        // the links are dropped before the base fixture shuts down.
        Installed<TakeOutPrintLinks>::install(nullptr);
        TakeOutTest::TearDown();
    }
    // The printer choice the make-up copy asks through.
    static void setPrinterChooser(std::function<QCoro::Task<std::optional<QString>>(QString, QStringList)> chooser)
    {
        // The installed links keep the chooser alive while its coroutine runs; a coroutine lambda
        // reads its captures from the closure object, not from its own frame.
        auto links = std::make_unique<TakeOutPrintLinks>();
        links->choosePrinter = std::move(chooser);
        Installed<TakeOutPrintLinks>::install(std::move(links));
    }
};

// Four order lines become two goods lines, because the add-ons 加蛋 and 豆皮 fold into the noodle line
// that relates to them.
TEST_F(TakeOutTicketsTest, TheTakeOutTicketPrintsWholeCountsAndEachMainLineWithItsAddOns)
{
    TakeOutOrderPrintHandler handler(takeOutOrder());
    const std::optional<TicketPrintParam> ticket = handler.takeOutTicket();
    ASSERT_TRUE(ticket.has_value());
    EXPECT_EQ(ticket->orderNo, "TK-1");
    EXPECT_EQ(ticket->shopName, "晓林便利文三路店");
    EXPECT_EQ(ticket->cashierName, "林晓");
    EXPECT_EQ(ticket->settleType, trKey(QStringLiteral("str_xianjinzhifu")).toStdString());
    EXPECT_EQ(ticket->shouldReceiveAmount, "42.00");
    // The discount is the total less what was paid: 42.00 - 39.50 = 2.50.
    EXPECT_EQ(ticket->preferentialAmount, "2.50");
    EXPECT_EQ(ticket->actualReceiveAmount, "39.50");
    EXPECT_EQ(ticket->sendAmount, "3.00");
    EXPECT_EQ(ticket->isTakeOutOrder, true);
    EXPECT_EQ(ticket->memberPhone, "13800138000");
    EXPECT_EQ(ticket->memberGetPoint, "39");
    // The order names neither deducted points nor a stored-value balance; for a member the ticket
    // shows them as 0 and 0.00 instead of leaving them out.
    EXPECT_EQ(ticket->memberDeductionPoint, "0");
    EXPECT_EQ(ticket->memberPointBalance, "1200");
    EXPECT_EQ(ticket->memberStoreValueBalance, "0.00");
    EXPECT_EQ(ticket->sendType, 1);
    EXPECT_EQ(ticket->pickUpDate, "2026-12-15 18:05");
    EXPECT_EQ(ticket->reserveMobile, "13700137000");
    EXPECT_FALSE(ticket->isOpenBox.has_value());

    ASSERT_TRUE(ticket->goodsBeans.has_value());
    ASSERT_EQ(ticket->goodsBeans->size(), 2u);
    const TicketPrintGoodsInfoBean& noodles = ticket->goodsBeans->at(0);
    EXPECT_EQ(noodles.goodsName, "牛肉面");
    // The count is rounded for display, 1.5 to 2, but the amount uses the real count: 18.00 x 1.5
    // = 27.00, not 36.00.
    EXPECT_EQ(noodles.number, "2");
    EXPECT_EQ(noodles.price, "18.00");
    EXPECT_EQ(noodles.totalAmount, "27.00");
    ASSERT_TRUE(noodles.chargingData);
    EXPECT_EQ(noodles.chargingData->goodsName, jialiao(QStringLiteral("加蛋x1，豆皮x3")));
    // Add-ons follow the same rule: 1 x 2.00 plus 2.5 x 1.50 gives 5.75, although the text says x3
    // for the 2.5.
    EXPECT_EQ(noodles.chargingData->totalAmount, "5.75");
    EXPECT_EQ(ticket->goodsBeans->at(1).goodsName, "酸梅汤");
    EXPECT_FALSE(ticket->goodsBeans->at(1).chargingData);

    const std::optional<KitchenTicketParam> kitchen = handler.kitchenTicket();
    ASSERT_TRUE(kitchen.has_value());
    EXPECT_EQ(kitchen->type, TicketKind::checkout);
    EXPECT_EQ(kitchen->isNeedPrint, true);
    EXPECT_EQ(kitchen->isOpenBox, false);
    ASSERT_TRUE(kitchen->commodities.has_value());
    ASSERT_EQ(kitchen->commodities->size(), 2u);
    for (const TicketPrintGoodsInfoBean& line : *kitchen->commodities) EXPECT_EQ(line.serialNumber, "1");
    EXPECT_EQ(kitchen->commodities->at(0).number, "2");
    EXPECT_EQ(kitchen->commodities->at(0).spec, "大碗");
    EXPECT_EQ(kitchen->commodities->at(0).categoryId, 31);
    EXPECT_EQ(kitchen->commodities->at(0).charging, "加蛋x1，豆皮x3");
    EXPECT_FALSE(kitchen->commodities->at(1).charging.has_value());
}

// The separator depends on a relation's position in sunId, not on how many add-ons were already
// written. With 999 first and 802 second the text therefore starts with a separator; with 999
// last, none trails after 加蛋x1.
TEST_F(TakeOutTicketsTest, AddOnSummariesKeepTheSeparatorOfEachRelationThatFoundItsLine)
{
    // Absent and empty are different results. Relations without a match still yield a summary of
    // the bare prefix with 0.00 and an empty kitchen text, while an empty sunId yields no value
    // for either.
    struct Row
    {
        const char* name;
        const char* sunId;
        std::optional<std::string> summary;  // none: no summary line
        std::optional<std::string> amount;
        std::optional<std::string> kitchen;
    };
    const Row rows[] = {
        {"second missing", R"([{"id":801},{"id":999}])", jialiao(QStringLiteral("加蛋x1")), "2.00", "加蛋x1"},
        {"first missing", R"([{"id":999},{"id":802}])", jialiao(QStringLiteral("，豆皮x3")), "3.75", "，豆皮x3"},
        {"none found", R"([{"id":998}])", jialiao(QString()), "0.00", ""},
        {"no relations", "", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        nlohmann::ordered_json json = takeOutOrderJson();
        json["takeOutFoodOrderCommodityInfoVOS"][0]["sunId"] = row.sunId;
        TakeOutOrderPrintHandler handler(TakeOutOrderDetailModel::fromJson(json));
        const TakeOutCommodityVOS main = handler.order.takeOutFoodOrderCommodityInfoVOS->at(0);
        const auto summary = handler.getChargingsCommodity(main);
        EXPECT_EQ(summary.has_value(), row.summary.has_value()) << row.name;
        if (summary) {
            EXPECT_EQ(summary->goodsName, row.summary) << row.name;
            EXPECT_EQ(summary->totalAmount, row.amount) << row.name;
        }
        const auto kitchen =
            TakeOutOrderPrintHandler::getRelationInfoForKitchen(main, handler.order.takeOutFoodOrderCommodityInfoVOS);
        EXPECT_EQ(kitchen ? std::optional<std::string>(kitchen->toStdString()) : std::nullopt, row.kitchen) << row.name;
    }
}

// The phone and points stay in the JSON when memberId is removed, so their absence on the ticket
// shows that a missing memberId is enough to withhold them.
TEST_F(TakeOutTicketsTest, MemberKeysNeedAMemberAndAnOrderWithoutLinesPrintsNothing)
{
    nlohmann::ordered_json json = takeOutOrderJson();
    json.erase("memberId");
    TakeOutOrderPrintHandler guest(TakeOutOrderDetailModel::fromJson(json));
    const auto ticket = guest.takeOutTicket();
    ASSERT_TRUE(ticket.has_value());
    EXPECT_FALSE(ticket->memberPhone.has_value());
    EXPECT_FALSE(ticket->memberGetPoint.has_value());
    EXPECT_FALSE(ticket->memberStoreValueBalance.has_value());

    json["takeOutFoodOrderCommodityInfoVOS"] = nlohmann::ordered_json::array();
    TakeOutOrderPrintHandler empty(TakeOutOrderDetailModel::fromJson(json));
    EXPECT_FALSE(empty.takeOutTicket().has_value());
    EXPECT_FALSE(empty.kitchenTicket().has_value());
    empty.print();
    flushEvents();
    EXPECT_TRUE(bytesTo(cashierDevice).isEmpty());
    EXPECT_TRUE(bytesTo(kitchenDevice).isEmpty());
}

// refundTicket() has two sources. Given refund content, it takes the amount and lines from there;
// given none, as for a make-up copy, it falls back to the order, whose refundAmount 12.3 prints as
// 12.30.
TEST_F(TakeOutTicketsTest, ARefundTicketShowsWhatTheRefundHandedInAndAMakeUpCopyTheRefundedAmount)
{
    TakeOutOrderPrintHandler handler(takeOutOrder());
    TakeOutRefundTicketContent refund;
    refund.refundAmount = 8.5;
    TakeOutCommodityVOS soup = takeOutOrder().takeOutFoodOrderCommodityInfoVOS->at(3);
    // One of the two cups goes back, so the line total is 1 x 4.00 = 4.00 and not the 8.00 of the
    // order.
    soup.count = 1;
    refund.lines = {soup};
    const RefundOrderTicketPrintParam after = handler.refundTicket(refund);
    EXPECT_EQ(after.backAmount, "8.50");
    ASSERT_TRUE(after.commodities.has_value());
    ASSERT_EQ(after.commodities->size(), 1u);
    EXPECT_EQ(after.commodities->at(0).goodsName, "酸梅汤");
    EXPECT_EQ(after.commodities->at(0).number, "1");
    EXPECT_EQ(after.commodities->at(0).totalAmount, "4.00");
    EXPECT_EQ(after.isTakeOutOrder, true);
    // Part of the order: its delivery fee did not go back.
    EXPECT_EQ(after.sendAmount, "0.00");

    const RefundOrderTicketPrintParam copy = handler.refundTicket(std::nullopt);
    EXPECT_EQ(copy.backAmount, "12.30");
    EXPECT_EQ(copy.sendAmount, "0.00");
    ASSERT_TRUE(copy.commodities.has_value());
    EXPECT_EQ(copy.commodities->size(), 2u);

    // After a refund: on every printer that prints refunds, with its copies.
    handler.printRefundOrder(std::nullopt, refund);
    ASSERT_TRUE(waitUntil([&] { return bytesTo(cashierDevice).contains(takeOutGbk(QStringLiteral("8.50"))); }));
    EXPECT_FALSE(bytesTo(cashierDevice).contains(takeOutGbk(QStringLiteral("39.50"))));
}

// In these rows statuses 4, 5 and 10 give a take-out copy, and 2 and 3 print nothing. 6 and 7 give
// a refund copy when the order names an original order, otherwise a take-out copy; an empty number
// counts as none.
TEST_F(TakeOutTicketsTest, AMakeUpPrintGoesByStatusToTheOneCashierPrinterEvenWhenDisabled)
{
    // The one cashier printer is disabled and prints no take-out or refund
    // tickets by its counts; a make-up copy still goes to it, once.
    TicketPrinterConfiguration till = printer("till", "收银台", 22304, TicketPointType::cashier);
    till.status = PrinterConfigurationStatus::disable;
    till.printCountBean->networkOrderCount = 0;
    till.printCountBean->returnOrderCount = 0;
    // Replaces the fixture's till instead of adding a second printer; with two, the handler would
    // ask the chooser, which this test expects to stay unused.
    PrinterConfigurationHandler::saveConfiguration(till);
    int chooserCalls = 0;
    setPrinterChooser([&chooserCalls](QString, QStringList) -> QCoro::Task<std::optional<QString>> {
        ++chooserCalls;
        co_return std::nullopt;
    });

    enum class Copy { takeOut, refund, none };
    struct Row
    {
        int status;
        const char* originalOrderNo;  // null: none
        Copy copy;
    };
    const Row rows[] = {
        {4, nullptr, Copy::takeOut}, {5, nullptr, Copy::takeOut}, {10, nullptr, Copy::takeOut},
        {6, nullptr, Copy::takeOut}, {6, "TK-0", Copy::refund},   {7, "", Copy::takeOut},
        {7, "TK-0", Copy::refund},   {2, nullptr, Copy::none},    {3, nullptr, Copy::none},
    };
    // One label from each ticket kind, to tell from the bytes which of the two was printed.
    const QByteArray takeOutMark = takeOutGbk(trKey(QStringLiteral("str_chuangjianshijian8")));
    const QByteArray refundMark = takeOutGbk(trKey(QStringLiteral("str_xiaopiaoleixin")));
    for (const Row& row : rows) {
        // Clears the fake USB between rows, or the bytes of one row could satisfy the checks of
        // the next. The printers must then be plugged in again and their new handles kept.
        fakeusb_reset();
        cashierDevice = plugPrinter(22304, "SN-TILL");
        kitchenDevice = plugPrinter(22305, "SN-KITCHEN");
        nlohmann::ordered_json json = takeOutOrderJson();
        json["status"] = row.status;
        if (row.originalOrderNo) json["originalOrderNo"] = row.originalOrderNo;
        TakeOutOrderPrintHandler handler(TakeOutOrderDetailModel::fromJson(json));
        QCoro::waitFor(handler.makeUpPrint());
        const std::string name = std::to_string(row.status) + "/" + (row.originalOrderNo ? row.originalOrderNo : "-");
        if (row.copy == Copy::none) {
            flushEvents();
            EXPECT_TRUE(bytesTo(cashierDevice).isEmpty()) << name;
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return bytesTo(cashierDevice).contains(takeOutGbk(QStringLiteral("TK-1"))); }))
            << name;
        const QByteArray bytes = bytesTo(cashierDevice);
        // The order number stands once on a ticket, so counting it counts the copies.
        EXPECT_EQ(bytes.count(takeOutGbk(QStringLiteral("TK-1"))), 1) << name;
        EXPECT_EQ(bytes.contains(takeOutMark), row.copy == Copy::takeOut) << name;
        EXPECT_EQ(bytes.contains(refundMark), row.copy == Copy::refund) << name;
        if (row.copy == Copy::refund) {
            EXPECT_TRUE(bytes.contains(takeOutGbk(QStringLiteral("12.30")))) << name;
        }
        EXPECT_TRUE(bytesTo(kitchenDevice).isEmpty()) << name;
    }
    EXPECT_EQ(chooserCalls, 0);
    // Only this print's copy changed: the stored counts stay.
    const auto stored = PrinterConfigurationHandler::queryConfigurations(TicketPointType::cashier);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].printCountBean->networkOrderCount, 0);
    EXPECT_EQ(stored[0].printCountBean->returnOrderCount, 0);
}

// The chooser is offered printer names and answers with one of them, so the copy lands on the
// second device while the first stays empty.
TEST_F(TakeOutTicketsTest, WithSeveralCashierPrintersTheCashierChoosesOneOrNone)
{
    const int second = plugPrinter(22306, "SN-TILL-2");
    savePrinter("till-2", "前台二", 22306, TicketPointType::cashier);
    QStringList offered;
    std::optional<QString> answer = QStringLiteral("前台二");
    // The parameters are taken by value so that the coroutine owns them. EXPECT is used because a
    // failing ASSERT does a plain return, which a coroutine does not allow.
    setPrinterChooser([&offered, &answer](QString title, QStringList names) -> QCoro::Task<std::optional<QString>> {
        EXPECT_EQ(title, trKey(QStringLiteral("str_xzdyj")));
        offered = names;
        co_return answer;
    });
    TakeOutOrderPrintHandler handler(takeOutOrder());
    QCoro::waitFor(handler.makeUpPrint());
    EXPECT_EQ(offered, (QStringList{QStringLiteral("收银台"), QStringLiteral("前台二")}));
    ASSERT_TRUE(waitUntil([&] { return bytesTo(second).contains(takeOutGbk(QStringLiteral("TK-1"))); }));
    EXPECT_TRUE(bytesTo(cashierDevice).isEmpty());

    // The chooser holds answer by reference, so this changes its next reply. No answer means that
    // no printer gets a copy.
    answer = std::nullopt;
    fakeusb_reset();
    cashierDevice = plugPrinter(22304, "SN-TILL");
    const int again = plugPrinter(22306, "SN-TILL-2");
    QCoro::waitFor(handler.makeUpPrint());
    flushEvents();
    EXPECT_TRUE(bytesTo(cashierDevice).isEmpty());
    EXPECT_TRUE(bytesTo(again).isEmpty());

    // No cashier printer at all: nothing to choose.
    PrinterConfigurationHandler::deleteConfiguration(QStringLiteral("till"));
    PrinterConfigurationHandler::deleteConfiguration(QStringLiteral("till-2"));
    // Still holds the two names from the earlier calls, which would fail the check below.
    offered.clear();
    QCoro::waitFor(handler.makeUpPrint());
    EXPECT_TRUE(offered.isEmpty());
}

}  // namespace
