// A cash order whose answer says it failed though the back end may have made
// it: the next confirm looks for that order before sending another one. And a
// sale whose ticket could not be printed tells the cashier which printer.

#include "routes/cashier/settlement/settlement_screen_fixture.h"

#include "framework/translations.h"
#include "http/http_error.h"
#include "widgets/number_key_board_widget.h"

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

using OrderJson = nlohmann::ordered_json;

const std::string kCashPaidPath = "api/order-server/offline/cashPaid";
const std::string kListPath = "api/order-server/offline/list";
const std::string kDetailsPath = "api/order-server/offline/id/9001";
const std::string kPhonePaidPath = "api/order-server/offline/phonePaid";

// A back end that keeps the cash orders it makes, lists them and shows their
// details. How it treats the first order request is set per test.
struct OrderBook
{
    enum class FirstTry { recordPaidAnd500, recordUnpaidAnd500, nothingAnd500, recordPaidAndLate };

    std::mutex mutex;
    FirstTry firstTry = FirstTry::recordPaidAnd500;
    // The late answer of the first try waits for this, the time-out seen.
    std::promise<void> lateAnswerGoes;
    std::shared_future<void> lateAnswerGone = lateAnswerGoes.get_future().share();
    bool lateAnswerReleased = false;
    int orderRequests = 0;
    std::vector<OrderJson> orders;
    std::vector<RecordedRequest> listQueries;

    OrderJson makeOrder(const OrderJson& body, bool paid)
    {
        OrderJson order = OrderJson::object();
        order["id"] = 9001 + int(orders.size());
        order["orderNo"] = "XS" + std::to_string(300001 + orders.size());
        order["macNo"] = body.value("macNo", OrderJson());
        order["createTime"] = body.value("createTime", OrderJson());
        order["payWay"] = body.value("payWay", OrderJson());
        order["totalPrice"] = body.value("totalPrice", OrderJson());
        order["paidAmount"] = body.value("paidAmount", OrderJson());
        order["collection"] = body.value("collection", OrderJson());
        order["changes"] = body.value("changes", OrderJson());
        order["isPay"] = paid ? 1 : 0;
        order["point"] = 0;
        OrderJson lines = OrderJson::array();
        for (const OrderJson& detail : body.value("details", OrderJson::array())) {
            OrderJson line = OrderJson::object();
            for (const char* key : {"name", "type", "count", "price", "commodityId", "sumPrice", "addMaterialId"})
                line[key] = detail.value(key, OrderJson());
            lines.push_back(line);
        }
        order["orderOfflineDetail"] = lines;
        return order;
    }

    ScriptedAnswer orderRequest(const RecordedRequest& request)
    {
        const OrderJson body = request.jsonBody();
        std::optional<ScriptedAnswer> late;
        {
            std::lock_guard lock(mutex);
            const bool first = orderRequests++ == 0;
            if (first && firstTry != FirstTry::nothingAnd500) {
                orders.push_back(makeOrder(body, firstTry != FirstTry::recordUnpaidAnd500));
                if (firstTry == FirstTry::recordPaidAndLate) late = ScriptedAnswer::ok(orders.back());
            }
            if (!late) {
                if (first) return ScriptedAnswer::failure(500, "订单提交超时");
                orders.push_back(makeOrder(body, true));
                return ScriptedAnswer::ok(orders.back());
            }
        }
        // Held, not delayed: it comes after the station gave up waiting
        // however slowly a loaded machine gets there. The limit only ends a
        // hold the test never lets go.
        lateAnswerGone.wait_for(std::chrono::minutes(5));
        return *late;
    }
    void releaseLateAnswer()
    {
        std::lock_guard lock(mutex);
        if (!lateAnswerReleased) lateAnswerGoes.set_value();
        lateAnswerReleased = true;
    }

    ScriptedAnswer list(const RecordedRequest& request)
    {
        std::lock_guard lock(mutex);
        listQueries.push_back(request);
        OrderJson rows = OrderJson::array();
        for (const OrderJson& order : orders) {
            OrderJson row = OrderJson::object();
            row["orderId"] = order["id"];
            row["orderNo"] = order["orderNo"];
            row["orderType"] = "1";
            row["isPay"] = order["isPay"];
            row["paidAmount"] = order["paidAmount"];
            row["createTime"] = order["createTime"];
            rows.push_back(row);
        }
        return ScriptedAnswer::ok({{"total", rows.size()}, {"pages", 1}, {"list", rows}});
    }

    ScriptedAnswer details()
    {
        std::lock_guard lock(mutex);
        if (orders.empty()) return ScriptedAnswer::failure(1503, "订单不存在");
        return ScriptedAnswer::ok(orders.front());
    }

    ScriptedAnswer phonePaid(const RecordedRequest& request)
    {
        std::lock_guard lock(mutex);
        if (orders.empty() || request.queryValue("id") != "9001") return ScriptedAnswer::failure(1503, "订单不存在");
        orders.front()["isPay"] = 1;
        return ScriptedAnswer::ok();
    }
};

class SettlementRetriedOrderTest : public SettlementScreenTest
{
protected:
    void SetUp() override
    {
        SettlementScreenTest::SetUp();
        book = std::make_shared<OrderBook>();
        std::shared_ptr<OrderBook> shared = book;
        scripted.on("POST", kCashPaidPath, [shared](const RecordedRequest& r) { return shared->orderRequest(r); });
        scripted.on("GET", kListPath, [shared](const RecordedRequest& r) { return shared->list(r); });
        scripted.on("GET", kDetailsPath, [shared](const RecordedRequest&) { return shared->details(); });
        scripted.on("GET", kPhonePaidPath, [shared](const RecordedRequest& r) { return shared->phonePaid(r); });
    }
    void TearDown() override
    {
        book->releaseLateAnswer();
        SettlementScreenTest::TearDown();
    }

    // A sale of 12.00 on the screen, talking to the order book.
    void openSaleOnTheBook()
    {
        openSale({line(1, "可乐", "3.5", "2"), line(2, "面包", "5", "1")});
        useScriptedServer();
    }

    // The first confirm fails as the book was told; the cart and screen stay.
    void firstConfirmFails(const QString& message)
    {
        confirm();
        ASSERT_TRUE(waitUntil([&] { return toast() == message; })) << toast().toStdString();
        EXPECT_FALSE(loadingShown());
        EXPECT_TRUE(screenOpen());
        EXPECT_EQ(cart->goodsLines().size(), 2u);
        // The confirm key takes taps again once the failed payment has ended.
        ASSERT_TRUE(waitUntil([&] { return confirmKeyReady(); }));
    }

    bool confirmKeyReady() const
    {
        auto* keyboard = static_cast<NumberKeyBoardWidget*>(shownChild(frame, QStringLiteral("settleKeyBoard")));
        QWidget* ok = keyboard ? keyboard->keyButton(QStringLiteral("OK")) : nullptr;
        return ok && ok->isEnabled();
    }

    // The first confirm fails with a server fault though the book made the
    // order; the second one completes the sale as that order, with no second one.
    void retriedConfirmCompletesTheOrderOfTheFirstTry(std::size_t confirmationsOfPayment)
    {
        openSaleOnTheBook();
        firstConfirmFails(QStringLiteral("订单提交超时"));

        confirm();
        ASSERT_TRUE(waitUntil([&] { return successDialogShown(); }));
        EXPECT_EQ(scriptedCount(kCashPaidPath), 1u);
        EXPECT_EQ(scriptedCount(kPhonePaidPath), confirmationsOfPayment);
        EXPECT_EQ(ordersMade(), 1u);
        // The ticket of that order, with the drawer opened.
        expectDrawerAndTicket({"XS300001", "12.00"});
        EXPECT_TRUE(cart->isEmpty());
        EXPECT_EQ(orders->refreshCount.peek(), 1);
        // Asked for the shop's orders since the first try (less the clocks' slack).
        {
            std::lock_guard lock(book->mutex);
            ASSERT_EQ(book->listQueries.size(), 1u);
            EXPECT_EQ(book->listQueries[0].queryValue("shopId"), "101");
            EXPECT_EQ(book->listQueries[0].queryValue("startDate"), "2026-03-05 13:57:09");
        }
        closeSuccessDialog();
    }

    std::size_t ordersMade()
    {
        std::lock_guard lock(book->mutex);
        return book->orders.size();
    }

    std::shared_ptr<OrderBook> book;
};

}  // namespace

TEST_F(SettlementRetriedOrderTest, ARetriedConfirmCompletesTheSaleAsThePaidOrderTheBackEndMadeAfterAll)
{
    book->firstTry = OrderBook::FirstTry::recordPaidAnd500;
    retriedConfirmCompletesTheOrderOfTheFirstTry(0);
}

TEST_F(SettlementRetriedOrderTest, ARetriedConfirmPaysTheUnpaidOrderTheBackEndMadeAfterAll)
{
    book->firstTry = OrderBook::FirstTry::recordUnpaidAnd500;
    retriedConfirmCompletesTheOrderOfTheFirstTry(1);
}

TEST_F(SettlementRetriedOrderTest, WhenTheBackEndMadeNothingTheRetriedConfirmSendsTheOrderAgain)
{
    book->firstTry = OrderBook::FirstTry::nothingAnd500;
    openSaleOnTheBook();
    firstConfirmFails(QStringLiteral("订单提交超时"));
    confirm();
    ASSERT_TRUE(waitUntil([&] { return successDialogShown(); }));
    EXPECT_EQ(scriptedCount(kListPath), 1u);
    EXPECT_EQ(scriptedCount(kCashPaidPath), 2u);
    EXPECT_EQ(ordersMade(), 1u);
    EXPECT_TRUE(cart->isEmpty());
    closeSuccessDialog();
}

TEST_F(SettlementRetriedOrderTest, AnOrderAnsweredTooLateIsFoundAndABackEndThatCannotBeAskedGetsNothingSent)
{
    book->firstTry = OrderBook::FirstTry::recordPaidAndLate;
    openSaleOnTheBook();
    // A short limit for the first order alone: the answers that come have the usual ones.
    HttpManager::instance().setDefaultLimits(std::chrono::seconds(2), std::chrono::milliseconds(300));
    TransportFailure timeout;
    timeout.kind = TransportFailureKind::receiveTimeout;
    firstConfirmFails(HttpError::fromTransportError(timeout).message.value_or(QString()));
    HttpManager::instance().setDefaultLimits(HttpRequestLimits{});
    book->releaseLateAnswer();

    // The list cannot be had: nothing is sent, the cashier may try again.
    scripted.on("GET", kListPath, ScriptedAnswer::empty(502));
    confirm();
    ASSERT_TRUE(waitUntil([&] { return scriptedCount(kListPath) == 1 && !loadingShown(); }));
    ASSERT_TRUE(waitUntil([&] { return confirmKeyReady(); }));
    EXPECT_TRUE(screenOpen());
    EXPECT_EQ(scriptedCount(kCashPaidPath), 1u);

    std::shared_ptr<OrderBook> shared = book;
    scripted.on("GET", kListPath, [shared](const RecordedRequest& r) { return shared->list(r); });
    confirm();
    ASSERT_TRUE(waitUntil([&] { return successDialogShown(); }));
    EXPECT_EQ(scriptedCount(kCashPaidPath), 1u);
    EXPECT_EQ(ordersMade(), 1u);
    EXPECT_TRUE(cart->isEmpty());
    closeSuccessDialog();
}

TEST_F(SettlementRetriedOrderTest, ARefusedOrderIsSentAgainWithoutALook)
{
    scripted.on("POST", kCashPaidPath, ScriptedAnswer::failure(4003, "实收金额不足"));
    openSaleOnTheBook();
    firstConfirmFails(QStringLiteral("实收金额不足"));
    confirm();
    ASSERT_TRUE(waitUntil([&] { return scriptedCount(kCashPaidPath) == 2 && !loadingShown(); }));
    EXPECT_EQ(scriptedCount(kListPath), 0u);
}

TEST_F(SettlementRetriedOrderTest, ASaleWhoseTicketCannotPrintCompletesAndNamesThePrinter)
{
    fakeusb_reset();  // the till printer is unplugged
    openSale({line(1, "可乐", "3", "2")});
    confirm();
    ASSERT_TRUE(waitUntil([&] { return successDialogShown(); }));
    EXPECT_TRUE(cart->isEmpty());
    EXPECT_EQ(sentTo("api/order-server/offline/cashPaid").size(), 1u);
    const QString told = trArgs(QStringLiteral("str_xpwndy"), {QStringLiteral("收银台")});
    EXPECT_TRUE(waitUntil([&] { return toast() == told; })) << toast().toStdString();
    closeSuccessDialog();
}
