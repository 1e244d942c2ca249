// The AI goods recognition page fed through the main window's native channel
// by a host end held by the test, against the sample shop back end: two
// recognised goods, a weight, taps into the cart with speech and learning,
// the keyboard search beside it, the scale emptied, and the AI feature
// turned off.

#include "routes/cashier/common/goods/sample_shop_fixture.h"

#include "common/native_method_channel.h"
#include "engine/app_binding.h"
#include "engine/binary_messenger.h"
#include "engine/engine_api.h"
#include "engine/method_channel.h"
#include "widgets/smart_refresh_list_widget.h"
#include "routes/cashier/common/goods/pages/ai_main_page_android.h"
#include "routes/cashier/common/goods/widget/goods_grid_widget.h"
#include "routes/cashier/common/goods/widget/goods_item_builder.h"
#include "routes/cashier/common/goods/widget/goods_search_key_board_widget.h"
#include "widgets/nested_route_navigator.h"

#include <QVBoxLayout>

#include <algorithm>
#include "widgets/common_text.h"
#include "support/amount_literal.h"
#include "support/stock_query_press.h"

namespace {

// In this file only: it holds the engine client's types, which are private to a module.
class AiMainPageTest : public SampleShopWindowTest
{
protected:
    void SetUp() override
    {
        SampleShopWindowTest::SetUp();
        NativeMethodChannel::resetForTesting();
        ZvEngineProperties project{};
        engine = ZvEngineCreate(&project);
        zv::AppBinding::bindMessenger(ZvEngineGetAppMessenger(engine));
        messenger = std::make_unique<zv::BinaryMessengerImpl>(ZvEngineGetMessenger(engine));
        hostChannel = std::make_unique<zv::MethodChannel>(messenger.get(), NativeMethodChannel::kChannelName);
        hostChannel->setMethodCallHandler([this](const zv::MethodCall& call, std::unique_ptr<zv::MethodResult> result) {
            const std::string* text = call.arguments.textValue();
            std::string said = text ? *text : std::string();
            if (const auto* map = call.arguments.getIf<zv::EncodableMap>()) {
                const auto message = map->find(zv::EncodableValue("message"));
                if (message != map->end() && message->second.textValue()) said = *message->second.textValue();
            }
            hostCalls.push_back(call.method + ":" + said);
            result->answer(zv::MethodResponse::success());
        });

        native->aiSwitchFlag.set(true);

        // The page in the retail goods pane's stack, over a root page.
        auto* pane = new QWidget;
        auto* column = new QVBoxLayout(pane);
        column->setContentsMargins(0, 0, 0, 0);
        navigator = NestedRouteNavigator::build([] { return new QWidget; }, 4001);
        column->addWidget(navigator);
        Nav::to(pane);
        pump();
        Nav::to(new AiMainPageAndroid(), 4001);
        pump();
    }
    void TearDown() override
    {
        SampleShopWindowTest::TearDown();
        NativeMethodChannel::resetForTesting();
        zv::AppBinding::unbind();
        hostChannel.reset();
        messenger.reset();
        ZvEngineDestroy(engine);
    }

    // A call of the host to the program, answered before it returns.
    void hostSends(const std::string& method, const std::string& text)
    {
        std::optional<zv::MethodResponse> answer;
        hostChannel->invokeMethod(
            method, zv::EncodableValue(text),
            std::make_unique<zv::MethodResponseFunction>([&](const zv::MethodResponse& r) { answer = r; }));
        ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    }
    _AiMainPageAndroidState* state() const
    {
        Route* route = navigator ? navigator->topRoute() : nullptr;
        auto* page = route ? qobject_cast<AiMainPageAndroid*>(route->page()) : nullptr;
        return page ? static_cast<_AiMainPageAndroidState*>(page->state()) : nullptr;
    }
    void press(const QString& key)
    {
        auto* keyboard = frame->findChild<GoodsSearchKeyBoardWidget*>();
        ASSERT_NE(keyboard, nullptr);
        tap(keyboard->key(key));
    }

    ZvEngineRef engine = nullptr;
    std::unique_ptr<zv::BinaryMessengerImpl> messenger;
    std::unique_ptr<zv::MethodChannel> hostChannel;
    std::vector<std::string> hostCalls;
    Navigator* navigator = nullptr;
};

}  // namespace

TEST_F(AiMainPageTest, TwoRecognisedGoodsAndAWeightGoIntoTheCartWithTheirSpeech)
{
    _AiMainPageAndroidState* page = state();
    ASSERT_NE(page, nullptr);
    // Opening shows an empty grid and asks nothing.
    EXPECT_EQ(page->grid()->count(), 0);

    hostSends("onAiRecognitionResult", "6921168558032,2200001000000");
    ASSERT_TRUE(waitUntil([&] { return page->grid()->count() == 2; }));
    EXPECT_TRUE(page->controller->showsRecognition());
    // Tall tiles, four a row.
    const QRect first = page->grid()->itemRect(0);
    const QRect second = page->grid()->itemRect(1);
    EXPECT_EQ(first.top(), second.top());
    EXPECT_GT(first.height(), first.width());

    hostSends("onWeightInfoChanged", "0.5");
    pump();
    EXPECT_EQ(static_cast<CommonTextLabel*>(frame->findChild<QWidget*>(QStringLiteral("weightText")))->text(),
              QStringLiteral("0.5 kg"));
    auto* apple = qobject_cast<GoodsItemBuilder*>(page->grid()->tileAt(1));
    ASSERT_NE(apple, nullptr);
    EXPECT_EQ(apple->goods().name, std::optional<std::string>("富士苹果"));
    EXPECT_EQ(apple->totalText(), QStringLiteral("¥6.40"));
    EXPECT_FALSE(
        shootShowing(frame.get(), QStringLiteral("goodsTotal"), QStringLiteral("ai_recognition_page")).isNull());

    tap(apple);
    ASSERT_TRUE(waitUntil([&] { return cart->goodsLines().size() == 1; }));
    EXPECT_EQ(cart->goodsLines().front().id, 200025);
    EXPECT_EQ(cart->goodsLines().front().number, 0.5_amt);
    // Said, before or after the customer display hears of the cart.
    ASSERT_TRUE(waitUntil([&] {
        return std::find(hostCalls.begin(), hostCalls.end(), "startTextToSpeech:富士苹果") != hostCalls.end();
    }));
    // The grid keeps its goods.
    EXPECT_EQ(page->grid()->count(), 2);

    // Taken off the scale: the recognised goods go.
    hostSends("onWeightInfoChanged", "0");
    pump();
    EXPECT_EQ(page->grid()->count(), 0);
}

TEST_F(AiMainPageTest, AWeighedGoodsFoundByKeyboardIsWeighedAndTaughtToTheRecogniser)
{
    _AiMainPageAndroidState* page = state();
    ASSERT_NE(page, nullptr);
    hostSends("onWeightInfoChanged", "1.25");
    for (const QString& key :
         {QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")})
        press(key);
    ASSERT_TRUE(
        waitUntil([&] { return !page->controller->isSearching && page->controller->searchKey.peek() == "22000"; }));
    ASSERT_TRUE(waitUntil([&] { return page->grid()->count() >= 1; }));
    EXPECT_FALSE(page->controller->showsRecognition());
    const QRect first = page->grid()->itemRect(0);
    EXPECT_LT(first.height(), first.width());

    auto* tile = qobject_cast<GoodsItemBuilder*>(page->grid()->tileAt(0));
    ASSERT_NE(tile, nullptr);
    ASSERT_EQ(tile->goods().type, 2);
    const std::string barcode = tile->goods().barcode.value_or("");
    tap(tile);
    ASSERT_TRUE(waitUntil([&] { return cart->goodsLines().size() == 1; }));
    EXPECT_EQ(cart->goodsLines().front().number, 1.25_amt);
    // The key is cleared; the grid stays.
    EXPECT_EQ(page->controller->searchKey.peek(), QString());
    EXPECT_GE(page->grid()->count(), 1);
    // The customer display hears of the cart at the end of the turn, so the
    // learn call need not be the last one.
    const auto learnCall = [&] {
        return std::find_if(hostCalls.begin(), hostCalls.end(),
                            [](const std::string& call) { return call.rfind("syncGoodsAndLearn:", 0) == 0; });
    };
    ASSERT_TRUE(waitUntil([&] { return learnCall() != hostCalls.end(); }));
    EXPECT_NE(learnCall()->find("\"goodsCode\":\"" + barcode + "\""), std::string::npos);
}

TEST_F(AiMainPageTest, TheAiFeatureTurnedOffClosesThePage)
{
    ASSERT_NE(state(), nullptr);
    hostSends("AiSwitchFlag", "false");
    ASSERT_TRUE(waitUntil([&] { return state() == nullptr; }));
}

TEST_F(AiMainPageTest, AHeldRecognisedTileShowsTheStockOfItsGoodsAndATapAddsIt)
{
    _AiMainPageAndroidState* page = state();
    ASSERT_NE(page, nullptr);
    hostSends("onAiRecognitionResult", StockQueryPress::kStockedBarcode);
    ASSERT_TRUE(waitUntil([&] { return page->grid()->count() == 1; }));
    const auto tile = [page] { return page->grid()->tileAt(0); };
    ASSERT_TRUE(qobject_cast<GoodsItemBuilder*>(tile())->goods().isAiDerection.value_or(false));
    StockQueryPress::expectLongPressShowsStock(clock, frame.get(), tile, *backend,
                                               [this] { return cart->getGoodsNumber().toShortestText(); });
}
