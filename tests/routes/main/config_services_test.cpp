// The shop-configuration services: what each load keeps, posts and toasts, and
// the decisions the till takes from the loaded settings.

#include "eventbus/event_bus.h"
#include "eventbus/event_bus_bean.h"
#include "routes/main/mainpage_fixture.h"
#include "routes/common/service/cashier_configuration_service.h"
#include "routes/common/service/mobile_pay_configuration_service.h"
#include "routes/common/service/number_plate_service.h"
#include "routes/common/service/shop_info_query_service.h"
#include "routes/setting/ticket_printer/service/ticket_template_configuration_service.h"
#include "routes/takeout/service/take_out_open_status_manager.h"

using namespace mainpage_paths;

namespace {

// The id is built from both arguments, so entries of one list stay distinguishable: button(3, 1)
// has id 31 and button(3, 0) has id 30. This holds while the status stays below 10.
Json button(int mark, int status)
{
    return Json{{"id", mark * 10 + status}, {"mark", mark}, {"status", status}, {"buttonName", "b"}};
}

// Counts the posted CashierConfigurationUpdateEvents, so that a test can tell a load that
// announced itself from one that did not.
class ConfigServicesTest : public MainpageFixture
{
protected:
    // Flushes first, because a posted event may still be waiting for delivery and would be missed.
    // The count runs from the start of the test and is not reset by reading: one good load
    // followed by a failed one still reads 1.
    int updateEvents()
    {
        flushEvents();
        return *m_updates;
    }
    void SetUp() override
    {
        MainpageFixture::SetUp();
        // The handler captures its own share of the counter rather than the fixture, so the
        // counter lives as long as the handler does.
        m_updates = std::make_shared<int>(0);
        m_subscription = EventManager::on<CashierConfigurationUpdateEvent>(
            [updates = m_updates](const CashierConfigurationUpdateEvent&) { ++*updates; });
    }

private:
    std::shared_ptr<int> m_updates;
    EventSubscription m_subscription;
};

}  // namespace

// Needs no server: the bean is put straight into the service. Own codes count when shopCodeFlag is
// 1 and at least one code is non-empty; mobile pay is usable when the official flag is true or the
// own codes count.
TEST(MobilePayDecision, FollowsTheOfficialChannelOrTheShopsOwnCodes)
{
    struct Row
    {
        const char* name;
        // An empty optional stands for a field that is absent from the bean, which is a different
        // input from false, 0 or an empty string. The rows cover both kinds.
        std::optional<bool> official;
        std::optional<std::string> wechat, alipay;
        std::optional<int64_t> shopCodeFlag;
        bool personal, canUse;
    };
    // In "alipay code with flag 0" the code "a" is present, but the flag switches it off and the
    // official channel is closed, so both answers are false. With flag 1 the same code makes both
    // true. An absent official flag counts as closed, as the wechat row shows.
    const Row rows[] = {
        {"official channel open", true, std::nullopt, std::nullopt, 0, false, true},
        {"official channel, own codes too", true, "w", std::nullopt, 1, true, true},
        {"alipay code with flag 1", false, "", "a", 1, true, true},
        {"alipay code with flag 0", false, "", "a", 0, false, false},
        {"wechat code with flag 1", std::nullopt, "w", std::nullopt, 1, true, true},
        {"flag 1 but both codes empty", false, "", "", 1, false, false},
        {"flag 1, codes absent", false, std::nullopt, std::nullopt, 1, false, false},
        {"flag absent", false, "w", "a", std::nullopt, false, false},
    };
    for (const Row& row : rows) {
        // A new service for each row, so no answer can rest on the bean of the row before.
        MobilePayConfigurationService service;
        MobilePayConfigurationBean bean;
        bean.mobilePaymentFlag = row.official;
        bean.wechatQRCodeUrl = row.wechat;
        bean.alipayQRCodeUrl = row.alipay;
        bean.shopCodeFlag = row.shopCodeFlag;
        service.mobilePayConfigurationBean = bean;
        EXPECT_EQ(service.checkPersonalMobilePayOk(), row.personal) << row.name;
        EXPECT_EQ(service.canUseMobilePay(), row.canUse) << row.name;
    }
    // Before any load there is no bean at all, and both questions must then answer no instead of
    // reading an empty optional.
    MobilePayConfigurationService unloaded;
    EXPECT_FALSE(unloaded.canUseMobilePay());
    EXPECT_FALSE(unloaded.checkPersonalMobilePayOk());
}

TEST_F(ConfigServicesTest, MobilePayFailureKeepsTheStoredSetUpAndToastsTheMessage)
{
    MobilePayConfigurationService service;
    // With shopCodeFlag 0 and no codes, canUseMobilePay() can be true only through
    // mobilePaymentFlag, so the later checks show that this very flag was kept.
    server.on("GET", kMobilePay,
              ScriptedAnswer::ok(Json{{"id", 1}, {"shopId", 7}, {"mobilePaymentFlag", true}, {"shopCodeFlag", 0}}));
    run(service.queryConfiguration());
    ASSERT_TRUE(service.mobilePayConfigurationBean.has_value());
    // This is the first load, so the shop id cannot come from a stored bean; it has to be known
    // before the request is made.
    EXPECT_EQ(server.lastRequest().queryValue("shopId"), "7");
    EXPECT_TRUE(service.canUseMobilePay());

    server.on("GET", kMobilePay, ScriptedAnswer::envelope(500, nullptr, "支付配置不可用"));
    run(service.queryConfiguration());
    ASSERT_TRUE(service.mobilePayConfigurationBean.has_value());
    EXPECT_TRUE(service.canUseMobilePay());
    // value(0) gives an empty string when nothing was toasted, so a missing toast fails the
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(overlay.toasts.value(0), QStringLiteral("支付配置不可用"));

    // Absent data leaves the stored set-up too.
    server.on("GET", kMobilePay, ScriptedAnswer::ok(nullptr));
    run(service.queryConfiguration());
    EXPECT_TRUE(service.mobilePayConfigurationBean.has_value());
}

// The first entry with the mark decides and later ones are ignored: for 3/0 followed by 3/1,
// restaurant mode is off. Only status 1 means on, and a missing mark means off.
TEST_F(ConfigServicesTest, CashierSwitchesAreDecidedByTheFirstEntryOfTheirMark)
{
    struct Row
    {
        const char* name;
        Json list;
        bool restaurant, addGoods;
    };
    const Row rows[] = {
        {"first mark-3 entry off decides", Json::array({button(3, 0), button(3, 1)}), false, false},
        {"first mark-3 entry on", Json::array({button(8, 0), button(3, 1), button(3, 0)}), true, false},
        {"no mark-8 entry", Json::array({button(3, 1)}), true, false},
        {"mark 8 on", Json::array({button(8, 1)}), false, true},
        {"status other than 1", Json::array({button(3, 2), button(8, 3)}), false, false},
    };
    // One service takes all rows, which also proves that a load replaces the list. If entries were
    // appended, the 3/0 of the first row would still come first in the second row and keep
    // restaurant mode off.
    CashierConfigurationService service;
    for (const Row& row : rows) {
        server.on("GET", kButtons, ScriptedAnswer::ok(row.list));
        run(service.queryConfiguration());
        EXPECT_EQ(service.enableRestaurantMode(), row.restaurant) << row.name;
        EXPECT_EQ(service.enableAddGoods(), row.addGoods) << row.name;
    }
    // One event for each load, even where the switches come out the same as before. The cast
    // avoids comparing a signed with an unsigned number.
    EXPECT_EQ(updateEvents(), int(std::size(rows)));
}

TEST_F(ConfigServicesTest, AnEmptyButtonListClearsTheSwitchesAndStillPostsTheEvent)
{
    CashierConfigurationService service;
    server.on("GET", kButtons, ScriptedAnswer::ok(Json::array({button(3, 1)})));
    run(service.queryConfiguration());
    // The switch has to be on first, otherwise the check after the empty list would pass without
    // anything having been cleared.
    ASSERT_TRUE(service.enableRestaurantMode());

    server.on("GET", kButtons, ScriptedAnswer::ok(Json::array()));
    run(service.queryConfiguration());
    EXPECT_TRUE(service.buttonConfigList.empty());
    EXPECT_FALSE(service.enableRestaurantMode());
    // An empty list is a successful answer, not a failure, so it posts its event like the first
    // load: two loads, two events.
    EXPECT_EQ(updateEvents(), 2);
}

TEST_F(ConfigServicesTest, AFailedButtonLoadKeepsTheListPostsNothingAndToasts)
{
    CashierConfigurationService service;
    server.on("GET", kButtons, ScriptedAnswer::ok(Json::array({button(3, 1)})));
    run(service.queryConfiguration());
    ASSERT_EQ(updateEvents(), 1);

    server.on("GET", kButtons, ScriptedAnswer::envelope(2001, nullptr, "按钮配置失败"));
    run(service.queryConfiguration());
    EXPECT_TRUE(service.enableRestaurantMode());
    // Still the event of the first load. Listeners are told only after a load that went through,
    // so a refused one must leave the count alone.
    EXPECT_EQ(updateEvents(), 1);
    EXPECT_EQ(overlay.toasts.value(0), QStringLiteral("按钮配置失败"));

    // A damaged element: the elements before it stay, no event.
    server.on("GET", kButtons, ScriptedAnswer::ok(Json::array({button(8, 1), Json{{"mark", "three"}}})));
    run(service.queryConfiguration());
    // The single entry is the new 8/1, since enableAddGoods() needs mark 8. The earlier 3/1 is
    // gone: unlike a refused load, a damaged list has already replaced the old one up to the bad
    // element.
    ASSERT_EQ(service.buttonConfigList.size(), 1u);
    EXPECT_TRUE(service.enableAddGoods());
    EXPECT_EQ(updateEvents(), 1);
}

TEST_F(ConfigServicesTest, EveryNumberPlateSettingRaisesTheCounter)
{
    NumberPlateService service;
    server.on("GET", kNumberPlate, ScriptedAnswer::ok(Json{{"enableNumberPlate", true}, {"numberPlateType", 1}}));
    const auto first = run(service.queryConfiguration());
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->numberPlateType, 1);
    run(service.queryConfiguration());
    // Both loads bring the same setting and the counter still goes to 2, so it counts successful
    // loads and not changes of value.
    EXPECT_EQ(service.refreshCounter.peek(), 2);

    // No data, or a failure: nothing returned, the setting and the counter stay.
    server.on("GET", kNumberPlate, ScriptedAnswer::ok(nullptr));
    EXPECT_FALSE(run(service.queryConfiguration()).has_value());
    server.on("GET", kNumberPlate, ScriptedAnswer::empty(502));
    EXPECT_FALSE(run(service.queryConfiguration()).has_value());
    EXPECT_EQ(service.refreshCounter.peek(), 2);
    ASSERT_TRUE(service.numberPlateStatusBean.has_value());
    EXPECT_EQ(service.numberPlateStatusBean->enableNumberPlate, true);
    // Exactly one toast over all four loads, although two of them returned nothing.
    EXPECT_EQ(overlay.toasts.size(), 1);
}

TEST_F(ConfigServicesTest, AGeneratedPlateIsReturnedAsTheBackEndSentIt)
{
    NumberPlateService service;
    server.on("POST", kGeneratePlate, ScriptedAnswer::ok("A017"));
    // The result is an optional, and an empty one is unequal to any string, so this checks both
    // that a plate came and what it says.
    EXPECT_EQ(run(service.autoGenerateNumberPlate()), QStringLiteral("A017"));
    EXPECT_EQ(server.lastRequest().queryValue("shopId"), "7");
    // The back end may also send the plate as a number; it is handed on as text, 18 becoming "18".
    server.on("POST", kGeneratePlate, ScriptedAnswer::ok(18));
    EXPECT_EQ(run(service.autoGenerateNumberPlate()), QStringLiteral("18"));
    server.on("POST", kGeneratePlate, ScriptedAnswer::envelope(3001, nullptr, "号码牌已用完"));
    EXPECT_FALSE(run(service.autoGenerateNumberPlate()).has_value());
    EXPECT_EQ(overlay.toasts.value(0), QStringLiteral("号码牌已用完"));
}

TEST_F(ConfigServicesTest, ShopNamesAreStoredFromTheShopInformation)
{
    // Old names are stored beforehand, so that a name which was overwritten can be told from one
    // which was left alone.
    SpUtil::putString(QStringLiteral("shopName"), QStringLiteral("旧店名"));
    SpUtil::putString(QStringLiteral("shopShortName"), QStringLiteral("旧"));
    ShopInfoQueryService service;
    server.on("GET", kShopInfo, ScriptedAnswer::ok(Json{{"id", 7}, {"name", "霁澜超市"}, {"short_name", nullptr}}));
    run(service.doQueryAsync());
    EXPECT_EQ(SpUtil::getString(QStringLiteral("shopName")), QStringLiteral("霁澜超市"));
    // A null short name clears the stored one instead of keeping it: the old value is gone and the
    // empty string is read back.
    EXPECT_EQ(SpUtil::getString(QStringLiteral("shopShortName")), QString());

    server.on("GET", kShopInfo, ScriptedAnswer::envelope(4004, nullptr, "店铺不存在"));
    run(service.doQueryAsync());
    // A refused query must not wipe the names; the one from the successful query stays.
    EXPECT_EQ(SpUtil::getString(QStringLiteral("shopName")), QStringLiteral("霁澜超市"));
    EXPECT_EQ(overlay.toasts.value(0), QStringLiteral("店铺不存在"));
}

TEST_F(ConfigServicesTest, AServiceGoneBeforeItsAnswerIsNotTouched)
{
    // Each load is started and its service deleted before the answer can come
    // (the event loop has not run yet); the load still ends, touching nothing.
    server.on("GET", kButtons, ScriptedAnswer::ok(Json::array({button(3, 1)})));
    server.on("GET", kMobilePay, ScriptedAnswer::ok(Json{{"id", 1}, {"mobilePaymentFlag", true}}));
    server.on("GET", kNumberPlate, ScriptedAnswer::ok(Json{{"enableNumberPlate", true}, {"numberPlateType", 1}}));
    server.on("GET", kTemplates, ScriptedAnswer::ok(Json::array({Json{{"id", 1}, {"type", 3}, {"detail", "3"}}})));
    server.on("GET", kAttributes, ScriptedAnswer::ok(Json::array({Json{{"id", 3}, {"type", 3}}})));

    // Held by raw pointer because the service has to be deleted at an exact point, between
    // starting its load and running the event loop.
    auto* cashier = new CashierConfigurationService();
    auto cashierLoad = cashier->queryConfiguration();
    delete cashier;
    run(std::move(cashierLoad));
    // The answer holds a usable list, so a load that carried on after the deletion would have
    // posted its event here.
    EXPECT_EQ(updateEvents(), 0);

    auto* mobilePay = new MobilePayConfigurationService();
    auto mobilePayLoad = mobilePay->queryConfiguration();
    delete mobilePay;
    run(std::move(mobilePayLoad));

    auto* numberPlate = new NumberPlateService();
    auto numberPlateLoad = numberPlate->queryConfiguration();
    delete numberPlate;
    // This load returns a value, so it must still finish with something for its caller: an empty
    // optional, even though the answer was good.
    EXPECT_FALSE(run(std::move(numberPlateLoad)).has_value());

    // The ticket settings stop after the step that found their service gone.
    auto* tickets = new TicketTemplateConfigurationService();
    auto ticketLoad = tickets->doQuery();
    delete tickets;
    run(std::move(ticketLoad));
    // The ticket load asks for the templates first and the attributes second. One and zero
    // requests show that it ended between the two steps.
    EXPECT_EQ(requestsTo(kTemplates), 1u);
    EXPECT_EQ(requestsTo(kAttributes), 0u);

    // Each request did go out, so the quiet ending is not due to loads that never started.
    EXPECT_EQ(requestsTo(kButtons), 1u);
    EXPECT_EQ(requestsTo(kMobilePay), 1u);
    EXPECT_EQ(requestsTo(kNumberPlate), 1u);
    EXPECT_TRUE(overlay.toasts.isEmpty());
}

TEST_F(ConfigServicesTest, TakeOutIsOpenedOnlyWhenTheBackEndSaysTrue)
{
    struct Row
    {
        const char* name;
        ScriptedAnswer answer;
        std::optional<bool> calledBackWith;  // none: the callback is not called
        const char* toast;
    };
    const Row rows[] = {
        {"opened", ScriptedAnswer::ok(true), true, nullptr},
        {"closed", ScriptedAnswer::ok(false), false, nullptr},
        {"no data", ScriptedAnswer::ok(nullptr), false, nullptr},
        {"not a flag", ScriptedAnswer::ok("true"), false, nullptr},
        {"refused", ScriptedAnswer::envelope(5001, nullptr, "外卖未开通"), false, "外卖未开通"},
        // An ended session answers nobody; its own event does the rest.
        {"session ended", ScriptedAnswer::envelope(-1, nullptr, "登录已过期"), std::nullopt, nullptr},
    };
    for (const Row& row : rows) {
        overlay.toasts.clear();
        server.clearRequests();
        server.on("GET", kTakeOutOpened, row.answer);
        // Starts empty for each row, so that "not called" stays different from "called with
        // false". The comparison below relies on that for the ended session.
        std::optional<bool> answer;
        // query() gives nothing to wait on, and the callback writes to a local variable. The two
        // waits below therefore have to finish before the row ends: first the request arrives,
        // then its answer is dealt with.
        TakeOutOpenStatusManager::query([&answer](bool opened) { answer = opened; });
        ASSERT_TRUE(waitUntil([&] { return requestsTo(kTakeOutOpened) == 1; })) << row.name;
        ASSERT_TRUE(waitForAnswers()) << row.name;
        EXPECT_EQ(answer, row.calledBackWith) << row.name;
        // A row without a toast expects an empty string, which is also what value(0) gives for an
        // empty list.
        EXPECT_EQ(overlay.toasts.value(0), row.toast ? QString::fromUtf8(row.toast) : QString()) << row.name;
    }
}
