// What the customer display shows of a settlement, the display running as a
// second process fed by this window's channel: the settlement panel is there
// while the settlement screen is open and goes with it, whether the sale was
// paid or the screen closed without paying; then the display shows the next
// customer's cart, or its welcome when the cart is empty. Landscape and
// portrait. Every pay mode of the till, at the retail till and at a table,
// leaves the display with the sale as it was paid while its success dialog
// shows.
#include "routes/cashier/settlement/settlement_screen_fixture.h"

#include "app_window.h"
#include "common/native_method_channel.h"
#include "framework/translations.h"
#include "routes/cashier/restaurant/cart/desk_cart_for_retail_controller.h"
#include "routes/cashier/settlement/mobile_pay/mobile_pay_scan_code_flow.h"
#include "routes/common/service/mobile_pay_configuration_service.h"
#include "routes/subscreen/display_host.h"
#include "support/http_wait.h"
#include "support/sample_client.h"

#include "engine/app_binding.h"
#include "engine/engine_api.h"

#include <QApplication>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class SettlementDisplayTest : public SettlementScreenTest
{
protected:
    void SetUp() override
    {
        SettlementScreenTest::SetUp();
        NativeMethodChannel::resetForTesting();
        ZvEngineProperties project{};
        engine = ZvEngineCreate(&project);
        zv::AppBinding::bindMessenger(ZvEngineGetAppMessenger(engine));
    }
    void TearDown() override
    {
        display.reset();
        SettlementScreenTest::TearDown();
        NativeMethodChannel::resetForTesting();
        zv::AppBinding::unbind();
        ZvEngineDestroy(engine);
    }

    // The display in the orientation the relay reads from the store.
    void startDisplay(int direction, QSize size)
    {
        SpUtil::putInt(QStringLiteral("subScreenUiDirection"), direction);
        display = std::make_unique<DisplayProcessHost>(ZvEngineGetMessenger(engine), size);
        display->localeName = QStringLiteral("zh_CN.UTF-8");
        ASSERT_TRUE(display->start());
    }

    // What the display shows now: the names of its shown parts.
    std::vector<std::string> shownParts()
    {
        const auto probed = display->probe();
        if (!probed) return {};
        return (*probed)["shown"].get<std::vector<std::string>>();
    }
    bool showsNow(const std::string& name)
    {
        const std::vector<std::string> parts = shownParts();
        return std::find(parts.begin(), parts.end(), name) != parts.end();
    }
    // The display comes to show `name` (or to show it no more).
    bool comesTo(const std::string& name, bool shown = true)
    {
        return waitUntil([&] { return showsNow(name) == shown; }, kWaitLimit,
                         (shown ? "the display to show " : "the display to hide ") + name);
    }
    std::vector<std::string> texts(const std::string& name)
    {
        const auto probed = display->probe();
        if (!probed || !(*probed)["texts"].contains(name)) return {};
        return (*probed)["texts"][name].get<std::vector<std::string>>();
    }

    // The settlement of the retail cart as it stands.
    void settleCart()
    {
        SettleInfoParam param;
        param.industryMode = IndustryMode::retail;
        param.orderType = OrderType::cashier;
        param.goodsBeans = cart->findSettleGoodsList();
        openSettlement(std::move(param), SettledCart::of(cart));
    }

    ZvEngineRef engine = nullptr;
    std::unique_ptr<DisplayProcessHost> display;
};

// Where a sale is rung up: the retail cart, or a table's order.
enum class Till { retail, table };

// One way to pay in a mode: taps through the window from the open amount page
// to the success dialog.
struct PayRoute
{
    const char* name;
    std::function<void()> pay;
};

class SettlementDisplayPayModesTest : public SettlementDisplayTest
{
protected:
    void SetUp() override
    {
        // The official pay code's polling moves on the fixture's clock.
        SettlementDisplayTest::SetUp();
        App::installTableHooks();
        table = Di::put(new DeskCartForRetailController(), true);
        configuration = Di::find<MobilePayConfigurationService>();
        ASSERT_NE(configuration, nullptr);
        QCoro::waitFor(configuration->queryConfiguration());
        ASSERT_TRUE(configuration->mobilePayConfigurationBean.has_value());
        officialCode = *configuration->mobilePayConfigurationBean;
        // The sample's pay status says "paid" at its first answer.
        ASSERT_TRUE(sample("/sample/pay/switches", {{"statuses", {1}}}));
    }
    void TearDown() override
    {
        waitForAnswers();
        sample("/sample/pay/switches", nlohmann::json::object());
        sample("/sample/tables/reset");
        SettlementDisplayTest::TearDown();
    }

    static bool sample(const std::string& path, const nlohmann::json& body = nlohmann::json::object())
    {
        const auto answer = sampleClient(*backend).Post(path, body.dump(), "application/json");
        return answer && answer->status == 200;
    }

    // A table of shop 101 as the back end holds it now.
    static DeskModel tableOf(int64_t id)
    {
        const auto answer = sampleClient(*backend).Get("/sample/tables/state?shopId=101");
        const nlohmann::json state =
            answer ? nlohmann::json::parse(answer->body, nullptr, false) : nlohmann::json::object();
        if (state.is_object() && state.contains("data"))
            for (const auto& desk : state["data"]["tables"])
                if (desk.value("id", 0LL) == id) return DeskModel::fromJson(desk);
        ADD_FAILURE() << "no table " << id;
        return DeskModel();
    }

    // The entry of the mode in the screen's menu, tapped; true once it is the settlement's mode.
    bool pickMode(PaymentMode mode)
    {
        QWidget* entry = shownChild(frame, QStringLiteral("settleMode_") + enumName(mode));
        if (!entry) return false;
        tap(entry);
        return waitUntil([&] { return settlement && settlement->paymentModeValue() == mode; });
    }
    void tapWhenShown(const QString& name)
    {
        ASSERT_TRUE(waitUntil([&] { return shownChild(frame, name) != nullptr && !loadingShown(); }, kWaitLimit,
                              name.toStdString()));
        tapNamed(name);
    }
    // The mobile page up, its code requested and shown on the display.
    void toMobilePage()
    {
        ASSERT_TRUE(pickMode(PaymentMode::mobile));
        confirm();
        ASSERT_TRUE(waitUntil([&] { return shownChild(frame, QStringLiteral("mobilePayAmount")) != nullptr; }));
        waitForAnswers();
        ASSERT_TRUE(comesTo("mobilePayLayer"));
    }

    // Every way the till takes money in a mode. A mode added later has none
    // until the test learns it, and fails here.
    std::vector<PayRoute> waysOf(PaymentMode mode)
    {
        switch (mode) {
        case PaymentMode::cash:
            return {{"cash, change given", [this] {
                         tap(shownChild(frame, QStringLiteral("settleField_str_shoukuan")));
                         padKeys(QStringLiteral("DDDD10"));
                         confirm();
                     }}};
        case PaymentMode::mobile:
            return {{"the official pay code",
                     [this] {
                         toMobilePage();
                         clock.advance(MobilePayScanCodeFlow::kPollingDelayMs);
                         flushEvents();
                     }},
                    {"the customer's code",
                     [this] {
                         toMobilePage();
                         QWidget* scanner = shownChild(frame, QStringLiteral("mobilePayScanner"));
                         ASSERT_NE(scanner, nullptr);
                         ASSERT_TRUE(waitUntil([&] {
                             return scanner->hasFocus() || scanner->isAncestorOf(QApplication::focusWidget());
                         }));
                         QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("134567890123456789"));
                         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                     }},
                    {"the shop's own code, confirmed by the cashier", [this] {
                         MobilePayConfigurationBean merchant = officialCode;
                         merchant.shopCodeFlag = 1;
                         merchant.wechatQRCodeUrl = backend->baseUrl().toStdString() + "static/wechat-code.png";
                         configuration->mobilePayConfigurationBean = merchant;
                         toMobilePage();
                         tapWhenShown(QStringLiteral("mobilePayConfirm"));
                     }}};
        case PaymentMode::storedValue:
            return {{"stored value", [this] {
                         ASSERT_TRUE(pickMode(PaymentMode::storedValue));
                         confirm();
                     }}};
        case PaymentMode::card:
            return {{"card through a bank", [this] {
                         ASSERT_TRUE(pickMode(PaymentMode::card));
                         confirm();
                         tapWhenShown(QStringLiteral("cardPayBank1"));
                         tapNamed(QStringLiteral("cardPayCommit"));
                         tapWhenShown(QStringLiteral("cardPayConfirm"));
                     }}};
        case PaymentMode::signBill:
            return {{"sign bill", [this] {
                         ASSERT_TRUE(pickMode(PaymentMode::signBill));
                         tapWhenShown(QStringLiteral("signBillSelector"));
                         tapWhenShown(QStringLiteral("signBillPerson"));
                         tapNamed(QStringLiteral("signBillConfirm"));
                     }}};
        }
        ADD_FAILURE() << "no way to pay in " << enumName(mode).toStdString();
        return {};
    }

    // A sale of one bottle of tea at 5.00, its settlement open: at the retail
    // till, or at table A03 of the sample shop, whose order holds it.
    void openSaleAt(Till till)
    {
        if (till == Till::retail) {
            cart->addBatch({line(1, "东方树叶", "5", "1")});
            settleCart();
            return;
        }
        ASSERT_TRUE(sample("/sample/tables/preorders", {{"shopId", 101},
                                                        {"tableId", 1103},
                                                        {"preOrders",
                                                         {{{"id", 901},
                                                           {"isDelete", 0},
                                                           {"details",
                                                            {{{"commodityId", 200001},
                                                              {"name", "东方树叶"},
                                                              {"totalPrice", 5},
                                                              {"price", 5},
                                                              {"discountAfterPrice", 5},
                                                              {"count", 1},
                                                              {"type", 1},
                                                              {"commodityType", 1},
                                                              {"updateType", 1},
                                                              {"addMaterialId", "tea1"}}}}}}}}));
        table->setDeskModels({tableOf(1103)});
        table->screenOpened(CommonLoadingProxy());
        ASSERT_TRUE(QCoro::waitFor(table->getDeskOrder()));
        ASSERT_EQ(table->findSettleGoodsList().size(), 1u);
        if (!frame) openWindow();
        auto paying = table->orderPay(table->findSettleGoodsList());
        waitForScreenLoaded();
        QCoro::waitFor(std::move(paying));
    }

    DeskCartForRetailController* table = nullptr;
    MobilePayConfigurationService* configuration = nullptr;
    MobilePayConfigurationBean officialCode;
};

}  // namespace

TEST_F(SettlementDisplayTest, TheSettlementPanelGoesWithTheScreenPaidOrClosed)
{
    // The success dialog stays while the display, another process, is looked
    // at (the fixture's clock stands still); its button ends it.
    struct Case
    {
        const char* name;
        int direction;
        QSize size;
        // What an idle display shows; the part that shows the cart; the
        // welcome shown on an empty cart (none upright).
        const char* idlePart;
        const char* cartPart;
        const char* emptyPart;
    };
    const Case cases[] = {
        {"landscape", 0, QSize(1280, 720), "welcomeLayer", "cartLayer", "welcomeLayer"},
        {"portrait", 1, QSize(540, 960), "advertisementDefault", "verticalSettleInfoPage", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startDisplay(c.direction, c.size);
        if (HasFatalFailure()) return;
        // Its screen is up before the first message.
        ASSERT_TRUE(comesTo(c.idlePart));
        cart->addBatch({line(1, "可乐", "3.5", "2"), line(2, "面包", "8", "1")});
        ASSERT_TRUE(comesTo(c.cartPart));

        // Opened, the settlement shows its figures; closed without paying,
        // they go and the cart stays.
        settleCart();
        ASSERT_TRUE(comesTo("settleLayer"));
        tapBesideCard();
        ASSERT_TRUE(waitUntil([&] { return !screenOpen(); }));
        EXPECT_TRUE(comesTo("settleLayer", false));
        EXPECT_TRUE(showsNow(c.cartPart));

        // Paid in cash: while the success dialog shows, the figures of the
        // sale as it was paid, not of the emptied cart.
        settleCart();
        ASSERT_TRUE(comesTo("settleLayer"));
        tap(shownChild(frame, QStringLiteral("settleField_str_shoukuan")));
        padKeys(QStringLiteral("DDDD20"));
        confirm();
        ASSERT_TRUE(waitUntil([&] { return successDialogShown(); }));
        EXPECT_TRUE(cart->isEmpty());
        if (c.direction == 0) {
            const std::vector<std::pair<std::string, std::string>> figures = {
                {"collection", "¥20.00"}, {"change", "¥5.00"}, {"paidAmount", "¥15.00"}, {"preferential", "¥0.00"}};
            EXPECT_TRUE(waitUntil(
                [&] {
                    const auto probed = display->probe();
                    if (!probed) return false;
                    for (const auto& [name, text] : figures)
                        if ((*probed)["texts"].value(name, nlohmann::json::array()) != nlohmann::json::array({text}))
                            return false;
                    return true;
                },
                kWaitLimit, "the paid figures on the display"));
            for (const auto& [name, text] : figures) EXPECT_EQ(texts(name), std::vector<std::string>{text}) << name;
            EXPECT_TRUE(successDialogShown()) << "the figures came after the dialog";
        }
        // The dialog closes, the screen with it: no figures are left, the
        // empty cart shows the welcome.
        tapNamed(QStringLiteral("successCloseButton"));
        ASSERT_TRUE(waitUntil([&] { return !successDialogShown() && !screenOpen(); }));
        EXPECT_TRUE(comesTo("settleLayer", false));
        if (c.emptyPart) {
            EXPECT_TRUE(comesTo(c.emptyPart));
        }
        EXPECT_TRUE(comesTo(c.cartPart, false));

        // The next customer's cart shows, with no settlement over it.
        cart->addBatch({line(3, "牛奶", "6", "1")});
        EXPECT_TRUE(comesTo(c.cartPart));
        EXPECT_FALSE(showsNow("settleLayer"));
        ASSERT_TRUE(display->shoot(QStringLiteral("settlement_display_next_cart_") + QLatin1String(c.name)));

        cart->clean();
        flushEvents();
        display.reset();
        NativeMethodChannel::resetForTesting();
        sampleClient(*backend).Post("/sample/orders/reset");
    }
}

TEST_F(SettlementDisplayPayModesTest, EveryPayModeLeavesTheSaleAsItWasPaidOnTheDisplay)
{
    // The success dialog stays while the display is looked at (the fixture's
    // clock stands still); its button ends it.
    startDisplay(0, QSize(1280, 720));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(comesTo("welcomeLayer"));

    for (const Till till : {Till::retail, Till::table}) {
        for (const PaymentModeRow& mode : kPaymentModes) {
            for (const PayRoute& way : waysOf(mode.mode)) {
                SCOPED_TRACE(std::string(till == Till::retail ? "retail till, " : "table, ") + way.name);
                // Each screen opens in cash; the shop collects by the official code.
                SpUtil::putString(QStringLiteral("lastTimeSettlePayMode"), std::nullopt);
                configuration->mobilePayConfigurationBean = officialCode;
                // At the table the member takes 100 of her points off, 1.00:
                // points with every other mode. At the till she pays from her
                // stored value alone.
                const bool points = till == Till::table;
                if (points || mode.mode == PaymentMode::storedValue)
                    member->setMember(memberRecord(501, "13800000501", "100", "120"));
                if (points) {
                    member->deductionPoints = 100;
                    member->deductionAmount.set(Amount(1));
                }
                openSaleAt(till);
                if (HasFatalFailure()) return;
                ASSERT_TRUE(comesTo("settleLayer"));

                way.pay();
                if (HasFatalFailure()) return;
                ASSERT_TRUE(waitUntil([&] { return successDialogShown(); }));

                // While the success dialog shows: the sale as it was paid, the
                // way it was paid, no code to pay with.
                const std::string paid = points ? "¥4.00" : "¥5.00";
                const bool cash = mode.givesChange;
                const std::vector<std::pair<std::string, std::string>> figures = {
                    {"totalAmount", "¥5.00"},
                    {"preferential", points ? "¥1.00" : "¥0.00"},
                    {"paidAmount", paid},
                    {"collection", cash ? "¥10.00" : paid},
                    {"change", cash ? (points ? "¥6.00" : "¥5.00") : "¥0.00"},
                    {"payWayName", trKey(QLatin1String(mode.ticketTextKey)).toStdString()},
                };
                const auto shown = [&] {
                    for (const auto& [name, text] : figures)
                        if (texts(name) != std::vector<std::string>{text}) return false;
                    return !showsNow("mobilePayLayer");
                };
                EXPECT_TRUE(waitUntil(shown, kWaitLimit, "the paid figures on the display"));
                for (const auto& [name, text] : figures) EXPECT_EQ(texts(name), std::vector<std::string>{text}) << name;
                EXPECT_TRUE(successDialogShown()) << "the figures came after the dialog";
                EXPECT_TRUE(cart->isEmpty());
                EXPECT_TRUE(table->findSettleGoodsList().empty());

                // Then the screen closes and its figures go with it: the
                // dialog's button ends it as its count-down does, without
                // waiting out the count-down of every mode.
                QWidget* close = shownChild(frame, QStringLiteral("successCloseButton"));
                ASSERT_NE(close, nullptr);
                tap(close);
                ASSERT_TRUE(waitUntil([&] { return !successDialogShown() && !screenOpen(); }));
                EXPECT_TRUE(comesTo("settleLayer", false));
                EXPECT_FALSE(member->isMemberLogin());
            }
        }
    }
}

TEST_F(SettlementDisplayPayModesTest, ASalePaidAsTheScreenClosedBringsNoSettlementBackToTheDisplay)
{
    startDisplay(0, QSize(1280, 720));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(comesTo("welcomeLayer"));
    ASSERT_TRUE(sample("/sample/pay/switches", {{"statuses", {-1}}}));
    openSaleAt(Till::retail);
    ASSERT_TRUE(comesTo("settleLayer"));
    toMobilePage();
    if (HasFatalFailure()) return;

    // The customer pays as the cashier taps beside the card: the last look at
    // the pay status completes the sale over the selling page.
    ASSERT_TRUE(sample("/sample/pay/switches", {{"statuses", {1}}}));
    tapBesideCard();
    ASSERT_TRUE(waitUntil([&] { return !screenOpen(); }));
    ASSERT_TRUE(waitUntil([&] { return successDialogShown(); }));
    EXPECT_TRUE(cart->isEmpty());

    // The settlement went with its screen and does not come back, the display
    // looked at after each tick of the dialog's count-down until it closed.
    bool settlementShown = false;
    ASSERT_TRUE(waitUntil([&] {
        settlementShown = settlementShown || showsNow("settleLayer");
        if (successDialogShown()) clock.advance(CountDownTimerService::tickMs());
        return !successDialogShown();
    }));
    EXPECT_FALSE(settlementShown);
    EXPECT_FALSE(showsNow("settleLayer"));
}
