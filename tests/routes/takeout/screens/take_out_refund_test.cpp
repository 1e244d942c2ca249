// Take-out refunds: the amounts the refund page computes on its own copy of
// the order, the original-way refund with its ticket, the cash refund on the
// settlement screen, and the end of a failed refund.
#include "take_out_screens_fixture.h"

#include "enums/pay_way_codes.h"
#include "routes/cashier/settlement/settlement_controller.h"
#include "widgets/number_key_board_widget.h"
#include "widgets/number_setting_widget.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <optional>
#include <vector>

namespace {

const std::string kRefundPath = "api/order-server/offline/refund";
const std::string kStopPath = "api/order-server/takeOutOrder/take-out-food-stop-refund-order";

// An order of one or more lines, as the details load it.
TakeOutOrderDetailModel refundOrder(const nlohmann::json& fields, const nlohmann::json& lines)
{
    nlohmann::json order = {{"orderNo", "R-1"}, {"status", 5}, {"paySoft", 0}};
    order.update(fields);
    order["takeOutFoodOrderCommodityInfoVOS"] = lines;
    return TakeOutOrderDetailModel::fromJson(order);
}

nlohmann::json mainLine(int id, double price, double count, double totalPrice, const char* sunId = "")
{
    return {{"id", id},
            {"commodityName", "菜" + std::to_string(id)},
            {"price", price},
            {"count", count},
            {"totalPrice", totalPrice},
            {"commodityType", 1},
            {"sunId", sunId}};
}

nlohmann::json addOnLine(int id, double price, double count, const char* material)
{
    return {{"id", id},
            {"commodityName", "料" + std::to_string(id)},
            {"price", price},
            {"count", count},
            {"totalPrice", price},
            {"commodityType", 2},
            {"addMaterialId", material}};
}

class TakeOutRefundTest : public TakeOutScreensTest
{
protected:
    // The refund page of a stored order, from its details.
    void openRefundPage(const QString& orderNo)
    {
        openOrder(orderNo);
        tapNamed(QStringLiteral("takeOutRefundButton"));
        ASSERT_TRUE(waitUntil([&] { return refund() != nullptr; }));
        flushEvents();
    }
    TakeOutRefundController* page() const { return refund()->controller; }
    // A tap on a part of a refund row (its mark, or a key or the number of its stepper).
    void tapRow(int index, const char* part)
    {
        auto* row = shown<TakeOutOrderRefundGoodsItemWidget>(QStringLiteral("refundGoodsItem_%1").arg(index));
        ASSERT_NE(row, nullptr);
        const QString named = QString::fromLatin1(part);
        QWidget* target = named == QStringLiteral("mark")     ? row->selectionMark()
                          : named == QStringLiteral("plus")   ? row->stepper()->plusKey()
                          : named == QStringLiteral("number") ? row->stepper()->numberKey()
                                                              : row->stepper()->minusKey();
        const QPoint at = target->mapTo(row, target->rect().center());
        tap(row, at);
    }
    QString bottomAmount() const { return shownText(QStringLiteral("refundAmount")); }
    void confirmReturn()
    {
        tapNamed(QStringLiteral("refundConfirmButton"));
        flushEvents();
    }
    // Confirms the open dialog of the refund, with the guide's way when given.
    void chooseWay(int64_t way)
    {
        TakeOutRefundGuideDialog* guide = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (guide = dialog<TakeOutRefundGuideDialog>()) != nullptr; }));
        tapNamed(QStringLiteral("refundWay_%1").arg(way));
        tap(shown(QStringLiteral("button1"), guide));
    }
    std::vector<nlohmann::json> refundBodies() const
    {
        std::vector<nlohmann::json> bodies;
        for (const nlohmann::json& request : requestsTo(kRefundPath)) bodies.push_back(request["body"]);
        return bodies;
    }
    void waitForDetailsStatus(int64_t status)
    {
        ASSERT_TRUE(waitUntil([&] {
            TakeOutOrderDetailsController* controller = detailsController();
            return refund() == nullptr && controller && controller->order && controller->order->status == status &&
                   !loadingShown();
        }));
        flushEvents();
    }
};

TEST_F(TakeOutRefundTest, AmountsAsTheMoneyPaidShareOfTheGoods)
{
    const nlohmann::json paid90 = {{"paidAmount", 90.0}, {"sendAmount", 10.0}, {"pointDeductionAmount", 20.0}};
    // Paid 80 in money of goods worth 100: 0.8 of each price goes back.
    {
        TakeOutRefundController refund(refundOrder(paid90, nlohmann::json::array({mainLine(1, 12.5, 3, 14.0)})), {});
        EXPECT_EQ(refund.mRefundFold.toShortestText(), QStringLiteral("0.8"));
        EXPECT_EQ(refund.refundLines[0].refundUnitPrice, 10.0);
        EXPECT_EQ(refund.refundLines[0].refundDiscountAmount, 4.5);
        // Everything: what was paid, the delivery fee with it.
        EXPECT_TRUE(refund.isWholeOrderRefund());
        EXPECT_EQ(refund.computeTotalAmount().toMoneyText(), QStringLiteral("90.00"));
        EXPECT_EQ(refund.buildCashRefundParam({}).sendAmount, 10.0);
        // One less: two at 10.00 and no delivery fee.
        refund.decreaseCount(0);
        EXPECT_FALSE(refund.selectAllMark);
        EXPECT_FALSE(refund.isWholeOrderRefund());
        EXPECT_EQ(refund.computeTotalAmount().toMoneyText(), QStringLiteral("20.00"));
        EXPECT_FALSE(refund.buildCashRefundParam({}).sendAmount.has_value());
        // Back up to three, never beyond: whole again.
        refund.increaseCount(0);
        refund.increaseCount(0);
        EXPECT_EQ(refund.refundLines[0].count, 3.0);
        EXPECT_TRUE(refund.selectAllMark);
        EXPECT_EQ(refund.computeTotalAmount().toMoneyText(), QStringLiteral("90.00"));
    }
    // A share that does not end is cut to five decimals; each unit price to the cent.
    {
        TakeOutRefundController refund(
            refundOrder({{"paidAmount", 23.0}, {"sendAmount", 3.0}, {"pointDeductionAmount", 10.0}},
                        nlohmann::json::array({mainLine(1, 7.0, 2, 7.0), mainLine(2, 5.0, 1, 5.0)})),
            {});
        EXPECT_EQ(refund.mRefundFold.toShortestText(), QStringLiteral("0.66666"));
        EXPECT_EQ(refund.refundLines[0].refundUnitPrice, 4.67);
        refund.toggleLine(1);
        // (7 x 2) x 0.66666 = 9.33324, to the cent.
        EXPECT_EQ(refund.computeTotalAmount().toMoneyText(), QStringLiteral("9.33"));
    }
    // Nothing paid for the goods: nothing back but in a whole refund.
    {
        TakeOutRefundController refund(
            refundOrder({{"paidAmount", 5.0}, {"sendAmount", 5.0}},
                        nlohmann::json::array({mainLine(1, 8.0, 2, 8.0), mainLine(2, 3.0, 1, 3.0)})),
            {});
        EXPECT_TRUE(refund.mRefundFold.isZero());
        EXPECT_EQ(refund.refundLines[0].refundUnitPrice, 0.0);
        EXPECT_EQ(refund.computeTotalAmount().toMoneyText(), QStringLiteral("5.00"));
        refund.toggleLine(1);
        EXPECT_EQ(refund.computeTotalAmount().toMoneyText(), QStringLiteral("0.00"));
    }
}

TEST_F(TakeOutRefundTest, LinesMarksQuantitiesAndWhatConfirmingLeadsTo)
{
    const nlohmann::json lines =
        nlohmann::json::array({mainLine(1, 18.0, 1, 20.0, R"([{"id":801},{"id":802}])"), addOnLine(2, 2.0, 1, "801"),
                               addOnLine(3, 3.0, 2, "802"), mainLine(4, 8.5, 2, 9.5), mainLine(5, 6.0, 0.5, 6.0)});
    TakeOutRefundController refund(refundOrder({{"paidAmount", 48.0}}, lines), {});
    EXPECT_EQ(refund.mRefundFold.toShortestText(), QStringLiteral("1"));
    // Main lines are rows; the add-ons ride with theirs.
    ASSERT_EQ(refund.refundLines.size(), 3u);
    ASSERT_TRUE(refund.refundLines[0].charging.has_value());
    EXPECT_EQ(refund.refundLines[0].charging->size(), 2u);
    EXPECT_EQ(refund.totalQuantity.toShortestText(), QStringLiteral("6.5"));
    EXPECT_EQ(refund.refundStep(), TakeOutRefundController::RefundStep::chooseWay);

    // A quantity of 1 goes no lower; a half cannot be stepped at all.
    refund.decreaseCount(0);
    refund.decreaseCount(2);
    refund.increaseCount(2);
    EXPECT_EQ(refund.refundLines[0].count, 1.0);
    EXPECT_EQ(refund.refundLines[2].count, 0.5);
    // A row's mark takes its add-ons along.
    refund.toggleLine(0);
    EXPECT_EQ(refund.computeGoodsNumber().toShortestText(), QStringLiteral("2.5"));
    EXPECT_FALSE(refund.selectAllMark);
    std::vector<TakeOutCommodityVOS> selected = refund.getSelectedRefundGoodsList();
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(selected[0].id, 4);
    // Everything unmarked: nothing to return.
    refund.selectAll();
    EXPECT_TRUE(refund.selectAllMark);
    refund.selectAll();
    EXPECT_EQ(refund.refundStep(), TakeOutRefundController::RefundStep::nothingSelected);
    refund.selectAll();
    // The lines sent: each main line followed by its add-ons, at their quantities.
    const std::vector<RefundDetailsEntity> details = refund.getRefundGoodsList();
    ASSERT_EQ(details.size(), 5u);
    EXPECT_EQ(details[1].addMaterialId, "801");
    EXPECT_EQ(details[2].refundCount, 2.0);
    EXPECT_EQ(details[0].sunId, R"([{"id":801},{"id":802}])");
    // A deleted row still counts in the whole: no whole refund after it.
    refund.deleteLine(2);
    EXPECT_EQ(refund.refundLines.size(), 2u);
    EXPECT_TRUE(refund.selectAllMark);
    EXPECT_FALSE(refund.isWholeOrderRefund());
    // 18 + 2 + 3 x 2 + 8.5 x 2, all of it paid in money.
    EXPECT_EQ(refund.computeTotalAmount().toMoneyText(), QStringLiteral("43.00"));

    // What confirming leads to, by status and failed refund.
    struct Case
    {
        nlohmann::json fields;
        TakeOutRefundController::RefundStep step;
    };
    const Case cases[] = {
        {{{"status", 10}}, TakeOutRefundController::RefundStep::chooseWay},
        {{{"status", 5}, {"refundFail", true}}, TakeOutRefundController::RefundStep::chooseWay},
        {{{"status", 8}, {"refundFail", true}}, TakeOutRefundController::RefundStep::endFailedRefund},
        {{{"status", 8}, {"refundFail", false}}, TakeOutRefundController::RefundStep::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields.dump());
        EXPECT_EQ(TakeOutRefundController(refundOrder(c.fields, lines), {}).refundStep(), c.step);
    }
    EXPECT_EQ(TakeOutRefundController(refundOrder(nlohmann::json::object(), nlohmann::json::array()), {}).refundStep(),
              TakeOutRefundController::RefundStep::nothingSelected);
}

TEST_F(TakeOutRefundTest, TheOriginalWayRefundsPrintsAndGoesBack)
{
    openTab();
    openRefundPage(QStringLiteral("WM202612140003"));
    EXPECT_EQ(bottomAmount(), QStringLiteral("¥90.00"));
    EXPECT_NE(shown(QStringLiteral("refundDeliveryFee")), nullptr);
    EXPECT_EQ(shownText(QStringLiteral("refundQuantity")), trArgs(QStringLiteral("str_gjspth"), {"8"}));
    // One less: seven at 12.50, 0.8 of it in money.
    tapRow(0, "minus");
    EXPECT_EQ(bottomAmount(), QStringLiteral("¥70.00"));
    EXPECT_EQ(shown(QStringLiteral("refundDeliveryFee")), nullptr);
    EXPECT_EQ(shownText(QStringLiteral("refundLineMoney")), QStringLiteral("70.00"));
    // The page works on a copy: going back leaves the details as they were.
    tapNamed(QStringLiteral("refundBackButton"));
    ASSERT_TRUE(waitUntil([&] { return refund() == nullptr && details() != nullptr; }));
    EXPECT_EQ(detailsController()->order->takeOutFoodOrderCommodityInfoVOS->at(0).count, 8.0);
    EXPECT_TRUE(requestsTo(kRefundPath).empty());
    tapNamed(QStringLiteral("takeOutRefundButton"));
    ASSERT_TRUE(waitUntil([&] { return refund() != nullptr; }));
    flushEvents();
    EXPECT_EQ(page()->refundLines[0].originalNumber, 8.0);

    tapRow(0, "minus");
    tapRow(0, "minus");
    confirmReturn();
    EXPECT_EQ(shownText(QStringLiteral("refundDialogAmount")), QStringLiteral("¥60.00"));
    chooseWay(RefundType::originalWay);
    waitForDetailsStatus(6);
    const std::vector<nlohmann::json> bodies = refundBodies();
    ASSERT_EQ(bodies.size(), 1u);
    const nlohmann::json& body = bodies[0];
    EXPECT_EQ(body["originalOrderNo"], "WM202612140003");
    EXPECT_EQ(body["orderSource"], 3);
    EXPECT_EQ(body["orderType"], 1);
    EXPECT_EQ(body["isOriginalRefund"], true);
    EXPECT_EQ(body["refundAmount"], 60.0);
    EXPECT_EQ(body["originalAmount"], 90.0);
    EXPECT_EQ(body["paySoft"], 0);
    EXPECT_EQ(body["memberId"], 502);
    EXPECT_EQ(body["hqId"], 100);
    EXPECT_EQ(body["shopId"], 101);
    EXPECT_EQ(body["createTime"], "2026-12-16 10:00:00");
    EXPECT_TRUE(body["refundType"].is_null());
    EXPECT_TRUE(body["payWay"].is_null());
    ASSERT_EQ(body["refundDetails"].size(), 1u);
    EXPECT_EQ(body["refundDetails"][0]["refundCount"], 6.0);
    EXPECT_EQ(body["refundDetails"][0]["refundPrice"], 10.0);
    EXPECT_EQ(body["refundDetails"][0]["commodityId"], 31);
    EXPECT_EQ(body["refundDetails"][0]["sumPrice"], 0);
    // The refund ticket: the six returned and the 60.00 given back.
    ASSERT_TRUE(waitUntil([&] { return bytesTo(cashierDevice).contains("60.00"); }));
    const QByteArray ticket = bytesTo(cashierDevice);
    EXPECT_TRUE(ticket.contains("WM202612140003"));
    EXPECT_TRUE(ticket.contains(takeOutGbk(QStringLiteral("鲜虾馄饨"))));
    EXPECT_TRUE(ticket.contains(takeOutGbk(trKey(QStringLiteral("str_tuikuan")))));
    EXPECT_FALSE(bytesTo(kitchenDevice).contains("WM202612140003"));
    EXPECT_EQ(detailButtons(), QStringList{keyText("str_dayin")});
}

TEST_F(TakeOutRefundTest, TheWholeOrderInCashOnTheSettlementScreen)
{
    // The settlement screen's receipt switch on, as at a till that prints.
    SettlementController::updatePrintTicketSwitch(true);
    openTab();
    openRefundPage(QStringLiteral("WM202612140004"));
    // Two rows; the noodles carry their add-ons.
    EXPECT_EQ(page()->refundLines.size(), 2u);
    EXPECT_EQ(shownText(QStringLiteral("refundLineAddOns")),
              keyText("str_jialiao") + "加蛋x1 (2" + keyText("str_yuankhr") + "豆皮x1 (3" + keyText("str_yuankhr"));
    confirmReturn();
    chooseWay(RefundType::cash);
    // The settlement screen settles the 39.50 in cash.
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("settleKeyBoard")) != nullptr && !loadingShown(); }));
    flushEvents();
    auto* keyboard = shown<NumberKeyBoardWidget>(QStringLiteral("settleKeyBoard"));
    ASSERT_NE(keyboard, nullptr);
    tap(keyboard->keyButton(QStringLiteral("OK")));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("successCloseButton")) != nullptr; }));
    // Still on the refund page while the success shows.
    EXPECT_NE(refund(), nullptr);
    tapNamed(QStringLiteral("successCloseButton"));
    waitForDetailsStatus(7);
    const std::vector<nlohmann::json> bodies = refundBodies();
    ASSERT_EQ(bodies.size(), 1u);
    const nlohmann::json& body = bodies[0];
    EXPECT_EQ(body["originalOrderNo"], "WM202612140004");
    EXPECT_EQ(body["refundAmount"], 39.5);
    EXPECT_EQ(body["refundType"], 2);
    EXPECT_EQ(body["isOriginalRefund"], true);
    EXPECT_EQ(body["orderSource"], 3);
    EXPECT_EQ(body["memberId"], 501);
    EXPECT_EQ(body["originalAmount"], 39.5);
    // Each main line followed by its add-on lines.
    ASSERT_EQ(body["refundDetails"].size(), 4u);
    EXPECT_EQ(body["refundDetails"][0]["name"], "牛肉面");
    EXPECT_EQ(body["refundDetails"][1]["name"], "加蛋");
    EXPECT_EQ(body["refundDetails"][2]["name"], "豆皮");
    EXPECT_EQ(body["refundDetails"][3]["name"], "酸梅汤");
    // The refund ticket of the till, with the delivery fee of a whole refund.
    ASSERT_TRUE(waitUntil([&] { return bytesTo(cashierDevice).contains("39.50"); }));
    EXPECT_TRUE(bytesTo(cashierDevice).contains("WM202612140004"));
    // Nothing went through the original way.
    EXPECT_EQ(storedOrder("WM202612140004")["refundFail"], nullptr);
}

TEST_F(TakeOutRefundTest, AFailedRefundIsEndedOnceAndNothingIsPrinted)
{
    openTab();
    // A failed original-way refund: the order waits in status 8.
    switches({{"storeList", true}, {"originalRefundFails", true}});
    openRefundPage(QStringLiteral("WM202612140003"));
    confirmReturn();
    chooseWay(RefundType::originalWay);
    waitForDetailsStatus(8);
    EXPECT_EQ(detailButtons(), QStringList{keyText("str_zhuanxianjintuikuan")});

    // Its cash refund ends it; a second confirmation while the request is out does nothing.
    fakeusb_reset();
    cashierDevice = plugPrinter(22304, "SN-TILL");
    switches({{"holdActions", true}});
    tapNamed(QStringLiteral("takeOutRefundButton"));
    ASSERT_TRUE(waitUntil([&] { return refund() != nullptr; }));
    flushEvents();
    for (int tapOnce = 0; tapOnce < 2; ++tapOnce) {
        confirmReturn();
        TakeOutRefundConvertCashDialog* convert = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (convert = dialog<TakeOutRefundConvertCashDialog>()) != nullptr; }));
        EXPECT_EQ(shownText(QStringLiteral("refundDialogAmount")), QStringLiteral("¥90.00"));
        tap(shown(QStringLiteral("button1"), convert));
        ASSERT_TRUE(waitUntil([&] { return requestsTo(kStopPath).size() == 1; }));
    }
    EXPECT_EQ(requestsTo(kStopPath)[0]["query"], (nlohmann::json{{"refundOrderNo", "WM202612140003"}}));
    switches({{"holdActions", false}});
    sample("/sample/takeout/release");
    waitForDetailsStatus(7);
    EXPECT_EQ(requestsTo(kStopPath).size(), 1u);
    EXPECT_EQ(refundBodies().size(), 1u);
    EXPECT_TRUE(bytesTo(cashierDevice).isEmpty());
}

TEST_F(TakeOutRefundTest, NothingChosenOrARefusedRefundKeepsThePage)
{
    openTab();
    openRefundPage(QStringLiteral("WM202612140004"));
    // Every mark cleared: nothing to return, no dialog.
    tapNamed(QStringLiteral("refundSelectAll"));
    EXPECT_FALSE(page()->selectAllMark);
    EXPECT_EQ(bottomAmount(), QStringLiteral("¥0.00"));
    confirmReturn();
    EXPECT_EQ(toast(), keyText("str_qxxthsp"));
    EXPECT_EQ(dialog<TakeOutRefundGuideDialog>(), nullptr);

    // One row marked by a tap on its mark, the other swiped away.
    tapRow(1, "mark");
    EXPECT_TRUE(page()->refundLines[1].refundSelected.value_or(false));
    auto* drink = shown<TakeOutOrderRefundGoodsItemWidget>(QStringLiteral("refundGoodsItem_0"));
    ASSERT_NE(drink, nullptr);
    drink->openAction();
    tap(drink, drink->action(0)->geometry().center());
    ASSERT_TRUE(waitUntil([&] { return page()->refundLines.size() == 1u; }));
    flushEvents();
    EXPECT_EQ(page()->refundLines[0].commodityName, "酸梅汤");
    EXPECT_EQ(bottomAmount(), QStringLiteral("¥17.00"));

    // The back end refuses: the message, and the page as it was.
    switches({{"storeList", true}, {"refundFails", true}});
    confirmReturn();
    chooseWay(RefundType::originalWay);
    ASSERT_TRUE(waitUntil([&] { return toast() == QStringLiteral("外卖退款失败"); }));
    flushEvents();
    EXPECT_NE(refund(), nullptr);
    EXPECT_FALSE(page()->isActing());
    EXPECT_EQ(page()->refundLines.size(), 1u);
    EXPECT_EQ(bottomAmount(), QStringLiteral("¥17.00"));
    EXPECT_EQ(storedOrder("WM202612140004")["status"], 10);
    EXPECT_TRUE(bytesTo(cashierDevice).isEmpty());
}

}  // namespace

// A stored order whose amounts no request can carry: its refund page opens
// (the figures beyond the range of reals are infinite), but nothing is refunded.
TEST_F(TakeOutRefundTest, AnOrderWithAmountsNoRequestCarriesOpensButRefundsNothing)
{
    openTab();
    struct Case
    {
        const char* name;
        nlohmann::json lines;
    };
    const Case cases[] = {
        {"a line beyond the range of reals", {mainLine(1, 1e300, 1e300, 1e300), mainLine(2, 2, 1, 2)}},
        {"a negative line", {mainLine(1, -38, 1, -38), mainLine(2, 2, 1, 2)}},
        {"a line beyond any order", {mainLine(1, 1e15, 1, 1e15), mainLine(2, 2, 1, 2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<TakeOutRefundController> refund;
        ASSERT_NO_THROW(refund.emplace(refundOrder({{"paidAmount", 10}}, c.lines), CommonLoadingProxy()));
        EXPECT_EQ(refund->refundStep(), TakeOutRefundController::RefundStep::amountInvalid);
        bool done = false;
        refund->refundWithOriginalWay([&done] { done = true; });
        EXPECT_EQ(toast(), trKey(QStringLiteral("str_thjebzq")));
        flushEvents();
        EXPECT_FALSE(done);
        EXPECT_TRUE(requestsTo(kRefundPath).empty());
        // With the line left out, the rest is refunded as usual.
        refund->toggleLine(0);
        EXPECT_EQ(refund->refundStep(), TakeOutRefundController::RefundStep::chooseWay);
    }
}

namespace {

// The refund tickets the till printer took, in order, as the cashier reads
// each: the sum of the figures that end its goods lines (add-on lines
// included), its delivery fee and the amount refunded.
struct RefundTicketRead
{
    Amount lines;
    QString fee;
    QString refunded;
};

std::vector<RefundTicketRead> readRefundTickets(const QByteArray& printed)
{
    std::vector<RefundTicketRead> tickets;
    const QString feeLabel = keyText("str_peisongfei8");
    const QString refundedLabel = keyText("str_tuihuojine8");
    const QRegularExpression trailingFigure(QStringLiteral("(\\d+\\.\\d{2})\\s*$"));
    // Each print job starts with the printer's reset.
    QList<QByteArray> jobs;
    const QByteArray reset("\x1b\x40", 2);
    for (qsizetype at = printed.indexOf(reset); at >= 0;) {
        const qsizetype next = printed.indexOf(reset, at + reset.size());
        jobs.append(printed.mid(at, next < 0 ? -1 : next - at));
        at = next;
    }
    for (const QByteArray& job : jobs) {
        QStringDecoder gbk("GB18030");
        const QString text = gbk(job);
        if (!text.contains(refundedLabel)) continue;
        RefundTicketRead ticket;
        bool inGoods = false;
        for (const QString& line : text.split(QStringLiteral("\r\n"))) {
            const QRegularExpressionMatch figure = trailingFigure.match(line);
            const QString value = figure.hasMatch() ? figure.captured(1) : QString();
            if (line.contains(keyText("str_xiaopiaoleixin"))) {
                inGoods = true;
            } else if (line.contains(feeLabel)) {
                ticket.fee = value;
                inGoods = false;
            } else if (line.contains(refundedLabel)) {
                ticket.refunded = value;
            } else if (inGoods && !value.isEmpty()) {
                ticket.lines += Amount::fromText(value);
            }
        }
        tickets.push_back(ticket);
    }
    return tickets;
}

}  // namespace

// A take-out order with a delivery fee, its goods paid wholly in money,
// refunded the original way in part (one of two sausages) and in whole: the
// ticket's goods lines and its delivery fee add up to the amount refunded,
// the fee going back only with the whole order; the make-up copy of the
// refund prints the same fee and amount.
TEST_F(TakeOutRefundTest, TheRefundTicketAddsUpAndItsCopyAgrees)
{
    struct Case
    {
        const char* name;
        int sausagesKept;
        const char* refunded;
        const char* fee;
    };
    const Case cases[] = {{"part", 1, "39.50", "0.00"}, {"whole", 0, "60.00", "5.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sample("/sample/takeout/reset");
        switches({{"storeList", true}});
        // As the back end shows a refunded order, with the number it was refunded from.
        patchOrders({{"WM202612140003",
                      {{"totalPrice", 60.0},
                       {"paidAmount", 60.0},
                       {"sendAmount", 5.0},
                       {"pointDeductionAmount", 0.0},
                       {"originalOrderNo", "WM202612140003"},
                       {"takeOutFoodOrderCommodityInfoVOS", nlohmann::json::array({{{"id", 41},
                                                                                    {"commodityName", "黄焖鸡米饭"},
                                                                                    {"price", 22.0},
                                                                                    {"totalPrice", 22.0},
                                                                                    {"count", 1},
                                                                                    {"commodityType", 1},
                                                                                    {"sunId", ""}},
                                                                                   {{"id", 42},
                                                                                    {"commodityName", "台湾风味烤肠"},
                                                                                    {"price", 15.5},
                                                                                    {"totalPrice", 15.5},
                                                                                    {"count", 2},
                                                                                    {"commodityType", 1},
                                                                                    {"sunId", R"([{"id":901}])"}},
                                                                                   {{"id", 43},
                                                                                    {"commodityName", "加芝士"},
                                                                                    {"price", 2.0},
                                                                                    {"totalPrice", 2.0},
                                                                                    {"count", 1},
                                                                                    {"commodityType", 2},
                                                                                    {"addMaterialId", "901"}}})}}}});
        const qsizetype before = bytesTo(cashierDevice).size();
        openTab();
        openRefundPage(QStringLiteral("WM202612140003"));
        for (int i = 0; i < c.sausagesKept; ++i) tapRow(1, "minus");
        confirmReturn();
        chooseWay(RefundType::originalWay);
        waitForDetailsStatus(6);
        ASSERT_TRUE(waitUntil([&] { return readRefundTickets(bytesTo(cashierDevice).mid(before)).size() == 1; }));

        // The make-up copy from the details' print key.
        tapNamed(QStringLiteral("takeOutPrintButton"));
        ASSERT_TRUE(waitUntil([&] { return readRefundTickets(bytesTo(cashierDevice).mid(before)).size() == 2; }));
        const std::vector<RefundTicketRead> tickets = readRefundTickets(bytesTo(cashierDevice).mid(before));
        const RefundTicketRead& ticket = tickets[0];
        EXPECT_EQ(ticket.refunded, QString::fromLatin1(c.refunded));
        EXPECT_EQ(ticket.fee, QString::fromLatin1(c.fee));
        EXPECT_EQ((ticket.lines + Amount::fromText(ticket.fee)).toMoneyText(), ticket.refunded);
        const RefundTicketRead& copy = tickets[1];
        EXPECT_EQ(copy.fee, ticket.fee);
        EXPECT_EQ(copy.refunded, ticket.refunded);
        frame.reset();
        flushEvents();
    }
}

// Part of an order refunded in cash on the settlement screen: the till's
// ticket is a take-out refund ticket like the one of the original way, with
// no delivery fee given back.
TEST_F(TakeOutRefundTest, PartOfAnOrderRefundedInCashPrintsNoDeliveryFee)
{
    SettlementController::updatePrintTicketSwitch(true);
    openTab();
    openRefundPage(QStringLiteral("WM202612140003"));
    tapRow(0, "minus");
    EXPECT_EQ(bottomAmount(), QStringLiteral("¥70.00"));
    confirmReturn();
    chooseWay(RefundType::cash);
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("settleKeyBoard")) != nullptr && !loadingShown(); }));
    flushEvents();
    auto* keyboard = shown<NumberKeyBoardWidget>(QStringLiteral("settleKeyBoard"));
    ASSERT_NE(keyboard, nullptr);
    tap(keyboard->keyButton(QStringLiteral("OK")));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("successCloseButton")) != nullptr; }));
    tapNamed(QStringLiteral("successCloseButton"));
    waitForDetailsStatus(7);
    ASSERT_TRUE(waitUntil([&] { return readRefundTickets(bytesTo(cashierDevice)).size() == 1; }));
    const RefundTicketRead ticket = readRefundTickets(bytesTo(cashierDevice))[0];
    EXPECT_TRUE(bytesTo(cashierDevice).contains(takeOutGbk(keyText("str_xiaopiaoleixin"))));
    EXPECT_EQ(ticket.refunded, QStringLiteral("70.00"));
    EXPECT_EQ(ticket.fee, QStringLiteral("0.00"));
}

// A done order of weighed fruit and bottled water: the details, the refund
// page, its tickets and the order's make-up copy show each weight as it is
// (1.235, 0.856), the water in whole pieces. A weighed line goes back by its
// weight: its minus takes off nothing, the weight returned is typed, its plus
// brings back the whole weight.
TEST_F(TakeOutRefundTest, AWeighedOrderShowsAndRefundsItsWeights)
{
    const auto fruitLine = [](int id, const char* name, double price, double count, int type) {
        return nlohmann::json{{"id", id},       {"commodityName", name}, {"price", price},     {"totalPrice", price},
                              {"count", count}, {"type", type},          {"commodityType", 1}, {"sunId", ""}};
    };
    patchOrders(
        {{"WM202612140003",
          {{"totalPrice", 25.78},
           {"paidAmount", 25.78},
           {"sendAmount", 0.0},
           {"pointDeductionAmount", 0.0},
           {"takeOutFoodOrderCommodityInfoVOS",
            nlohmann::json::array({fruitLine(41, "红富士苹果", 12.8, 1.235, 2), fruitLine(42, "香蕉", 6.98, 0.856, 2),
                                   fruitLine(43, "矿泉水", 2.0, 2, 1)})}}}});
    openTab();
    openOrder(QStringLiteral("WM202612140003"));
    QStringList quantities;
    for (QWidget* item : frame->findChildren<QWidget*>(QStringLiteral("takeOutGoodsItem")))
        if (item->isVisible()) quantities << shownText(QStringLiteral("goodsCell_2"), item);
    EXPECT_EQ(quantities, (QStringList{"1.235", "0.856", "2"}));
    // The order's make-up copy.
    qsizetype printedBefore = bytesTo(cashierDevice).size();
    tapNamed(QStringLiteral("takeOutPrintButton"));
    ASSERT_TRUE(waitUntil([&] { return bytesTo(cashierDevice).mid(printedBefore).contains("1.235"); }));
    const QString copy = QStringDecoder("GB18030")(bytesTo(cashierDevice).mid(printedBefore));
    EXPECT_TRUE(copy.contains(QRegularExpression(QStringLiteral("12\\.80\\s+1\\.235\\s+15\\.81"))))
        << copy.toStdString();
    EXPECT_TRUE(copy.contains(QRegularExpression(QStringLiteral("6\\.98\\s+0\\.856\\s+5\\.97"))));

    tapNamed(QStringLiteral("takeOutRefundButton"));
    ASSERT_TRUE(waitUntil([&] { return refund() != nullptr; }));
    flushEvents();
    const auto stepperText = [&](int index) {
        auto* row = shown<TakeOutOrderRefundGoodsItemWidget>(QStringLiteral("refundGoodsItem_%1").arg(index));
        return row ? shownText(QStringLiteral("number"), row->stepper()) : QString();
    };
    const auto rowMoney = [&](int index) {
        auto* row = shown<TakeOutOrderRefundGoodsItemWidget>(QStringLiteral("refundGoodsItem_%1").arg(index));
        return row ? shownText(QStringLiteral("refundLineMoney"), row) : QString();
    };
    EXPECT_EQ(stepperText(0), QStringLiteral("1.235"));
    EXPECT_EQ(stepperText(1), QStringLiteral("0.856"));
    EXPECT_EQ(stepperText(2), QStringLiteral("2"));
    EXPECT_EQ(shownText(QStringLiteral("refundQuantity")), trArgs(QStringLiteral("str_gjspth"), {"4.091"}));
    auto* apple = shown<TakeOutOrderRefundGoodsItemWidget>(QStringLiteral("refundGoodsItem_0"));
    ASSERT_NE(apple, nullptr);
    EXPECT_EQ(apple->stepper()->minusPicture(), QStringLiteral("images/icon_reduce_gray.png"));

    // The minus takes no kilogram off the apples.
    tapRow(0, "minus");
    EXPECT_EQ(stepperText(0), QStringLiteral("1.235"));
    EXPECT_EQ(rowMoney(0), QStringLiteral("15.81"));
    // The weight returned, typed: more than was sold is refused and said.
    const auto weigh = [&](const QString& keys) {
        tapRow(0, "number");
        NumberKeyBoardWidget* pad = nullptr;
        ASSERT_TRUE(
            waitUntil([&] { return (pad = shown<NumberKeyBoardWidget>(QStringLiteral("refundWeightKeyBoard"))); }));
        for (const QChar key : keys + QLatin1Char('K'))
            tap(pad->keyButton(key == QLatin1Char('K') ? QStringLiteral("OK") : QString(key)));
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("refundWeightKeyBoard")) == nullptr; }));
        flushEvents();
    };
    weigh(QStringLiteral("2"));
    EXPECT_EQ(toast(), keyText("str_thzlbndysmzl"));
    EXPECT_EQ(stepperText(0), QStringLiteral("1.235"));
    weigh(QStringLiteral("0.5"));
    EXPECT_EQ(stepperText(0), QStringLiteral("0.5"));
    EXPECT_EQ(rowMoney(0), QStringLiteral("6.40"));
    EXPECT_FALSE(page()->selectAllMark);
    EXPECT_FALSE(
        shootShowing(frame.get(), QStringLiteral("refundConfirmButton"), QStringLiteral("take_out_refund_weighed_zh"))
            .isNull());
    // The plus brings back the whole weight sold, and no more.
    tapRow(0, "plus");
    EXPECT_EQ(stepperText(0), QStringLiteral("1.235"));
    tapRow(0, "plus");
    EXPECT_EQ(stepperText(0), QStringLiteral("1.235"));
    EXPECT_TRUE(page()->selectAllMark);
    EXPECT_EQ(bottomAmount(), QStringLiteral("¥25.78"));
    // Pieces step as ever.
    weigh(QStringLiteral("0.5"));
    tapRow(2, "minus");
    EXPECT_EQ(stepperText(2), QStringLiteral("1"));
    // 6.40 + 5.97488 + 2.00.
    EXPECT_EQ(bottomAmount(), QStringLiteral("¥14.37"));
    // The cash refund's lines keep the goods type, so that its ticket shows a weight.
    const SettleInfoParam cash = page()->buildCashRefundParam({});
    ASSERT_TRUE(cash.goodsBeans && cash.goodsBeans->size() == 3u);
    EXPECT_EQ(cash.goodsBeans->at(0).type, 2);
    EXPECT_EQ(cash.goodsBeans->at(0).number, Amount::fromText(QStringLiteral("0.5")));

    printedBefore = bytesTo(cashierDevice).size();
    confirmReturn();
    chooseWay(RefundType::originalWay);
    waitForDetailsStatus(6);
    const std::vector<nlohmann::json> bodies = refundBodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]["refundAmount"], 14.37);
    ASSERT_EQ(bodies[0]["refundDetails"].size(), 3u);
    EXPECT_EQ(bodies[0]["refundDetails"][0]["refundCount"], 0.5);
    EXPECT_EQ(bodies[0]["refundDetails"][1]["refundCount"], 0.856);
    EXPECT_EQ(bodies[0]["refundDetails"][2]["refundCount"], 1.0);
    // The refund ticket: each line's price, quantity and amount.
    ASSERT_TRUE(waitUntil([&] { return bytesTo(cashierDevice).mid(printedBefore).contains("14.37"); }));
    const QString ticket = QStringDecoder("GB18030")(bytesTo(cashierDevice).mid(printedBefore));
    EXPECT_TRUE(ticket.contains(QRegularExpression(QStringLiteral("12\\.80\\s+0\\.5\\s+6\\.40"))))
        << ticket.toStdString();
    EXPECT_TRUE(ticket.contains(QRegularExpression(QStringLiteral("6\\.98\\s+0\\.856\\s+5\\.97"))));
    EXPECT_TRUE(ticket.contains(QRegularExpression(QStringLiteral("2\\.00\\s+1\\s+2\\.00"))));
}
