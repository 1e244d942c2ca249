// Mobile and card payments through the settlement screen, as a cashier takes
// them: the pay mode picked in the menu, the amount page's confirm, the
// payment page in the pane, the money confirmed by the back end (the sample
// pay desk) or by the cashier, and the sale completed as a cash sale is:
// ticket on the fake till printer, cart emptied, order list told, success
// dialog, screen closed. Also a sale whose customer paid just as the cashier
// closed the screen, and a failed confirmation that loses nothing.

#include "routes/cashier/settlement/settlement_screen_fixture.h"

#include "enums/enum_util.h"
#include "framework/translations.h"
#include "widgets/number_key_board_widget.h"
#include "routes/common/service/mobile_pay_configuration_service.h"
#include "routes/cashier/settlement/mobile_pay/mobile_pay_scan_code_flow.h"
#include "support/http_wait.h"
#include "support/sample_client.h"
#include "utils/gbk_codec.h"
#include "utils/log_util.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QFile>

#include <algorithm>

SampleBackendProcess* SettlementScreenTest::backend = nullptr;

void SettlementScreenTest::confirm()
{
    auto* keyboard = static_cast<NumberKeyBoardWidget*>(shownChild(frame, QStringLiteral("settleKeyBoard")));
    ASSERT_NE(keyboard, nullptr);
    tap(keyboard->keyButton(QStringLiteral("OK")));
}

class MobilePaymentScreenTest : public SettlementScreenTest
{
protected:
    using PayJson = nlohmann::ordered_json;

    void SetUp() override
    {
        SettlementScreenTest::SetUp();
        // The shop collects by the official pay code and by card.
        MobilePayConfigurationBean configuration;
        configuration.mobilePaymentFlag = true;
        configuration.shopCodeFlag = 0;
        configuration.shopCardFlag = 1;
        Di::find<MobilePayConfigurationService>()->mobilePayConfigurationBean = configuration;
        setSwitches(PayJson::object());
        // The back end serves the whole suite: earlier tests' orders stay on it.
        ordersBefore = journal().value("orders", PayJson::array()).size();
    }
    void TearDown() override
    {
        releaseHeld();
        waitForAnswers();
        SettlementScreenTest::TearDown();
    }

    // Sets the pay desk's switches (the others back to their defaults) and empties its journal.
    void setSwitches(const PayJson& switches)
    {
        const auto answer = payDesk().Post("/sample/pay/switches", switches.dump(), "application/json");
        ASSERT_TRUE(answer && answer->status == 200);
    }
    // Lets the answers the switches hold go, and holds none after.
    void releaseHeld()
    {
        const auto answer = payDesk().Post("/sample/pay/release", "{}", "application/json");
        ASSERT_TRUE(answer && answer->status == 200);
    }
    PayJson journal()
    {
        const auto answer = payDesk().Get("/sample/pay/journal");
        if (!answer) return PayJson::object();
        const PayJson body = PayJson::parse(answer->body, nullptr, false);
        return body.is_object() ? body.value("data", PayJson::object()) : PayJson::object();
    }
    int requestsTo(const std::string& path)
    {
        const PayJson requests = journal().value("requests", PayJson::array());
        return int(std::count_if(requests.begin(), requests.end(),
                                 [&](const PayJson& entry) { return entry.at("path") == path; }));
    }
    // The only order the pay desk created in this test.
    PayJson createdOrder()
    {
        const PayJson orders = journal().value("orders", PayJson::array());
        EXPECT_EQ(orders.size(), ordersBefore + 1);
        return orders.size() > ordersBefore ? orders.back() : PayJson::object();
    }
    PayJson lastBodyOf(const std::string& path)
    {
        const PayJson requests = journal().value("requests", PayJson::array());
        for (auto it = requests.rbegin(); it != requests.rend(); ++it)
            if (it->at("path") == path) return PayJson::parse(it->at("body").get<std::string>(), nullptr, false);
        return PayJson();
    }

    // A sale of 15.00 with the pay mode picked in the screen's menu.
    void openSaleIn(PaymentMode mode)
    {
        openSale({line(1, "可乐", "3.5", "2"), line(2, "面包", "8", "1")});
        pickPayMode(mode);
    }
    // The entry of the mode in the screen's pay-mode menu.
    void pickPayMode(PaymentMode mode)
    {
        QWidget* entry = shownChild(frame, QStringLiteral("settleMode_") + enumName(mode));
        ASSERT_NE(entry, nullptr);
        tap(entry->findChild<CustomClickWidget*>());
        ASSERT_EQ(settlement->paymentModeValue(), mode);
    }

    // The mobile page shown with the official code on the customer display, polling.
    void confirmToMobilePage()
    {
        confirm();
        ASSERT_TRUE(waitUntil([&] { return shownChild(frame, QStringLiteral("mobilePayAmount")) != nullptr; }));
        waitForAnswers();
        ASSERT_EQ(requestsTo("api/pay-server/chargeQrCode/getScanQRCode"), 1);
        ASSERT_FALSE(loadingShown());
    }

    // Moves the clock on and lets the status request it started be answered.
    void advance(qint64 ms)
    {
        clock.advance(ms);
        flushEvents();
        waitForAnswers();
    }

    // A picture once the page is up and every fade and transition has run out.
    void shootStill(const QString& childName, const QString& fileName)
    {
        ASSERT_TRUE(waitUntil([&] { return shownChild(frame, childName) != nullptr; }));
        EXPECT_TRUE(waitUntil([&] {
            const auto animations = frame->findChildren<QAbstractAnimation*>();
            return std::none_of(animations.begin(), animations.end(), [](const QAbstractAnimation* animation) {
                return animation->state() == QAbstractAnimation::Running;
            });
        }));
        shootShowing(frame, childName, fileName);
    }

    bool successDialogShown() const { return shownChild(frame, QStringLiteral("successCloseButton")) != nullptr; }
    std::map<QString, QString> successRows() const
    {
        std::map<QString, QString> rows;
        for (QWidget* row : frame->findChildren<QWidget*>()) {
            if (!row->isVisible() || !row->objectName().startsWith(QStringLiteral("successRow_"))) continue;
            auto* value = row->findChild<CommonTextLabel*>(QStringLiteral("successValue"));
            rows[row->objectName().mid(11)] = value ? value->text() : QString();
        }
        return rows;
    }

    // The sale ticket reached the till printer; a mobile or card sale opens no drawer.
    void expectTicketWithoutDrawer(const std::string& orderNo)
    {
        ASSERT_TRUE(waitUntil([&] { return printed().size() >= 4; }));
        const std::vector<QByteArray> bytes = printed();
        EXPECT_EQ(bytes[0], QByteArray::fromHex("1b40"));
        EXPECT_TRUE(bytes[1].contains(QByteArray::fromStdString(orderNo))) << bytes[1].toStdString();
        EXPECT_TRUE(bytes[1].contains("15.00"));
        EXPECT_EQ(bytes[2], QByteArray::fromHex("0a0a0a0a"));
        EXPECT_EQ(bytes[3], QByteArray::fromHex("1b6d"));
        for (const QByteArray& piece : bytes) EXPECT_NE(piece, QByteArray::fromHex("1b70005050"));
    }

    std::size_t ordersBefore = 0;

private:
    httplib::Client payDesk() const { return sampleClient(*backend); }
};

TEST_F(MobilePaymentScreenTest, AMobileSaleIsPaidByTheOfficialCodeAndCompletesAsACashSaleDoes)
{
    // A member with 120.6 points buys; the order earns 12.
    MemberInfoBean customer;
    customer.id = 501;
    customer.phone = "13800000501";
    customer.status = 1;
    customer.point = 120.6;
    member->memberInfo = customer;
    member->memberLoginFlag = true;
    openSaleIn(PaymentMode::mobile);
    confirmToMobilePage();
    shootStill(QStringLiteral("mobilePayAmount"), QStringLiteral("settlement_mobile_pay_zh"));
    EXPECT_EQ(requestsTo("api/order-server/offline/noPaid"), 1);
    const PayJson order = createdOrder();
    EXPECT_EQ(order.at("payWay"), 2);
    EXPECT_FALSE(order.at("paid").get<bool>());
    // The member cannot be changed while the page collects.
    EXPECT_FALSE(settlement->memberChangeEnabled.peek());

    // Two "waiting" answers three seconds apart, then paid.
    advance(3000);
    advance(3000);
    EXPECT_EQ(requestsTo("api/order-server/offline/getOrderPayStatus"), 2);
    EXPECT_FALSE(successDialogShown());
    EXPECT_FALSE(cart->isEmpty());
    advance(3000);

    ASSERT_TRUE(waitUntil([&] { return successDialogShown(); }));
    EXPECT_TRUE(createdOrder().at("paid").get<bool>());
    const auto rows = successRows();
    EXPECT_EQ(rows.at(QStringLiteral("str_yinshoujine")), QStringLiteral("¥15.00"));
    EXPECT_EQ(rows.at(QStringLiteral("str_youhuijine")), QStringLiteral("¥0.00"));
    EXPECT_EQ(rows.at(QStringLiteral("str_shishoujine")), QStringLiteral("¥15.00"));
    EXPECT_TRUE(cart->isEmpty());
    EXPECT_EQ(orders->refreshCount.peek(), 1);
    // The order was created unpaid once and never paid by another path.
    EXPECT_TRUE(recorded().empty());
    expectTicketWithoutDrawer(order.at("orderNo").get<std::string>());
    // The ticket shows the member's points with the order's added; then he is logged out.
    const QByteArray ticket = printed().at(1);
    const QByteArray balanceLabel = GbkCodec::encode(trKey(QStringLiteral("str_jifenyue8"))).bytes;
    const qsizetype at = ticket.indexOf(balanceLabel);
    ASSERT_GE(at, 0);
    EXPECT_EQ(ticket.mid(at + balanceLabel.size()).split('\n').value(0).trimmed(), QByteArray("132"));
    EXPECT_FALSE(member->isMemberLogin());

    // The polling ended with the payment.
    advance(30000);
    EXPECT_EQ(requestsTo("api/order-server/offline/getOrderPayStatus"), 3);
    ASSERT_TRUE(waitUntil([&] { return !screenOpen() && !successDialogShown(); }));
    EXPECT_EQ(frame->navigator()->depth(), 1);
    EXPECT_NE(shownChild(frame, QStringLiteral("sellingPage")), nullptr);
}

TEST_F(MobilePaymentScreenTest, AScannedCustomerCodeIsChargedAfterThePhoneConfirmedItAndNeverLogged)
{
    const QString code = QStringLiteral("134567890123456789");
    // The customer must confirm on the phone; the wait ends paid and the pay status says so.
    setSwitches({{"statuses", {-1}}, {"sweep", "1002"}, {"wait", "paid"}});
    MLog::Capture log;
    openSaleIn(PaymentMode::mobile);
    confirmToMobilePage();
    advance(3000);
    ASSERT_EQ(requestsTo("api/order-server/offline/getOrderPayStatus"), 1);

    QWidget* scanner = shownChild(frame, QStringLiteral("mobilePayScanner"));
    ASSERT_NE(scanner, nullptr);
    ASSERT_TRUE(waitUntil([&] { return scanner->hasFocus() || scanner->isAncestorOf(QApplication::focusWidget()); }));
    QTest::keyClicks(QApplication::focusWidget(), code);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    ASSERT_TRUE(waitUntil([&] { return successDialogShown(); }));
    const PayJson charge = lastBodyOf("api/pay-server/pay/passiveSweepPay");
    EXPECT_EQ(charge.at("authCode"), code.toStdString());
    EXPECT_EQ(charge.at("amt"), 15.0);
    EXPECT_EQ(requestsTo("api/pay-server/pay/getOrderInfoByOrderNo"), 1);
    // One status query after the wait; the polling stopped with the scan.
    EXPECT_EQ(requestsTo("api/order-server/offline/getOrderPayStatus"), 2);
    EXPECT_TRUE(createdOrder().at("paid").get<bool>());
    EXPECT_TRUE(cart->isEmpty());
    EXPECT_EQ(orders->refreshCount.peek(), 1);
    expectTicketWithoutDrawer(createdOrder().at("orderNo").get<std::string>());
    advance(30000);
    EXPECT_EQ(requestsTo("api/order-server/offline/getOrderPayStatus"), 2);

    // The customer's code went out in the request body only.
    ASSERT_TRUE(log.lines().join(QLatin1Char('\n')).contains(QStringLiteral("passiveSweepPay")));
    for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(code)) << line.toStdString();
    EXPECT_FALSE(toast().contains(code));
    QFile preferences(SpUtil::storeFilePath());
    if (preferences.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(preferences.readAll().contains(code.toUtf8()));
    }
}

TEST_F(MobilePaymentScreenTest, ACardPaymentGoesThroughTheChosenBankAndAFailedConfirmationCanBeRepeated)
{
    setSwitches({{"phonePaid", "error"}});
    openSaleIn(PaymentMode::card);
    confirm();
    shootStill(QStringLiteral("cardPayBank1"), QStringLiteral("settlement_card_banks_zh"));
    EXPECT_FALSE(loadingShown());
    EXPECT_EQ(requestsTo("api/order-server/offline/noPaid"), 0);
    tapNamed(QStringLiteral("cardPayBank1"));
    tapNamed(QStringLiteral("cardPayCommit"));

    shootStill(QStringLiteral("cardPayConfirm"), QStringLiteral("settlement_card_confirm_zh"));
    waitForAnswers();
    const PayJson order = createdOrder();
    EXPECT_EQ(order.at("payWay"), 4);
    EXPECT_EQ(order.at("bankName"), "工商银行");
    EXPECT_EQ(qobject_cast<CommonTextLabel*>(shownChild(frame, QStringLiteral("cardPayAmount")))->text(),
              QStringLiteral("¥15.00"));
    EXPECT_FALSE(settlement->memberChangeEnabled.peek());

    // The confirmation fails: toasted, nothing lost, the key can be pressed again.
    tapNamed(QStringLiteral("cardPayConfirm"));
    waitForAnswers();
    EXPECT_EQ(toast(), QStringLiteral("确认收款失败"));
    EXPECT_FALSE(loadingShown());
    EXPECT_FALSE(successDialogShown());
    EXPECT_FALSE(cart->isEmpty());
    EXPECT_TRUE(screenOpen());
    EXPECT_TRUE(printed().empty());

    EXPECT_EQ(requestsTo("api/order-server/offline/noPaid"), 1);
    // (New switches start a new journal.)
    setSwitches({{"phonePaid", "ok"}});
    tapNamed(QStringLiteral("cardPayConfirm"));
    ASSERT_TRUE(waitUntil([&] { return successDialogShown(); }));
    EXPECT_TRUE(createdOrder().at("paid").get<bool>());
    EXPECT_EQ(successRows().at(QStringLiteral("str_shishoujine")), QStringLiteral("¥15.00"));
    EXPECT_TRUE(cart->isEmpty());
    EXPECT_EQ(orders->refreshCount.peek(), 1);
    expectTicketWithoutDrawer(order.at("orderNo").get<std::string>());
    // Created once, confirmed once.
    EXPECT_EQ(requestsTo("api/order-server/offline/noPaid"), 0);
    EXPECT_EQ(requestsTo("api/order-server/offline/phonePaid"), 1);
}

TEST_F(MobilePaymentScreenTest, ACardOrderThatCannotBeCreatedLeavesTheAmountPageAsItWas)
{
    setSwitches({{"order", "error"}, {"banks", PayJson::array()}});
    openSaleIn(PaymentMode::card);
    confirm();
    waitForAnswers();
    // No banks: no bank page; the order failed: its message, no page, no sale.
    EXPECT_EQ(toast(), QStringLiteral("下单失败"));
    EXPECT_FALSE(loadingShown());
    EXPECT_EQ(shownChild(frame, QStringLiteral("cardPayConfirm")), nullptr);
    EXPECT_NE(shownChild(frame, QStringLiteral("settleKeyBoard")), nullptr);
    EXPECT_FALSE(cart->isEmpty());
    EXPECT_TRUE(settlement->memberChangeEnabled.peek());

    // Confirming again starts the whole card flow again.
    setSwitches({{"banks", PayJson::array()}});
    confirm();
    ASSERT_TRUE(waitUntil([&] { return shownChild(frame, QStringLiteral("cardPayConfirm")) != nullptr; }));
    EXPECT_EQ(requestsTo("api/order-server/offline/noPaid"), 1);
    EXPECT_TRUE(lastBodyOf("api/order-server/offline/noPaid").value("bankName", PayJson()).is_null());
}

TEST_F(MobilePaymentScreenTest, ACustomerWhoPaidAsTheScreenClosedGetsACompletedSale)
{
    setSwitches({{"statuses", {-1}}});
    openSaleIn(PaymentMode::mobile);
    confirmToMobilePage();
    advance(3000);
    ASSERT_EQ(requestsTo("api/order-server/offline/getOrderPayStatus"), 1);
    const PayJson order = createdOrder();

    // The customer pays while the cashier taps beside the screen, which closes
    // it. (New switches start a new journal.)
    setSwitches({{"statuses", {1}}});
    tapBesideCard();
    ASSERT_TRUE(waitUntil([&] { return !screenOpen(); }));

    // The last look at the pay status finds the order paid: ticket, cart, order
    // list and the success dialog, over the selling page.
    ASSERT_TRUE(waitUntil([&] { return successDialogShown(); }));
    EXPECT_EQ(requestsTo("api/order-server/offline/getOrderPayStatus"), 1);
    EXPECT_FALSE(loadingShown());
    EXPECT_TRUE(cart->isEmpty());
    EXPECT_EQ(orders->refreshCount.peek(), 1);
    EXPECT_EQ(successRows().at(QStringLiteral("str_shishoujine")), QStringLiteral("¥15.00"));
    expectTicketWithoutDrawer(order.at("orderNo").get<std::string>());
    countDownTheSuccessDialog();
    ASSERT_TRUE(waitUntil([&] { return !successDialogShown(); }));
    EXPECT_EQ(frame->navigator()->depth(), 1);
    EXPECT_NE(shownChild(frame, QStringLiteral("sellingPage")), nullptr);
    advance(30000);
    EXPECT_EQ(requestsTo("api/order-server/offline/getOrderPayStatus"), 1);
}

TEST_F(MobilePaymentScreenTest, ACustomerWhoPaidAsTheCashierSwitchedToCashGetsAMobileSale)
{
    setSwitches({{"statuses", {-1}}});
    openSaleIn(PaymentMode::mobile);
    confirmToMobilePage();
    advance(3000);
    const PayJson order = createdOrder();

    // The customer pays as the cashier switches to cash: the page closes and
    // its last look at the pay status finds the order paid. (New switches
    // start a new journal.)
    setSwitches({{"statuses", {1}}});
    pickPayMode(PaymentMode::cash);
    ASSERT_TRUE(waitUntil([&] { return successDialogShown(); }));
    EXPECT_EQ(requestsTo("api/order-server/offline/getOrderPayStatus"), 1);
    EXPECT_TRUE(cart->isEmpty());
    EXPECT_EQ(orders->refreshCount.peek(), 1);
    // Paid by mobile: no cash drawer, no cash figures, no cash order.
    expectTicketWithoutDrawer(order.at("orderNo").get<std::string>());
    EXPECT_EQ(shownChild(frame, QStringLiteral("successCollected")), nullptr);
    EXPECT_EQ(successRows().at(QStringLiteral("str_shishoujine")), QStringLiteral("¥15.00"));
    EXPECT_TRUE(recorded().empty());
    // The screen goes with the completed sale.
    countDownTheSuccessDialog();
    ASSERT_TRUE(waitUntil([&] { return !screenOpen() && !successDialogShown(); }));
    EXPECT_NE(shownChild(frame, QStringLiteral("sellingPage")), nullptr);
}

TEST_F(MobilePaymentScreenTest, ACustomerCodeChargedAsTheScreenClosedCompletesTheSaleOnce)
{
    // The charge's answer comes late, after the cashier closed the screen.
    setSwitches({{"statuses", {-1}}, {"sweep", "paid"}, {"hold", {"sweep"}}});
    openSaleIn(PaymentMode::mobile);
    confirmToMobilePage();
    const PayJson order = createdOrder();
    QWidget* scanner = shownChild(frame, QStringLiteral("mobilePayScanner"));
    ASSERT_NE(scanner, nullptr);
    ASSERT_TRUE(waitUntil([&] { return scanner->hasFocus() || scanner->isAncestorOf(QApplication::focusWidget()); }));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("134567890123456789"));
    // The cashier's finger comes down beside the card as the scanner ends the
    // code, and lifts while the charge is out: the spinner the charge put up
    // takes no release of a press it did not take, so the tap closes the screen.
    QWidget* layer = shownChild(frame, QStringLiteral("settleLayer"));
    ASSERT_NE(layer, nullptr);
    holdPress(
        layer,
        [&] {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            ASSERT_TRUE(waitUntil([&] { return requestsTo("api/pay-server/pay/passiveSweepPay") == 1; }));
        },
        QPoint(5, 5));
    ASSERT_TRUE(waitUntil([&] { return !screenOpen(); }));
    releaseHeld();

    // The paid answer still completes the sale: ticket, cart, order list, dialog.
    ASSERT_TRUE(waitUntil([&] { return successDialogShown(); }));
    EXPECT_TRUE(cart->isEmpty());
    EXPECT_EQ(orders->refreshCount.peek(), 1);
    expectTicketWithoutDrawer(order.at("orderNo").get<std::string>());
    countDownTheSuccessDialog();
    ASSERT_TRUE(waitUntil([&] { return !successDialogShown(); }));
    advance(30000);
    EXPECT_EQ(orders->refreshCount.peek(), 1);
    EXPECT_EQ(printed().size(), 4u);
    EXPECT_EQ(requestsTo("api/order-server/offline/getOrderPayStatus"), 0);
}

TEST_F(MobilePaymentScreenTest, AClosedScreenWhoseOrderStayedUnpaidCompletesNothing)
{
    setSwitches({{"statuses", {-1}}});
    openSaleIn(PaymentMode::mobile);
    confirmToMobilePage();
    advance(3000);
    tapBesideCard();
    ASSERT_TRUE(waitUntil([&] { return !screenOpen(); }));
    // The page goes a moment after the screen: then the last look at the status.
    ASSERT_TRUE(waitUntil([&] { return requestsTo("api/order-server/offline/getOrderPayStatus") == 2; }));
    waitForAnswers();
    EXPECT_FALSE(loadingShown());
    EXPECT_FALSE(successDialogShown());
    EXPECT_FALSE(cart->isEmpty());
    EXPECT_EQ(orders->refreshCount.peek(), 0);
    EXPECT_TRUE(printed().empty());
    advance(30000);
    EXPECT_EQ(requestsTo("api/order-server/offline/getOrderPayStatus"), 2);
}

TEST_F(MobilePaymentScreenTest, ThePaymentPagesInEnglish)
{
    locale = LocaleCode(QStringLiteral("en"), QStringLiteral("US"));
    openSaleIn(PaymentMode::mobile);
    confirmToMobilePage();
    shootStill(QStringLiteral("mobilePayAmount"), QStringLiteral("settlement_mobile_pay_en"));

    // Another pay mode closes the mobile page; its order stays unpaid.
    pickPayMode(PaymentMode::card);
    ASSERT_TRUE(waitUntil([&] { return shownChild(frame, QStringLiteral("mobilePayAmount")) == nullptr; }));
    waitForAnswers();
    EXPECT_TRUE(settlement->memberChangeEnabled.peek());
    EXPECT_FALSE(successDialogShown());

    confirm();
    shootStill(QStringLiteral("cardPayBank1"), QStringLiteral("settlement_card_banks_en"));
    tapNamed(QStringLiteral("cardPayCommit"));
    shootStill(QStringLiteral("cardPayConfirm"), QStringLiteral("settlement_card_confirm_en"));
    // No bank chosen: the order goes without one.
    waitForAnswers();
    EXPECT_TRUE(lastBodyOf("api/order-server/offline/noPaid").value("bankName", PayJson()).is_null());
}
