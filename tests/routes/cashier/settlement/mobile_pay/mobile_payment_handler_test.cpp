// The mobile and card payment handlers against the sample back end: the order
// created as not yet paid, the bank choice of a card payment, and the steps
// after the confirmed payment, also when the settlement screen has closed
// while the customer paid.

#include "routes/cashier/settlement/mobile_pay/mobile_pay_fixture.h"

#include "routes/cashier/settlement/card_pay/card_payment_handler.h"
#include "routes/cashier/settlement/mobile_pay/mobile_payment_handler.h"
#include "routes/order/controller/offline_order_controller.h"

#include "framework/completer.h"
#include "framework/route_future.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

namespace {

// Drives the payment handlers from the created, still unpaid order to the completed sale. openSale
// fills the cart and opens a settlement whose success presenter records into dialogs. makeHandler
// builds a handler whose page callback records it in opened and ties its life to payPage. A test
// then awaits createOrderRequest, which opens the page if the order succeeds, and paymentSuccess,
// which empties the cart, refreshes the order list and presents the record. The back end's
// switches must be set before the request they are meant to influence.
class MobilePaymentHandlerTest : public MobilePayFixture
{
protected:
    void SetUp() override
    {
        MobilePayFixture::SetUp();
        orders = Di::put(new OfflineOrderController());
    }

    // A retail sale of 25.50 (list price 30) with its goods in the cart.
    void openSale(PaymentMode mode)
    {
        // Several tests call this once per case, and a case that ends unpaid leaves its goods in
        // the cart.
        cart->clean();
        cart->addBatch({line(1, "30", "25.5", "1")});
        settlement = open(sale({line(1, "30", "25.5", "1")}));
        // The default RouteFuture does not hold up paymentSuccess, so a test can simply await it.
        // A test that needs the dialog to stay open sets its own presenter after openSale.
        settlement->successPresenter = [this](const PaySuccessRecord& record) {
            dialogs.push_back(record);
            return RouteFuture();
        };
        settlement->setupPaymentMode(mode);
    }

    // A handler owns itself; the page it opens keeps it (here a stand-in for the page).
    template <class Handler>
    QPointer<Handler> makeHandler()
    {
        // No owner is given and no test deletes it. The QPointer handed back turns null when the
        // handler destroys itself, which is how the tests see its end.
        auto* handler = new Handler();
        // A flag, not a count: false at the end means the last call hid the overlay, or that none
        // was made.
        handler->loadingProxy = CommonLoadingProxy([this] { loadingUp = true; }, [this] { loadingUp = false; });
        handler->init();
        handler->openPayPage = [this](MobilePaymentHandler* paying) {
            opened.push_back(paying);
            // This has to happen while the page is being opened. A handler without a keeper is
            // gone once its order request is answered.
            paying->keepFor(&payPage);
        };
        return handler;
    }

    // Searches from the newest request backwards, so a repeated order gives its latest body. The
    // journal holds the body as text, hence the second parse. Without an order request the result
    // is null, and reading a field of it with at() throws.
    PayJson lastOrderRequest()
    {
        const PayJson requests = journal().at("requests");
        for (auto it = requests.rbegin(); it != requests.rend(); ++it)
            if (it->at("path") == "api/order-server/offline/noPaid")
                return PayJson::parse(it->at("body").get<std::string>());
        return PayJson();
    }

    OfflineOrderController* orders = nullptr;
    SettlementController* settlement = nullptr;
    // Lives as long as the test object, so handlers kept for it also outlast the loop case that
    // made them.
    QObject payPage;
    // A handler that has gone leaves a null entry that still counts in size(), so looping tests
    // that count pages clear this for each case.
    std::vector<QPointer<MobilePaymentHandler>> opened;
    std::vector<PaySuccessRecord> dialogs;
    bool loadingUp = false;
};

}  // namespace

TEST_F(MobilePaymentHandlerTest, TheOrderIsCreatedUnpaidAndTheConfirmedPaymentCompletesTheSale)
{
    setSwitches(PayJson::object());
    openSale(PaymentMode::mobile);
    member->memberInfo = memberInfo(7, "120.6", "0");
    member->memberLoginFlag = true;
    member->deductionPoints = 20;
    auto handler = makeHandler<MobilePaymentHandler>();
    awaitTask(handler->createOrderRequest(settlement->createOrderParams()));

    const PayJson request = lastOrderRequest();
    EXPECT_EQ(request.at("payWay"), 2);
    EXPECT_EQ(request.at("paidAmount"), 25.5);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], handler);
    ASSERT_TRUE(handler);
    ASSERT_TRUE(handler->orderInfo);
    EXPECT_EQ(handler->orderInfo->orderNo.value_or(""), "SO" + std::to_string(*handler->orderInfo->id));
    EXPECT_FALSE(loadingUp);
    // Created, not paid: the cart and the screen wait for the money.
    EXPECT_FALSE(cart->isEmpty());
    EXPECT_FALSE(settlement->settleFinished.peek());

    awaitTask(handler->paymentSuccess());
    EXPECT_FALSE(member->isMemberLogin());
    EXPECT_TRUE(cart->isEmpty());
    EXPECT_EQ(orders->refreshCount.peek(), 1);
    ASSERT_EQ(dialogs.size(), 1u);
    const auto* record = std::get_if<MobilePaySuccessDialogParam>(&dialogs[0]);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->totalAmount, 30.0);
    // 30 - 25.5 = 4.5: the list price less the price paid. The 20 deduction points set above
    // change none of the three amounts.
    EXPECT_EQ(record->discountAmount, 4.5);
    EXPECT_EQ(record->paidAmount, 25.5);
    EXPECT_FALSE(record->balance.has_value());
    EXPECT_TRUE(settlement->settleFinished.peek());

    // A second confirmation (a late answer) does nothing more.
    awaitTask(handler->paymentSuccess());
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(orders->refreshCount.peek(), 1);
}

TEST_F(MobilePaymentHandlerTest, AFailedOrderOpensNoPage)
{
    for (const char* mode : {"error", "noData"}) {
        SCOPED_TRACE(mode);
        overlay.toasts.clear();
        setSwitches({{"order", mode}});
        openSale(PaymentMode::mobile);
        auto handler = makeHandler<MobilePaymentHandler>();
        awaitTask(handler->createOrderRequest(settlement->createOrderParams()));
        EXPECT_TRUE(opened.empty());
        // The handler may already be gone here, so the pointer is tested before orderInfo is read.
        EXPECT_FALSE(handler && handler->orderInfo);
        // Without a page nothing keeps it.
        flushEvents();
        // Checked only after the events have run, since the handler may go through the event loop.
        EXPECT_TRUE(handler.isNull());
        EXPECT_EQ(overlay.toasts,
                  QStringList{std::string(mode) == "error" ? QStringLiteral("下单失败")
                                                           : trKey(QStringLiteral("str_jiesanshibai"))});
        EXPECT_FALSE(loadingUp);
    }
}

TEST_F(MobilePaymentHandlerTest, APaymentConfirmedAfterTheScreenClosedStillCompletesTheSale)
{
    setSwitches(PayJson::object());
    openSale(PaymentMode::mobile);
    auto handler = makeHandler<MobilePaymentHandler>();
    awaitTask(handler->createOrderRequest(settlement->createOrderParams()));
    ASSERT_EQ(opened.size(), 1u);

    // The cashier tapped beside the screen: it closed, its controller went with it.
    Di::remove<SettlementController>();
    // The settlement pointer must not be used from here on. The record still reaches dialogs,
    // through the presenter that openSale set before the controller went.
    flushEvents();
    ASSERT_TRUE(handler);
    awaitTask(handler->paymentSuccess());
    EXPECT_TRUE(cart->isEmpty());
    EXPECT_EQ(orders->refreshCount.peek(), 1);
    ASSERT_EQ(dialogs.size(), 1u);
    const auto* record = std::get_if<MobilePaySuccessDialogParam>(&dialogs[0]);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->paidAmount, 25.5);
}

TEST_F(MobilePaymentHandlerTest, ACardPaymentGoesThroughTheChosenBank)
{
    struct Case
    {
        const char* name;
        // Either the list of banks or the text "error", which makes the bank request fail.
        PayJson banks;
        // A name is the bank picked, kUnSelect means going on without one, and nullopt means the
        // page was left, which cancels the order.
        std::optional<QString> choice;
        bool bankPage;
        bool ordered;
        PayJson bankName;
        int toasts;
    };
    const PayJson twoBanks = PayJson::array({{{"name", "中国银行"}, {"id", 1}}, {{"name", "工商银行"}, {"id", 2}}});
    const std::vector<Case> cases = {
        {"bank chosen", twoBanks, QStringLiteral("工商银行"), true, true, "工商银行", 0},
        {"no bank chosen", twoBanks, CardPaymentHandler::kUnSelect, true, true, nullptr, 0},
        {"bank page left", twoBanks, std::nullopt, true, false, nullptr, 0},
        {"shop without banks", PayJson::array(), std::nullopt, false, true, nullptr, 0},
        {"bank list failed", "error", std::nullopt, false, true, nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        overlay.toasts.clear();
        // Also starts the request count again, so that each case can expect exactly one order or
        // none.
        setSwitches({{"banks", c.banks}});
        openSale(PaymentMode::card);
        auto handler = makeHandler<CardPaymentHandler>();
        std::vector<std::vector<CardPayBankModel>> offered;
        // Holds references to this case's variables, while payPage can keep the handler beyond the
        // case. The choice must therefore be over when awaitTask returns.
        handler->chooseBank = [&](std::vector<CardPayBankModel> banks) -> QCoro::Task<std::optional<QString>> {
            offered.push_back(std::move(banks));
            co_return c.choice;
        };
        awaitTask(handler->createOrderRequest(settlement->createOrderParams()));
        EXPECT_EQ(offered.size(), c.bankPage ? 1u : 0u);
        if (c.bankPage) {
            ASSERT_EQ(offered[0].size(), 2u);
            EXPECT_EQ(offered[0][1].name.value_or(""), "工商银行");
        }
        // Only leaving the bank page stops the order. An empty or failed bank list skips the page
        // and orders without a bank.
        EXPECT_EQ(requestsTo("api/order-server/offline/noPaid"), c.ordered ? 1 : 0);
        EXPECT_EQ(opened.size(), c.ordered ? 1u : 0u);
        if (c.ordered) {
            const PayJson request = lastOrderRequest();
            EXPECT_EQ(request.at("payWay"), 4);
            // The key must be present even without a bank, with null as its value, because at()
            // throws on a missing key.
            EXPECT_EQ(request.at("bankName"), c.bankName);
        }
        EXPECT_EQ(overlay.toasts.size(), c.toasts);
        EXPECT_FALSE(loadingUp);
    }
}

// A handler goes by itself once nothing needs it: not while the page or its
// pay-status flow may still confirm the payment, not while the steps after a
// confirmed payment run (their success dialog open), and at once when no page
// opened.
TEST_F(MobilePaymentHandlerTest, AHandlerStaysExactlyAsLongAsItsPagesOrItsWorkNeedIt)
{
    setSwitches(PayJson::object());
    struct Case
    {
        const char* name;
        bool secondKeeper;  // the page's flow, which may outlive the page
        bool paid;          // the payment confirmed while the success dialog stays open
    };
    const std::vector<Case> cases = {
        {"the page closes unpaid", false, false},
        {"the page closes, its flow still looks at the status", true, false},
        {"the page closes while the paid sale's dialog is open", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        openSale(PaymentMode::mobile);
        Completer<QVariant> dialogClosed;
        // Set after openSale, which installs its own presenter. The future stays pending until
        // dialogClosed completes, and paymentSuccess with it.
        settlement->successPresenter = [&](const PaySuccessRecord&) { return RouteFuture(dialogClosed); };
        auto page = std::make_unique<QObject>();
        auto flow = std::make_unique<QObject>();
        QPointer<MobilePaymentHandler> handler = makeHandler<MobilePaymentHandler>();
        // Replaces the callback from makeHandler, which would keep the handler for payPage until
        // the test ends, so it could never be seen to go.
        handler->openPayPage = [&](MobilePaymentHandler* paying) {
            paying->keepFor(page.get());
            if (c.secondKeeper) paying->keepFor(flow.get());
        };
        awaitTask(handler->createOrderRequest(settlement->createOrderParams()));
        flushEvents();
        ASSERT_TRUE(handler) << "gone while its page is open";

        std::optional<QCoro::Task<void>> paying;
        if (c.paid) {
            // Started but not awaited, because it cannot finish while the dialog is open. The
            // emptied cart shows that the steps after the payment are under way before the page is
            // destroyed.
            paying.emplace(handler->paymentSuccess());
            ASSERT_TRUE(waitUntil([&] { return cart->isEmpty(); }));
        }
        page.reset();
        flushEvents();
        // In the first case the page was the only keeper, so this block is skipped. In the second
        // the flow still holds the handler, in the third the running paymentSuccess does.
        if (c.secondKeeper || c.paid) {
            EXPECT_TRUE(handler) << "gone while still needed";
            if (c.secondKeeper) flow.reset();
            if (c.paid) {
                // Must come before awaitTask, which would otherwise wait for a dialog that nobody
                // closes.
                dialogClosed.complete(QVariant());
                awaitTask(std::move(*paying));
            }
            flushEvents();
        }
        EXPECT_TRUE(handler.isNull()) << "stays after nothing needs it";
    }

    // No page opened: nothing keeps it once the order request is answered.
    setSwitches({{"order", "error"}});
    openSale(PaymentMode::mobile);
    QPointer<MobilePaymentHandler> failed = makeHandler<MobilePaymentHandler>();
    awaitTask(failed->createOrderRequest(settlement->createOrderParams()));
    flushEvents();
    EXPECT_TRUE(failed.isNull());
}
