// The customer display's channel: what the host relays as "dispatchMessage"
// is decoded and posted on the display's bus, or refused with an error answer.
#include "eventbus/event_bus.h"
#include "eventbus/event_bus_bean.h"
#include "routes/subscreen/native_method_channel_fro_sub_screen.h"
#include "routes/subscreen/ui/ad_screen_app.h"
#include "utils/sp_util.h"

#include "support/event_wait.h"

#include "engine/app_binding.h"
#include "engine/binary_messenger.h"
#include "engine/engine_api.h"
#include "engine/method_channel.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using zv::EncodableValue;
using zv::MethodResponse;

// An engine whose app end is the display's, with the host's end in the test's hands.
class DisplayHostEnd
{
public:
    // The order matters: the engine comes first because both messengers are taken from it, and
    // init comes last, once the app's messenger is bound.
    DisplayHostEnd()
    {
        ZvEngineProperties project{};
        engine = ZvEngineCreate(&project);
        zv::AppBinding::bindMessenger(ZvEngineGetAppMessenger(engine));
        messenger = std::make_unique<zv::BinaryMessengerImpl>(ZvEngineGetMessenger(engine));
        NativeMethodChannelFroSubScreen::getInstance().init();
    }
    // Takes things down in reverse: the display's channel goes before its binding, and the host's
    // messenger is released before the engine it was made from is destroyed.
    ~DisplayHostEnd()
    {
        NativeMethodChannelFroSubScreen::resetForTesting();
        zv::AppBinding::unbind();
        messenger.reset();
        ZvEngineDestroy(engine);
    }

    // Gives a new channel object on each call, over the same messenger and name. A handler set
    // through such a temporary must go on working after it is gone, as the last checks with a host
    // need.
    zv::MethodChannel channel() const
    {
        return zv::MethodChannel(messenger.get(), NativeMethodChannelFroSubScreen::kChannelName);
    }

    // Sends a call from the host's end and runs events until the answer is in, which makes the
    // exchange look like a plain function call.
    MethodResponse callDisplay(const std::string& method, const EncodableValue& arguments)
    {
        std::optional<MethodResponse> answer;
        channel().invokeMethod(
            method, arguments,
            std::make_unique<zv::MethodResponseFunction>([&](const MethodResponse& r) { answer = r; }));
        // The callback writes to a local variable by reference, so the function must not return
        // before the answer has come.
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
        // Without an answer the check above has already failed; the error value lets the caller
        // finish without reading an empty optional.
        return answer.value_or(MethodResponse::error("no answer"));
    }

    ZvEngineRef engine = nullptr;
    std::unique_ptr<zv::BinaryMessengerImpl> messenger;
};

// What reached the display's bus.
struct PostedEvents
{
    // The callbacks hold this object's address, so it has to stay where it was created. It must
    // also exist before the message is sent, or the event is missed.
    PostedEvents()
    {
        // Copies the cart out of the shared message, so the checks don't depend on how long the
        // event lives.
        carts = EventManager::on<ShopCartOrderChangedEvent>(
            [this](const ShopCartOrderChangedEvent& e) { cart.push_back(*e.message); });
        settles = EventManager::on<SettleInfoChangedEvent>(
            [this](const SettleInfoChangedEvent& e) { settle.push_back(e.message); });
        shops = EventManager::on<ShopIdChangedEvent>([this](const ShopIdChangedEvent&) { ++shopChanges; });
    }
    int total() const { return int(cart.size() + settle.size()) + shopChanges; }

    std::vector<ShopCartOrderInfoMessage> cart;
    std::vector<SettleInfoMessage> settle;
    int shopChanges = 0;
    // Declared last and therefore destroyed first, before the vectors which the callbacks fill.
    EventSubscription carts, settles, shops;
};

// What is expected of one argument: the kind of answer and how many events of each type reach the
// bus.
struct DispatchCase
{
    const char* name;
    EncodableValue argument;
    bool answersError;
    int carts;
    int settles;
    int shopChanges;
};

}  // namespace

TEST(SubScreenChannel, DispatchMessageDecodesOrRefusesEachArgument)
{
    // There are three outcomes. A usable message posts one event. A cart or settlement without a
    // payload, or an unknown code, is answered with success but posts nothing. Text, JSON or
    // fields of the wrong kind give an error answer and post nothing either.
    const std::vector<DispatchCase> cases = {
        {"cart",
         EncodableValue(
             R"({"code":901,"message":{"totalAmount":12.5,"commodities":[{"name":"苹果","count":1.5,"type":2}]}})"),
         false, 1, 0, 0},
        {"settlement", EncodableValue(R"({"code":902,"message":{"payType":1,"isAdShowSettleView":true}})"), false, 0, 1,
         0},
        {"shop changed without payload", EncodableValue(R"({"code":903})"), false, 0, 0, 1},
        {"cart without payload", EncodableValue(R"({"code":901})"), false, 0, 0, 0},
        {"settlement with null payload", EncodableValue(R"({"code":902,"message":null})"), false, 0, 0, 0},
        {"unknown code", EncodableValue(R"({"code":904,"message":{}})"), false, 0, 0, 0},
        {"not a text", EncodableValue(int32_t(901)), true, 0, 0, 0},
        {"not JSON", EncodableValue("{code:901"), true, 0, 0, 0},
        {"JSON but no object", EncodableValue("[901]"), true, 0, 0, 0},
        {"payload not an object", EncodableValue(R"({"code":901,"message":"cart"})"), true, 0, 0, 0},
        {"payload of the wrong shape", EncodableValue(R"({"code":901,"message":{"commodities":"none"}})"), true, 0, 0,
         0},
        {"code not a number", EncodableValue(R"({"code":"901","message":{}})"), true, 0, 0, 0},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both objects are new for each case, so the counts start at zero. The listeners are
        // declared after the host and so go away before it does.
        DisplayHostEnd host;
        PostedEvents events;
        const MethodResponse answer = host.callDisplay("dispatchMessage", c.argument);
        EXPECT_EQ(answer.isSuccess(), !c.answersError);
        if (!c.answersError) {
            EXPECT_TRUE(answer.result.isNull());
        }
        // An expected count of 0 means something only after events still under way have been
        // delivered.
        flushEvents();
        EXPECT_EQ(int(events.cart.size()), c.carts);
        EXPECT_EQ(int(events.settle.size()), c.settles);
        EXPECT_EQ(events.shopChanges, c.shopChanges);
    }
}

TEST(SubScreenChannel, TheDecodedCartKeepsItsFigures)
{
    DisplayHostEnd host;
    PostedEvents events;
    host.callDisplay("dispatchMessage",
                     EncodableValue(R"({"code":901,"message":{"memberPhone":"13800001234","point":12,"deskNumber":"A3",
                        "commodities":[{"name":"苹果","price":7.8,"count":1.5,"totalPrice":11.7,"type":2,"imageUrl":""}],
                        "totalAmount":11.7}})"));
    // The event may come after the answer, so it is waited for. The ASSERT also guards front(),
    // which must not be called on an empty vector.
    ASSERT_TRUE(waitUntil([&] { return events.cart.size() == 1; }));
    const ShopCartOrderInfoMessage& cart = events.cart.front();
    EXPECT_EQ(cart.memberPhone, "13800001234");
    EXPECT_EQ(cart.deskNumber, "A3");
    ASSERT_TRUE(cart.commodities.has_value());
    ASSERT_EQ(cart.commodities->size(), 1u);
    // 1.5 has an exact binary form, so comparing doubles for equality holds here.
    EXPECT_EQ(cart.commodities->front().count, 1.5);
    EXPECT_EQ(cart.commodities->front().type, 2);
}

TEST(SubScreenChannel, OtherMethodsAreAnsweredNull)
{
    DisplayHostEnd host;
    PostedEvents events;
    // The argument would post a shop change if it came with "dispatchMessage", so it is the method
    // name alone that keeps the bus quiet.
    const MethodResponse answer = host.callDisplay("somethingElse", EncodableValue(R"({"code":903})"));
    EXPECT_TRUE(answer.isSuccess());
    EXPECT_TRUE(answer.result.isNull());
    flushEvents();
    EXPECT_EQ(events.total(), 0);
}

TEST(SubScreenChannel, QuestionsWithoutAHostFailQuietly)
{
    DisplayHostEnd host;
    NativeMethodChannelFroSubScreen& channel = NativeMethodChannelFroSubScreen::getInstance();
    // The host has set no handler yet. The questions must still finish, with no value, and not
    // wait forever.
    EXPECT_EQ(QCoro::waitFor(channel.subScreenUiDirection()), std::nullopt);
    EXPECT_EQ(QCoro::waitFor(channel.getAccessToken()), std::nullopt);
    // A host answering with a value of another kind counts as no answer.
    host.channel().setMethodCallHandler([](const zv::MethodCall& call, std::unique_ptr<zv::MethodResult> result) {
        // The kinds are swapped on purpose: the direction is a number but gets the text "1", and
        // the other questions expect text but get the number 5.
        if (call.method == "subScreenUiDirection")
            result->answer(MethodResponse::success(EncodableValue("1")));
        else
            result->answer(MethodResponse::success(EncodableValue(int32_t(5))));
    });
    EXPECT_EQ(QCoro::waitFor(channel.subScreenUiDirection()), std::nullopt);
    EXPECT_EQ(QCoro::waitFor(channel.getCurrentShopId()), std::nullopt);
    host.channel().setMethodCallHandler([](const zv::MethodCall& call, std::unique_ptr<zv::MethodResult> result) {
        if (call.method == "subScreenUiDirection")
            result->answer(MethodResponse::success(EncodableValue(int32_t(1))));
        else
            result->answer(MethodResponse::success(EncodableValue("77")));
    });
    // With the right kinds the same questions pass the host's values through unchanged.
    EXPECT_EQ(QCoro::waitFor(channel.subScreenUiDirection()), 1);
    EXPECT_EQ(QCoro::waitFor(channel.getVideoProxyUrl(QStringLiteral("http://x/v.mp4"))), QStringLiteral("77"));
}

TEST(SubScreenChannel, TheStoredOrientationChoosesTheDesignSize)
{
    SpUtil::resetForTesting();
    // The preferences must be loaded before the loop below writes to them.
    ASSERT_NE(QCoro::waitFor(SpUtil::init()), nullptr);
    // No stored value and 0 both mean landscape; 1 and 2 both give the portrait size.
    const std::vector<std::pair<std::optional<int64_t>, QSize>> cases = {
        {std::nullopt, QSize(1920, 1080)}, {0, QSize(1920, 1080)}, {1, QSize(1080, 1920)}, {2, QSize(1080, 1920)}};
    for (const auto& [stored, size] : cases) {
        SpUtil::putInt(QStringLiteral("subScreenUiDirection"), stored);
        // The size is asked for again after each write, so it has to follow the stored value
        // without a restart. The -1 just marks "nothing stored" in a failure message.
        EXPECT_EQ(AdScreenApp::designSize(), size) << stored.value_or(-1);
    }
}
