// What the customer display shows of a settlement, the display running as a
// second process fed by this window's channel: the settlement panel is there
// while the settlement screen is open and goes with it, whether the sale was
// paid or the screen closed without paying; then the display shows the next
// customer's cart, or its welcome when the cart is empty. Landscape and
// portrait.
#include "routes/cashier/settlement/settlement_screen_fixture.h"

#include "common/native_method_channel.h"
#include "routes/subscreen/display_host.h"

#include "engine/app_binding.h"
#include "engine/engine_api.h"

#include <algorithm>
#include <memory>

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
        display = std::make_unique<DisplayHost>(ZvEngineGetMessenger(engine), size);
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
        return waitUntil([&] { return showsNow(name) == shown; }, std::chrono::seconds(10),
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
    std::unique_ptr<DisplayHost> display;
};

}  // namespace

TEST_F(SettlementDisplayTest, TheSettlementPanelGoesWithTheScreenPaidOrClosed)
{
    CountDownTimerService::setTickMs(200);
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
            EXPECT_EQ(texts("collection"), std::vector<std::string>{"¥20.00"});
            EXPECT_EQ(texts("change"), std::vector<std::string>{"¥5.00"});
            EXPECT_EQ(texts("paidAmount"), std::vector<std::string>{"¥15.00"});
            EXPECT_EQ(texts("preferential"), std::vector<std::string>{"¥0.00"});
        }
        // The dialog closes itself, the screen with it: no figures are left,
        // the empty cart shows the welcome.
        ASSERT_TRUE(waitUntil([&] { return !successDialogShown() && !screenOpen(); }, std::chrono::seconds(6)));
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
        httplib::Client(backend->baseUrl().toStdString().substr(0, backend->baseUrl().size() - 1))
            .Post("/sample/orders/reset");
    }
}
