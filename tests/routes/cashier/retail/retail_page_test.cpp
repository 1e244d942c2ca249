// The retail checkout page in a window: a sale rung up by scanner and keys
// against the sample shop, the focus keeper beside dialogs, other tabs and the
// loading overlay, the buttons' guards, parking and picking up, and the page
// with a full cart in both languages and two window sizes.

#include "routes/cashier/retail/retail_page_fixture.h"
#include "routes/cashier/parked_damage.h"

#include <QAbstractAnimation>
#include <QFontMetricsF>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <httplib.h>

#include <functional>
#include <limits>
#include <map>

#include "framework/overlay_presenter.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/navigator.h"
#include "routes/cashier/common/goods/pages/goods_list_page.h"
#include "routes/cashier/common/goods/widget/goods_grid_widget.h"
#include "routes/cashier/common/goods/widget/goods_item_builder.h"
#include "routes/cashier/common/handler/goods_common_handler.h"
#include "routes/cashier/common/dialog/goods_with_no_code_dialog.h"
#include "routes/cashier/common/dialog/number_entry.h"
#include "routes/cashier/retail/dialog/hang_order_dialog.h"
#include "enums/goods_codes.h"
#include "routes/common/database/hang_order_goods_entity.h"
#include "routes/common/service/hang_order_service.h"
#include "routes/common/service/number_plate_service.h"
#include "routes/member/dialog/member_login_dialog.h"
#include "support/amount_literal.h"
#include "support/http_wait.h"
#include "support/sample_scans.h"
#include "support/scanner_wedge.h"
#include "support/await_task.h"
#include "support/sample_backend_process.h"
#include "support/scripted_server.h"
#include "support/stock_query_press.h"
#include "support/text_fit.h"
#include "support/toast_tally.h"
#include "support/sample_client.h"
#include "widgets/custom_activity_indicator.h"

using nlohmann::ordered_json;

namespace {

const char* kRetailMemberPricePath = "/api/order-server/shop/memAct/addPostMacParam";
const char* kRetailActivityPath = "/api/es-server/activity/makeUpActivityPos";
const std::string kRetailFindPrefix = "/api/es-server/shop/member/findByPhone//101/";

GoodsBean retailLine(int64_t id, std::string name, Amount price, Amount number, int64_t type = 1)
{
    GoodsBean line;
    line.id = id;
    line.name = std::move(name);
    line.sellPrice = price;
    line.originalSellPrice = price;
    line.buyPrice = price * 0.5_amt;
    line.number = number;
    line.type = type;
    line.barcode = "690" + std::to_string(id);
    line.addMaterialId = "L" + std::to_string(id);
    line.commodityExtraType = 1;
    return line;
}

}  // namespace

TEST_F(RetailSaleTest, AScannedSaleOfThreeGoodsWithAnEditedQuantityAndPriceShowsInTheRowsAndTotals)
{
    std::vector<GoodsBean> edited;
    installedRetailLinks().editCartLine = [&edited](GoodsBean line) -> QCoro::Task<std::optional<GoodsBean>> {
        edited.push_back(line);
        line.number = 1.5_amt;
        line.sellPrice = 4.2_amt;
        line.isPriceEdit = true;
        co_return line;
    };
    openPage();
    ASSERT_TRUE(waitUntil([&] { return scannerHasFocus(); }, kWaitLimit, "the scanner field's focus"));

    // Three goods by the scanner's keys; the green tea twice.
    for (const QString& code : {QStringLiteral("6921168558032"), QStringLiteral("6925303721367"),
                                QStringLiteral("6920459905180"), QStringLiteral("6920459905180")})
        scan(code);
    ASSERT_TRUE(waitUntil([&] { return rows().size() == 3 && cart->getGoodsNumber() == Amount(4); }));
    EXPECT_TRUE(state()->scannerController->text.value_or(QString()).isEmpty());

    // Codes scanned in one breath may end in either order: rows are found by their goods.
    const auto rowOf = [&](const QString& name) -> ShopCartGoodsItemWidget* {
        for (ShopCartGoodsItemWidget* row : rows())
            if (rowText(row, QStringLiteral("rowName")).startsWith(name)) return row;
        return nullptr;
    };
    ShopCartGoodsItemWidget* green = rowOf(QStringLiteral("康师傅绿茶"));
    ShopCartGoodsItemWidget* ice = rowOf(QStringLiteral("统一冰红茶"));
    ASSERT_TRUE(green && ice && rowOf(QStringLiteral("东方树叶")));
    EXPECT_EQ(rowText(green, QStringLiteral("rowName")), QStringLiteral("康师傅绿茶 500ml  500ml"));
    EXPECT_EQ(rowText(green, QStringLiteral("rowQuantity")), QStringLiteral("x2"));
    EXPECT_EQ(rowText(green, QStringLiteral("rowAmount")), QStringLiteral("¥7.00"));
    // The ice tea at its promotion price beside its list price.
    EXPECT_EQ(rowText(ice, QStringLiteral("rowPrice")), QStringLiteral("¥3.15"));
    ASSERT_NE(ice->findChild<QLabel*>(QStringLiteral("rowListPrice")), nullptr);
    EXPECT_EQ(ice->findChild<QLabel*>(QStringLiteral("rowListPrice"))->text(), QStringLiteral("¥3.50"));
    EXPECT_EQ(rowText(ice, QStringLiteral("rowDiscount")),
              trKey(QStringLiteral("str_zhekou")) + QStringLiteral("0.35"));

    // The jasmine tea edited to 1.5 pieces at 4.20 through a tap on its row.
    tap(rowOf(QStringLiteral("东方树叶")));
    ASSERT_TRUE(waitUntil([&] {
        ShopCartGoodsItemWidget* row = rowOf(QStringLiteral("东方树叶"));
        return row && rowText(row, QStringLiteral("rowQuantity")) == QStringLiteral("x1.5");
    }));
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0].id, 200001);
    ShopCartGoodsItemWidget* jasmine = rowOf(QStringLiteral("东方树叶"));
    EXPECT_EQ(rowText(jasmine, QStringLiteral("rowPrice")), QStringLiteral("¥4.20"));
    ASSERT_NE(jasmine->findChild<QLabel*>(QStringLiteral("rowListPrice")), nullptr);
    EXPECT_EQ(jasmine->findChild<QLabel*>(QStringLiteral("rowListPrice"))->text(), QStringLiteral("¥5.00"));
    EXPECT_EQ(rowText(jasmine, QStringLiteral("rowDiscount")),
              trKey(QStringLiteral("str_zhekou")) + QStringLiteral("1.20"));
    EXPECT_EQ(rowText(jasmine, QStringLiteral("rowAmount")), QStringLiteral("¥6.30"));

    EXPECT_EQ(textOf(QStringLiteral("sumText")), trKey(QStringLiteral("str_hejim")) + QStringLiteral("16.45"));
    EXPECT_EQ(textOf(QStringLiteral("countText")),
              trKey(QStringLiteral("str_zongjim")) +
                  trArgs(QStringLiteral("str_jian"), {cart->getGoodsNumber().toFixed(0)}));

    // Delete by keys: Down chooses the top line, Delete removes exactly it.
    const QString top = rowText(rows()[0], QStringLiteral("rowName"));
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Delete);
    ASSERT_TRUE(waitUntil([&] { return rows().size() == 2; }));
    EXPECT_EQ(rowOf(top), nullptr);
    EXPECT_TRUE(scannerHasFocus());
}

// A member price or promotion answer with a figure no line may hold, or text
// where the figure goes, for goods tapped on the goods pane before the member came: the line keeps the
// price it had, one message names the goods, the amount to pay is what the
// lines show, and the same goods scanned again join the line.
TEST_F(RetailSaleTest, ADamagedPriceAnswerLeavesTheLineAtItsPrice)
{
    struct Case
    {
        const char* what;
        int64_t goods;
        const char* code;
        const char* name;
        ordered_json memberPrice;
        ordered_json activity;  // none: no promotion
        Amount price;
    };
    const ordered_json none;
    const Case tea{"", 200001, "6921168558032", "东方树叶茉莉花茶 500ml", none, none, 5};
    const Case milk{"", 200010, "6907992100272", "伊利纯牛奶 250ml", none, none, 3};  // priced by member price
    const auto with = [](Case c, const char* what, ordered_json memberPrice, ordered_json activity = {},
                         std::optional<Amount> price = std::nullopt) {
        c.what = what;
        c.memberPrice = std::move(memberPrice);
        c.activity = std::move(activity);
        if (price) c.price = *price;
        return c;
    };
    const std::vector<Case> cases = {
        with(tea, "a member discount of -50", {{"memberDiscount", -50}}),
        with(tea, "a member discount of 150", {{"memberDiscount", 150}}),
        with(milk, "a member price of -3", {{"memberPrice", -3}}),
        with(milk, "a member price of 1e20", {{"memberPrice", 1e20}}),
        with(tea, "a fold of -50 stacked on her 90 %", {{"memberDiscount", 90}},
             {{"activityId", 9}, {"activityName", "坏折扣"}, {"fold", -50}, {"foldUpFold", 1}}, 4.5_amt),
        with(milk, "a member price that is text", {{"memberPrice", "NaN"}}),
        with(tea, "a fold that is text beside her 90 %", {{"memberDiscount", 90}},
             {{"activityId", 9}, {"activityName", "坏折扣"}, {"fold", "NaN"}, {"foldUpFold", 1}}, 4.5_amt),
    };
    httplib::Client sample = sampleClient(*backend);
    const auto post = [&sample](const std::string& path, const ordered_json& body) {
        ASSERT_TRUE(sample.Post(path, body.dump(), "application/json"));
    };
    MemberInfoBean someone;
    someone.id = 7;
    someone.phone = "13800000007";
    someone.emlId = 2;
    someone.status = 1;
    installedRetailLinks().goodsPane = {};
    openPage();
    auto* pane = frame->findChild<GoodsListPage*>();
    ASSERT_NE(pane, nullptr);
    const auto tileOf = [pane](const char* code) -> QWidget* {
        GoodsGridWidget* grid = static_cast<_GoodsListPageState*>(pane->state())->grid();
        for (int i = 0; grid && i < grid->count(); ++i)
            if (auto* tile = qobject_cast<GoodsItemBuilder*>(grid->tileAt(i)); tile && tile->goods().barcode == code)
                return tile;
        return nullptr;
    };
    for (const Case& c : cases) {
        post("/sample/tables/reset", ordered_json::object());
        ordered_json answer = c.memberPrice;
        answer["commodityId"] = c.goods;
        post("/sample/tables/memberPrices", {{"list", ordered_json::array({answer})}});
        ordered_json promotions = ordered_json::array();
        if (!c.activity.is_null()) {
            ordered_json promotion = c.activity;
            promotion["id"] = c.goods;
            promotions.push_back(promotion);
        }
        post("/sample/tables/activities", {{"list", promotions}});
        ASSERT_TRUE(waitUntil([&] { return tileOf(c.code) != nullptr && httpIdle(); })) << c.what;
        tap(tileOf(c.code));
        ASSERT_TRUE(waitUntil([&] { return rows().size() == 1; })) << c.what;

        member->setMember(someone);
        // A line whose price the answer changed gets a new row, which the
        // column draws on a later turn of the event loop than the answer's.
        ASSERT_TRUE(waitUntil([&] { return httpIdle() && !loadingShown() && rows().size() == 1; }))
            << c.what << ": " << rows().size() << " rows";
        EXPECT_EQ(toast(), trArgs(QStringLiteral("str_hyjhdjbzq"), {QString::fromUtf8(c.name)})) << c.what;
        EXPECT_EQ(rowText(rows()[0], QStringLiteral("rowPrice")), QStringLiteral("¥") + c.price.toMoneyText())
            << c.what;
        EXPECT_EQ(cart->getOrderPaidAmount(), c.price) << c.what;

        // The scanner field has its focus back once the tap is over.
        tickKeeper();
        ASSERT_TRUE(waitUntil([&] { return scannerHasFocus(); })) << c.what;
        scan(QString::fromLatin1(c.code));
        ASSERT_TRUE(waitUntil([&] { return rows().size() == 1 && cart->getGoodsNumber() == Amount(2); })) << c.what;
        EXPECT_EQ(textOf(QStringLiteral("sumText")), trKey(QStringLiteral("str_hejim")) + (c.price * 2).toMoneyText())
            << c.what;
        EXPECT_EQ(cart->getOrderPaidAmount(), c.price * 2) << c.what;

        member->logout();
        ASSERT_TRUE(waitUntil([&] { return httpIdle() && !loadingShown(); })) << c.what;
        cart->clean();
        pump();
    }
}

// An answer of which one record does not read, for two goods tapped before
// the member came: the goods of that record keep their prices, the other
// records are taken, and one message tells it (naming the goods where the
// record names them readably).
TEST_F(RetailSaleTest, AnUnreadableRecordOfAPriceAnswerLeavesTheOtherRecordsTaken)
{
    const int64_t tea = 200001, milk = 200010;  // tea priced by the member discount, milk by the member price
    const ordered_json noPromotion = ordered_json::array();
    const struct
    {
        const char* what;
        ordered_json memberPrices;
        ordered_json promotions;
        const char* teaPrice;
        const char* milkPrice;
        const char* named;  // the goods the message names; none: "str_qingqiushibai"
    } cases[] = {
        {"her price of the tea is text",
         {{{"commodityId", tea}, {"memberDiscount", 80}, {"memberPrice", "NaN"}},
          {{"commodityId", milk}, {"memberPrice", 2.5}}},
         noPromotion,
         "¥5.00",
         "¥2.50",
         "东方树叶茉莉花茶 500ml"},
        {"a record names its goods in text",
         {{{"commodityId", "茶"}, {"memberDiscount", 50}},
          {{"commodityId", tea}, {"memberDiscount", 80}},
          {{"commodityId", milk}, {"memberPrice", 2.5}}},
         noPromotion,
         "¥4.00",
         "¥2.50",
         nullptr},
        {"the tea's promotion is text",
         {{{"commodityId", tea}, {"memberDiscount", 80}}, {{"commodityId", milk}, {"memberPrice", 2.5}}},
         {{{"id", tea}, {"activityId", 9}, {"activityName", "茶饮节"}, {"fold", "NaN"}, {"foldUpFold", 1}},
          {{"id", milk}, {"activityId", 8}, {"activityName", "牛奶节"}, {"fold", 90}, {"foldUpFold", 1}}},
         "¥4.00",
         "¥2.25",
         "东方树叶茉莉花茶 500ml"},
    };
    httplib::Client sample = sampleClient(*backend);
    const auto post = [&sample](const std::string& path, const ordered_json& body) {
        ASSERT_TRUE(sample.Post(path, body.dump(), "application/json"));
    };
    MemberInfoBean someone;
    someone.id = 7;
    someone.phone = "13800000007";
    someone.emlId = 2;
    someone.status = 1;
    installedRetailLinks().goodsPane = {};
    openPage();
    auto* pane = frame->findChild<GoodsListPage*>();
    ASSERT_NE(pane, nullptr);
    const auto tileOf = [pane](int64_t goods) -> QWidget* {
        GoodsGridWidget* grid = static_cast<_GoodsListPageState*>(pane->state())->grid();
        for (int i = 0; grid && i < grid->count(); ++i)
            if (auto* tile = qobject_cast<GoodsItemBuilder*>(grid->tileAt(i)); tile && tile->goods().id == goods)
                return tile;
        return nullptr;
    };
    const auto priceOf = [&](const QString& name) {
        for (ShopCartGoodsItemWidget* row : rows())
            if (rowText(row, QStringLiteral("rowName")).startsWith(name))
                return rowText(row, QStringLiteral("rowPrice"));
        return QString();
    };
    ASSERT_NE(OverlayPresenter::current(), nullptr);
    ToastTally tally(OverlayPresenter::current());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        post("/sample/tables/reset", ordered_json::object());
        post("/sample/tables/memberPrices", {{"list", c.memberPrices}});
        post("/sample/tables/activities", {{"list", c.promotions}});
        for (const int64_t goods : {tea, milk}) {
            const int before = int(rows().size());
            ASSERT_TRUE(waitUntil([&] { return tileOf(goods) != nullptr && httpIdle(); }));
            tap(tileOf(goods));
            ASSERT_TRUE(waitUntil([&] { return int(rows().size()) == before + 1; }));
        }
        ASSERT_TRUE(waitUntil([&] { return httpIdle() && !loadingShown(); }));
        tally.toasts.clear();

        member->setMember(someone);
        // A re-priced line's new row is drawn on a later turn than the answer.
        ASSERT_TRUE(waitUntil([&] { return httpIdle() && !loadingShown() && rows().size() == 2; }));
        const QString told = c.named ? trArgs(QStringLiteral("str_hyjhdjbzq"), {QString::fromUtf8(c.named)})
                                     : trKey(QStringLiteral("str_qingqiushibai"));
        EXPECT_EQ(tally.toasts, QStringList{told});
        EXPECT_EQ(priceOf(QStringLiteral("东方树叶")), QString::fromUtf8(c.teaPrice));
        EXPECT_EQ(priceOf(QStringLiteral("伊利纯牛奶")), QString::fromUtf8(c.milkPrice));

        member->logout();
        ASSERT_TRUE(waitUntil([&] { return httpIdle() && !loadingShown(); }));
        cart->clean();
        pump();
    }
}

// A held goods tile of the till's own catalogue, in both languages, with a
// picture of the stock dialog for a look by eye.
class RetailStockQueryShots : public RetailSaleTest, public ::testing::WithParamInterface<const char*>
{};

TEST_P(RetailStockQueryShots, AHeldGoodsTileShowsTheStockOfEachShopWhole)
{
    const QString language = QString::fromLatin1(GetParam());
    installedRetailLinks().goodsPane = {};
    openPage(QSize(1440, 810), language == QLatin1String("en")
                                   ? LocaleCode{QStringLiteral("en"), QStringLiteral("US")}
                                   : LocaleCode{QStringLiteral("zh"), QStringLiteral("CN")});
    auto* pane = frame->findChild<GoodsListPage*>();
    ASSERT_NE(pane, nullptr);
    const auto tile = [pane] {
        return StockQueryPress::stockedTile(static_cast<_GoodsListPageState*>(pane->state())->grid());
    };
    ASSERT_TRUE(waitUntil([&] { return tile() != nullptr; }));
    StockQueryPress::expectStockOnHold(clock, frame.get(), tile(), *backend,
                                       [this] { return cart->getGoodsNumber().toShortestText(); });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(shootShowing(frame.get(), QStringLiteral("totalStock"), QStringLiteral("stock_query_till_") + language)
                     .isNull());
    for (CommonTextLabel* label : StockQueryPress::shownDialog(frame.get())->findChildren<CommonTextLabel*>())
        EXPECT_EQ(textCutIn(label, 1), "");
    // The scanner's focus keeper leaves the dialog its keys: Escape closes it.
    tickKeeper(2);
    pressKey(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return StockQueryPress::shownDialog(frame.get()) == nullptr; }));
}

INSTANTIATE_TEST_SUITE_P(Languages, RetailStockQueryShots, ::testing::Values("zh", "en"));

class RetailPageScriptedTest : public RetailPageTest
{
protected:
    void SetUp() override
    {
        RetailPageTest::SetUp();
        HttpManager::instance().init(server.baseUrl());
        server.on("POST", kRetailActivityPath, ScriptedAnswer::ok(ordered_json::array()));
    }
    ScriptedServer server;
};

// Nothing turns on a page at rest: the goods pane's lists hold their
// indicators hidden, and a hidden indicator runs no animation.
TEST_F(RetailPageScriptedTest, NoAnimationRunsOnAnIdlePageWithItsListsAtRest)
{
    // The real goods pane, with a catalogue of one category of goods.
    installedRetailLinks().goodsPane = {};
    server.on(
        "GET", "/api/commodity-server/category/categoryList",
        ScriptedAnswer::ok(ordered_json{
            {"total", 1},
            {"pages", 1},
            {"list", ordered_json::array({{{"level", 1}, {"id", 10}, {"categoryName", "饮料"}, {"parentId", 0}}})}}));
    ordered_json goods = ordered_json::array();
    for (int i = 1; i <= 12; ++i)
        goods.push_back({{"id", 1000 + i},
                         {"name", "饮料 " + std::to_string(i)},
                         {"sellPrice", 2.5},
                         {"type", 1},
                         {"barcode", "X" + std::to_string(i)},
                         {"parentId", 10}});
    server.on("GET", "/api/commodity-server/sPcommodity/findList",
              ScriptedAnswer::ok(ordered_json{{"total", 12}, {"pages", 1}, {"list", goods}}));
    Transitions::setEnabled(true);
    openPage();
    const auto goodsAsked = [&] {
        const std::vector<RecordedRequest> requests = server.requests();
        return std::any_of(requests.begin(), requests.end(), [](const RecordedRequest& request) {
            return request.path == "/api/commodity-server/sPcommodity/findList";
        });
    };
    ASSERT_TRUE(waitUntil(goodsAsked));
    // The loading overlay has faded out and gone.
    ASSERT_TRUE(waitUntil([&] { return frame->findChild<QWidget*>(QStringLiteral("loading")) == nullptr; }));
    flushEvents();
    ASSERT_FALSE(frame->findChildren<CustomActivityIndicator*>().isEmpty()) << "the lists have their indicators";
    QStringList running;
    for (QAbstractAnimation* animation : frame->findChildren<QAbstractAnimation*>())
        if (animation->state() == QAbstractAnimation::Running)
            running << QString::fromLatin1(animation->parent() ? animation->parent()->metaObject()->className()
                                                               : "none");
    EXPECT_TRUE(running.isEmpty()) << running.join(QStringLiteral(", ")).toStdString();
    Transitions::setEnabled(false);
}

TEST_F(RetailPageScriptedTest, TheFocusKeeperLeavesOpenDialogsOtherTabsAndTheOverlayAlone)
{
    openPage();
    ASSERT_TRUE(waitUntil([&] { return scannerHasFocus(); }));

    // F1 opens the no-code dialog; its field keeps the keys however long it stays open.
    pressKey(Qt::Key_F1);
    ASSERT_TRUE(waitUntil([&] { return frame->findChild<GoodsWithNoCodeDialog*>() != nullptr; }));
    auto* dialog = frame->findChild<GoodsWithNoCodeDialog*>();
    NumberEntry* entry = dialog->findChild<NumberEntry*>();
    ASSERT_TRUE(waitUntil([&] { return entry->_textFieldController->hasFocus.peek(); }));
    tickKeeper(3);
    EXPECT_FALSE(scannerHasFocus());
    EXPECT_TRUE(entry->_textFieldController->hasFocus.peek());
    typeKeys(QStringLiteral("12.5"));
    EXPECT_EQ(entry->text(), QStringLiteral("12.5"));
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return rows().size() == 1; }));
    EXPECT_EQ(rowText(rows()[0], QStringLiteral("rowAmount")), QStringLiteral("¥12.50"));
    tickKeeper();
    EXPECT_TRUE(scannerHasFocus());

    // The loading overlay holds the keeper back too.
    frame->setFocus();
    pump();
    ASSERT_FALSE(scannerHasFocus());
    frame->overlay()->showLoading();
    tickKeeper(2);
    EXPECT_FALSE(scannerHasFocus());
    frame->overlay()->dismiss();
    tickKeeper();
    EXPECT_TRUE(scannerHasFocus());

    // Another tab: the field is disabled and never takes the focus; back on tab 1 it takes it at once.
    global->currentMenuTabIndex.set(2);
    frame->setFocus();
    pump();
    tickKeeper(2);
    EXPECT_FALSE(scannerHasFocus());
    EXPECT_FALSE(state()->scannerController->enabled);
    global->currentMenuTabIndex.set(1);
    pump();
    EXPECT_TRUE(state()->scannerController->enabled);
    EXPECT_TRUE(waitUntil([&] { return scannerHasFocus(); }));
}

TEST_F(RetailPageScriptedTest, TheButtonsGuardAnEmptyCartAndTheSettlementWaitsForItsScreen)
{
    openPage();
    // Without a settlement screen the two settlement buttons stay, disabled.
    ASSERT_NE(named(QStringLiteral("collectButton")), nullptr);
    EXPECT_FALSE(named(QStringLiteral("collectButton"))->isEnabled());
    EXPECT_FALSE(named(QStringLiteral("returnButton"))->isEnabled());
    // The number plate only with a typed plate setting.
    EXPECT_EQ(named(QStringLiteral("plateButton")), nullptr);

    tap(named(QStringLiteral("guideButton")));
    pump();
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_qxtjsp")));
    tap(named(QStringLiteral("parkButton")));
    pump();
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_mygdsj")));
    EXPECT_EQ(named(QStringLiteral("parkButton"))->findChild<QWidget*>(QStringLiteral("operationButtonBadge")),
              nullptr);

    NumberPlateStatusBean setting;
    setting.enableNumberPlate = true;
    setting.numberPlateType = 0;
    Di::find<NumberPlateService>()->numberPlateStatusBean = setting;
    Di::find<NumberPlateService>()->refreshCounter.set(1);
    pump();
    ASSERT_NE(named(QStringLiteral("plateButton")), nullptr);
}

TEST_F(RetailPageScriptedTest, SettlementOpensWithTheCartAndAChangedPromotionClosesItAgain)
{
    std::vector<SettleInfoParam> opened;
    std::vector<SettledCart> followed;
    installedRetailLinks().openSettlement = [&opened, &followed](SettleInfoParam param, SettledCart settled) {
        opened.push_back(std::move(param));
        followed.push_back(std::move(settled));
    };
    server.on("POST", kRetailActivityPath,
              ScriptedAnswer::ok(ordered_json::array(
                  {{{"id", 7}, {"activityId", 3}, {"activityName", "九折"}, {"fold", 90}, {"foldUpFold", 0}}})));
    openPage();
    EXPECT_TRUE(named(QStringLiteral("collectButton"))->isEnabled());
    pressKey(Qt::Key_F12);
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_qxtjsp")));
    EXPECT_TRUE(opened.empty());

    cart->addBatch({retailLine(7, "苹果", 10, 2)});
    cart->numberPlate.set(QStringLiteral("18"));
    pump();
    pressKey(Qt::Key_F12);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].orderType, OrderType::cashier);
    EXPECT_EQ(opened[0].industryMode, IndustryMode::retail);
    EXPECT_EQ(opened[0].numberPlate, std::optional<std::string>("18"));
    ASSERT_TRUE(opened[0].goodsBeans);
    EXPECT_EQ(opened[0].goodsBeans->size(), 1u);
    // The settlement follows this page's cart, handed to it.
    EXPECT_EQ(followed[0].owner.data(), cart);
    EXPECT_EQ(followed[0].activityChanged, &cart->activityChanged);
    ASSERT_TRUE(waitUntil([&] { return cart->activityChanged.peek(); }));
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_bfsphdbgqcxjs")));

    // A return: refused while a member is logged in, then the cart's amount to refund.
    MemberInfoBean someone;
    someone.phone = "13812345678";
    server.on("POST", kRetailMemberPricePath, ScriptedAnswer::ok(ordered_json::array()));
    member->setMember(someone);
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() >= 3 && !loadingShown(); }));
    pressKey(Qt::Key_F2);
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_thspbnsyhy")));
    EXPECT_EQ(opened.size(), 1u);
    member->logout();
    ASSERT_TRUE(waitUntil([&] { return !loadingShown(); }));
    pressKey(Qt::Key_F2);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].orderType, OrderType::refundByGoods);
    EXPECT_FALSE(opened[1].industryMode);
    EXPECT_EQ(opened[1].refundAmount, cart->getPaidAmount().toReal());
    EXPECT_EQ(opened[1].goodsBeans->at(0).refundPrice, opened[1].goodsBeans->at(0).sellPrice);
}

TEST_F(RetailPageScriptedTest, ParkTwoSalesAndPickOneUpWithItsAddOnsGuidePlateAndMember)
{
    server.on("GET", kRetailFindPrefix + "13812345678",
              ScriptedAnswer::ok(
                  {{"id", 5}, {"name", "王芳"}, {"phone", "13812345678"}, {"emlId", 2}, {"point", 80}, {"status", 1}}));
    server.on("POST", kRetailMemberPricePath, [](const RecordedRequest& request) {
        const ordered_json body = request.jsonBody();
        ordered_json list = ordered_json::array();
        for (const auto& check : body["commodityChecks"])
            list.push_back(
                {{"commodityId", check["commodityId"]}, {"memberDiscount", 80}, {"barcode", check["barcode"]}});
        return ScriptedAnswer::ok(list);
    });
    openPage();

    // First sale: a milk tea with two add-ons, a guide, a plate and a member.
    GoodsBean tea = retailLine(1, "奶茶", 12.5_amt, 2);
    GoodsBean pearls = retailLine(5, "珍珠", 1, 1);
    pearls.commodityExtraType = 2;
    pearls.addMaterialId = "A1";
    GoodsBean jelly = retailLine(6, "椰果", 2, 1);
    jelly.commodityExtraType = 2;
    jelly.addMaterialId = "A2";
    tea.chargings = std::vector<GoodsBean>{pearls, jelly};
    GoodsCommonHandler::updateRelationChargingItems(tea);
    cart->addBatch({tea});
    ShopSaleManBean guide;
    guide.id = 31;
    guide.assistantStaff = "小王";
    cart->shoppingGuide = guide;
    cart->numberPlate.set(QStringLiteral("A8"));
    MemberInfoBean memberInfo;
    memberInfo.phone = "13812345678";
    memberInfo.emlId = 2;
    member->setMember(memberInfo);
    ASSERT_TRUE(waitUntil([&] { return cart->goodsLines().front().sellPrice == Amount(10) && !loadingShown(); }));
    const GoodsBean parkedTea = cart->goodsLines().front();
    ASSERT_TRUE(parkedTea.chargings && parkedTea.chargings->size() == 2);
    pressKey(Qt::Key_F5);
    ASSERT_TRUE(waitUntil([&] { return cart->isEmpty(); }));
    EXPECT_FALSE(member->isMemberLogin());

    // Second sale: a cake, parked later.
    const qint64 firstParked = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(waitUntil([&] { return QDateTime::currentMSecsSinceEpoch() > firstParked + 2; }));
    cart->addBatch({retailLine(2, "蛋糕", 8, 1)});
    pump();
    tap(named(QStringLiteral("parkButton")));
    ASSERT_TRUE(waitUntil([&] { return cart->isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] {
        QWidget* button = named(QStringLiteral("parkButton"));
        return button && button->findChild<QWidget*>(QStringLiteral("operationButtonBadge"));
    }));
    EXPECT_EQ(HangOrderService().getHangOrderCountWithCurrentUser(), 2);
    EXPECT_EQ(textOf(QStringLiteral("plateText")), trKey(QStringLiteral("str_haomapaim")));

    // Pick up: newest first; Right moves to the tea's card, Enter takes it.
    pressKey(Qt::Key_F5);
    ASSERT_TRUE(waitUntil([&] { return frame->findChild<HangOrderDialog*>() != nullptr; }));
    auto* dialogState = static_cast<_HangOrderDialogState*>(frame->findChild<HangOrderDialog*>()->state());
    ASSERT_TRUE(waitUntil([&] { return dialogState->orders.size() == 2; }));
    EXPECT_EQ(dialogState->orders[0].detail->at(0).commodityName, std::optional<std::string>("蛋糕"));
    // Until the sale stands in the cart the parked order stays in the store.
    pressKey(Qt::Key_Right);
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !cart->isEmpty(); }));
    ASSERT_EQ(cart->goodsLines().size(), 1u);
    const GoodsBean& back = cart->goodsLines().front();
    EXPECT_EQ(back.name, std::optional<std::string>("奶茶"));
    // The same local ids as when parked, the add-ons in their relation order.
    EXPECT_EQ(back.addMaterialId, parkedTea.addMaterialId);
    ASSERT_TRUE(back.chargings);
    ASSERT_EQ(back.chargings->size(), 2u);
    EXPECT_EQ(back.chargings->at(0).addMaterialId, parkedTea.chargings->at(0).addMaterialId);
    EXPECT_EQ(back.chargings->at(0).name, std::optional<std::string>("珍珠"));
    EXPECT_EQ(back.chargings->at(1).addMaterialId, parkedTea.chargings->at(1).addMaterialId);
    EXPECT_EQ(back.chargings->at(1).name, std::optional<std::string>("椰果"));
    EXPECT_EQ(cart->numberPlate.peek(), QStringLiteral("A8"));
    ASSERT_TRUE(cart->shoppingGuide);
    EXPECT_EQ(cart->shoppingGuide->assistantStaff, std::optional<std::string>("小王"));
    EXPECT_EQ(HangOrderService().getHangOrderCountWithCurrentUser(), 1);

    // The member comes back and re-prices the lines.
    ASSERT_TRUE(
        waitUntil([&] { return member->isMemberLogin() && cart->goodsLines().front().sellPrice == Amount(10); }));
    EXPECT_EQ(textOf(QStringLiteral("plateText")), trKey(QStringLiteral("str_haomapaim")) + QStringLiteral("A8"));
    EXPECT_EQ(textOf(QStringLiteral("guideText")), trKey(QStringLiteral("str_daogouyuanm")) + QStringLiteral("小王"));
    ASSERT_NE(named(QStringLiteral("memberInfoLabel")), nullptr);
}

// A parked order whose store was damaged (a figure that is no number) is
// taken back as the cashier does, through the pick-up list: the list shows it
// with each damaged figure marked unreadable, and picking it, by a tap or by
// Enter, is refused with the line named; the order stays parked and nothing
// enters the cart.
TEST_F(RetailPageScriptedTest, ADamagedParkedOrderIsListedAndRefusedWhenPicked)
{
    openPage();
    const GoodsBean tea = withAddOn(retailLine(3, "奶茶", 12, 1), retailLine(4, "珍珠", 2, 1));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* what;
        const char* damaged;  // the stored line written over
        std::function<void(HangOrderGoodsEntity&)> damage;
        int marked;  // the figures the card shows as unreadable: the line's own and its total
        const char* named;
    };
    const Case cases[] = {
        {"a price that is NaN", "坏酸奶", [&](HangOrderGoodsEntity& e) { e.commoditySalesPrice = nan; }, 2, "坏酸奶"},
        {"an infinite quantity", "坏酸奶", [&](HangOrderGoodsEntity& e) { e.commodityNumber = infinity; }, 2, "坏酸奶"},
        {"a member price that is NaN", "坏酸奶", [&](HangOrderGoodsEntity& e) { e.memberPrice = nan; }, 0, "坏酸奶"},
        {"a buying price that is NaN", "坏酸奶", [&](HangOrderGoodsEntity& e) { e.commodityBuyingPrice = nan; }, 0,
         "坏酸奶"},
        {"an original price of minus infinity", "坏酸奶", [&](HangOrderGoodsEntity& e) { e.originalPrice = -infinity; },
         0, "坏酸奶"},
        {"a fold that is NaN", "坏酸奶", [&](HangOrderGoodsEntity& e) { e.fold = nan; }, 0, "坏酸奶"},
        {"an add-on's price that is NaN", "珍珠", [&](HangOrderGoodsEntity& e) { e.commoditySalesPrice = nan; }, 2,
         "奶茶"},
    };
    const auto unreadableShown = [&] {
        int shown = 0;
        for (QWidget* mark : frame->findChildren<QWidget*>(QStringLiteral("hangOrderUnreadableFigure")))
            if (mark->isVisible()) ++shown;
        return shown;
    };
    const auto dialog = [&] { return frame->findChild<HangOrderDialog*>(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HangOrderCart parked;
        parked.settleGoods = {retailLine(1, "矿泉水", 2, 1), retailLine(2, "坏酸奶", 5, 1), tea,
                              tea.chargings->front()};
        parked.numberPlate = QStringLiteral("A8");
        ASSERT_NO_FATAL_FAILURE(parkWithDamagedLine(parked, c.damaged, c.damage));

        // Picked twice: by a tap on the card through the window, then by Enter.
        for (const bool byTap : {true, false}) {
            SCOPED_TRACE(byTap ? "tapped" : "Enter");
            ASSERT_TRUE(waitUntil([&] { return dialog() == nullptr && scannerHasFocus(); }));
            frame->overlay()->dismiss();
            pressKey(Qt::Key_F5);
            ASSERT_TRUE(waitUntil([&] { return named(QStringLiteral("hangOrderCard")) != nullptr; }));
            pump();
            EXPECT_EQ(unreadableShown(), c.marked);
            for (QWidget* mark : frame->findChildren<QWidget*>(QStringLiteral("hangOrderUnreadableFigure"))) {
                EXPECT_EQ(qobject_cast<CommonTextLabel*>(mark)->text(), trKey(QStringLiteral("str_wfdq")));
                EXPECT_EQ(textClippedIn(mark), "");
            }
            if (byTap) {
                QWidget* card = named(QStringLiteral("hangOrderCard"));
                tap(card, QPoint(card->width() / 2, card->height() / 8));
                pump();
            } else {
                pressKey(Qt::Key_Return);
            }
            const QString refusal = trArgs(QStringLiteral("str_spjgjebzq"), {QString::fromUtf8(c.named)});
            ASSERT_TRUE(waitUntil([&] { return dialog() == nullptr && toast() == refusal; })) << toast().toStdString();
            pump();
            EXPECT_TRUE(cart->isEmpty());
            EXPECT_EQ(cart->numberPlate.peek(), QString());
            EXPECT_EQ(HangOrderService().getHangOrderCountWithCurrentUser(), 1);
        }
        HangOrderService().deleteOrderByUserId(11);
    }
}

TEST_F(RetailPageScriptedTest, ASwipeRevealsTheDeleteButtonOfThatVeryLine)
{
    openPage();
    // Two label lines of the same weighed goods.
    GoodsBean first = retailLine(25, "富士苹果", 12.8_amt, 0.355_amt, 2);
    first.isPriceEdit = true;
    first.addMaterialId = "W1";
    GoodsBean second = first;
    second.number = 0.5_amt;
    second.addMaterialId = "W2";
    cart->addBatch({first, second});
    pump();
    ASSERT_EQ(rows().size(), 2);
    ShopCartGoodsItemWidget* row = nullptr;
    for (ShopCartGoodsItemWidget* shown : rows())
        if (rowText(shown, QStringLiteral("rowQuantity")) == QStringLiteral("x0.355")) row = shown;
    ASSERT_NE(row, nullptr);

    const QPoint start(row->width() * 3 / 4, row->height() / 2);
    fingerDrag(row, start, start - QPoint(row->width() / 3, 0), 1);
    pump();
    ASSERT_TRUE(row->isOpen());
    QWidget* button = row->findChild<QWidget*>(QStringLiteral("rowDeleteButton"));
    ASSERT_TRUE(button && button->isVisible());
    EXPECT_EQ(button->width(), row->width() / 5);
    tap(button);
    ASSERT_TRUE(waitUntil([&] { return cart->goodsLines().size() == 1; }));
    EXPECT_EQ(cart->goodsLines().front().addMaterialId, std::optional<std::string>("W2"));
}

// A long cart stays cheap to change: each change redraws the rows of the lines
// it touched and leaves every other row widget as it was.
TEST_F(RetailPageScriptedTest, EachChangeRedrawsOnlyTheRowsOfTheLinesItTouched)
{
    openPage();
    cart->addBatch({retailLine(1, "豆浆", 2.5_amt, 1), retailLine(2, "油条", 1.5_amt, 1), retailLine(3, "包子", 2, 1)});
    pump();
    const auto names = [&] {
        QStringList shown;
        for (ShopCartGoodsItemWidget* row : rows()) shown << rowText(row, QStringLiteral("rowName")).section(' ', 0, 0);
        return shown;
    };
    const auto rowOf = [&](const QString& name) -> QPointer<ShopCartGoodsItemWidget> {
        for (ShopCartGoodsItemWidget* row : rows())
            if (rowText(row, QStringLiteral("rowName")).startsWith(name)) return row;
        return nullptr;
    };
    ASSERT_EQ(names(), (QStringList{"豆浆", "油条", "包子"}));

    struct Step
    {
        const char* what;
        std::function<void()> change;
        QStringList order;
        QString redrawn;  // the one row made anew; empty: none
        QString gone;
    };
    const std::vector<Step> steps = {
        {"a new line comes in on top",
         [&] { awaitTask(cart->add(retailLine(4, "豆腐脑", 3, 1))); },
         {"豆腐脑", "豆浆", "油条", "包子"},
         "豆腐脑",
         ""},
        {"the same goods again moves its line on top",
         [&] { awaitTask(cart->add(retailLine(2, "油条", 1.5_amt, 1))); },
         {"油条", "豆腐脑", "豆浆", "包子"},
         "油条",
         ""},
        {"a line edited in place",
         [&] {
             cart->lineByLocalId(std::string("L3"))->number = 3;
             cart->update();
         },
         {"油条", "豆腐脑", "豆浆", "包子"},
         "包子",
         ""},
        {"a line removed",
         [&] { cart->removeOneByLocalId(std::string("L1")); },
         {"油条", "豆腐脑", "包子"},
         "",
         "豆浆"},
    };
    for (const Step& step : steps) {
        std::map<QString, QPointer<ShopCartGoodsItemWidget>> before;
        for (ShopCartGoodsItemWidget* row : rows())
            before[rowText(row, QStringLiteral("rowName")).section(' ', 0, 0)] = row;
        step.change();
        pump();
        EXPECT_EQ(names(), step.order) << step.what;
        for (const auto& [name, row] : before) {
            if (name == step.redrawn || name == step.gone)
                EXPECT_TRUE(row.isNull()) << step.what << ": " << name.toStdString();
            else
                EXPECT_EQ(row.data(), rowOf(name).data()) << step.what << ": " << name.toStdString() << " was redrawn";
        }
    }
    EXPECT_EQ(rowText(rowOf(QStringLiteral("油条")), QStringLiteral("rowQuantity")), QStringLiteral("x2"));
    EXPECT_EQ(rowText(rowOf(QStringLiteral("包子")), QStringLiteral("rowQuantity")), QStringLiteral("x3"));
    EXPECT_EQ(textOf(QStringLiteral("sumText")), trKey(QStringLiteral("str_hejim")) + QStringLiteral("12.00"));
}

// A long cart has widgets only for the rows near the view; the arrow keys
// still reach its last line: the list scrolls to it and its row comes marked.
TEST_F(RetailPageScriptedTest, TheArrowKeysReachALineFarOutOfViewAndItsRowComesMarked)
{
    openPage();
    std::vector<GoodsBean> lines;
    for (int64_t id = 1; id <= 60; ++id) lines.push_back(retailLine(id, "商品" + std::to_string(id), 2, 1));
    cart->addBatch(std::move(lines));
    pump();
    ASSERT_FALSE(rows().isEmpty());
    EXPECT_EQ(rows().front()->line().name, "商品1");
    EXPECT_LT(frame->findChildren<ShopCartGoodsItemWidget*>().size(), 30);

    pressKey(Qt::Key_Up);  // nothing chosen yet: the last line
    const auto rowOf = [&](const std::string& name) -> ShopCartGoodsItemWidget* {
        for (ShopCartGoodsItemWidget* row : rows())
            if (row->line().name == name) return row;
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return rowOf("商品60") != nullptr; }));
    EXPECT_TRUE(rowOf("商品60")->isSelected());
    for (ShopCartGoodsItemWidget* row : rows()) EXPECT_EQ(row->isSelected(), row == rowOf("商品60"));
    EXPECT_EQ(rowOf("商品1"), nullptr);
    EXPECT_LT(frame->findChildren<ShopCartGoodsItemWidget*>().size(), 30);
}

// English at the smallest window: the checkout key shows its word on one
// line, and the scanner hint stays beside a long shop name, not over it.
TEST_F(RetailPageScriptedTest, EnglishFitsTheSmallestWindow)
{
    const QString shopName = QStringLiteral("晓林便利文三路店（西湖区文三路478号华星时代广场）");
    SpUtil::putString(QStringLiteral("shopName"), shopName);
    installedRetailLinks().openSettlement = [](SettleInfoParam, SettledCart) {};
    openPage(QSize(960, 540), LocaleCode{QStringLiteral("en"), QStringLiteral("US")});
    cart->addBatch({retailLine(100, "东方树叶茉莉花茶 500ml", 3.5_amt, 1)});
    pump();
    auto* checkout = qobject_cast<CommonTextLabel*>(named(QStringLiteral("collectText")));
    ASSERT_NE(checkout, nullptr);
    EXPECT_EQ(checkout->shownLines(checkout->width()), QStringList{QStringLiteral("Checkout")});
    EXPECT_LE(QFontMetricsF(checkout->font()).horizontalAdvance(QStringLiteral("Checkout")), checkout->width());

    QWidget* shop = nullptr;
    for (CommonTextLabel* label : frame->findChildren<CommonTextLabel*>())
        if (label->isVisible() && label->text() == shopName) shop = label;
    QWidget* scanner = named(QStringLiteral("scannerField"));
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(scanner, nullptr);
    const QRect shopArea(shop->mapTo(frame.get(), QPoint()), shop->size());
    const QRect scannerArea(scanner->mapTo(frame.get(), QPoint()), scanner->size());
    EXPECT_FALSE(shopArea.intersects(scannerArea)) << "the hint runs over the shop name";
    EXPECT_FALSE(
        shootShowing(frame.get(), QStringLiteral("cartTotals"), QStringLiteral("retail_page_960x540_en")).isNull());
}

// The page with a full cart for a look by eye: nothing cut, nothing overlapping.
class RetailPageShots : public RetailPageScriptedTest,
                        public ::testing::WithParamInterface<std::tuple<QSize, const char*>>
{};

TEST_P(RetailPageShots, AFullCartIsDrawnWhole)
{
    const auto [size, language] = GetParam();
    const bool english = QString::fromLatin1(language) == QLatin1String("en");
    openPage(size, english ? LocaleCode{QStringLiteral("en"), QStringLiteral("US")}
                           : LocaleCode{QStringLiteral("zh"), QStringLiteral("CN")});
    std::vector<GoodsBean> lines;
    const char* names[] = {
        "东方树叶茉莉花茶 500ml", "统一冰红茶",  "康师傅绿茶", "农夫山泉", "可口可乐", "奥利奥原味饼干 116g",
        "德芙丝滑牛奶巧克力 43g", "乐事原味薯片"};
    for (int i = 0; i < 8; ++i) {
        GoodsBean line = retailLine(100 + i, names[i], 3.5_amt + i, 1 + i % 3);
        line.spec = i % 2 ? std::optional<std::string>("500ml") : std::nullopt;
        if (i == 1) {
            line.isPriceEdit = true;
            line.sellPrice = 8.4915_amt;
            line.originalSellPrice = 9.99_amt;
        }
        if (i == 2) {
            line.type = 2;
            line.number = 0.355_amt;
        }
        if (i == 3) line.remark = "少冰，不要吸管";
        lines.push_back(line);
    }
    cart->addBatch(lines);
    ShopSaleManBean guide;
    guide.id = 31;
    guide.assistantStaff = "小王";
    cart->shoppingGuide = guide;
    cart->numberPlate.set(QStringLiteral("0815"));
    pump();
    const QString name =
        QStringLiteral("retail_page_%1x%2_%3").arg(size.width()).arg(size.height()).arg(QLatin1String(language));
    EXPECT_FALSE(shootShowing(frame.get(), QStringLiteral("cartTotals"), name).isNull());
    // Every row is as tall as its texts need.
    for (ShopCartGoodsItemWidget* row : rows()) EXPECT_GE(row->height(), row->heightForWidth(row->width()));
}

INSTANTIATE_TEST_SUITE_P(SizesAndLanguages, RetailPageShots,
                         ::testing::Combine(::testing::Values(QSize(1440, 810), QSize(1920, 1080)),
                                            ::testing::Values("zh", "en")));

// A scan that comes while a wait of the till holds the window (the loading
// overlay up, the back end holding its answer) is not lost: once the wait
// ends it is looked up as if scanned then, once and in the order scanned;
// when the settlement opened over the till meanwhile, a lasting message names
// it instead. The scanner types into the window without waiting for the overlay.
TEST_F(RetailSaleTest, AScanDuringAWaitOfTheTillIsTakenWhenItEndsOrNamedInAMessage)
{
    httplib::Client sample = sampleClient(*backend);
    const auto post = [&sample](const std::string& path, const ordered_json& body) {
        ASSERT_TRUE(sample.Post(path, body.dump(), "application/json"));
    };
    const QString iceTea = QStringLiteral("6925303721367");
    const QString greenTea = QStringLiteral("6920459905180");
    struct Case
    {
        const char* what;
        const char* held;
        std::function<void()> wait;
        std::vector<QString> codes;
        // The goods the codes bring; none: a message names the codes.
        std::vector<QString> goods;
    };
    // She logs in through her dialog, her number typed as a scanner types;
    // her prices are asked once the dialog has gone.
    const auto herLogIn = [&] {
        MemberLoginDialog::show(MemberCartContext{});
        ASSERT_TRUE(waitUntil([] {
            QWidget* focus = QApplication::focusWidget();
            for (QWidget* w = focus; w; w = w->parentWidget())
                if (w->objectName() == QStringLiteral("memberLoginInput")) return true;
            return false;
        }));
        scanIntoWindow(frame.get(), QStringLiteral("13800000501"));
        ASSERT_TRUE(
            waitUntil([&] { return member->isMemberLogin() && frame->findChild<MemberLoginDialog*>() == nullptr; }));
    };
    const std::vector<Case> cases = {
        {"the settlement opening", "activities", [&] { pressKey(Qt::Key_F12); }, {iceTea}, {}},
        {"her log-in's price check", "memberPrices", herLogIn, {iceTea}, {QStringLiteral("统一冰红茶")}},
        {"two scans during her price check",
         "memberPrices",
         herLogIn,
         {iceTea, greenTea},
         {QStringLiteral("统一冰红茶"), QStringLiteral("康师傅绿茶")}},
    };
    // The settlement: a page over the till.
    installedRetailLinks().openSettlement = [this](SettleInfoParam, SettledCart) {
        auto* settlement = new QWidget;
        settlement->setObjectName(QStringLiteral("settlement"));
        settlement->setFocusPolicy(Qt::StrongFocus);
        (void)frame->navigator()->push(settlement);
        settlement->setFocus();
    };
    openPage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        post("/sample/tables/reset", ordered_json::object());
        post("/sample/tables/memberPrices",
             {{"list", ordered_json::array({{{"commodityId", 200001}, {"memberDiscount", 90}}})}});
        post("/sample/tables/activities", {{"list", ordered_json::array()}});
        tickKeeper();
        ASSERT_TRUE(waitUntil([&] { return scannerHasFocus(); }));
        // A line tapped in from the goods pane: it takes part in every check.
        cart->addBatch({retailLine(200001, "东方树叶茉莉花茶 500ml", 5, 1)});
        ASSERT_TRUE(waitUntil([&] { return rows().size() == 1 && httpIdle() && !loadingShown(); }));
        SampleScans::reset(*backend);

        post("/sample/tables/switches", {{"hold", {c.held}}});
        c.wait();
        ASSERT_TRUE(waitUntil([&] { return HttpManager::instance().inFlight() == 1 && loadingShown(); }));
        for (const QString& code : c.codes) scanIntoWindow(frame.get(), code);
        pump();
        EXPECT_TRUE(SampleScans::lookedUp(*backend).empty());

        // The answer comes, and every later one at once.
        post("/sample/tables/switches", {{"hold", ordered_json::array()}});
        std::vector<std::string> codes;
        for (const QString& code : c.codes) codes.push_back(code.toStdString());
        if (!c.goods.empty()) {
            ASSERT_TRUE(waitUntil([&] {
                if (rows().size() != qsizetype(c.goods.size()) + 1 || !httpIdle() || loadingShown()) return false;
                for (const QString& name : c.goods) {
                    bool found = false;
                    for (ShopCartGoodsItemWidget* row : rows())
                        found = found || rowText(row, QStringLiteral("rowName")).startsWith(name);
                    if (!found) return false;
                }
                return true;
            })) << rows().size();
            EXPECT_EQ(SampleScans::lookedUpInAnyOrder(*backend), SampleScans::inAnyOrder(codes));
        } else {
            const QString named = trArgs(QStringLiteral("str_jzsmwjr"), {c.codes.front()});
            ASSERT_TRUE(waitUntil([&] { return !loadingShown() && toast().endsWith(named); })) << toast().toStdString();
            clock.advance(OverlaySlot::toastDurationMs * 2);
            pump();
            EXPECT_TRUE(toast().endsWith(named));
            EXPECT_TRUE(SampleScans::lookedUp(*backend).empty());
            frame->navigator()->pop();
            pump();
        }
        member->logout();
        ASSERT_TRUE(waitUntil([&] { return httpIdle() && !loadingShown(); }));
        cart->clean();
        pump();
    }
}
