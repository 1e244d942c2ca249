// The mobile and card payment pages in the settlement's payment pane, driven
// as a cashier does against the sample back end: the scanner typing the
// customer's code, the merchant-code and card confirmations, the bank choice,
// and a change of pay mode closing the page.

#include "routes/cashier/settlement/mobile_pay/mobile_pay_fixture.h"

#include "framework/ui/app_frame.h"
#include "framework/ui/nav.h"
#include "framework/ui/overlay_slot.h"
#include "routes/cashier/settlement/card_pay/pages/card_pay_banks_page.h"
#include "routes/cashier/settlement/card_pay/pages/card_pay_personal_channel_page.h"
#include "routes/cashier/settlement/mobile_pay/mobile_pay_scan_code_flow.h"
#include "routes/cashier/settlement/mobile_pay/pages/mobile_pay_scan_code_page.h"
#include "widgets/text_field_controller.h"
#include "support/finger.h"
#include "support/screenshot.h"
#include "utils/log_util.h"
#include "widgets/common_text.h"
#include "widgets/nested_route_navigator.h"
#include "widgets/show_alert_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The id under which the settlement's nested navigator is found. Building the pane, opening pages
// in it and reading its depth must use the same value.
constexpr int kPayPane = 5001;

// Runs the real pages in a window, where the flow tests call the flow directly. A test opens the
// settlement first, because that creates the pane the pages are pushed onto, then creates an order
// and opens a page for it. The paid counter is raised by the callback handed to the page, so it
// counts completed payments as the settlement would see them.
class MobilePayPagesTest : public MobilePayFixture
{
protected:
    void TearDown() override
    {
        // The window goes first, and its pages with it, while the back end and the clock are still
        // in place. The base TearDown then waits for requests that the closing pages may have
        // started. Deleting null is harmless if a test ended before the window was made.
        delete frame;
        flushEvents();
        MobilePayFixture::TearDown();
    }

    // A sale of 25.50 (list price 30) in the given pay mode, and the payment pane showing its first page.
    void openSettlement(PaymentMode mode, std::optional<MobilePayConfigurationBean> configuration)
    {
        mobilePay()->mobilePayConfigurationBean = std::move(configuration);
        settlement = open(sale({line(1, "30", "25.5", "1")}));
        settlement->setupPaymentMode(mode);
        AppFrameOptions options;
        options.home = [] {
            auto* screen = new QWidget();
            auto* layout = new QVBoxLayout(screen);
            layout->addWidget(
                NestedRouteNavigator::build([] { return new QLabel(QStringLiteral("amount page")); }, kPayPane));
            return screen;
        };
        frame = new AppFrame(options);
        frame->resize(1440, 810);
        frame->show();
        frame->activateWindow();
        // Key presses are sent to QApplication::focusWidget(), which is null as long as no window
        // of the program is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        ASSERT_TRUE(waitUntil([&] { return Nav::byId(kPayPane) != nullptr; }));
    }

    MobilePayScanCodePage* openMobilePage(const SettleOrderInfoBean& order)
    {
        MobilePayScanCodeHandler handler;
        handler.paymentSuccess = [this] { ++paid; };
        auto* page = new MobilePayScanCodePage(handler, order);
        Nav::to(page, kPayPane);
        waitUntil([&] { return shownChild(frame, QStringLiteral("mobilePayAmount")) != nullptr; });
        // Opening the page can start requests, such as the one for the official code. Settling
        // here lets a test rely on their results, for example on the polling having begun.
        settle();
        return page;
    }

    _MobilePayScanCodePageState* state(MobilePayScanCodePage* page) const
    {
        return static_cast<_MobilePayScanCodePageState*>(page->state());
    }

    // 1 means the amount page alone and 2 a payment page on top of it; 0 means the pane does not
    // exist.
    int paneDepth() const { return Nav::byId(kPayPane) ? Nav::byId(kPayPane)->depth() : 0; }

    // A finger's tap at the widget's centre, through the window.
    void tap(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        ::tap(widget);
        flushEvents();
    }

    // Reads the text from this test's own window; the flow tests look at the recorded list of
    // toasts.
    QString toast() const { return frame->overlay()->toastText(); }

    // Two taps on the confirmation key while the back end holds its answer:
    // one confirmation goes out and the payment completes once.
    void tapTwiceBeforeTheAnswer(const QString& key)
    {
        // Besides holding the answer this empties the journal, so the order must have been created
        // and the page opened before.
        setSwitches({{"hold", {"phonePaid"}}});
        ASSERT_TRUE(waitUntil([&] { return shownChild(frame, key) != nullptr; }));
        tap(shownChild(frame, key));
        // The second races the held answer on purpose: it lands at once, on
        // whatever lies on top there (the finger's `tap` would wait for the
        // spinner to go).
        tapAtOnce(shownChild(frame, key));
        flushEvents();
        // At least one, not exactly one: a wrongly sent second request should not stall this wait
        // but be caught by the exact count after the release.
        ASSERT_TRUE(waitUntil([&] { return requestsTo("api/order-server/offline/phonePaid") >= 1; }));
        releaseHeld();
        ASSERT_TRUE(waitUntil([&] { return paid == 1 && httpIdle(); }));
        settle();
        EXPECT_EQ(requestsTo("api/order-server/offline/phonePaid"), 1);
        EXPECT_EQ(paid, 1);
    }

    // Gives an empty string for null or for a widget of another type, because qobject_cast yields
    // null in both cases; a missing label then fails the comparison and does not crash the test.
    static QString textOf(QWidget* widget)
    {
        auto* text = qobject_cast<CommonTextLabel*>(widget);
        return text ? text->text() : QString();
    }

    AppFrame* frame = nullptr;
    SettlementController* settlement = nullptr;
    int paid = 0;
};

// The arguments choose what the page offers: (0, true) shows the official code with polling, (0,
// false) leaves just the scan of the customer's code, and (1, false, address) shows merchant codes
// with their confirmation key.
MobilePayConfigurationBean payConfiguration(int64_t shopCodeFlag, bool official, std::string wechat = {})
{
    MobilePayConfigurationBean configuration;
    configuration.mobilePaymentFlag = official;
    configuration.shopCodeFlag = shopCodeFlag;
    configuration.wechatQRCodeUrl = std::move(wechat);
    configuration.alipayQRCodeUrl = "";
    configuration.shopCardFlag = 1;
    return configuration;
}

}  // namespace

TEST_F(MobilePayPagesTest, TheScannerTypesTheCustomersCodeWhichIsChargedAndNeverLogged)
{
    setSwitches({{"sweep", "paid"}});
    openSettlement(PaymentMode::mobile, payConfiguration(0, false));
    MobilePayScanCodePage* page = openMobilePage(createOrder());
    EXPECT_EQ(textOf(shownChild(frame, QStringLiteral("mobilePayAmount"))), QStringLiteral("¥25.50"));
    EXPECT_FALSE(settlement->memberChangeEnabled.peek());
    EXPECT_EQ(shownChild(frame, QStringLiteral("mobilePayConfirm")), nullptr);
    shootShowing(frame, QStringLiteral("images/icon_scan_qr_code.png"), QStringLiteral("mobile_pay_scan_code_page"));

    MLog::Capture log;
    QWidget* scanner = page->findChild<QWidget*>(QStringLiteral("mobilePayScanner"));
    ASSERT_NE(scanner, nullptr);
    // The focus may sit on the scanner widget itself or on a field inside it, so both are
    // accepted.
    ASSERT_TRUE(waitUntil([&] { return scanner->hasFocus() || scanner->isAncestorOf(QApplication::focusWidget()); }));
    // Enter without a code charges nothing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(requestsTo("api/pay-server/pay/passiveSweepPay"), 0);

    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("134567890123456789"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return paid == 1; }));
    // The field is emptied after the scan, or the next code would be appended to this one. A field
    // without any text counts as empty too.
    EXPECT_EQ(state(page)->textFieldController->text.value_or(QString()), QString());
    const PayJson body = PayJson::parse(journal().at("requests").back().at("body").get<std::string>());
    EXPECT_EQ(body.at("authCode"), "134567890123456789");
    for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(QStringLiteral("134567890123456789")));
}

// The first status answer is -1, so the page is still polling when the mode changes. The change
// closes the page, the closing makes the last status check, and its answer 1 reaches the handler
// although the page has left the pane.
TEST_F(MobilePayPagesTest, AChangeOfPayModeClosesThePageAndAPaymentMadeMeanwhileStillCompletes)
{
    setSwitches({{"statuses", {-1, 1}}});
    openSettlement(PaymentMode::mobile, payConfiguration(0, true));
    MobilePayScanCodePage* page = openMobilePage(createOrder());
    ASSERT_TRUE(state(page)->flow->isPollingPayStatus);
    ASSERT_EQ(paneDepth(), 2);
    advance(3000);
    EXPECT_EQ(statusQueries(), 1);

    settlement->setupPaymentMode(PaymentMode::cash);
    ASSERT_TRUE(waitUntil([&] { return paneDepth() == 1; }));
    EXPECT_TRUE(settlement->memberChangeEnabled.peek());
    settle();
    // The customer paid as the cashier switched: the last look at the status finds it.
    EXPECT_EQ(statusQueries(), 2);
    EXPECT_EQ(paid, 1);
    advance(30000);
    EXPECT_EQ(statusQueries(), 2);
}

TEST_F(MobilePayPagesTest, MerchantCodesAreConfirmedByTheCashier)
{
    openSettlement(PaymentMode::mobile, payConfiguration(1, false, "https://img.sample.test/wx.png"));
    const SettleOrderInfoBean order = createOrder();
    openMobilePage(order);
    // The key exists because the configuration carries a merchant code image; the scanner test,
    // without one, expects it to be missing.
    QWidget* confirm = shownChild(frame, QStringLiteral("mobilePayConfirm"));
    ASSERT_NE(confirm, nullptr);
    shootShowing(frame, QStringLiteral("mobilePayConfirm"), QStringLiteral("mobile_pay_merchant_code_page"));
    tap(confirm);
    ASSERT_TRUE(waitUntil([&] { return paid == 1; }));
    const PayJson request = journal().at("requests").back();
    EXPECT_EQ(request.at("path"), "api/order-server/offline/phonePaid");
    EXPECT_EQ(request.at("query").at("id"), std::to_string(*order.id));
}

// The code is handed straight to the page's state, as typing is covered by the scanner test. The
// toast gives the back end's reason and the alert the consequence: the settlement stays open until
// the alert's one button is tapped, and then finishes without a payment.
TEST_F(MobilePayPagesTest, ARefusedCustomerCodeEndsInTheAlertThatClosesTheSettlement)
{
    setSwitches({{"sweep", "refused"}});
    openSettlement(PaymentMode::mobile, std::nullopt);
    MobilePayScanCodePage* page = openMobilePage(createOrder());
    state(page)->businessScanConsumerQrCodePay(QStringLiteral("134567890123456789"));
    ShowAlertDialog* alert = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        alert = frame->findChild<ShowAlertDialog*>();
        return alert && alert->isVisible();
    }));
    EXPECT_EQ(alert->message, trKey(QStringLiteral("str_ddzfsbqcxjs")));
    EXPECT_EQ(alert->buttonTexts, QStringList{trKey(QStringLiteral("str_queren"))});
    EXPECT_EQ(toast(), QStringLiteral("付款码已失效，请刷新后重试"));
    EXPECT_FALSE(settlement->settleFinished.peek());
    tap(alert->findChild<QWidget*>(QStringLiteral("button0")));
    EXPECT_TRUE(settlement->settleFinished.peek());
    EXPECT_EQ(paid, 0);
}

// The page returns a bank's name. A tap on index 3 gives that bank; with indexes 1 and 2 both
// marked the first one wins; with nothing chosen, or with the nameless bank at index 0, the result
// is kUnSelect.
TEST_F(MobilePayPagesTest, TheBankPageReturnsTheChosenBank)
{
    openSettlement(PaymentMode::card, payConfiguration(0, false));
    struct Case
    {
        const char* name;
        std::vector<bool> sentSelected;
        std::optional<int> tap;
        QString result;
    };
    const std::vector<Case> cases = {
        {"tapped bank", {false, false, false, false}, 3, QStringLiteral("建设银行")},
        {"two marked by the back end", {false, true, true, false}, std::nullopt, QStringLiteral("工商银行")},
        {"none chosen", {false, false, false, false}, std::nullopt, CardPaymentHandler::kUnSelect},
        {"chosen bank without a name", {false, false, false, false}, 0, CardPaymentHandler::kUnSelect},
    };
    const std::vector<std::string> names = {"", "工商银行", "农业银行", "建设银行"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CardPayBankModel> banks;
        for (std::size_t i = 0; i < names.size(); ++i) {
            CardPayBankModel bank;
            bank.name = names[i];
            bank.id = int64_t(i + 1);
            bank.shopId = 101;
            bank.select = c.sentSelected[i];
            banks.push_back(bank);
        }
        std::optional<QVariant> result;
        // The lambda is kept in a variable because its captures live in the closure object, which
        // must outlast the suspended coroutine. Calling it opens the page at once; result is
        // filled when the page closes.
        auto chosen = [&]() -> QCoro::Task<> { result = co_await Nav::to(new CardPayBanksPage(banks), kPayPane); };
        auto waiting = chosen();
        ASSERT_TRUE(waitUntil([&] { return shownChild(frame, QStringLiteral("cardPayCommit")) != nullptr; }));
        EXPECT_FALSE(settlement->memberChangeEnabled.peek());
        // This tests whether a tap is wanted, not its value, so index 0 is tapped as well.
        if (c.tap) tap(shownChild(frame, QStringLiteral("cardPayBank%1").arg(*c.tap)));
        if (c.tap == 3) shootShowing(frame, QStringLiteral("cardPayBank3"), QStringLiteral("card_pay_banks_page"));
        tap(shownChild(frame, QStringLiteral("cardPayCommit")));
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
        EXPECT_EQ(result->toString(), c.result);
        EXPECT_TRUE(settlement->memberChangeEnabled.peek());
    }

    // A change of pay mode closes the page without a result.
    std::optional<QVariant> result;
    auto chosen = [&]() -> QCoro::Task<> {
        result = co_await Nav::to(new CardPayBanksPage(std::vector<CardPayBankModel>(1)), kPayPane);
    };
    auto waiting = chosen();
    ASSERT_TRUE(waitUntil([&] { return shownChild(frame, QStringLiteral("cardPayCommit")) != nullptr; }));
    settlement->setupPaymentMode(PaymentMode::cash);
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    // The optional being filled shows that the page has returned; the invalid QVariant inside
    // shows that it returned without a bank. Had kUnSelect come back, a change of mode would look
    // like a commit.
    EXPECT_FALSE(result->isValid());
    EXPECT_EQ(paneDepth(), 1);
}

// The order is made for 24.30 while the sale stands at 25.50, so the label proves which figure the
// page uses. After the refused confirmation the page must still be on the pane, at depth 2, for
// the second tap to work.
TEST_F(MobilePayPagesTest, TheCardConfirmationShowsTheOrdersAmountAndCanBeRetried)
{
    openSettlement(PaymentMode::card, payConfiguration(0, false));
    // The back end's figure, not the settlement's 25.50.
    const SettleOrderInfoBean order = createOrder(24.3);
    setSwitches({{"phonePaid", "error"}});
    Nav::to(new CardPayPersonalChannelPage([this] { ++paid; }, order), kPayPane);
    ASSERT_TRUE(waitUntil([&] { return shownChild(frame, QStringLiteral("cardPayConfirm")) != nullptr; }));
    EXPECT_EQ(textOf(shownChild(frame, QStringLiteral("cardPayAmount"))), QStringLiteral("¥24.30"));
    shootShowing(frame, QStringLiteral("cardPayConfirm"), QStringLiteral("card_pay_personal_channel_page"));

    tap(shownChild(frame, QStringLiteral("cardPayConfirm")));
    settle();
    EXPECT_EQ(toast(), QStringLiteral("确认收款失败"));
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(paneDepth(), 2);

    setSwitches(PayJson::object());
    tap(shownChild(frame, QStringLiteral("cardPayConfirm")));
    ASSERT_TRUE(waitUntil([&] { return paid == 1; }));
    // The order's points go along with the confirmation, as they do on the merchant-code route.
    EXPECT_EQ(journal().at("requests").back().at("query").at("point"), "12");
}

TEST_F(MobilePayPagesTest, TwoTapsOnReceivedBeforeItsAnswerSendOneConfirmation)
{
    openSettlement(PaymentMode::mobile, payConfiguration(1, false, "https://img.sample.test/wx.png"));
    openMobilePage(createOrder());
    tapTwiceBeforeTheAnswer(QStringLiteral("mobilePayConfirm"));
}

// The card page is pushed directly, without openMobilePage() and its wait;
// tapTwiceBeforeTheAnswer() therefore waits for the key itself. createOrder() finishes before the
// page is built, so its request is not affected by the hold.
TEST_F(MobilePayPagesTest, TwoTapsOnTheCardConfirmationBeforeItsAnswerSendOneConfirmation)
{
    openSettlement(PaymentMode::card, payConfiguration(0, false));
    Nav::to(new CardPayPersonalChannelPage([this] { ++paid; }, createOrder()), kPayPane);
    tapTwiceBeforeTheAnswer(QStringLiteral("cardPayConfirm"));
}
