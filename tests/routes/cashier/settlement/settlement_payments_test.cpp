// Stored value, sign bill and returns on the settlement screen against the
// sample back end, the steps after payment when a device is missing, and the
// pay-mode menu's refusals.
#include "routes/cashier/settlement/settlement_screen_fixture.h"

#include "framework/translations.h"
#include "widgets/number_key_board_widget.h"
#include "routes/cashier/settlement/dialog/pay_success_dialogs.h"
#include "routes/cashier/common/handler/goods_common_handler.h"
#include "routes/cashier/settlement/handler/refund_order_handler.h"
#include "framework/ui/nav.h"
#include "routes/account/service/shop_binding_service.h"
#include "routes/user/workbench/work_bench_page.h"
#include "support/amount_literal.h"
#include "support/await_task.h"
#include "support/sample_client.h"
#include "utils/gbk_codec.h"
#include "widgets/common_text.h"
#include "routes/cashier/common/handler/goods_common_handler.h"

#include <map>

namespace {

// Adds two shortcuts to the screen fixture: choosing a pay mode through the menu, and putting a
// member with a given balance and points into the member state. The tests then follow one path:
// open a sale or return, confirm, read the success dialog, and compare it with the request bodies
// the back end received and the bytes the printer got.
class SettlementPaymentsTest : public SettlementScreenTest
{
protected:
    // Taps the menu entry of the mode; true once the mode is the settlement's.
    bool setupAndWait(PaymentMode mode)
    {
        // The entries are named after the mode's enum name, so renaming an enum value also changes
        // the widget name that is looked up here.
        QWidget* entry = shownChild(frame, QStringLiteral("settleMode_") + enumName(mode));
        // A missing entry gives false, so the caller's assertion fails instead of the tap using a
        // null widget.
        if (!entry) return false;
        tap(entry);
        // The tap may take effect later, so the result is read from the settlement and not from
        // the menu.
        return waitUntil([&] { return settlement->paymentModeValue() == mode; });
    }
    void logIn(int64_t id, const char* phone, const char* balance, const char* point)
    {
        member->setMember(memberRecord(id, phone, balance, point));
    }
};

}  // namespace

TEST_F(SettlementPaymentsTest, StoredValuePaysFromTheBalanceAndShowsWhatIsLeft)
{
    logIn(501, "13800000501", "100", "120");
    openSale({line(1, "大米", "45.5", "1")});
    ASSERT_TRUE(setupAndWait(PaymentMode::storedValue));
    confirm();
    ASSERT_TRUE(waitUntil([&] { return successDialogShown(); }));
    const auto rows = successRows();
    EXPECT_EQ(rows.at(QStringLiteral("str_shishoujine")), QStringLiteral("¥45.50"));
    // The balance of 100 less 45.50 leaves 54.50.
    EXPECT_EQ(rows.at(QStringLiteral("str_chuzhiyuee")), QStringLiteral("¥54.50"));
    // The member leaves the till with the sale.
    EXPECT_FALSE(member->isMemberLogin());
    const auto sent = sentTo("api/order-server/offline/balancePaid");
    ASSERT_EQ(sent.size(), 1u);
    // Stored value goes out as pay way 3 to its own address, with the member and the phone that
    // the amount is taken from.
    EXPECT_EQ(sent[0]["payWay"], 3);
    EXPECT_EQ(sent[0]["memberId"], 501);
    EXPECT_EQ(sent[0]["customerPhone"], "13800000501");
    // No cash is handed over, so the field may be absent or null but must not hold a number.
    EXPECT_FALSE(sent[0].contains("collection") && sent[0]["collection"].is_number());
    closeSuccessDialog();
    EXPECT_TRUE(cart->isEmpty());
}

// A payment refused by the server must leave the till as it was, so that the cashier can choose
// another way to pay.
TEST_F(SettlementPaymentsTest, StoredValueRefusedByTheBackEndKeepsTheCart)
{
    // The till still shows an old balance; the back end knows better.
    logIn(502, "13800000502", "100", "8");
    openSale({line(1, "大米", "45.5", "1")});
    ASSERT_TRUE(setupAndWait(PaymentMode::storedValue));
    confirm();
    // The text is compared literally because it is the back end's own message and not one of the
    // till's translations.
    ASSERT_TRUE(waitUntil([&] { return toast() == QStringLiteral("储值余额不足"); })) << toast().toStdString();
    EXPECT_FALSE(loadingShown());
    EXPECT_TRUE(screenOpen());
    EXPECT_EQ(cart->goodsLines().size(), 1u);
    EXPECT_TRUE(member->isMemberLogin());
    // The shown balance is neither reduced nor corrected by the refusal, and the single request
    // below shows that the payment is not repeated.
    EXPECT_EQ(member->memberInfo->balance, 100.0);
    EXPECT_EQ(sentTo("api/order-server/offline/balancePaid").size(), 1u);
}

TEST_F(SettlementPaymentsTest, SignBillNeedsASignerFromTheShopsList)
{
    logIn(501, "13800000501", "100", "120");
    openSale({line(1, "矿泉水", "2", "44")});
    tapNamed(QStringLiteral("settleMode_signBill"));
    ASSERT_TRUE(waitUntil([&] { return shownChild(frame, QStringLiteral("signBillConfirm")) != nullptr; }));
    // The page appears first and the list of signers loads under the overlay, so both waits are
    // needed before tapping.
    ASSERT_TRUE(waitUntil([&] { return !loadingShown(); }));
    // 44 bottles at 2 make 88.00.
    EXPECT_EQ(shownText(QStringLiteral("signBillAmount")), QStringLiteral("¥88.00"));

    tapNamed(QStringLiteral("signBillConfirm"));
    // Without a signer the till refuses by itself; the check below shows that no request went out.
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_qxzqdr")));
    EXPECT_TRUE(sentTo("api/order-server/credit/cashPaid").empty());

    tapNamed(QStringLiteral("signBillSelector"));
    QList<QWidget*> signers;
    ASSERT_TRUE(waitUntil([&] {
        // The condition runs again on each poll, so the list is emptied first. Otherwise the rows
        // of earlier polls would pile up and the count would be wrong.
        signers.clear();
        for (QWidget* w : frame->findChildren<QWidget*>(QStringLiteral("signBillPerson")))
            if (w->isVisible()) signers << w;
        return signers.size() == 2;
    }));
    // The second person of the sample list is 李娜, whose id 32 is expected as creditId in the
    // request.
    tap(signers[1]);
    EXPECT_EQ(shownText(QStringLiteral("signBillSelectorText")), QStringLiteral("李娜"));
    tapNamed(QStringLiteral("signBillConfirm"));

    ASSERT_TRUE(waitUntil([&] { return successDialogShown(); }));
    EXPECT_EQ(successRows().at(QStringLiteral("str_qiandanjine")), QStringLiteral("¥88.00"));
    const auto sent = sentTo("api/order-server/credit/cashPaid");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["creditId"], 32);
    EXPECT_EQ(sent[0]["payWay"], 0);
    EXPECT_EQ(sent[0]["memberId"], 501);
    // The member is logged in and sent by id, yet the phone stays empty here, unlike in a stored
    // value payment.
    EXPECT_EQ(sent[0]["customerPhone"], "");
    // The receipt names the signer and shows the whole amount as signed.
    const QByteArray signer = GbkCodec::encode(QStringLiteral("李娜")).bytes;
    // Printing may still be going on when the dialog shows, so the bytes are waited for. The
    // ticket is encoded in GBK, and a search for the UTF-8 name would not find it.
    ASSERT_TRUE(waitUntil([&] { return printedTogether().contains(signer); }));
    EXPECT_TRUE(printedTogether().contains("QD100001"));
    EXPECT_TRUE(printedTogether().contains("88.00"));
    closeSuccessDialog();
}

// The signer has to outlive the page, which is closed and opened again by the change of mode.
TEST_F(SettlementPaymentsTest, ChangingTheModeClosesTheSignBillPageAndKeepsTheSigner)
{
    openSale({line(1, "矿泉水", "2", "3")});
    tapNamed(QStringLiteral("settleMode_signBill"));
    ASSERT_TRUE(waitUntil([&] { return shownChild(frame, QStringLiteral("signBillConfirm")) != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return !loadingShown(); }));
    tapNamed(QStringLiteral("signBillSelector"));
    ASSERT_TRUE(waitUntil([&] { return shownChild(frame, QStringLiteral("signBillPerson")) != nullptr; }));
    // Takes the first person shown, 张伟, who is expected again at the end.
    tapNamed(QStringLiteral("signBillPerson"));
    tapNamed(QStringLiteral("settleMode_cash"));
    ASSERT_TRUE(waitUntil([&] { return shownChild(frame, QStringLiteral("signBillConfirm")) == nullptr; }));
    // Back in cash mode the keyboard takes the place of the sign bill page.
    EXPECT_NE(shownChild(frame, QStringLiteral("settleKeyBoard")), nullptr);
    tapNamed(QStringLiteral("settleMode_signBill"));
    ASSERT_TRUE(waitUntil([&] { return shownText(QStringLiteral("signBillSelectorText")) == QStringLiteral("张伟"); }));
}

TEST_F(SettlementPaymentsTest, AReturnOfAWholeOrderAndOfPartOfALine)
{
    // A paid sale to return: three pieces at 3.33 and one at 10.
    openSale({line(1, "酸奶", "3.33", "3"), line(2, "面包", "10", "1")});
    confirm();
    closeSuccessDialog();
    // The number is not read from the answer. It holds because this is the first sale the back end
    // receives in the test.
    const std::string orderNo = "XS100001";

    // Two of the three yoghurts: their part of the line, in whole units.
    OrderInfoGoodsBean sold;
    sold.sumPrice = jsonmap::Number(9.99);
    sold.originalNumber = 3.0;
    sold.count = 2.0;
    // Two thirds of 9.99 are 6.66, of which the whole units, 6, are refunded.
    const Amount part = GoodsCommonHandler::getSumPrice(sold);
    EXPECT_EQ(part.toShortestText(), QStringLiteral("6"));
    GoodsBean yoghurt = line(1, "酸奶", "3.33", "2");
    yoghurt.refundPrice = 3.33_amt;
    yoghurt.sumPrice = jsonmap::Number(part.toReal());

    SettleInfoParam param;
    param.orderType = OrderType::refundByOrder;
    param.originalOrderNo = orderNo;
    param.originalPayWay = 1;
    // The whole order, 3 × 3.33 + 10 = 19.99, is the ceiling for all its returns together and not
    // the amount of this one.
    param.originalAmount = 19.99;
    param.refundAmount = part.toReal();
    param.goodsBeans = std::vector<GoodsBean>{yoghurt};
    // The opener's done action runs last, once the screen was told to close.
    bool done = false;
    bool doneAfterFinish = false;
    // The lambda writes to locals of the test by reference, so it must run before the test ends.
    // The controller is looked up inside it and checked for null, as it may already have been
    // removed by then.
    param.refundSuccessCallback = [&] {
        done = true;
        auto* open = Di::find<SettlementController>();
        doneAfterFinish = open && open->settleFinished.peek();
    };
    openSettlement(param);
    confirm();
    ASSERT_TRUE(waitUntil([&] { return successDialogShown(); }));
    // The dialog is still open, so the callback must not have run. It follows the closing of the
    // dialog.
    EXPECT_FALSE(done);
    const auto rows = successRows();
    EXPECT_EQ(rows.at(QStringLiteral("str_yinshoujine")), QStringLiteral("¥-6.00"));
    EXPECT_EQ(rows.at(QStringLiteral("str_youhuijine")), QStringLiteral("¥0.00"));
    EXPECT_EQ(rows.at(QStringLiteral("str_shishoujine")), QStringLiteral("¥-6.00"));
    closeSuccessDialog();
    EXPECT_TRUE(done);
    EXPECT_TRUE(doneAfterFinish);

    auto refunds = sentTo("api/order-server/offline/refund");
    ASSERT_EQ(refunds.size(), 1u);
    EXPECT_EQ(refunds[0]["originalOrderNo"], orderNo);
    EXPECT_EQ(refunds[0]["refundAmount"], 6.0);
    // A return by order is sent with refund type 2, and the details carry the returned pieces and
    // not those of the sale.
    EXPECT_EQ(refunds[0]["refundType"], 2);
    EXPECT_EQ(refunds[0]["isOriginalRefund"], false);
    EXPECT_EQ(refunds[0]["orderSource"], 3);
    ASSERT_EQ(refunds[0]["refundDetails"].size(), 1u);
    EXPECT_EQ(refunds[0]["refundDetails"][0]["refundCount"], 2.0);
    EXPECT_EQ(refunds[0]["refundDetails"][0]["sumPrice"], 6.0);

    // The rest of the order: the third yoghurt and the bread, 13.99 at most.
    GoodsBean lastYoghurt = line(1, "酸奶", "3.33", "1");
    lastYoghurt.refundPrice = 3.33_amt;
    lastYoghurt.sumPrice = jsonmap::Number(3.33);
    GoodsBean bread = line(2, "面包", "10", "1");
    bread.refundPrice = 10;
    bread.sumPrice = jsonmap::Number(10.0);
    param.goodsBeans = std::vector<GoodsBean>{lastYoghurt, bread};
    // Cleared because the same parameters are used again and the callback belongs to the first
    // return.
    param.refundSuccessCallback = nullptr;
    // The lines add up to 13.33, but 19.99 − 6 = 13.99 is left. The extra 0.66 is what the first
    // return dropped by refunding whole units.
    param.refundAmount = 13.99;
    openSettlement(param);
    confirm();
    closeSuccessDialog();
    refunds = sentTo("api/order-server/offline/refund");
    ASSERT_EQ(refunds.size(), 2u);
    EXPECT_EQ(refunds[1]["refundAmount"], 13.99);
    ASSERT_EQ(refunds[1]["refundDetails"].size(), 2u);
}

// The limit applies to the sum of the refunds, so the till has to take the earlier ones into
// account.
TEST_F(SettlementPaymentsTest, PartialRefundsOfOneOrderNeverAddUpToMoreThanItWasPaid)
{
    openSale({line(1, "酸奶", "3.33", "3"), line(2, "面包", "10", "1")});
    confirm();
    closeSuccessDialog();

    // Each refund alone is within the 19.99 paid; together they are not.
    const auto refundOf = [](const char* amount) {
        GoodsBean bread = line(2, "面包", "10", "1");
        bread.refundPrice = 10;
        bread.sumPrice = jsonmap::Number(Amount::fromText(QString::fromLatin1(amount)).toReal());
        SettleInfoParam param;
        param.orderType = OrderType::refundByOrder;
        param.originalOrderNo = "XS100001";
        param.originalPayWay = 1;
        param.originalAmount = 19.99;
        param.refundAmount = Amount::fromText(QString::fromLatin1(amount)).toReal();
        param.goodsBeans = std::vector<GoodsBean>{bread};
        return param;
    };
    openSettlement(refundOf("10"));
    confirm();
    closeSuccessDialog();

    // 10 + 10 = 20.00 is one cent above the 19.99 paid.
    openSettlement(refundOf("10"));
    confirm();
    // Checked directly after confirming, without waiting, because the refusal does not depend on
    // an answer from the back end.
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_tkjebndyddsfje")));
    EXPECT_FALSE(loadingShown());
    EXPECT_TRUE(screenOpen());
    EXPECT_EQ(sentTo("api/order-server/offline/refund").size(), 1u) << "the second refund never leaves the till";
    tapBesideCard();
    ASSERT_TRUE(waitUntil([&] { return !screenOpen(); }));

    // What is left of the order can still be refunded; then nothing more.
    openSettlement(refundOf("9.99"));
    confirm();
    closeSuccessDialog();
    openSettlement(refundOf("0.01"));
    confirm();
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_tkjebndyddsfje")));
    tapBesideCard();
    ASSERT_TRUE(waitUntil([&] { return !screenOpen(); }));
    const auto refunds = sentTo("api/order-server/offline/refund");
    ASSERT_EQ(refunds.size(), 2u);
    EXPECT_EQ(refunds[1]["refundAmount"], 9.99);
}

// No sale is made first: the figures handed to the screen are enough for the till to refuse.
TEST_F(SettlementPaymentsTest, ARefundAboveWhatWasPaidNeverLeavesTheTill)
{
    struct Case
    {
        const char* what;
        const char* refund;
        const char* originalAmount;
        std::vector<std::pair<const char*, const char*>> lines;  // pieces, refund amount at 3.33 a piece
        const char* message;
    };
    // In order: 20.00 is above the 19.99 paid; 6.67 is within the order but above 2 × 3.33 = 6.66;
    // lines of 6.66 exceed a refund of 6.00; and a refund below zero has a message of its own.
    const Case cases[] = {
        {"more than the order was paid", "20.00", "19.99", {{"3", "9.99"}}, "str_tkjebndyddsfje"},
        {"more than a line's pieces were paid", "6.67", "19.99", {{"2", "6.67"}}, "str_tkjebndyddsfje"},
        {"lines above the refund", "6.00", "19.99", {{"2", "6.66"}}, "str_tkjebndyddsfje"},
        {"a negative refund", "-1.00", "19.99", {{"1", "0"}}, "str_tkjebnwfs"},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message, since the cases share the same checks.
        SCOPED_TRACE(c.what);
        SettleInfoParam param;
        param.orderType = OrderType::refundByOrder;
        param.originalOrderNo = "XS100009";
        param.originalPayWay = 1;
        param.originalAmount = Amount::fromText(QString::fromLatin1(c.originalAmount)).toReal();
        param.refundAmount = Amount::fromText(QString::fromLatin1(c.refund)).toReal();
        std::vector<GoodsBean> lines;
        for (const auto& [pieces, amount] : c.lines) {
            GoodsBean yoghurt = line(1, "酸奶", "3.33", pieces);
            yoghurt.refundPrice = 3.33_amt;
            yoghurt.sumPrice = jsonmap::Number(Amount::fromText(QString::fromLatin1(amount)).toReal());
            lines.push_back(yoghurt);
        }
        param.goodsBeans = lines;
        openSettlement(param);
        confirm();
        EXPECT_EQ(toast(), trKey(QLatin1String(c.message)));
        EXPECT_FALSE(loadingShown());
        // The refusal leaves the screen open, so it is closed here and the next case starts with a
        // new one.
        tapBesideCard();
        ASSERT_TRUE(waitUntil([&] { return !screenOpen(); }));
    }
    // Checked once after the loop, so it covers all the cases together.
    EXPECT_TRUE(sentTo("api/order-server/offline/refund").empty());
}

// Printing and speech are extras after the payment: their failure must not keep the cart, the
// member or the order list from being updated.
TEST_F(SettlementPaymentsTest, AMissingPrinterAndVoiceNeverStopTheStepsAfterPayment)
{
    fakeusb_reset();  // the till printer is unplugged; no speech engine runs here
    logIn(501, "13800000501", "100", "120");
    openSale({line(1, "可乐", "3", "2")});
    confirm();
    ASSERT_TRUE(waitUntil([&] { return successDialogShown(); }));
    EXPECT_TRUE(cart->isEmpty());
    EXPECT_FALSE(member->isMemberLogin());
    // The order list is told to refresh exactly once for the sale.
    EXPECT_EQ(orders->refreshCount.peek(), 1);
    closeSuccessDialog();
    // With the screen closed its controller must be gone as well, so that the next settlement does
    // not find an old one.
    EXPECT_EQ(Di::find<SettlementController>(), nullptr);
}

TEST_F(SettlementPaymentsTest, TheMembersNewPointsReachTheTicketBeforeTheMemberLeaves)
{
    // 120 points, and 45 earned with a sale of 45.50: the ticket shows 165.
    logIn(501, "13800000501", "100", "120");
    openSale({line(1, "大米", "45.5", "1")});
    confirm();
    ASSERT_TRUE(waitUntil([&] { return successDialogShown(); }));
    EXPECT_FALSE(member->isMemberLogin());
    // The member is already logged out when the ticket is looked for. The masked phone and the new
    // points must therefore have been taken over for the ticket before the log-out.
    ASSERT_TRUE(waitUntil([&] { return printedTogether().contains("138****0501"); }));
    EXPECT_TRUE(printedTogether().contains("165"));
    const auto sent = sentTo("api/order-server/offline/cashPaid");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["memberId"], 501);
    closeSuccessDialog();
}

TEST_F(SettlementPaymentsTest, TheTicketSwitchOffPrintsNothingAndThePaymentCompletes)
{
    openSale({line(1, "可乐", "3", "2")});
    tapNamed(QStringLiteral("settleTicketSwitch"));
    // The switch is read through a static method, so no controller is needed to ask for it.
    EXPECT_FALSE(SettlementController::enablePrintTicketSwitch());
    confirm();
    closeSuccessDialog();
    // Something that must not happen cannot be waited for, so the printer is watched for 300 ms
    // and has to stay silent.
    EXPECT_FALSE(holdsWithin([&] { return !printed().empty(); }, std::chrono::milliseconds(300)));
    EXPECT_EQ(sentTo("api/order-server/offline/cashPaid").size(), 1u);
}

// The sample shop's shift follows what the station sold since it logged in:
// two sales (cash and stored value) and a return through the settlement
// screen, beside a sale of another shop, show at the work bench as its sales,
// pay ways and refunds, under the login time of the station.
TEST_F(SettlementPaymentsTest, TheWorkBenchShowsTheShiftTheStationSold)
{
    // The shift has to be opened before the first sale, as its figures start at this log-in.
    ASSERT_NO_THROW(awaitTask(ShopBindingService::openShift(101)));
    // 2 × 3.50 + 8 = 15.00, paid in cash since no other mode is chosen.
    openSale({line(1, "可乐", "3.5", "2"), line(2, "面包", "8", "1")});
    confirm();
    closeSuccessDialog();
    // Logged in after the first sale, so the member belongs to the stored value payment alone.
    logIn(501, "13800000501", "100", "120");
    openSale({line(3, "大米", "45.5", "1")});
    ASSERT_TRUE(setupAndWait(PaymentMode::storedValue));
    confirm();
    closeSuccessDialog();
    // The bread of the first sale comes back.
    GoodsBean bread = line(2, "面包", "8", "1");
    bread.refundPrice = 8;
    bread.sumPrice = jsonmap::Number(8.0);
    SettleInfoParam back;
    back.orderType = OrderType::refundByOrder;
    // The first sale of this test, the one with the bread in it.
    back.originalOrderNo = "XS100001";
    back.originalPayWay = 1;
    back.originalAmount = 15.0;
    back.refundAmount = 8.0;
    back.goodsBeans = std::vector<GoodsBean>{bread};
    openSettlement(back);
    confirm();
    closeSuccessDialog();
    ASSERT_EQ(sentTo("api/order-server/offline/refund").size(), 1u);
    // Another shop's sale is that shop's.
    httplib::Client other = sampleClient(*backend);
    // Posted directly to the back end because the station is logged in to another shop. If its 99
    // were counted, the sales would show 159.50 instead of 60.50.
    const auto sold = other.Post(
        "/api/order-server/offline/cashPaid",
        httplib::Headers{{"access-token", SampleBackendProcess::tokenOf(1001).toStdString()}, {"shop-id", "103"}},
        R"({"shopId":103,"orderType":1,"payWay":1,"totalPrice":99,"paidAmount":99,"collection":100,"details":[{"name":"汤","count":1,"price":99}]})",
        "application/json");
    // The result is tested first: it is empty when the request itself failed, and then there is no
    // body to parse.
    ASSERT_TRUE(sold && nlohmann::json::parse(sold->body)["code"] == 0);

    Nav::to(new WorkBenchPage());
    QString loginTime;
    ASSERT_TRUE(waitUntil([&] {
        auto* time = shownChild(frame, QStringLiteral("workBenchLoginTime"));
        loginTime = time ? static_cast<CommonTextLabel*>(time)->text() : QString();
        // The seconds are waited for because the label may exist before the time has been loaded
        // into it.
        return loginTime.endsWith(QStringLiteral(":09")) && !loadingShown();
    }));
    EXPECT_EQ(loginTime, QStringLiteral("登录时间：2026-03-05 14:07:09"))
        << "the station's login, by the back end's clock";
    std::map<QString, QString> figures;
    for (QWidget* row : frame->findChildren<QWidget*>(QStringLiteral("overviewRow"))) {
        auto* value = row->findChild<CommonTextLabel*>(QStringLiteral("overviewValue"));
        // The first of two rows of one name (the discounts) is the sales'.
        if (row->isVisible() && value) figures.emplace(row->accessibleName(), value->text());
    }
    EXPECT_EQ(figures[QStringLiteral("销售单数")], QStringLiteral("2"));
    // 15.00 + 45.50 = 60.50. The return of 8.00 is not taken off the sales or the cash but has its
    // own rows below. A row that was not found reads as an empty text and fails its check.
    EXPECT_EQ(figures[QStringLiteral("销售应收")], QStringLiteral("60.50"));
    EXPECT_EQ(figures[QStringLiteral("销售实收")], QStringLiteral("60.50"));
    EXPECT_EQ(figures[QStringLiteral("现金支付")], QStringLiteral("15.00"));
    EXPECT_EQ(figures[QStringLiteral("储值支付")], QStringLiteral("45.50"));
    EXPECT_EQ(figures[QStringLiteral("刷卡支付")], QStringLiteral("0.00"));
    EXPECT_EQ(figures[QStringLiteral("退款单数")], QStringLiteral("1"));
    EXPECT_EQ(figures[QStringLiteral("退款金额")], QStringLiteral("8.00"));
    auto* takings = static_cast<CommonTextLabel*>(shownChild(frame, QStringLiteral("workBenchTakings")));
    ASSERT_NE(takings, nullptr);
    // The takings equal the sales received, without the 8.00 that was refunded.
    EXPECT_EQ(takings->text(), QStringLiteral("60.50"));
}
