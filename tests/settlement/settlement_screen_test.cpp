// The settlement screen driven as a cashier does, against the sample back end
// and the fake printer: a cash sale from the cart to the success dialog and
// back, one order per settlement, failures that keep the cart, stored value,
// sign bill, returns, the pay-mode menu and the member column.
#include "settlement/settlement_screen_fixture.h"

#include "framework/translations.h"
#include "routes/cashier/common/widget/number_key_board_widget.h"
#include "routes/cashier/settlement/dialog/pay_success_dialogs.h"
#include "routes/cashier/settlement/widget/settle_text_field_controller.h"
#include "widgets/common_text.h"

#include <QByteArray>

SampleBackendProcess* SettlementScreenTest::backend = nullptr;

void SettlementScreenTest::confirm()
{
    auto* keyboard = static_cast<NumberKeyBoardWidget*>(shownChild(frame, QStringLiteral("settleKeyBoard")));
    ASSERT_NE(keyboard, nullptr);
    tap(keyboard->keyButton(QStringLiteral("OK")));
}

void SettlementScreenTest::padKeys(const QString& keys)
{
    for (const QChar key : keys) {
        auto* keyboard = static_cast<NumberKeyBoardWidget*>(shownChild(frame, QStringLiteral("settleKeyBoard")));
        ASSERT_NE(keyboard, nullptr);
        QWidget* button = keyboard->keyButton(key == QLatin1Char('D') ? QStringLiteral("DEL") : QString(key));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        flushEvents();
    }
}

namespace {

const std::string kCashPaid = "api/order-server/offline/cashPaid";

} // namespace

TEST_F(SettlementScreenTest, CashSaleRunsFromTheCartToTheNextScan)
{
    openSale({line(1, "可乐", "3.5", "2"), line(2, "面包", "8", "1")});
    EXPECT_EQ(settlement->paidAmount->toShortestText(), QStringLiteral("15"));
    tap(shownChild(frame, QStringLiteral("settleField_str_shoukuan")));
    padKeys(QStringLiteral("DDDD20"));
    EXPECT_EQ(settlement->changeAmount->toShortestText(), QStringLiteral("5"));
    confirm();

    // The success dialog, with the figures of the settlement.
    ASSERT_TRUE(waitUntil([&] { return successDialogShown(); }));
    EXPECT_EQ(shownText(QStringLiteral("successCollected")), QStringLiteral("¥20.00"));
    EXPECT_EQ(shownText(QStringLiteral("successChange")), QStringLiteral("¥5.00"));
    const auto rows = successRows();
    EXPECT_EQ(rows.at(QStringLiteral("str_yinshoujine")), QStringLiteral("¥15.00"));
    EXPECT_EQ(rows.at(QStringLiteral("str_youhuijine")), QStringLiteral("¥0.00"));
    EXPECT_EQ(rows.at(QStringLiteral("str_shishoujine")), QStringLiteral("¥15.00"));
    // The cart is already empty and the order list told, while the dialog shows.
    EXPECT_TRUE(cart->isEmpty());
    EXPECT_EQ(orders->refreshCount.peek(), 1);

    // One order, as the station built it.
    expectOneCashOrder(15.0, 20.0, 5.0);
    const nlohmann::json body = recorded()[0]["body"];
    EXPECT_EQ(body["shopId"], 101);
    EXPECT_EQ(body["hqId"], 100);
    EXPECT_EQ(body["userId"], 1001);
    EXPECT_EQ(body["orderType"], 1);
    EXPECT_EQ(body["createTime"], "2026-03-05 14:07:09");
    EXPECT_EQ(body["orderSource"], 3);
    ASSERT_EQ(body["details"].size(), 2u);
    EXPECT_EQ(body["details"][0]["name"], "可乐");
    EXPECT_EQ(body["details"][0]["count"], 2.0);
    EXPECT_EQ(body["details"][0]["sumPrice"], 7.0);

    // The sale ticket reached the till printer after the drawer pulse.
    expectDrawerAndTicket({"XS100001", "15.00", "20.00"});

    // The dialog closes itself after its three seconds, the screen follows,
    // and the selling page is in front again with an empty cart for the next scan.
    ASSERT_TRUE(waitUntil([&] { return !screenOpen() && !shownChild(frame, QStringLiteral("successCloseButton")); },
                          std::chrono::seconds(6)));
    EXPECT_EQ(frame->navigator()->depth(), 1);
    EXPECT_NE(shownChild(frame, QStringLiteral("sellingPage")), nullptr);
    EXPECT_EQ(Di::find<SettlementController>(), nullptr);
    EXPECT_TRUE(cart->isEmpty());
}

TEST_F(SettlementScreenTest, ADoubleConfirmDuringASlowAnswerSendsOneOrder)
{
    useScriptedServer();
    scripted.on("POST", "api/order-server/offline/cashPaid",
                ScriptedAnswer::ok(paidOrder("XS9", 12.0)).after(std::chrono::milliseconds(600)));
    openSale({line(1, "可乐", "12", "1")});
    confirm();
    confirm();
    ASSERT_TRUE(waitUntil([&] { return successDialogShown(); }));
    confirm();  // behind the dialog: nothing happens
    EXPECT_EQ(scriptedCount(kCashPaid), 1u);
    tapNamed(QStringLiteral("successCloseButton"));
    ASSERT_TRUE(waitUntil([&] { return !screenOpen(); }));
    EXPECT_EQ(scriptedCount(kCashPaid), 1u);
    EXPECT_TRUE(cart->isEmpty());
}

TEST_F(SettlementScreenTest, AnOrderThatTimesOutKeepsTheCartAndIsNotSentAgain)
{
    useScriptedServer();
    HttpManager::instance().setDefaultLimits(std::chrono::seconds(2), std::chrono::milliseconds(300));
    scripted.on("POST", "api/order-server/offline/cashPaid",
                ScriptedAnswer::ok(paidOrder("XS9", 12.0)).after(std::chrono::seconds(3)));
    openSale({line(1, "可乐", "12", "1")});
    confirm();
    TransportFailure timeout;
    timeout.kind = TransportFailureKind::receiveTimeout;
    const QString timedOut = HttpError::fromTransportError(timeout).message.value_or(QString());
    ASSERT_TRUE(waitUntil([&] { return toast() == timedOut; })) << toast().toStdString();
    EXPECT_FALSE(loadingShown());
    EXPECT_TRUE(screenOpen());
    EXPECT_EQ(cart->goodsLines().size(), 1u);
    EXPECT_FALSE(settlement->settleFinished.peek());
    // Nothing goes out again by itself; the cashier decides.
    EXPECT_FALSE(holdsWithin([&] { return scriptedCount(kCashPaid) > 1; }, std::chrono::milliseconds(800)));
    EXPECT_EQ(scriptedCount(kCashPaid), 1u);

    // The next try finds no order of the first one, and the back end refuses
    // it with its own words; the cart stays.
    scripted.on("GET", "api/order-server/offline/list", ScriptedAnswer::ok({{"list", nlohmann::ordered_json::array()}}));
    scripted.on("POST", "api/order-server/offline/cashPaid", ScriptedAnswer::failure(4003, "实收金额不足"));
    confirm();
    ASSERT_TRUE(waitUntil([&] { return toast() == QStringLiteral("实收金额不足"); }));
    EXPECT_EQ(scriptedCount(kCashPaid), 2u);
    EXPECT_EQ(cart->goodsLines().size(), 1u);
    EXPECT_TRUE(screenOpen());
}
