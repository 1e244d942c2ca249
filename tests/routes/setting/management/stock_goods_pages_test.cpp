// The stock goods pane of the stock-in page against the sample shop: the
// catalogue's cost prices, its first-level taps and the second-level panel,
// a combined goods confirmed into the stock cart; the search typed quickly
// (one request at a time and one for the final key); and the stock AI page
// fed through the main window's native channel by a host end held by the
// test: two recognised goods, the weights 0.35 and 0, a text that is no
// weight, and the retail AI page taking over.

#include "routes/setting/management/stock_fixture.h"

#include "common/native_method_channel.h"
#include "engine/app_binding.h"
#include "engine/binary_messenger.h"
#include "engine/engine_api.h"
#include "engine/method_channel.h"
#include "framework/ui/navigator.h"
#include "support/amount_literal.h"
#include "support/http_wait.h"
#include "support/stock_query_press.h"
#include "routes/cashier/common/dialog/combined_goods_dialog.h"
#include "routes/cashier/common/dialog/number_entry.h"
#include "routes/cashier/common/dialog/stock_goods_weight_dialog.h"
#include "routes/cashier/common/goods/widget/goods_grid_widget.h"
#include "routes/cashier/common/goods/widget/goods_item_builder.h"
#include "routes/cashier/common/goods/widget/goods_search_key_board_widget.h"
#include "routes/setting/management/pages/stock_goods_pages.h"
#include "framework/ui/nav.h"
#include "widgets/smart_refresh_list_widget.h"

#include <algorithm>

using json = nlohmann::ordered_json;

namespace {

// In this file only: it holds the engine client's types, which are private to a module.
class StockGoodsPagesTest : public StockTest
{
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        NativeMethodChannel::resetForTesting();
        ZvEngineProperties project{};
        engine = ZvEngineCreate(&project);
        zv::AppBinding::bindMessenger(ZvEngineGetAppMessenger(engine));
        messenger = std::make_unique<zv::BinaryMessengerImpl>(ZvEngineGetMessenger(engine));
        hostChannel = std::make_unique<zv::MethodChannel>(messenger.get(), NativeMethodChannel::kChannelName);
        hostChannel->setMethodCallHandler([this](const zv::MethodCall& call, std::unique_ptr<zv::MethodResult> result) {
            std::string said;
            if (const auto* map = call.arguments.getIf<zv::EncodableMap>()) {
                const auto message = map->find(zv::EncodableValue("message"));
                if (message != map->end() && message->second.textValue()) said = *message->second.textValue();
            }
            hostCalls.push_back(call.method + ":" + said);
            result->answer(zv::MethodResponse::success());
        });
        native->aiSwitchFlag.set(true);
    }
    void TearDown() override
    {
        StockTest::TearDown();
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
        pump();
    }

    template <class Page, class State>
    State* topState() const
    {
        Navigator* pane = Nav::byId(StockGoodsListPage::kNavigatorId);
        Route* route = pane ? pane->topRoute() : nullptr;
        auto* page = route ? qobject_cast<Page*>(route->page()) : nullptr;
        return page ? static_cast<State*>(page->state()) : nullptr;
    }
    _StockGoodsListPageState* catalogue() const { return topState<StockGoodsListPage, _StockGoodsListPageState>(); }
    _StockGoodsSearchPageState* search() const { return topState<StockGoodsSearchPage, _StockGoodsSearchPageState>(); }
    _AiMainPageAndroidState* aiPage() const { return topState<StockAiPageAndroid, _AiMainPageAndroidState>(); }

    static std::vector<std::string> tileNames(GoodsGridWidget* grid)
    {
        std::vector<std::string> names;
        for (int i = 0; i < grid->count(); ++i)
            if (auto* tile = qobject_cast<GoodsItemBuilder*>(grid->tileAt(i)))
                names.push_back(tile->goods().name.value_or(""));
        return names;
    }
    static GoodsItemBuilder* tileNamed(GoodsGridWidget* grid, const std::string& name)
    {
        for (int i = 0; i < grid->count(); ++i)
            if (auto* tile = qobject_cast<GoodsItemBuilder*>(grid->tileAt(i)); tile && tile->goods().name == name)
                return tile;
        return nullptr;
    }
    // The goods pages asked for so far, as "parentId/key" ("-" for a key left out).
    static std::vector<std::string> goodsQueries()
    {
        std::vector<std::string> out;
        for (const json& request : requestsTo("api/commodity-server/sPcommodity/findList")) {
            const json& query = request["query"];
            const auto first = [&](const char* key) {
                return query.contains(key) ? query[key][0].get<std::string>() : std::string("-");
            };
            out.push_back(first("parentId") + "/" + first("key"));
        }
        return out;
    }
    void tapNamed(QWidget* in, const QString& name)
    {
        // What a load brings is drawn a turn after it came: the finger waits to see it.
        QWidget* target = nullptr;
        ASSERT_TRUE(
            waitUntil([&] { return (target = shownChild(in, name)) != nullptr; }, kWaitLimit, name.toStdString()));
        tap(target);
        pump();
    }
    void answerQuantity(const QString& quantity)
    {
        const auto entry = [&]() -> NumberEntry* {
            auto* dialog = frame->findChild<StockGoodsWeightDialog*>();
            return dialog ? dialog->findChild<NumberEntry*>() : nullptr;
        };
        ASSERT_TRUE(waitUntil([&] { return entry() && entry()->_textFieldController->hasFocus.peek(); }));
        typeKeys(quantity);
        pressKey(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return frame->findChild<StockGoodsWeightDialog*>() == nullptr; }));
    }

    ZvEngineRef engine = nullptr;
    std::unique_ptr<zv::BinaryMessengerImpl> messenger;
    std::unique_ptr<zv::MethodChannel> hostChannel;
    std::vector<std::string> hostCalls;
};

}  // namespace

TEST_F(StockGoodsPagesTest, TheCatalogueShowsCostsFollowsItsCategoriesAndAddsACombinedGoodsOnceConfirmed)
{
    openPage();
    _StockGoodsListPageState* list = catalogue();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitUntil([&] { return list->grid()->count() == 11; }));
    const std::vector<json> categories = requestsTo("api/commodity-server/category/categoryList");
    ASSERT_EQ(categories.size(), 1u);
    EXPECT_EQ(categories[0]["query"]["shopId"], json::array({"101"}));
    EXPECT_EQ(goodsQueries(), std::vector<std::string>({"10/-"}));
    EXPECT_EQ(tileNamed(list->grid(), "东方树叶茉莉花茶 500ml")->priceText(), QStringLiteral("¥3.20"));

    // The current category tapped twice: its panel stays closed, then opens.
    tapNamed(frame.get(), QStringLiteral("oneLevel_0"));
    EXPECT_EQ(shownChild(frame.get(), QStringLiteral("secondLevel_0")), nullptr);
    tapNamed(frame.get(), QStringLiteral("oneLevel_0"));
    ASSERT_NE(shownChild(frame.get(), QStringLiteral("secondLevel_1")), nullptr);
    // A second-level choice closes the panel and shows its goods.
    tapNamed(frame.get(), QStringLiteral("secondLevel_1"));
    EXPECT_EQ(shownChild(frame.get(), QStringLiteral("secondLevel_1")), nullptr);
    ASSERT_TRUE(waitUntil([&] { return list->grid()->count() == 4; }));
    // Another first-level category drops the second-level choice.
    tapNamed(frame.get(), QStringLiteral("oneLevel_1"));
    ASSERT_TRUE(waitUntil([&] { return tileNamed(list->grid(), "早餐组合") != nullptr; }));
    EXPECT_EQ(goodsQueries(), std::vector<std::string>({"10/-", "12/-", "20/-"}));
    EXPECT_FALSE(list->controller->goodsCategoryHandler.curSecondLevelBean.has_value());

    // A combined goods: its parts first; closed, nothing; confirmed, its quantity, then a line.
    for (const bool confirm : {false, true}) {
        tap(tileNamed(list->grid(), "早餐组合"));
        ASSERT_TRUE(waitUntil([&] { return shownChild(frame.get(), QStringLiteral("combinedPart")) != nullptr; }));
        auto* dialog = frame->findChild<CombinedGoodsDialog*>();
        ASSERT_NE(dialog, nullptr);
        tapNamed(dialog, confirm ? QStringLiteral("confirmButton") : QStringLiteral("closeButton"));
        ASSERT_TRUE(waitUntil([&] { return frame->findChild<CombinedGoodsDialog*>() == nullptr; }));
    }
    answerQuantity(QStringLiteral("3"));
    ASSERT_EQ(cart->lineCount(), 1);
    EXPECT_EQ(cart->goodsLines().front().id, 200031);
    EXPECT_EQ(cart->getTotalBuyAmount(), Amount(18));
}

TEST_F(StockGoodsPagesTest, KeysTypedQuicklySearchOneRequestAtATimeEndingOnTheWholeKey)
{
    openPage();
    ASSERT_TRUE(waitUntil([&] { return catalogue() && catalogue()->grid()->count() == 11; }));
    tapNamed(frame.get(), QStringLiteral("searchButton"));
    ASSERT_TRUE(waitUntil([&] { return search() != nullptr; }));
    _StockGoodsSearchPageState* page = search();
    // Nothing is asked until a key is typed.
    EXPECT_EQ(goodsQueries().size(), 1u);

    // The first search's answer is held while the next keys come.
    switches({{"holdGoods", true}});
    auto* keyboard = frame->findChild<GoodsSearchKeyBoardWidget*>();
    ASSERT_NE(keyboard, nullptr);
    for (const QString& key : {QStringLiteral("6"), QStringLiteral("9"), QStringLiteral("2")}) tap(keyboard->key(key));
    EXPECT_EQ(page->controller->searchKey.peek(), QStringLiteral("692"));
    ASSERT_TRUE(waitUntil([&] { return goodsQueries().size() == 2; }));
    switches({{"holdGoods", false}});
    ASSERT_TRUE(waitUntil([&] { return !page->controller->isSearching && goodsQueries().size() == 3; }));
    ASSERT_TRUE(waitUntil([&] { return page->grid()->count() == 15; }));
    EXPECT_EQ(goodsQueries(), std::vector<std::string>({"10/-", "-/6", "-/692"}));

    // A tile goes into the stock cart at its cost.
    GoodsItemBuilder* water = tileNamed(page->grid(), "农夫山泉 550ml");
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->priceText(), QStringLiteral("¥1.10"));
    tap(water);
    answerQuantity(QStringLiteral("3"));
    ASSERT_EQ(cart->lineCount(), 1);
    EXPECT_EQ(cart->getTotalBuyAmount(), Amount::fromText(QStringLiteral("3.3")));

    // The delete key empties the key and the results without asking.
    tap(keyboard->key(QStringLiteral("DEL")));
    pump();
    EXPECT_EQ(page->controller->searchKey.peek(), QString());
    EXPECT_EQ(page->grid()->count(), 0);
    EXPECT_EQ(goodsQueries().size(), 3u);
}

TEST_F(StockGoodsPagesTest, TheAiPageTakesRecognisedGoodsAndWeightsFromTheNativeChannel)
{
    openPage();
    ASSERT_TRUE(waitUntil([&] { return catalogue() != nullptr; }));
    // The AI strip's swipe (the strip shows only while the AI flags are on).
    catalogue()->openAiPage();
    ASSERT_TRUE(waitUntil([&] { return aiPage() != nullptr; }));
    EXPECT_TRUE(native->stockAiPageOpened);
    EXPECT_TRUE(native->stockAiPageActive.peek());
    EXPECT_FALSE(native->retailAiPageActive.peek());
    _AiMainPageAndroidState* page = aiPage();
    EXPECT_EQ(page->grid()->count(), 0);

    hostSends("onAiRecognitionResult", "6921168558032,2200001000000");
    ASSERT_TRUE(waitUntil([&] { return page->grid()->count() == 2; }));
    const std::vector<json> asked = requestsTo("api/commodity-server/sPcommodity/findListByBarcode");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["query"]["barcodes"], json::array({"6921168558032", "2200001000000"}));
    const QRect first = page->grid()->itemRect(0);
    const QRect second = page->grid()->itemRect(1);
    EXPECT_EQ(first.top(), second.top());
    EXPECT_GT(first.height(), first.width());

    hostSends("onWeightInfoChanged", "0.35");
    hostSends("onWeightInfoChanged", "不是重量");
    EXPECT_EQ(static_cast<CommonTextLabel*>(shownChild(frame.get(), QStringLiteral("weightText")))->text(),
              QStringLiteral("0.35 kg"));
    GoodsItemBuilder* apple = tileNamed(page->grid(), "富士苹果");
    ASSERT_NE(apple, nullptr);
    EXPECT_EQ(apple->totalText(), QStringLiteral("¥2.80"));
    const QImage shot = shootShowing(frame.get(), QStringLiteral("weightText"), QStringLiteral("stock_ai_page"));
    EXPECT_FALSE(shot.isNull());

    tap(apple);
    ASSERT_TRUE(waitUntil([&] { return cart->lineCount() == 1; }));
    EXPECT_EQ(cart->goodsLines().front().number, 0.35_amt);
    EXPECT_EQ(cart->getTotalBuyAmount(), Amount::fromText(QStringLiteral("2.8")));
    ASSERT_TRUE(waitUntil([&] {
        return std::find(hostCalls.begin(), hostCalls.end(), "startTextToSpeech:富士苹果") != hostCalls.end();
    }));

    // Taken off the scale: the recognised goods go.
    hostSends("onWeightInfoChanged", "0");
    EXPECT_EQ(page->grid()->count(), 0);

    // The retail AI page opening closes this one; a late callback then does nothing.
    const QPointer<AiGoodsController> controller = page->controller;
    native->retailAiPageActive.set(true);
    ASSERT_TRUE(waitUntil([&] { return aiPage() == nullptr && catalogue() != nullptr && controller.isNull(); }));
    hostSends("onAiRecognitionResult", "6921168558032");
    EXPECT_EQ(requestsTo("api/commodity-server/sPcommodity/findListByBarcode").size(), 1u);
}

TEST_F(StockGoodsPagesTest, AHeldTileOfTheCatalogueTheSearchOrTheAiPageShowsTheStockOfItsGoods)
{
    openPage();
    ASSERT_TRUE(waitUntil([&] { return catalogue() && catalogue()->grid()->count() == 11; }));
    using StockQueryPress::stockedTile;
    struct Place
    {
        const char* what;
        std::function<void()> open;
        std::function<QWidget*()> tile;
    };
    const Place places[] = {
        {"catalogue", [] {}, [&] { return catalogue() ? stockedTile(catalogue()->grid()) : nullptr; }},
        {"search",
         [&] {
             tapNamed(frame.get(), QStringLiteral("searchButton"));
             ASSERT_TRUE(waitUntil([&] { return search() != nullptr; }));
             auto* keyboard = frame->findChild<GoodsSearchKeyBoardWidget*>();
             ASSERT_NE(keyboard, nullptr);
             for (const QChar key : QStringLiteral("8558032")) tap(keyboard->key(QString(key)));
             // An earlier key's answer shows the goods too; the last one rebuilds the grid.
             ASSERT_TRUE(waitUntil([&] { return !search()->controller->isSearching && httpIdle(); }));
             flushEvents();
         },
         [&] { return search() ? stockedTile(search()->grid()) : nullptr; }},
        {"AI page",
         [&] {
             tapNamed(frame.get(), QStringLiteral("backButton"));
             ASSERT_TRUE(waitUntil([&] { return catalogue() != nullptr; }));
             catalogue()->openAiPage();
             ASSERT_TRUE(waitUntil([&] { return aiPage() != nullptr; }));
             hostSends("onAiRecognitionResult", StockQueryPress::kStockedBarcode);
         },
         [&] { return aiPage() ? stockedTile(aiPage()->grid()) : nullptr; }},
    };
    const auto stockCart = [&] { return cart->getGoodsNumber().toShortestText(); };
    // A tapped goods asks for its quantity before it goes into the stock cart.
    const auto answerOne = [&] {
        const QString before = stockCart();
        ASSERT_TRUE(waitUntil([&] { return frame->findChild<StockGoodsWeightDialog*>() || stockCart() != before; }));
        if (frame->findChild<StockGoodsWeightDialog*>()) answerQuantity(QStringLiteral("1"));
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.what);
        place.open();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(waitUntil([&] { return place.tile() != nullptr; }));
        StockQueryPress::expectLongPressShowsStock(clock, frame.get(), place.tile, *backend, stockCart, answerOne);
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_EQ(stockCart(), QStringLiteral("6"));
}
