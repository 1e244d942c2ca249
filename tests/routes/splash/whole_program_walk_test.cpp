// The whole program against the sample back end: from the splash page through
// the login and the shop list into the home page, as a cashier walks it on the
// first start of a station, in the retail shop and in the restaurant shop.
#include "routes/splash/walk_fixture.h"

#include "common/global.h"
#include "routes/account/service/shop_binding_service.h"
#include "routes/cashier/restaurant/widget/desk_tile_widget.h"
#include "routes/common/database/data_base_manager.h"
#include "routes/common/database/take_out_new_order_entity.h"
#include "routes/common/database/take_out_wait_receipt_order_entity.h"
#include "routes/common/global_controller.h"
#include "routes/common/service/cashier_configuration_service.h"
#include "routes/common/service/take_out_wait_receipt_order_service.h"
#include "routes/main/home_page.h"
#include "routes/takeout/worker/take_out_new_order_pull_worker.h"
#include "support/await_task.h"
#include "support/event_wait.h"
#include "support/sample_backend_process.h"
#include "support/sample_client.h"
#include "widgets/common_edit_text_widget.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

class WholeProgramWalk : public WalkTest
{
protected:
    void SetUp() override
    {
        WalkTest::SetUp();
        // The splash page points the client at the build's address: the sample shop.
        qputenv("ZARVEK_BASE_URL", backend.baseUrl().toUtf8());
        HttpManager::instance().init(backend.baseUrl());
    }

    // From the login page to the shop list of the sample account.
    void signIn()
    {
        ASSERT_TRUE(tickUntil([&] { return topPageName() == QLatin1String("LoginPage"); }));
        flushEvents();
        typeInto(QStringLiteral("loginPhoneField"), QStringLiteral("13800000000"));
        typeInto(QStringLiteral("loginPasswordField"), QStringLiteral("123456"));
        tapShown(QStringLiteral("loginButton"));
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("shopCard0")) != nullptr; }, kWaitLimit,
                              "the shop list with its first card"));
    }

    // The shop card tapped and the binding confirmed: the home page shows.
    void bindTo(const QString& card)
    {
        tapShown(card);
        // The binding question, in the kit's confirmation dialog: "str_queren".
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("alertPanel")) != nullptr; }));
        tapShown(QStringLiteral("button1"));
        ASSERT_TRUE(waitUntil([&] { return topRoute() && topRoute()->settings().name == QLatin1String("/main"); },
                              kWaitLimit, "the main route"));
        ASSERT_TRUE(waitUntil([&] {
            const auto homes = frame->findChildren<HomePage*>();
            return !homes.isEmpty() && homes.first()->isVisible();
        }));
    }

    SampleBackendProcess backend;
};

}  // namespace

TEST_F(WholeProgramWalk, FirstStartOfAStationFromSplashToTheHomePage)
{
    startApp();
    // No newer version (the sample shop offers none) and no session: the login page.
    // A new station is bound to no shop: the account's shops to pick from,
    // the head office left out.
    ASSERT_NO_FATAL_FAILURE(signIn());
    EXPECT_EQ(Global::getUserId(), std::optional<int64_t>(1001));
    EXPECT_FALSE(SpUtil::getBool(QStringLiteral("isLogin")).value_or(false));

    // Bound, told, shift open, stored: "/main" is the only page, with the home page in it.
    ASSERT_NO_FATAL_FAILURE(bindTo(QStringLiteral("shopCard0")));
    EXPECT_EQ(frame->navigator()->depth(), 1);
    EXPECT_TRUE(SpUtil::getBool(QStringLiteral("isLogin")).value_or(false));
    EXPECT_EQ(Global::getShopId(), std::optional<int64_t>(101));

    // The back end now holds the station in the picked shop.
    const std::optional<BindedShopInfoModel> binding = awaitTask(ShopBindingService::queryBindInfo());
    ASSERT_TRUE(binding.has_value());
    EXPECT_EQ(binding->shop_id, std::optional<int64_t>(101));
}

TEST_F(WholeProgramWalk, TheRestaurantShopShowsItsBoardAndTakeOutOrdersArrive)
{
    // A station set to receive take-out orders, polling every 2 s of the test's clock.
    storePreferences([] { SpUtil::putBool(QStringLiteral("enableReceiveTakeOutOrderMessage"), true); });
    TakeOutNewOrderPullWorker::setInterval(std::chrono::seconds(2));
    struct IntervalBack
    {
        ~IntervalBack() { TakeOutNewOrderPullWorker::setInterval(TakeOutNewOrderPullWorker::kDefaultInterval); }
    } intervalBack;
    // The station's store outlives each test of the program, a repeat of this
    // one too: no take-out order seen yet. The program opens it again at start.
    DataBaseManager& store = DataBaseManager::getInstance();
    QCoro::waitFor(store.initHive());
    auto& seen = store.box<TakeOutWaitReceiptOrderEntity>(QLatin1String(DataBaseManager::kTakeOutWaitReceiptOrderBox));
    seen.removeAllNow(seen.keys());
    auto& unread = store.box<TakeOutNewOrderEntity>(QLatin1String(DataBaseManager::kTakeOutNewOrderBox));
    unread.removeAllNow(unread.keys());
    store.resetForTesting();

    startApp();
    ASSERT_NO_FATAL_FAILURE(signIn());
    // The account's third shop after the head office: the restaurant.
    ASSERT_NO_FATAL_FAILURE(bindTo(QStringLiteral("shopCard2")));
    EXPECT_EQ(Global::getShopId(), std::optional<int64_t>(103));

    // Restaurant mode on: the home page opens on the table board, with the hall's first page of tables.
    ASSERT_TRUE(waitUntil(
        [&] {
            const CashierConfigurationService* configuration = CashierConfigurationService::getCacheInstance();
            return configuration && configuration->enableRestaurantMode() &&
                   shown(QStringLiteral("homeTab0")) != nullptr;
        },
        kWaitLimit, "restaurant mode and its tab"));
    const auto boardNames = [&] {
        QStringList names;
        for (DeskTileWidget* tile : frame->findChildren<DeskTileWidget*>())
            if (tile->isVisible()) names.append(tile->textOf(QStringLiteral("Name")));
        std::sort(names.begin(), names.end());
        return names;
    };
    ASSERT_TRUE(waitUntil([&] { return boardNames().size() == 20; }, kWaitLimit, "20 tables on the board"));
    EXPECT_EQ(boardNames().first(), QStringLiteral("A01"));
    EXPECT_EQ(boardNames().last(), QStringLiteral("A20"));

    // Take-out is opened in this shop: one poll later the first order has arrived
    // (with the shop's two orders awaiting acceptance), and it awaits the shop.
    GlobalController* global = Di::find<GlobalController>();
    ASSERT_NE(global, nullptr);
    ASSERT_TRUE(waitUntil([&] { return global->isTakeOutOpened.value(); }, kWaitLimit, "take-out opened"));
    const auto seenNumbers = [] {
        QStringList numbers;
        TakeOutWaitReceiptOrderService marks;
        for (const auto& mark : marks.orderBox.values())
            if (mark->orderNo) numbers.append(*mark->orderNo);
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    };
    const auto arrived = [&](const QString& suffix) {
        const QStringList numbers = seenNumbers();
        const auto found = std::find_if(numbers.begin(), numbers.end(), [&](const QString& number) {
            return number.startsWith(QLatin1String("WM")) && number.endsWith(suffix);
        });
        return found == numbers.end() ? QString() : *found;
    };
    EXPECT_TRUE(seenNumbers().isEmpty());
    clock.advance(2'000);
    ASSERT_TRUE(
        waitUntil([&] { return !arrived(QStringLiteral("9001")).isEmpty(); }, kWaitLimit, "the first take-out order"));
    EXPECT_EQ(seenNumbers().size(), 3);

    httplib::Client sample = sampleClient(backend);
    const auto storedStatus = [&](const QString& number) {
        const auto answer = sample.Get("/sample/takeout/stored?orderNo=" + number.toStdString());
        const nlohmann::json body = answer ? nlohmann::json::parse(answer->body, nullptr, false) : nlohmann::json();
        return body.is_object() && body["data"].is_object() ? body["data"].value("status", -1) : -1;
    };
    EXPECT_EQ(storedStatus(arrived(QStringLiteral("9001"))), 2);

    // The next one, sooner than the sample's minute: the back end accepts it by
    // itself, the station fetches it for its tickets and the order is taken.
    ASSERT_TRUE(sample.Post("/sample/takeout/switches", R"({"liveEveryMs": 0})", "application/json"));
    clock.advance(2'000);
    ASSERT_TRUE(
        waitUntil([&] { return !arrived(QStringLiteral("9002")).isEmpty(); }, kWaitLimit, "the second take-out order"));
    EXPECT_TRUE(waitUntil([&] { return storedStatus(arrived(QStringLiteral("9002"))) == 10; }, kWaitLimit,
                          "the accepted order awaiting pick-up"));
}
