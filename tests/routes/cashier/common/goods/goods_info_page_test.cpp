// The goods information page against the sample shop back end: a cart line
// of goods with specifications edited to another specification with add-ons,
// tastes, quantity and price, and handed to the cart; a line reopened shows
// its add-on quantities; cancelling leaves the cart as it was; the refusals
// of OK; and a scanned goods with specifications through the scan's hook.

#include "routes/cashier/common/goods/sample_shop_fixture.h"

#include "framework/installed.h"
#include "routes/cashier/common/dialog/scan_code_dialogs_ui.h"
#include "routes/cashier/common/goods/pages/goods_info_page.h"
#include "routes/cashier/common/handler/taste_handler.h"
#include "routes/cashier/common/service/goods_edit_after_service.h"
#include "routes/cashier/restaurant/cart/desk_cart_for_retail_controller.h"
#include "routes/cashier/restaurant/service/desk_scan_action.h"
#include "routes/cashier/retail/service/retail_scan_action.h"
#include "support/await_task.h"
#include "support/text_fit.h"
#include "support/amount_literal.h"

namespace {

// What one opened page leaves behind, shared by the coroutine that awaits the page and the test
// that polls it. The line is empty both while the page is open and after a cancel, so done is
// needed to tell the two apart.
struct OpenedInfo
{
    // Set after the line, so a test that has seen done can read the line.
    bool done = false;
    std::optional<GoodsBean> line;
};

// Opens the page and stores its result once it closes. Everything comes in by value because the
// coroutine suspends while the page is open, long after the caller's arguments are gone; the
// shared pointer keeps the result alive even if the test ends first.
QCoro::Task<> openInfoInto(std::shared_ptr<OpenedInfo> out, std::optional<GoodsBean> line,
                           IndustryMode mode = IndustryMode::retail, GoodsPaneCart::Lines cartLines = {})
{
    // The empty third argument is the place of a scan's answer. A page gets either a cart line, as
    // here, or such an answer, as in the scan at a table below.
    auto page = GoodsInfoPage::open(mode, std::move(line), std::nullopt, std::move(cartLines));
    out->line = co_await std::move(page);
    out->done = true;
}

// Turns the lines into one text, so that a single comparison covers their order and every field
// that toJson writes.
std::string lineJson(const std::vector<GoodsBean>& lines)
{
    jsonmap::Json all = jsonmap::Json::array();
    for (const GoodsBean& line : lines) all.push_back(line.toJson());
    return all.dump();
}

}  // namespace

// Gives each test the sample shop plus three known tastes, opens the page without blocking, and
// finds the state of the page on top. Tests change the page through its named widgets or straight
// through its controller, then read the result from OpenedInfo.
class GoodsInfoPageTest : public SampleShopWindowTest
{
protected:
    void SetUp() override
    {
        SampleShopWindowTest::SetUp();
        TasteBean hot;
        hot.id = 1;
        hot.propertyName = "加辣";
        TasteBean sweet;
        sweet.id = 2;
        sweet.propertyName = "少糖";
        TasteBean ice;
        ice.id = 3;
        ice.propertyName = "去冰";
        // The ids 1, 2 and 3 stand at indexes 0, 1 and 2. The page's toggleTaste takes the index,
        // so toggleTaste(1) means the taste with id 2.
        TasteHandler::getInstance().setTasteList({hot, sweet, ice});
    }
    void TearDown() override
    {
        // The handler is shared by the whole process, so tastes left in it would show up in the
        // next test.
        TasteHandler::getInstance().setTasteList({});
        SampleShopWindowTest::TearDown();
    }

    // A goods with two specification groups, size and temperature. Its id stands for the first
    // value of both; other combinations are goods with ids of their own, such as 200035 for large
    // at room temperature. The scan tests use the same barcode.
    static GoodsBean juice()
    {
        GoodsBean goods;
        goods.id = 200032;
        goods.name = "鲜榨果汁";
        goods.barcode = "6900000000048";
        goods.type = 4;
        goods.sellPrice = 12;
        goods.memberDiscount = 100;
        return goods;
    }

    // Opens the page for a line and waits for its loads.
    std::shared_ptr<OpenedInfo> open(GoodsBean line, IndustryMode mode = IndustryMode::retail,
                                     GoodsPaneCart::Lines cartLines = {})
    {
        auto out = std::make_shared<OpenedInfo>();
        // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
        // its handle, so the test can work on the page while the coroutine waits for it to close.
        openInfoInto(out, std::move(line), mode, std::move(cartLines));
        pump();
        return out;
    }
    // Looks the state up anew at each call and gives null while no goods information page is on
    // top. That is why the wait conditions test state() before they touch the controller.
    _GoodsInfoPageState* state() const
    {
        auto* page = topPage<GoodsInfoPage>();
        return page ? static_cast<_GoodsInfoPageState*>(page->state()) : nullptr;
    }
};

TEST_F(GoodsInfoPageTest, ALineChangedToAnotherSpecificationWithAddOnsAndTastesReplacesItsLineInTheCart)
{
    ASSERT_TRUE(awaitTask(cart->add(juice())));
    // A copy of the line as the cart holds it, not a second juice(), because the addMaterialId it
    // has in the cart is compared with the edited line further down.
    GoodsBean line = cart->goodsLines().front();
    // Taste 3 is in the list made by SetUp and 99 is not. After OK the line is expected to hold 2
    // and 3, so 99 must not come back with the result.
    line.tastes = std::vector<int64_t>{3, 99};
    auto opened = open(line);
    ASSERT_TRUE(waitUntil([&] { return state() && state()->controller->relationGoodsBeans.size() == 2; }));
    // This pointer is good only while the page is open; after OK the reopened page is reached
    // through state() again.
    _GoodsInfoPageState* page = state();
    // The line's own specification is chosen; the taste the shop no longer has is not.
    ASSERT_EQ(page->controller->allSpecGroups.size(), 2u);
    EXPECT_TRUE((*page->controller->allSpecGroups[0].list)[0].isSelect.value_or(false));
    EXPECT_TRUE((*page->controller->allSpecGroups[1].list)[0].isSelect.value_or(false));
    // The tastes get a wait of their own, as the add-ons being there does not show that the tastes
    // are too.
    ASSERT_TRUE(waitUntil([&] { return page->controller->tasteBeans.size() == 3; }));
    EXPECT_TRUE(page->controller->tasteBeans[2].isSelect.value_or(false));
    EXPECT_FALSE(shootShowing(frame.get(), QStringLiteral("spec_1_1"), QStringLiteral("goods_info_page")).isNull());

    // Large (102) with ice (202): the goods of that specification.
    tapNamed(QStringLiteral("spec_0_1"));
    // Each tap leads to a goods of its own: large with the first temperature still chosen is
    // 200035, then large with ice is 200036. Waiting in between checks both steps.
    ASSERT_TRUE(waitUntil([&] { return page->controller->goodsBean.id == 200035; }));
    tapNamed(QStringLiteral("spec_1_1"));
    ASSERT_TRUE(waitUntil([&] { return page->controller->goodsBean.id == 200036; }));
    EXPECT_EQ(page->controller->goodsBean.spec, std::optional<std::string>("大杯,加冰"));
    // The price follows the chosen specification, 15.5 instead of the 12 the line came with.
    EXPECT_EQ(page->controller->goodsPrice, 15.5_amt);

    // Two pearls, one coconut, one more glass, taste "less sugar" too, and a price of 14.
    page->controller->stepRelation(0, 1);
    // The first argument is the add-on's index and the second the change, so two steps on index 0
    // make 2 pearls.
    page->controller->stepRelation(0, 1);
    page->controller->stepRelation(1, 1);
    page->controller->stepNumber(1);
    page->controller->toggleTaste(1);
    // 14 differs from the specification's 15.5, and the result is expected to carry the mark of an
    // edited price.
    page->controller->goodsPrice = 14;
    // The controller was changed directly, without taps, so the page gets a chance to rebuild
    // before OK is tapped.
    pump();
    tapNamed(QStringLiteral("confirmButton"));
    ASSERT_TRUE(waitUntil([&] { return opened->done; }));
    // Being done does not prove that OK was accepted, since a cancel ends the page too; a line in
    // the result does.
    ASSERT_TRUE(opened->line.has_value());
    const GoodsBean& edited = *opened->line;
    EXPECT_EQ(edited.id, 200036);
    // The goods id has changed from 200032 to 200036, so the edited line carries the material id
    // of the cart line it came from as a link back to it.
    EXPECT_EQ(edited.beforeEditSpecMaterialId, line.addMaterialId);
    EXPECT_EQ(edited.number, Amount(2));
    EXPECT_EQ(edited.sellPrice, Amount(14));
    EXPECT_EQ(edited.isPriceEdit, std::optional<bool>(true));
    // The tastes come out in the order of the shop's list, although 3 was chosen before 2.
    EXPECT_EQ(edited.tastes, std::optional<std::vector<int64_t>>(std::vector<int64_t>{2, 3}));
    ASSERT_TRUE(edited.chargings.has_value());
    ASSERT_EQ(edited.chargings->size(), 2u);
    EXPECT_EQ((*edited.chargings)[0].id, 200041);
    EXPECT_EQ((*edited.chargings)[0].number, Amount(2));
    EXPECT_EQ((*edited.chargings)[0].commodityExtraType, 2);
    EXPECT_EQ((*edited.chargings)[1].id, 200042);

    // The test itself hands the edited line to the cart. One line afterwards means that the old
    // one was replaced; two would mean that the edited one was added beside it.
    awaitTask(GoodsEditAfterService::doEditAfter(*cart, *opened->line));
    ASSERT_EQ(cart->goodsLines().size(), 1u);
    const GoodsBean& inCart = cart->goodsLines().front();
    EXPECT_EQ(inCart.id, 200036);
    EXPECT_EQ(inCart.sellPrice, Amount(14));
    ASSERT_TRUE(inCart.chargings && inCart.chargingRelationItems);
    ASSERT_EQ(inCart.chargingRelationItems->size(), 2u);
    // The two lists run in parallel: relation item i must name the material id and goods id of
    // add-on i. A change that reorders or drops entries in one list has to do the same in the
    // other.
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ((*inCart.chargingRelationItems)[i].addMaterialId, (*inCart.chargings)[i].addMaterialId);
        EXPECT_EQ((*inCart.chargingRelationItems)[i].commodityId, (*inCart.chargings)[i].id);
    }
    const std::vector<GoodsBean> settle = cart->findSettleGoodsList();
    // For settling, add-ons become entries of their own: one juice and two add-ons make 3, with
    // the first add-on right behind the juice.
    ASSERT_EQ(settle.size(), 3u);
    EXPECT_EQ(settle[1].commodityExtraType, 2);

    // Reopened, the line shows its add-on quantities; OK without a change
    // collides with nothing, and setting an add-on back to 0 drops it.
    auto again = open(inCart);
    ASSERT_TRUE(waitUntil([&] { return state() && state()->controller->relationGoodsBeans.size() == 2; }));
    EXPECT_EQ(state()->controller->relationGoodsBeans[0].number, Amount(2));
    EXPECT_EQ(state()->controller->relationGoodsBeans[1].number, Amount(1));
    // Coconut goes from 1 to 0, so only the pearls may be left in the result.
    state()->controller->stepRelation(1, -1);
    pump();
    tapNamed(QStringLiteral("confirmButton"));
    ASSERT_TRUE(waitUntil([&] { return again->done; }));
    ASSERT_TRUE(again->line && again->line->chargings);
    EXPECT_EQ(again->line->chargings->size(), 1u);
    // The price was not touched this time, so the mark must have come along with the reopened
    // line.
    EXPECT_EQ(again->line->isPriceEdit, std::optional<bool>(true));
}

TEST_F(GoodsInfoPageTest, CancelAndTheDimmedAreaLeaveTheCartExactlyAsItWas)
{
    GoodsBean tea;
    tea.id = 200001;
    tea.name = "东方树叶茉莉花茶";
    tea.barcode = "6921168558032";
    tea.type = 1;
    tea.sellPrice = 5;
    tea.memberDiscount = 100;
    ASSERT_TRUE(awaitTask(cart->add(tea)));
    // Taken before a page is opened, and compared after each of the two ways to leave.
    const std::string before = lineJson(cart->goodsLines());
    for (const QString& leave : {QStringLiteral("cancelButton"), QStringLiteral("infoShade")}) {
        auto opened = open(cart->goodsLines().front());
        ASSERT_TRUE(waitUntil([&] { return state() && state()->controller->relationGoodsBeans.size() == 2; }));
        // Quantity, add-on and taste are all changed before leaving, so a page that wrote straight
        // into the cart's line would be caught by the comparison.
        state()->controller->stepNumber(1);
        state()->controller->stepRelation(0, 1);
        state()->controller->toggleTaste(0);
        pump();
        // The shade is tapped near its corner, so that the tap meets the shade itself and not the
        // card in front of it.
        if (leave == QStringLiteral("infoShade"))
            tap(shownChild(frame.get(), leave), QPoint(10, 10));
        else
            tapNamed(leave);
        ASSERT_TRUE(waitUntil([&] { return opened->done; })) << leave.toStdString();
        EXPECT_FALSE(opened->line.has_value());
        EXPECT_EQ(lineJson(cart->goodsLines()), before) << leave.toStdString();
    }
}

TEST_F(GoodsInfoPageTest, OkIsRefusedForAClosedLineAndForASpecificationAlreadyInTheCart)
{
    GoodsBean other = juice();
    other.id = 200035;
    other.name = "鲜榨果汁 大杯 常温";
    ASSERT_TRUE(awaitTask(cart->add(other)));
    ASSERT_TRUE(awaitTask(cart->add(juice())));
    // The line is found by its id, so the test does not depend on the cart's order. It is a copy:
    // the status set below stays out of the cart.
    GoodsBean line = *std::find_if(cart->goodsLines().begin(), cart->goodsLines().end(),
                                   [](const GoodsBean& l) { return l.id == 200032; });

    // With status 3 OK must answer with a message and keep the page open. The same line gets past
    // this check with status 1 further down.
    line.orderStatus = 3;
    auto closed = open(line);
    ASSERT_TRUE(waitUntil([&] { return state() && !state()->controller->allSpecGroups.empty(); }));
    tapNamed(QStringLiteral("confirmButton"));
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_yjzspbnbj")));
    EXPECT_FALSE(closed->done);
    // The refused page is closed first, so that state() finds the next page and not this one.
    tapNamed(QStringLiteral("cancelButton"));
    ASSERT_TRUE(waitUntil([&] { return closed->done; }));

    line.orderStatus = 1;
    auto taken = open(line);
    ASSERT_TRUE(waitUntil([&] { return state() && !state()->controller->allSpecGroups.empty(); }));
    // Choosing large turns 200032 into 200035, which the other line in the cart already is, so OK
    // would leave two lines of the same goods.
    tapNamed(QStringLiteral("spec_0_1"));
    ASSERT_TRUE(waitUntil([&] { return state()->controller->goodsBean.id == 200035; }));
    tapNamed(QStringLiteral("confirmButton"));
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_gggspycz")));
    EXPECT_FALSE(taken->done);
}

TEST_F(GoodsInfoPageTest, AtATableTheSpecificationAlreadyInTheCartIsTheOneOfTheLinesTheOpenerGives)
{
    // The table's dishes hold the large juice; the retail cart is empty.
    GoodsBean tableDish = juice();
    tableDish.id = 200035;
    // The dish is captured by value, so the function stays valid for as long as the page keeps it.
    GoodsPaneCart::Lines tableLines = [tableDish] { return std::vector<GoodsBean>{tableDish}; };
    GoodsBean line = juice();
    line.number = 1;
    line.orderStatus = -1;
    // Only the given table lines hold 200035. A page that looked into the retail cart here would
    // find nothing and accept OK.
    auto opened = open(line, IndustryMode::restaurant, tableLines);
    ASSERT_TRUE(waitUntil([&] { return state() && !state()->controller->allSpecGroups.empty(); }));
    tapNamed(QStringLiteral("spec_0_1"));
    ASSERT_TRUE(waitUntil([&] { return state()->controller->goodsBean.id == 200035; }));
    tapNamed(QStringLiteral("confirmButton"));
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_gggspycz")));
    EXPECT_FALSE(opened->done);
    tapNamed(QStringLiteral("cancelButton"));
    ASSERT_TRUE(waitUntil([&] { return opened->done; }));
}

TEST_F(GoodsInfoPageTest, AScannedGoodsWithSpecificationsOpensThePageAndEndsAsItsChosenGoods)
{
    // Installs the dialogs for the whole process; through them the scan opens the page. They are
    // taken out again at the end so that later tests start without them.
    installScanCodeDialogs();
    bool scanned = false;
    // The flag is a parameter and not a capture: the lambda is a temporary that is gone after this
    // statement, while the coroutine, with its own copy of the pointer, is still waiting.
    [](bool* flag) -> QCoro::Task<> {
        co_await RetailScanAction::queryGoodsByBarcode(QStringLiteral("6900000000048"), std::nullopt);
        *flag = true;
    }(&scanned);
    ASSERT_TRUE(waitUntil([&] { return state() && !state()->controller->allSpecGroups.empty(); }));
    // The page as the cashier sees it, rebuilt with the loaded specifications.
    pump();
    // Price 0, quantity 1, and OK refused until a value of each group is chosen.
    EXPECT_EQ(state()->controller->goodsPrice, Amount(0));
    EXPECT_EQ(state()->controller->goodsNumber, Amount(1));
    // No value of either group is chosen yet, so OK must ask for a choice and leave the page open.
    tapNamed(QStringLiteral("confirmButton"));
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_qxzspgg")));
    tapNamed(QStringLiteral("spec_0_0"));
    tapNamed(QStringLiteral("spec_1_1"));
    // The first value of one group and the second of the other make 200034. The wait comes after
    // both taps because one value alone does not settle the goods.
    ASSERT_TRUE(waitUntil([&] { return state()->controller->goodsBean.id == 200034; }));
    tapNamed(QStringLiteral("confirmButton"));
    // The flag is set only when the whole scan has ended, so the cart can be checked without
    // another wait.
    ASSERT_TRUE(waitUntil([&] { return scanned; }));
    ASSERT_EQ(cart->goodsLines().size(), 1u);
    EXPECT_EQ(cart->goodsLines().front().id, 200034);
    EXPECT_EQ(cart->goodsLines().front().number, Amount(1));
    Installed<ScanCodeDialogs>::install(nullptr);
}

// At a table the same scan ends as a new dish of that table, not refused as
// a checked-out one.
TEST_F(GoodsInfoPageTest, AScannedGoodsWithSpecificationsAtATableLandsOnThatTable)
{
    installScanCodeDialogs();
    // Lives in the test's own frame while the scan holds a pointer to it, so the test must see the
    // scan end before it returns.
    DeskCartForRetailController tables;
    DeskModel desk;
    desk.id = 1102;
    desk.deskName = "A02";
    desk.status = 2;
    tables.setDeskModels({desk});
    // Works on a copy and replaces just the hook for goods with specifications; the other hooks
    // stay as installed, and the installed set is not changed.
    ScanCodeDialogs dialogs = *Installed<ScanCodeDialogs>::get();
    dialogs.editSpecGoods = [](ScanCodeQueryResultBean answer) {
        return GoodsInfoPage::open(IndustryMode::restaurant, std::nullopt, std::move(answer));
    };
    bool scanned = false;
    [](DeskCartForRetailController* cart, ScanCodeDialogs used, bool* flag) -> QCoro::Task<> {
        co_await DeskScanAction::queryGoodsByBarcode(QStringLiteral("6900000000048"), cart, std::nullopt,
                                                     std::move(used));
        *flag = true;
    }(&tables, dialogs, &scanned);
    // The wait includes the button itself: loaded groups alone do not mean that the page has been
    // rebuilt with something to tap.
    ASSERT_TRUE(waitUntil([&] {
        return state() && !state()->controller->allSpecGroups.empty() &&
               shownChild(frame.get(), QStringLiteral("spec_1_1")) != nullptr;
    }));
    tapNamed(QStringLiteral("spec_0_0"));
    tapNamed(QStringLiteral("spec_1_1"));
    ASSERT_TRUE(waitUntil([&] { return state()->controller->goodsBean.id == 200034; }));
    tapNamed(QStringLiteral("confirmButton"));
    ASSERT_TRUE(waitUntil([&] { return scanned; }));
    // One desk was set, so index 0 is desk 1102.
    ASSERT_EQ(tables.table(0)->dishes().size(), 1u);
    const GoodsBean added = tables.table(0)->dishes().lines()[0];
    EXPECT_EQ(added.id, 200034);
    EXPECT_EQ(added.tableId, 1102);
    // The dish is new and not yet sent, which the count of unsent dishes below must agree with.
    EXPECT_EQ(added.orderStatus, -1);
    EXPECT_EQ(tables.unsentCount, 1);
    EXPECT_TRUE(cart->goodsLines().empty());
    Installed<ScanCodeDialogs>::install(nullptr);
}

// The quantity and price editors open beside the row they edit, over the
// dimmed card, not at its top left over the goods' picture and name.
TEST_F(GoodsInfoPageTest, TheEditorsOpenBesideTheirRows)
{
    ASSERT_TRUE(awaitTask(cart->add(juice())));
    auto opened = open(cart->goodsLines().front());
    ASSERT_TRUE(waitUntil([&] { return state() && state()->controller->relationGoodsBeans.size() == 2; }));
    const struct
    {
        const char* row;
        const char* editor;
    } editors[] = {{"infoNumber", "numberEditor"}, {"infoPrice", "priceEditor"}};
    for (const auto& e : editors) {
        SCOPED_TRACE(e.editor);
        QWidget* row = shownChild(frame.get(), QLatin1String(e.row));
        ASSERT_NE(row, nullptr);
        tap(row, row->rect().center());  // the price, or the quantity between minus and plus
        ASSERT_TRUE(waitUntil([&] { return shownChild(frame.get(), QLatin1String(e.editor)) != nullptr; }));
        // Lets the layout settle, as positions read too early could be those from before it.
        flushEvents();
        // The page was built anew with the editor open.
        row = shownChild(frame.get(), QLatin1String(e.row));
        ASSERT_NE(row, nullptr);
        QWidget* editor = shownChild(frame.get(), QLatin1String(e.editor));
        // All three areas are mapped into the frame, because widgets with different parents can
        // only be compared in common coordinates.
        const QRect editorArea(editor->mapTo(frame.get(), QPoint()), editor->size());
        const QRect rowArea(row->mapTo(frame.get(), QPoint()), row->size());
        QWidget* card = shownChild(frame.get(), QStringLiteral("infoCard"));
        ASSERT_NE(card, nullptr);
        const QRect cardArea(card->mapTo(frame.get(), QPoint()), card->size());
        EXPECT_FALSE(editorArea.intersects(rowArea)) << "the editor hides its row";
        // QRect's right() is the last pixel inside: a row from 100 with width 50 ends at 149, and
        // an editor starting at 150 passes.
        EXPECT_GE(editorArea.left(), rowArea.right()) << "the editor stands beside its row";
        // The row's middle must lie within the editor's height, which allows the editor to be
        // shifted up or down to fit into the card.
        EXPECT_TRUE(editorArea.top() <= rowArea.center().y() && rowArea.center().y() <= editorArea.bottom());
        EXPECT_TRUE(cardArea.contains(editorArea));
        if (QLatin1String(e.editor) == QLatin1String("numberEditor")) {
            EXPECT_FALSE(shootShowing(frame.get(), QLatin1String(e.editor), QStringLiteral("goods_info_number_editor"))
                             .isNull());
        }
        // The editor is closed before the next round, as its shade would otherwise take the tap
        // meant for the next row.
        tap(shownChild(frame.get(), QStringLiteral("editorShade")), QPoint(10, 10));
        ASSERT_TRUE(waitUntil([&] { return shownChild(frame.get(), QLatin1String(e.editor)) == nullptr; }));
    }
    tapNamed(QStringLiteral("cancelButton"));
    ASSERT_TRUE(waitUntil([&] { return opened->done; }));
}

// The price row in both languages at a 13-digit price: the price, the
// discount button's caption ("Item discount") and the list price show whole.
TEST_F(GoodsInfoPageTest, ThePriceRowShowsALongPriceAndTheDiscountButtonWhole)
{
    for (const char* language : {"zh", "en"}) {
        const bool english = std::string(language) == "en";
        // Each language gets a new frame, so the page is opened after this and its widgets are
        // looked up anew.
        makeFrame(
            QSize(1440, 810), [] { return new QWidget; },
            english ? LocaleCode{QStringLiteral("en"), QStringLiteral("US")}
                    : LocaleCode{QStringLiteral("zh"), QStringLiteral("CN")});
        frame->activateWindow();
        GoodsBean line = juice();
        // Unlike the juice's own type, this one is opened without waiting for specifications; the
        // discount button appearing shows that the page is ready.
        line.type = 1;
        line.sellPrice = Amount::fromReal(12345678901.25);
        // Both prices get the long value, 11 digits before the point and 2 after it, so the row is
        // at its tightest.
        line.originalSellPrice = line.sellPrice;
        auto opened = open(line);
        ASSERT_TRUE(waitUntil([&] { return shownChild(frame.get(), QStringLiteral("discountButton")) != nullptr; }));
        flushEvents();
        EXPECT_FALSE(shootShowing(frame.get(), QStringLiteral("discountButton"),
                                  QStringLiteral("goods_info_price_row_") + QLatin1String(language))
                         .isNull());
        for (const char* name : {"discountButton", "infoPrice", "infoOriginalPrice"}) {
            QWidget* part = shownChild(frame.get(), QLatin1String(name));
            ASSERT_NE(part, nullptr) << name;
            // The name may belong to the label itself or to a widget around it, so the label is
            // looked for inside when the cast gives null.
            auto* label = qobject_cast<CommonTextLabel*>(part);
            if (!label) label = part->findChild<CommonTextLabel*>();
            ASSERT_NE(label, nullptr) << name;
            EXPECT_EQ(textCutIn(label, 1), "") << language << " " << name;
        }
    }
}
