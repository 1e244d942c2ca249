// The customer display as a second process, started by the program's relay and
// fed by the main window's channel of this test process.
#include "common/native_method_channel.h"
#include "framework/dependency_container.h"
#include "framework/translations.h"
#include "languagepack/messages.h"
#include "models/cashier_model.h"
#include "models/cashier_desk_model.h"
#include "routes/cashier/restaurant/cart/desk_cart_for_retail_controller.h"
#include "routes/cashier/retail/shop_cart_for_retail_controller.h"
#include "routes/cashier/settlement/settlement_controller.h"
#include "routes/subscreen/pages/ad_screen_switch_page.h"
#include "routes/subscreen/settle_info_handler.h"
#include "models/amount.h"
#include "utils/sp_util.h"

#include "display_host.h"
#include "support/amount_literal.h"
#include "support/event_wait.h"
#include "support/heap_use.h"
#include "support/sample_backend_process.h"
#include "support/screenshot.h"
#include "support/test_paths.h"
#include "support/thread_cpu_timer.h"
#include "support/thread_sleep_timer.h"
#include "widgets/custom_switch.h"

#include "engine/app_binding.h"
#include "engine/engine_api.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include <signal.h>

namespace {

class DisplayProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SpUtil::resetForTesting();
        ASSERT_NE(QCoro::waitFor(SpUtil::init()), nullptr);
        // The relay answers the orientation from the store; each case starts in landscape.
        SpUtil::putInt(QStringLiteral("subScreenUiDirection"), std::nullopt);
        ZvEngineProperties project{};
        engine = ZvEngineCreate(&project);
        zv::AppBinding::bindMessenger(ZvEngineGetAppMessenger(engine));
    }
    void TearDown() override
    {
        host.reset();
        Di::reset();
        NativeMethodChannel::resetForTesting();
        zv::AppBinding::unbind();
        ZvEngineDestroy(engine);
    }

    // The relay answers the orientation, token and shop from the preference store.
    void startDisplay(QSize size, const QString& locale = QStringLiteral("en_US.UTF-8"))
    {
        host = std::make_unique<DisplayProcessHost>(ZvEngineGetMessenger(engine), size);
        host->localeName = locale;
        ASSERT_TRUE(host->start());
    }

    // The display of shop 101 of the sample back end, in Chinese, with the token of its user.
    void startShopDisplay(const SampleBackendProcess& backend, QSize size)
    {
        host = std::make_unique<DisplayProcessHost>(ZvEngineGetMessenger(engine), size);
        host->baseUrl = backend.baseUrl();
        host->localeName = QStringLiteral("zh_CN.UTF-8");
        host->answers.accessToken = [] {
            return std::optional<std::string>(SampleBackendProcess::tokenOf(1001).toStdString());
        };
        host->answers.shopId = [] { return std::optional<std::string>("101"); };
        ASSERT_TRUE(host->start());
    }

    // The display shows a part by that name (asked of the display's own process).
    bool displayShows(const std::string& name)
    {
        return waitUntil([&] { return displayShowsNow(name); }, kWaitLimit, name);
    }
    // One look, without waiting.
    bool displayShowsNow(const std::string& name)
    {
        const auto probed = host->probe();
        if (!probed) return false;
        for (const auto& shown : (*probed)["shown"])
            if (shown == name) return true;
        return false;
    }
    std::vector<std::string> displayTexts(const std::string& name)
    {
        const auto probed = host->probe();
        if (!probed || !(*probed)["texts"].contains(name)) return {};
        return (*probed)["texts"][name].get<std::vector<std::string>>();
    }

    static void sendToDisplay(const SubScreenMessage& message)
    {
        auto sent = NativeMethodChannel::getInstance().dispatchBusinessMessageToSubScreen(
            QString::fromStdString(message.toText()));
        QCoro::waitFor(sent);
    }
    static SettleInfoMessage settlement(const char* json)
    {
        return SettleInfoMessage::fromJson(nlohmann::json::parse(json));
    }

    static GoodsBean goods(int64_t id, const char* name, Amount price, Amount number, int64_t type)
    {
        GoodsBean g;
        g.id = id;
        g.name = name;
        g.sellPrice = price;
        g.originalSellPrice = price;
        g.number = number;
        g.type = type;
        g.addMaterialId = "line" + std::to_string(id);
        return g;
    }

    ZvEngineRef engine = nullptr;
    std::unique_ptr<DisplayProcessHost> host;
};

}  // namespace

TEST_F(DisplayProcess, TheRetailCartAndItsSettlementReachTheLandscapeDisplay)
{
    startDisplay(QSize(1280, 720));
    ASSERT_TRUE(displayShows("welcomeLayer"));
    ASSERT_TRUE(host->shoot(QStringLiteral("subscreen_display_welcome_en")));

    auto* cart = Di::put(new ShopCartForRetailController());
    cart->addBatch({goods(1, "散装苹果", 7.8_amt, 1.5_amt, 2), goods(2, "矿泉水", 2, 2, 1)});
    ASSERT_TRUE(displayShows("cartLayer"));
    EXPECT_EQ(displayTexts("goodsCount"), (std::vector<std::string>{"1.500", "2.00"}));
    EXPECT_EQ(displayTexts("totalAmount"), (std::vector<std::string>{"¥15.70"}));
    ASSERT_TRUE(host->shoot(QStringLiteral("subscreen_display_cart_en")));

    // The real settlement of that cart, paid in cash with 20 given.
    SettleInfoParam param;
    param.industryMode = IndustryMode::retail;
    param.orderType = OrderType::cashier;
    param.goodsBeans = cart->findSettleGoodsList();
    auto* settle = Di::put(new SettlementController(std::nullopt, param));
    ASSERT_EQ(settle->init(), std::nullopt);
    settle->setupPaymentMode(PaymentMode::cash);
    settle->collectionAmount = Amount(20);
    settle->updateSettlementInfo();
    ASSERT_TRUE(displayShows("settleLayer"));
    ASSERT_TRUE(waitUntil([&] { return displayTexts("change") == std::vector<std::string>{"¥4.30"}; }));
    EXPECT_EQ(displayTexts("collection"), (std::vector<std::string>{"¥20.00"}));
    EXPECT_EQ(displayTexts("payWayName"), (std::vector<std::string>{"Cash payment"}));
    ASSERT_TRUE(host->shoot(QStringLiteral("subscreen_display_cash_en")));

    // Mobile payment by the order's link: a QR code on the display.
    sendToDisplay(SubScreenMessage::of(SubScreenMessageCode::settleInfoChanged,
                                       settlement(R"({"totalAmount":15.7,"payType":2,"mobilePayType":2,
                                           "wtPayCodeImageUrl":"https://pay.example.test/o/AbC123","isAdShowSettleView":true})")));
    ASSERT_TRUE(displayShows("qrCode"));
    ASSERT_TRUE(host->shoot(QStringLiteral("subscreen_display_qr_en")));

    // The shop's own codes, only WeChat's given; then a pay way the display does not know.
    sendToDisplay(SubScreenMessage::of(SubScreenMessageCode::settleInfoChanged,
                                       settlement(R"({"payType":2,"mobilePayType":3,"isAdShowSettleView":true,
                                           "merchantWechatPayCodeImageUrl":"http://127.0.0.1:1/wechat.png"})")));
    ASSERT_TRUE(displayShows("wechatPayCode"));
    EXPECT_FALSE(displayShowsNow("aliPayCode"));
    sendToDisplay(SubScreenMessage::of(SubScreenMessageCode::settleInfoChanged,
                                       settlement(R"({"payType":8,"collection":3,"isAdShowSettleView":true})")));
    ASSERT_TRUE(waitUntil([&] { return displayTexts("collection") == std::vector<std::string>{"¥3.00"}; }));
    EXPECT_FALSE(displayShowsNow("payWayName"));
    EXPECT_FALSE(displayShowsNow("mobilePayLayer"));

    // The table of a restaurant: no goods yet, its number shown.
    sendToDisplay(SubScreenMessage::of(SubScreenMessageCode::settleInfoChanged, settlement(R"({"payType":1})")));
    sendToDisplay(
        SubScreenMessage::of(SubScreenMessageCode::shopCartOrderChanged,
                             ShopCartOrderInfoMessage::fromJson(nlohmann::json::parse(R"({"deskNumber":"A3"})"))));
    ASSERT_TRUE(waitUntil([&] { return displayTexts("deskNumber") == std::vector<std::string>{"Table number:A3"}; }));
    EXPECT_GE(host->relayedMessages, 7);
}

TEST_F(DisplayProcess, ARestaurantTablesCartReachesTheDisplay)
{
    startDisplay(QSize(1280, 720));
    ASSERT_TRUE(displayShows("welcomeLayer"));

    // A table's cart as its pre-orders load it: a weighed dish and a plain one, not yet sent.
    DeskOrderType batch;
    batch.isDelete = 0;
    batch.id = 500;
    GoodsBean crab = goods(31, "大闸蟹", 88, 1.25_amt, 2);
    GoodsBean rice = goods(32, "米饭", 2, 3, 1);
    for (GoodsBean* dish : {&crab, &rice}) {
        dish->orderStatus = 0;
        dish->tableId = 7;
        dish->deskOrderId = 500;
    }
    batch.goodsBeanList = {crab, rice};
    DeskModel table;
    table.id = 7;
    table.deskName = "A3";
    table.areaName = "大厅";
    table.status = 3;
    table.capacity = 4;
    table.orderTypeList = {batch};

    auto* cart = Di::put(new DeskCartForRetailController());
    cart->setDeskModels({table});
    ASSERT_TRUE(waitUntil([&] { return displayTexts("deskNumber") == std::vector<std::string>{"Table number:A3"}; }));
    ASSERT_TRUE(displayShows("cartLayer"));
    EXPECT_EQ(displayTexts("goodsCount"), (std::vector<std::string>{"1.250", "3.00"}));
    EXPECT_EQ(displayTexts("totalAmount"), (std::vector<std::string>{"¥116.00"}));
    ASSERT_TRUE(host->shoot(QStringLiteral("subscreen_display_table_en")));
}

// The relay hands the display each message as the window wrote it: a text
// laid out over lines, and names with quotes, backslashes, line ends and
// characters beyond the Chinese ones, arrive as they were sent.
TEST_F(DisplayProcess, ARelayedMessageReachesTheDisplayAsItWasWritten)
{
    startDisplay(QSize(960, 540));
    ASSERT_TRUE(displayShows("welcomeLayer"));
    struct Case
    {
        const char* name;
        std::string goods;
        int indent;
    };
    const Case cases[] = {
        {"a plain cart on one line", "矿泉水", -1},
        {"a cart laid out over lines", "散装苹果", 2},
        {"quotes, a backslash and a line end in a name", "12\" 显示器 \"特价\"\\A\nB", -1},
        {"a name beyond the Chinese characters", "咖啡 ☕ 𠮷野家", 4},
    };
    double total = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        total += 1;
        nlohmann::json cart = {{"code", 901},
                               {"message",
                                {{"totalAmount", total},
                                 {"commodities", {{{"name", c.goods}, {"price", total}, {"count", 1}, {"type", 1}}}}}}};
        const std::string text = cart.dump(c.indent);
        auto sent = NativeMethodChannel::getInstance().dispatchBusinessMessageToSubScreen(QString::fromStdString(text));
        QCoro::waitFor(sent);
        const std::string shownTotal = SettleInfoHandler::formatAmount(total).toStdString();
        ASSERT_TRUE(waitUntil([&] { return displayTexts("totalAmount") == std::vector<std::string>{shownTotal}; }));
        EXPECT_EQ(displayTexts("goodsName"), std::vector<std::string>{c.goods});
    }
    EXPECT_EQ(host->relayedMessages, 4);
    EXPECT_TRUE(host->isConnected());
}

TEST_F(DisplayProcess, MalformedArgumentsAreAnsweredWithAnErrorAndShowNothing)
{
    startDisplay(QSize(960, 540));
    ASSERT_TRUE(displayShows("welcomeLayer"));
    const std::vector<std::pair<nlohmann::json, bool>> cases = {
        {nlohmann::json(901), false},
        {nlohmann::json("{not json"), false},
        {nlohmann::json(R"({"code":901,"message":[1]})"), false},
        {nlohmann::json(R"({"code":901})"), true},
    };
    std::vector<int> calls;
    for (const auto& [argument, ok] : cases) calls.push_back(host->callDisplay("dispatchMessage", argument));
    for (size_t i = 0; i < cases.size(); ++i) {
        std::optional<std::pair<bool, std::string>> answer;
        ASSERT_TRUE(waitUntil([&] {
            if (!answer) answer = host->takeAnswer(calls[i]);
            return answer.has_value();
        }));
        EXPECT_EQ(answer->first, cases[i].second) << cases[i].first.dump();
        EXPECT_FALSE(host->takeAnswer(calls[i])) << "an answer is handed out once";
    }
    EXPECT_TRUE(displayShowsNow("welcomeLayer"));
    EXPECT_FALSE(displayShowsNow("cartLayer"));
}

// The display reads its socket a piece at a time; a call that comes as one
// line longer than a piece is read whole, and the calls after it still come.
TEST_F(DisplayProcess, ACallOnALineLongerThanTheDisplaysReadPieceArrivesWhole)
{
    startDisplay(QSize(960, 540));
    ASSERT_TRUE(displayShows("welcomeLayer"));
    nlohmann::json lines = nlohmann::json::array();
    for (int i = 0; i < 1500; ++i)
        lines.push_back({{"name", "长行商品 " + std::to_string(i)}, {"price", 1}, {"count", 1}, {"type", 1}});
    const nlohmann::json longCart = {{"code", 901}, {"message", {{"totalAmount", 1500}, {"commodities", lines}}}};
    const std::string longText = longCart.dump();
    ASSERT_GT(longText.size(), std::size_t(64 * 1024));
    const int seq = host->callDisplay("dispatchMessage", longText);
    std::optional<std::pair<bool, std::string>> answer;
    ASSERT_TRUE(waitUntil([&] {
        if (!answer) answer = host->takeAnswer(seq);
        return answer.has_value();
    }));
    EXPECT_TRUE(answer->first) << answer->second;
    ASSERT_TRUE(waitUntil([&] {
        return displayTexts("totalAmount") ==
               std::vector<std::string>{SettleInfoHandler::formatAmount(1500).toStdString()};
    }));

    // A short cart after it, as the main window sends one.
    const nlohmann::json shortCart = {
        {"code", 901},
        {"message",
         {{"totalAmount", 3}, {"commodities", {{{"name", "矿泉水"}, {"price", 3}, {"count", 1}, {"type", 1}}}}}}};
    auto sent =
        NativeMethodChannel::getInstance().dispatchBusinessMessageToSubScreen(QString::fromStdString(shortCart.dump()));
    QCoro::waitFor(sent);
    ASSERT_TRUE(waitUntil([&] {
        return displayTexts("totalAmount") ==
               std::vector<std::string>{SettleInfoHandler::formatAmount(3).toStdString()};
    }));
    EXPECT_EQ(displayTexts("goodsName"), std::vector<std::string>{"矿泉水"});
    EXPECT_TRUE(host->isConnected());
}

TEST_F(DisplayProcess, AnotherLocalProcessIsRefused)
{
    startDisplay(QSize(960, 540));
    ASSERT_TRUE(displayShows("welcomeLayer"));
    // The socket's folder is the user's alone.
    const QFileInfo folder(host->socketFolder());
    EXPECT_EQ(folder.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeGroup |
                                      QFileDevice::ExeOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());

    // One that reaches the socket all the same is refused: a wrong token, and
    // no second display once the first proved itself.
    for (const char* token : {"not-the-token", ""}) {
        QLocalSocket intruder;
        intruder.connectToServer(host->socketPath());
        ASSERT_TRUE(intruder.waitForConnected(3000));
        intruder.write(QByteArray("{\"token\":\"") + token + "\"}\n" +
                       R"({"op":"ask","id":1,"method":"getAccessToken","arguments":null})" + "\n");
        intruder.flush();
        ASSERT_TRUE(waitUntil([&] { return intruder.state() == QLocalSocket::UnconnectedState; }));
        EXPECT_EQ(intruder.readAll(), QByteArray());
    }
    EXPECT_EQ(host->refusedPeers, 2);
    EXPECT_LE(host->timesAsked("getAccessToken"), 2);
    EXPECT_TRUE(host->isConnected());
}

TEST_F(DisplayProcess, AKilledDisplayCostsTheMainWindowNothing)
{
    startDisplay(QSize(960, 540));
    ASSERT_TRUE(displayShows("welcomeLayer"));
    host->process()->kill();
    ASSERT_TRUE(waitUntil([&] { return !host->isConnected(); }));

    auto* cart = Di::put(new ShopCartForRetailController());
    // The window's thread waited for nothing meanwhile: the time it slept, which
    // a loaded machine does not stretch as it stretches the clock's.
    const ThreadSleepTimer asleep;
    cart->addBatch({goods(1, "矿泉水", 2, 1, 1)});
    sendToDisplay(SubScreenMessage::of(SubScreenMessageCode::shopCartOrderChanged, cart->subScreenMessage()));
    const qint64 sleptMs = asleep.elapsed();
    ASSERT_GE(sleptMs, 0) << "the scheduler's figures of the thread: " << asleep.problem().toStdString();
    EXPECT_LT(sleptMs, 1000);
    EXPECT_EQ(host->relayedMessages, 0);
    EXPECT_TRUE(cart->subScreenMessage().commodities.has_value());
    EXPECT_FALSE(QCoro::waitFor(NativeMethodChannel::getInstance().getShowSubScreenStatus()));
    // Told that no display took the message, the window sends no more: the
    // relay receives none until a display connects again.
    EXPECT_TRUE(NativeMethodChannel::getInstance().displayAway());
    const int dropped = host->droppedMessages;
    EXPECT_GE(dropped, 1);
    sendToDisplay(SubScreenMessage::of(SubScreenMessageCode::shopCartOrderChanged, cart->subScreenMessage()));
    sendToDisplay(SubScreenMessage::of(SubScreenMessageCode::shopCartOrderChanged, cart->subScreenMessage()));
    EXPECT_EQ(host->droppedMessages, dropped);
    ASSERT_TRUE(host->start());
    ASSERT_TRUE(waitUntil([] { return !NativeMethodChannel::getInstance().displayAway(); }));
    ASSERT_TRUE(displayShows("welcomeLayer"));
    sendToDisplay(SubScreenMessage::of(SubScreenMessageCode::shopCartOrderChanged, cart->subScreenMessage()));
    EXPECT_EQ(host->relayedMessages, 1);
    EXPECT_EQ(host->droppedMessages, dropped);
    EXPECT_TRUE(displayShows("cartLayer")) << "the restarted display shows the cart";
}

TEST_F(DisplayProcess, AHangingDisplayCostsTheMainWindowNothing)
{
    startDisplay(QSize(960, 540));
    ASSERT_TRUE(displayShows("welcomeLayer"));
    const qint64 pid = host->process()->processId();
    ASSERT_EQ(::kill(pid_t(pid), SIGSTOP), 0);
    auto* cart = Di::put(new ShopCartForRetailController());
    const ThreadSleepTimer asleep;
    ThreadCpuTimer cpu;
    for (int i = 0; i < 200; ++i) {
        cart->addBatch({goods(100 + i, "矿泉水", 2, 1, 1)});
        flushEvents(1);
    }
    sendToDisplay(SubScreenMessage::of(SubScreenMessageCode::shopCartOrderChanged, cart->subScreenMessage()));
#ifdef __SANITIZE_ADDRESS__
    // The sanitizer build runs both processes several times slower.
    constexpr int kSlowdown = 4;
#else
    constexpr int kSlowdown = 1;
#endif
    // The window's work and waits are bounded by its thread's processor time
    // and the time it slept, which a loaded machine does not stretch; a window
    // that waited on the stopped display would wait without end, or a while
    // for each of the 200 messages.
    EXPECT_LT(cpu.elapsed(), 5000 * kSlowdown);
    const qint64 sleptMs = asleep.elapsed();
    ASSERT_GE(sleptMs, 0) << "the scheduler's figures of the thread: " << asleep.problem().toStdString();
    EXPECT_LT(sleptMs, 1000 * kSlowdown);
    ASSERT_EQ(::kill(pid_t(pid), SIGCONT), 0);
    // Woken, it shows the last cart: the total of its 200 lines, and rows
    // for the lines in view.
    ASSERT_TRUE(waitUntil([&] { return displayTexts("totalAmount") == std::vector<std::string>{"¥400.00"}; },
                          kWaitLimit * kSlowdown));
    const size_t rows = displayTexts("goodsCount").size();
    EXPECT_GT(rows, 0u);
    EXPECT_LT(rows, 200u) << "rows far out of view are not made";
}

TEST_F(DisplayProcess, TheDisplayLoadsTheShopsAdvertisementsWithTheTokenItIsGiven)
{
    SampleBackendProcess backend;
    ASSERT_NO_FATAL_FAILURE(startShopDisplay(backend, QSize(1280, 720)));
    ASSERT_TRUE(displayShows("advertisementPicture:loaded"));
    ASSERT_TRUE(displayShows("welcomeLayer"));
    EXPECT_GT(host->timesAsked("getCurrentShopId"), 0);
    ASSERT_TRUE(host->shoot(QStringLiteral("subscreen_display_advert_zh")));
}

// A sale of twenty lines scanned over and over: the relay writes each message
// and reads each answer, and keeps none of them.
TEST_F(DisplayProcess, ThousandsOfMessagesLeaveTheRelayHoldingNothing)
{
    startDisplay(QSize(960, 540));
    ASSERT_TRUE(displayShows("welcomeLayer"));
    auto* cart = Di::put(new ShopCartForRetailController());
    std::vector<GoodsBean> lines;
    for (int i = 0; i < 20; ++i) lines.push_back(goods(200 + i, "农夫山泉天然饮用水 550ml 整箱装", 2, 1 + i, 1));
    cart->addBatch(lines);
    const SubScreenMessage sale =
        SubScreenMessage::of(SubScreenMessageCode::shopCartOrderChanged, cart->subScreenMessage());
    const size_t messageBytes = sale.toText().size();
    ASSERT_GT(messageBytes, 2000u);
    // Each message answered before the figures are read: the display answers in order.
    const auto allAnswered = [&] {
        const int seq = host->callDisplay("dispatchMessage", R"({"code":903})");
        std::optional<std::pair<bool, std::string>> answer;
        return waitUntil(
            [&] {
                if (!answer) answer = host->takeAnswer(seq);
                return answer.has_value();
            },
            std::chrono::seconds(120), "the display's answers");
    };

    for (int i = 0; i < 100; ++i) sendToDisplay(sale);
    ASSERT_TRUE(allAnswered());
    const int64_t before = heapInUse();
    const int relayedBefore = host->relayedMessages;
    // Scanned in runs of a hundred, each answered before the next, so that the
    // relay's queue bound drops none.
    for (int run = 0; run < 30; ++run) {
        for (int i = 0; i < 100; ++i) sendToDisplay(sale);
        ASSERT_TRUE(allAnswered());
        EXPECT_EQ(host->held(), 0u);
    }
    const int64_t grown = heapInUse() - before;

    EXPECT_EQ(host->relayedMessages - relayedBefore, 3000);
    EXPECT_EQ(host->held(), 0u);
    // 3,000 such messages are some 3000 * messageBytes; a few pages of noise are allowed.
    EXPECT_LT(grown, int64_t(512 * 1024))
        << "3000 messages of " << messageBytes << " bytes left " << grown << " bytes held";
    EXPECT_TRUE(host->isConnected());
    std::printf("relay: 3000 messages of %zu bytes, heap grown by %lld bytes, %zu held\n", messageBytes,
                static_cast<long long>(grown), host->held());
}

TEST_F(DisplayProcess, ThePortraitDisplayLaysTheCartOverTheAdvertisements)
{
    SpUtil::putInt(QStringLiteral("subScreenUiDirection"), 1);
    startDisplay(QSize(540, 960), QStringLiteral("zh_CN.UTF-8"));
    ASSERT_TRUE(displayShows("advertisementDefault"));
    EXPECT_FALSE(displayShowsNow("verticalSettleInfoPage"));
    ASSERT_TRUE(host->shoot(QStringLiteral("subscreen_display_portrait_empty_zh")));

    auto* cart = Di::put(new ShopCartForRetailController());
    cart->addBatch({goods(1, "散装苹果", 7.8_amt, 1.5_amt, 2), goods(2, "矿泉水", 2, 2, 1)});
    ASSERT_TRUE(displayShows("verticalSettleInfoPage"));
    EXPECT_EQ(displayTexts("goodsCount"), (std::vector<std::string>{"x1.500", "x2.00"}));
    ASSERT_TRUE(host->shoot(QStringLiteral("subscreen_display_portrait_cart_zh")));

    sendToDisplay(SubScreenMessage::of(
        SubScreenMessageCode::settleInfoChanged,
        settlement(R"({"totalAmount":15.7,"payType":2,"mobilePayType":1,"isAdShowSettleView":true})")));
    ASSERT_TRUE(displayShows("payCodePicture"));
    ASSERT_TRUE(host->shoot(QStringLiteral("subscreen_display_portrait_paycode_zh")));

    cart->clean();
    ASSERT_TRUE(waitUntil([&] { return !displayShowsNow("verticalSettleInfoPage"); }));
}

// The shop's film, a real H.264 file rendered by the build, plays in the
// display's own process: the cart laid over it in portrait pauses it where it
// stands and the carousel rests; once the cart goes the film plays on, and
// after its seconds the carousel moves to the next advertisement.
TEST_F(DisplayProcess, ThePortraitDisplayPlaysTheShopsFilmAndTheCartPausesIt)
{
    SampleBackendProcess backend;
    {
        // The film first.
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(backend.baseUrl() + QStringLiteral("sample/advert/switches")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply* reply = network.post(request, QByteArray(R"({"reversed":true})"));
        ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
        reply->deleteLater();
    }
    SpUtil::putInt(QStringLiteral("subScreenUiDirection"), 1);
    ASSERT_NO_FATAL_FAILURE(startShopDisplay(backend, QSize(540, 960)));

    // The display's player, as its process reports it: 0 stopped, 1 playing, 2 paused.
    const auto player = [&]() -> nlohmann::json {
        const auto probed = host->probe();
        if (!probed || !probed->contains("players") || (*probed)["players"].empty()) return nlohmann::json::object();
        return (*probed)["players"][0];
    };
    const auto film = [&](int state, int64_t after) {
        const nlohmann::json p = player();
        return p.value("source", "") == "promo.mp4" && p.value("state", -1) == state && p.value("hasVideo", false) &&
               p.value("position", int64_t(0)) > after;
    };
    ASSERT_TRUE(waitUntil([&] { return film(1, 300); }, kWaitLimit, "the film playing"));
    EXPECT_TRUE(displayShowsNow("advertisementVideo"));

    // The cart comes over it: paused where it stood, and the carousel rests.
    auto* cart = Di::put(new ShopCartForRetailController());
    cart->addBatch({goods(1, "散装苹果", 7.8_amt, 1.5_amt, 2)});
    ASSERT_TRUE(displayShows("verticalSettleInfoPage"));
    ASSERT_TRUE(waitUntil([&] { return film(2, 0); }, kWaitLimit, "the film paused"));
    const int64_t pausedAt = player().value("position", int64_t(0));
    EXPECT_FALSE(holdsWithin([&] { return !film(2, 0) || player().value("position", int64_t(0)) != pausedAt; },
                             std::chrono::seconds(4)))
        << "the film ran on or the carousel moved under the cart";

    // On screen the panel lies over the paused film: wherever it covers the
    // film's area, the screen shows the panel's own pixels.
    ASSERT_TRUE(host->shoot(QStringLiteral("subscreen_display_portrait_film_cart_zh")));
    ASSERT_TRUE(host->shoot(QStringLiteral("subscreen_display_portrait_film_panel_zh"),
                            QStringLiteral("verticalSettleInfoPage")));
    const auto probed = host->probe();
    ASSERT_TRUE(probed);
    const auto areaOf = [&](const char* name) {
        const nlohmann::json area = (*probed)["areas"].value(name, nlohmann::json::array());
        return area.size() == 4 ? QRect(area[0], area[1], area[2], area[3]) : QRect();
    };
    const QRect panel = areaOf("verticalSettleInfoPage");
    const QRect covered = panel.intersected(areaOf("advertisementLayers"));
    ASSERT_FALSE(covered.isEmpty());
    const QImage screen = QImage(host->shotPath(QStringLiteral("subscreen_display_portrait_film_cart_zh")))
                              .convertToFormat(QImage::Format_ARGB32);
    const QImage panelPixels = QImage(host->shotPath(QStringLiteral("subscreen_display_portrait_film_panel_zh")))
                                   .convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(screen.isNull());
    ASSERT_EQ(panelPixels.size(), panel.size());
    int opaque = 0;
    int shown = 0;
    for (int y = covered.top(); y <= covered.bottom(); ++y) {
        for (int x = covered.left(); x <= covered.right(); ++x) {
            const QRgb own = panelPixels.pixel(x - panel.left(), y - panel.top());
            if (qAlpha(own) != 255) continue;
            ++opaque;
            if (screen.pixel(x, y) == own) ++shown;
        }
    }
    EXPECT_GT(opaque, covered.width() * covered.height() / 4) << "the panel draws little of itself";
    EXPECT_GE(shown, opaque * 99 / 100) << shown << " of the panel's " << opaque << " pixels are on screen";

    // The cart goes: it plays on from there, and after its 2.5 s the next advertisement comes.
    cart->clean();
    ASSERT_TRUE(waitUntil([&] { return film(1, pausedAt); }, kWaitLimit, "the film playing on"));
    ASSERT_TRUE(
        waitUntil([&] { return player().value("state", -1) == 0 && displayShowsNow("advertisementPicture:loaded"); },
                  kWaitLimit, "the next advertisement"));
    EXPECT_FALSE(displayShowsNow("advertisementVideo"));
}

TEST_F(DisplayProcess, TheSwitchPageTurnsTheRunningDisplayToPortrait)
{
    startDisplay(QSize(960, 540));
    host->portraitSize = QSize(540, 960);
    ASSERT_TRUE(displayShows("settleInfoLayers"));
    const qint64 landscapePid = host->process()->processId();

    // The settings page of the main window, answered by the relay.
    Translations::setKeys(Messages::keys());
    Translations::setLocale(LocaleCode{QStringLiteral("en"), QStringLiteral("US")});
    AdScreenSwitchPage page;
    page.resize(1000, 700);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return page.state() && page.state()->isBuildFinish; }));
    auto* state = static_cast<_AdScreenSwitchPageState*>(page.state());
    ASSERT_TRUE(waitUntil([&] { return state->isShowSubScreen; }));
    ASSERT_NE(
        shootShowing(&page, QStringLiteral("adScreenDirectionRow"), QStringLiteral("subscreen_switch_page_relay_en")),
        QImage());

    // Portrait: stored, the display stopped and started again, now upright.
    auto apply = state->applyDirection(1);
    QCoro::waitFor(apply);
    ASSERT_TRUE(host->isConnected());
    EXPECT_NE(host->process()->processId(), landscapePid);
    ASSERT_TRUE(displayShows("advertisementDefault"));
    EXPECT_FALSE(displayShowsNow("settleInfoLayers"));
    ASSERT_TRUE(host->shoot(QStringLiteral("subscreen_display_switched_portrait_en")));
    EXPECT_TRUE(QCoro::waitFor(NativeMethodChannel::getInstance().getShowSubScreenStatus()));
}

TEST_F(DisplayProcess, ADisplayThatCannotStartIsReportedOff)
{
    host::display::DisplayRelay relay(ZvEngineGetMessenger(engine), testBinDir() + QStringLiteral("/no-such-display"));
    auto started = NativeMethodChannel::getInstance().startSubScreenService();
    EXPECT_FALSE(QCoro::waitFor(started));
    EXPECT_FALSE(QCoro::waitFor(NativeMethodChannel::getInstance().getShowSubScreenStatus()));
    // Messages meanwhile are dropped, and answered at once.
    auto sent =
        NativeMethodChannel::getInstance().dispatchBusinessMessageToSubScreen(QStringLiteral(R"({"code":903})"));
    QCoro::waitFor(sent);
    EXPECT_EQ(relay.relayedMessages, 0);
}

namespace {

// A stand-in display: it proves itself as the display does, then says what a
// case gives it. The program the relay starts only hands its token on (into a
// file beside the socket) and waits; this test speaks for it on the socket.
class StandInDisplay
{
public:
    explicit StandInDisplay(ZvMessengerRef messenger)
    {
        const QString program = folder.path() + QStringLiteral("/stand-in-display");
        QFile script(program);
        if (!script.open(QIODevice::WriteOnly)) ADD_FAILURE() << "cannot write " << program.toStdString();
        script.write("#!/bin/sh\nread token\nprintf '%s\\n' \"$token\" > \"$(dirname \"$2\")/token.part\"\n"
                     "mv \"$(dirname \"$2\")/token.part\" \"$(dirname \"$2\")/token\"\nexec sleep 600\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        relay = std::make_unique<host::display::DisplayRelay>(messenger, program);
    }

    // Starts it and proves it on the socket; true once the relay took it.
    bool start()
    {
        if (!relay->start()) return false;
        const QString tokenFile = relay->socketFolder() + QStringLiteral("/token");
        if (!waitUntil([&] { return QFileInfo::exists(tokenFile); }, kWaitLimit, "the token")) return false;
        QFile file(tokenFile);
        if (!file.open(QIODevice::ReadOnly)) return false;
        const QByteArray token = file.readAll().trimmed();
        socket.connectToServer(relay->socketPath());
        if (!socket.waitForConnected(3000)) return false;
        say(QByteArray("{\"token\":\"") + token + "\"}\n");
        return waitUntil([&] { return relay->isConnected(); }, kWaitLimit, "the relay to take it");
    }
    void say(const QByteArray& bytes)
    {
        socket.write(bytes);
        socket.flush();
    }

    QTemporaryDir folder;
    std::unique_ptr<host::display::DisplayRelay> relay;
    QLocalSocket socket;
};

}  // namespace

TEST_F(DisplayProcess, ADisplayTalkingNonsenseIsDroppedAndTheWindowGoesOn)
{
    struct Case
    {
        const char* name;
        QByteArray said;
    };
    const Case cases[] = {
        {"an op that is a number", R"({"op":5})"
                                   "\n"},
        {"an answer's sequence as text", R"({"op":"answer","seq":"1","ok":true})"
                                         "\n"},
        {"an answer's verdict as text", R"({"op":"answer","seq":1,"ok":"yes"})"
                                        "\n"},
        {"a question's method as a number", R"({"op":"ask","id":1,"method":7})"
                                            "\n"},
        {"a question's id as text", R"({"op":"ask","id":"x","method":"getAccessToken"})"
                                    "\n"},
        {"a video address as a number", R"({"op":"ask","id":1,"method":"getVideoProxyUrl","arguments":{"url":5}})"
                                        "\n"},
        {"a probe reply's id as text", R"({"op":"probed","id":"x"})"
                                       "\n"},
        {"a line without an end", QByteArray(host::display::DisplayRelay::kMaxLineBytes + 4096, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInDisplay display(ZvEngineGetMessenger(engine));
        ASSERT_TRUE(display.start());
        display.say(c.said);
        ASSERT_TRUE(waitUntil([&] { return display.socket.state() == QLocalSocket::UnconnectedState; }, kWaitLimit,
                              "the display dropped"));
        EXPECT_FALSE(display.relay->isConnected());
        EXPECT_EQ(display.relay->droppedDisplays, 1);
        // The window's messages to the display are dropped while it is gone.
        sendToDisplay(SubScreenMessage::of(SubScreenMessageCode::shopCartOrderChanged, ShopCartOrderInfoMessage()));
        EXPECT_EQ(display.relay->relayedMessages, 0);
    }

    // A display that says what it should stays.
    StandInDisplay display(ZvEngineGetMessenger(engine));
    ASSERT_TRUE(display.start());
    const int seq = display.relay->callDisplay("dispatchMessage", R"({"code":903})");
    display.say(QByteArray(R"({"op":"answer","seq":)") + QByteArray::number(seq) +
                R"(,"ok":true,"error":""})"
                "\n");
    std::optional<std::pair<bool, std::string>> answer;
    ASSERT_TRUE(waitUntil([&] {
        if (!answer) answer = display.relay->takeAnswer(seq);
        return answer.has_value();
    }));
    EXPECT_TRUE(answer->first);
    EXPECT_TRUE(display.relay->isConnected());
    EXPECT_EQ(display.relay->droppedDisplays, 0);
}

// A display that proved itself and then floods the window with lines under the
// line bound: replies nobody asked for, questions or answers too long. It is let
// go at its first such line, and the window keeps nothing of what it sent.
TEST_F(DisplayProcess, AFloodingDisplayIsDroppedAndTheWindowKeepsNothingOfIt)
{
    const std::string filler(900 * 1024, 'x');
    struct Case
    {
        const char* name;
        // The i-th line of the flood, for a relay that made the call `seq`.
        std::function<nlohmann::json(int i, int seq)> line;
    };
    const Case cases[] = {
        {"probe replies nobody asked for",
         [&](int i, int) {
             return nlohmann::json{{"op", "probed"}, {"id", i + 1}, {"shown", {filler}}};
         }},
        {"pictures nobody asked for",
         [&](int i, int) {
             return nlohmann::json{{"op", "shot"}, {"id", i + 1}, {"ok", true}, {"name", filler}};
         }},
        {"questions of a long method",
         [&](int i, int) {
             return nlohmann::json{{"op", "ask"}, {"id", i + 1}, {"method", filler}};
         }},
        {"a long answer to a call made",
         [&](int, int seq) {
             return nlohmann::json{{"op", "answer"}, {"seq", seq}, {"ok", false}, {"error", filler}};
         }},
        {"answers to calls never made",
         [&](int i, int) {
             return nlohmann::json{{"op", "answer"}, {"seq", 1000 + i}, {"ok", true}, {"error", ""}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInDisplay display(ZvEngineGetMessenger(engine));
        ASSERT_TRUE(display.start());
        const int seq = display.relay->callDisplay("dispatchMessage", R"({"code":903})");
        flushEvents();
        const int64_t before = heapInUse();
        int said = 0;
        for (int i = 0; i < 150 && display.socket.state() == QLocalSocket::ConnectedState; ++i, ++said) {
            display.socket.write(QByteArray::fromStdString(c.line(i, seq).dump()) + '\n');
            ASSERT_TRUE(waitUntil(
                [&] {
                    return display.socket.bytesToWrite() == 0 || display.socket.state() != QLocalSocket::ConnectedState;
                },
                kWaitLimit, "the line written"));
        }
        ASSERT_TRUE(waitUntil([&] { return display.socket.state() == QLocalSocket::UnconnectedState; }, kWaitLimit,
                              "the display dropped"));
        flushEvents();
        const int64_t grown = heapInUse() - before;
        EXPECT_FALSE(display.relay->isConnected());
        EXPECT_EQ(display.relay->droppedDisplays, 1);
        EXPECT_EQ(display.relay->held(), 0u);
        EXPECT_LE(said, 3) << "the display was let go at once";
        EXPECT_LT(grown, int64_t(16) << 20) << said << " lines left " << grown << " bytes held";
    }
}

// A display that proved itself and asks small, well-formed questions without
// ever reading the replies: the replies wait in the window's queue only up to
// its bound, and then the display is let go. One that reads gets every reply.
TEST_F(DisplayProcess, ADisplayThatAsksAndNeverReadsIsDroppedAtTheQueueBound)
{
    using host::display::DisplayRelay;
    const std::string address = "http://127.0.0.1/video/" + std::string(3800, 'v') + ".mp4";
    const auto ask = [&](int id) {
        return QByteArray::fromStdString(nlohmann::json{
                   {"op", "ask"}, {"id", id}, {"method", "getVideoProxyUrl"}, {"arguments", {{"url", address}}}}
                                             .dump()) +
               '\n';
    };
    ASSERT_LT(ask(1).size(), DisplayRelay::kMaxMessageBytes);
    struct Case
    {
        const char* name;
        bool reads;
        int asks;
    };
    // 6,000 replies of some 3.9 KB: 23 MB, far over the bound when none is read.
    const Case cases[] = {{"never reads", false, 6000}, {"reads", true, 2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInDisplay display(ZvEngineGetMessenger(engine));
        // What it does not read stays with the system, not in this process.
        if (!c.reads) display.socket.setReadBufferSize(1);
        ASSERT_TRUE(display.start());
        QByteArray heard;
        flushEvents();
        const int64_t before = heapInUse();
        int64_t most = 0;
        int said = 0;
        while (said < c.asks && display.relay->isConnected()) {
            for (int i = 0; i < 50; ++i) display.socket.write(ask(++said));
            ASSERT_TRUE(waitUntil(
                [&] {
                    if (c.reads) heard += display.socket.readAll();
                    return display.socket.bytesToWrite() == 0 || !display.relay->isConnected();
                },
                kWaitLimit, "the questions written"));
            most = std::max(most, heapInUse() - before);
        }
        if (c.reads) {
            ASSERT_TRUE(waitUntil(
                [&] {
                    heard += display.socket.readAll();
                    return heard.count('\n') >= c.asks;
                },
                kWaitLimit, "every reply"));
            EXPECT_TRUE(display.relay->isConnected());
            EXPECT_EQ(display.relay->droppedDisplays, 0);
            EXPECT_EQ(display.relay->timesAsked("getVideoProxyUrl"), c.asks);
            const QList<QByteArray> replies = heard.trimmed().split('\n');
            ASSERT_EQ(replies.size(), c.asks);
            const nlohmann::json last = nlohmann::json::parse(replies.back().toStdString());
            EXPECT_EQ(last.value("id", 0), c.asks);
            EXPECT_EQ(last.value("value", ""), address);
        } else {
            EXPECT_TRUE(waitUntil([&] { return !display.relay->isConnected(); }, kWaitLimit, "the display dropped"));
            EXPECT_EQ(display.relay->droppedDisplays, 1);
            EXPECT_LT(said, c.asks) << "let go at its bound";
            EXPECT_LT(most, DisplayRelay::kMaxQueuedBytes + (int64_t(2) << 20))
                << said << " questions left " << most << " bytes held";
            std::printf("relay: %d questions from a display that never reads, heap at most +%lld bytes, %s\n", said,
                        static_cast<long long>(most), display.relay->isConnected() ? "kept" : "let go");
        }
        EXPECT_EQ(display.relay->held(), 0u);
    }
}
