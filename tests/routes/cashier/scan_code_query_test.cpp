// Scanned codes through the real lookup against the sample shop back end:
// payment codes, ordinary and weighed goods, labels with their prices, the
// answer's variants, the barcode check, and codes scanned in quick succession.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "routes/cashier/cart_fixture.h"
#include "eventbus/event_bus.h"
#include "eventbus/event_bus_bean.h"
#include "framework/translations.h"
#include "routes/cashier/common/service/scan_code_query_commodity_service.h"
#include "routes/cashier/retail/service/retail_scan_action.h"
#include "support/await_task.h"
#include "support/event_wait.h"
#include "support/sample_backend_process.h"
#include "utils/log_util.h"

namespace {

// What the scan's dialogs were asked and answered.
struct ScanDialogLog
{
    // Ids handed to the combined goods question, in the order asked. An id is recorded whether the
    // answer is yes or no, so a refused scan still leaves its trace here.
    std::vector<int64_t> combinedAsked;
    // The answer given to the combined goods question. The default lets a combined goods into the
    // cart; a test that wants the refusal sets it to false before scanning.
    bool confirmCombined = true;
    std::optional<int64_t> savedCategory;  // what the goods creation completes with
    std::vector<ScanCodeQueryResultBean> specsAsked;
    std::optional<GoodsBean> specChosen;  // what the specification page completes with
    // One opening of the goods creation with the arguments it was given, so a test can tell a
    // creation from a bare barcode from one that starts from offered goods.
    struct Creation
    {
        bool canEditName;
        std::optional<std::string> barcode;
        std::optional<GoodsBaseBean> goods;
    };
    std::vector<Creation> creations;
};

// Builds dialogs that answer at once from the log instead of opening windows. The answers are read
// when a dialog is called, so a test may change the log after this returns. Each callback holds
// its own shared pointer, which keeps the log alive as long as any copy of the dialogs.
ScanCodeDialogs scanDialogsFor(std::shared_ptr<ScanDialogLog> log)
{
    ScanCodeDialogs dialogs;
    dialogs.confirmCombinedGoods = [log](int64_t id) -> QCoro::Task<bool> {
        log->combinedAsked.push_back(id);
        co_return log->confirmCombined;
    };
    dialogs.editSpecGoods = [log](ScanCodeQueryResultBean answer) -> QCoro::Task<std::optional<GoodsBean>> {
        log->specsAsked.push_back(std::move(answer));
        co_return log->specChosen;
    };
    dialogs.addNewGoods = [log](bool canEditName, std::optional<std::string> barcode,
                                std::optional<GoodsBaseBean> goods) -> QCoro::Task<std::optional<int64_t>> {
        log->creations.push_back({canEditName, std::move(barcode), std::move(goods)});
        co_return log->savedCategory;
    };
    return dialogs;
}

// Text for comparing amounts exactly, without floating point tolerance. A missing amount reads as
// "0", so this cannot tell null from zero.
std::string scanExact(const JAmount& value)
{
    return value.value_or(0).toShortestText().toStdString();
}

}  // namespace

class ScanCodeTest : public ::testing::Test
{
protected:
    // One back end process serves the whole suite. What the tests change, such as the cart,
    // preferences and dialog log, is built anew in SetUp or with the fixture, so tests do not see
    // each other's lines.
    static void SetUpTestSuite() { backend = new SampleBackendProcess(); }
    static void TearDownTestSuite()
    {
        delete backend;
        backend = nullptr;
    }

    void SetUp() override
    {
        // Preferences are emptied first and their loading is waited for, so the shop and token
        // written next land in a ready store. Both are in place before the HTTP manager is set up
        // and any scan runs.
        SpUtil::resetForTesting();
        QCoro::waitFor(SpUtil::init());
        SpUtil::putInt("shopId", 101);
        SpUtil::putString(QStringLiteral("accessToken"), SampleBackendProcess::tokenOf(1001));
        HttpManager::instance().init(backend->baseUrl());
        HttpManager::instance().setCookies();
        // A fixed yes keeps the result independent of the network of the machine running the
        // tests. The manager is a singleton, so TearDown has to take this callback out again.
        HttpManager::instance().setConnectivityCheck([] { return true; });
        // The raw pointers are for the tests' convenience and belong to one test: TearDown resets
        // the container, and the next SetUp registers new controllers.
        member = Di::put(new MemberController());
        cart = Di::put(new ShopCartForRetailController());
        // Stands in for the cashier's weight entry: it notes which goods was asked about and
        // answers with askedWeight. That 0.75 is the quantity the cases expect wherever a code
        // brings no usable weight.
        cart->weightAsker = [this](GoodsBean goods) -> QCoro::Task<std::optional<double>> {
            weightsAsked.push_back(goods.id.value_or(0));
            co_return askedWeight;
        };
    }
    void TearDown() override
    {
        Di::reset();
        HttpManager::instance().setConnectivityCheck({});
        SpUtil::resetForTesting();
    }

    // Runs one scan and returns when its task has finished. A test that expects an effect which
    // may come later still has to poll with waitUntil.
    void scan(const QString& code)
    {
        awaitTask(RetailScanAction::queryGoodsByBarcode(code, proxy(), scanDialogsFor(dialogLog)));
    }
    // Makes a new proxy for each scan, but all of them count on the one overlay, so shown and
    // hidden are totals over the whole test.
    CommonLoadingProxy proxy()
    {
        return CommonLoadingProxy([this] { overlay.showLoading(); }, [this] { overlay.dismiss(); });
    }

    static SampleBackendProcess* backend;
    RecordingOverlay overlay;
    MemberController* member = nullptr;
    ShopCartForRetailController* cart = nullptr;
    std::shared_ptr<ScanDialogLog> dialogLog = std::make_shared<ScanDialogLog>();
    std::vector<int64_t> weightsAsked;
    std::optional<double> askedWeight = 0.75;
};

SampleBackendProcess* ScanCodeTest::backend = nullptr;

TEST_F(ScanCodeTest, EachScannedCodeEndsAsTheCartLineOrTheMessageItCallsFor)
{
    struct Line
    {
        int64_t id;
        std::string number;
        std::string sellPrice;
        // True where the label's price differs from the goods' own. The line then sells at the
        // label's price and keeps the shop's price as the original.
        bool priceEdited;
        std::string originalSellPrice;  // "" when not read from a label
    };
    // A payment code row has neither toast nor line: the scan ends silently. The rows sit at the
    // edges of the rule: 16 digits from 10 are a payment code, while 15 are looked up; 18 digits
    // from 13 are one, while 19 are refused as too long.
    struct Case
    {
        const char* what;
        QString code;
        QStringList toasts;
        std::vector<Line> lines;
        // Goods whose weight had to be asked. It defaults to none, so a row that leaves it out
        // also checks that the cashier was not bothered.
        std::vector<int64_t> weightAsked = {};
    };
    const QString notFound = trKey(QStringLiteral("str_spbcz"));
    // In 230000101500013505, after the prefix 23 and goods 00001, 01500 is 1.5 kg and 01350 is a
    // unit price of 13.50. After prefix 24 the second number is the total: 01920 over 1.5 gives
    // the shop's own 12.8, so nothing is edited, while 02400 over 0.7 is 34.2857, expected as
    // 34.28, cut rather than rounded. With weight 00000 there is nothing to divide by, so the
    // price stays the shop's.
    const std::vector<Case> cases = {
        {"13 digits, ordinary", "6921168558032", {}, {{200001, "1", "5", false, ""}}},
        {"8 digits, ordinary", "69300017", {}, {{200029, "1", "2.5", false, ""}}},
        {"weight code 01500", "2200001015003", {}, {{200025, "1.5", "12.8", false, ""}}},
        {"23 label, same unit price", "230000101500012805", {}, {{200025, "1.5", "12.8", false, ""}}},
        {"23 label, other unit price", "230000101500013505", {}, {{200025, "1.5", "13.5", true, "12.8"}}},
        {"24 label, total = price x weight", "240000101500019205", {}, {{200025, "1.5", "12.8", false, ""}}},
        {"24 label, other total", "240000100700024005", {}, {{200025, "0.7", "34.28", true, "12.8"}}},
        {"21 label: weight only", "210000101500099995", {}, {{200025, "1.5", "12.8", false, ""}}},
        {"weight 0 asks the cashier", "2200001000003", {}, {{200025, "0.75", "12.8", false, ""}}, {200025}},
        {"24 label of weight 0 asks, price unread",
         "240000100000024005",
         {},
         {{200025, "0.75", "12.8", false, ""}},
         {200025}},
        {"weighed, attribute 4", "2200005012345", {}, {{200030, "1", "1.2", false, ""}}},
        {"weighed, code shorter than 12", "20006", {}, {{200033, "0.75", "16", false, ""}}, {200033}},
        {"18 digits from 13: pay code", "130000101500012805", {}, {}},
        {"18 digits from 25: pay code", "250000101500012805", {}, {}},
        {"19 digits from 28: pay code", "2800001015000128051", {}, {}},
        {"16 digits from 10: pay code", "1012345678901234", {}, {}},
        {"19 digits from 13: too long", "1300001015000128051", {QStringLiteral("条码不正确")}, {}},
        {"15 digits from 10: looked up", "101234567890123", {notFound}, {}},
        {"letters", "69211685580AB", {trKey(QStringLiteral("str_tmbzq"))}, {}},
        {"out of sale", "6948960100238", {trKey(QStringLiteral("str_gspyts"))}, {}},
        {"combined, confirmed", "6900000000031", {}, {{200031, "1", "9.9", false, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Many rows give goods 200025, so without an empty cart a label would merge into the line
        // of the row before. Toasts and asked weights pile up in the same way and are cleared too.
        cart->clean();
        overlay.toasts.clear();
        weightsAsked.clear();
        scan(c.code);
        EXPECT_EQ(overlay.toasts, c.toasts);
        EXPECT_EQ(weightsAsked, c.weightAsked);
        // Fatal, because the loop below indexes the cart by the expected lines. A wrong count
        // therefore ends the test at this row.
        ASSERT_EQ(cart->goodsLines().size(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            const GoodsBean& line = cart->goodsLines()[i];
            EXPECT_EQ(line.id, c.lines[i].id);
            EXPECT_EQ(scanExact(line.number), c.lines[i].number);
            EXPECT_EQ(scanExact(line.sellPrice), c.lines[i].sellPrice);
            EXPECT_EQ(line.isPriceEdit.value_or(false), c.lines[i].priceEdited);
            if (!c.lines[i].originalSellPrice.empty()) {
                EXPECT_EQ(scanExact(line.originalSellPrice), c.lines[i].originalSellPrice);
            }
            EXPECT_EQ(line.fromScanCodeAdd, std::optional<bool>(true));
        }
        // The counters are not cleared between rows, so this compares running totals: a loading
        // overlay left open by one row also fails the rows after it.
        EXPECT_EQ(overlay.shown, overlay.hidden);
    }
}

TEST_F(ScanCodeTest, LabelsMergeOnlyWhereThePriceIsTheGoodsOwn)
{
    scan(QStringLiteral("2200001015003"));
    scan(QStringLiteral("230000102000012805"));  // same price: merges
    scan(QStringLiteral("230000101000013505"));  // label price: a line of its own
    scan(QStringLiteral("2200001015003"));       // merges with the unedited line, never the edited one
    // The unedited line gathers 1.5 + 2 + 1.5 = 5 kg at 12.8. The label with 1 kg at 13.50 stays
    // apart, although it is the same goods.
    ASSERT_EQ(cart->goodsLines().size(), 2u);
    const GoodsBean* plain = nullptr;
    const GoodsBean* edited = nullptr;
    // The conditional picks which pointer is assigned. With exactly two lines in the cart, both
    // pointers being set proves that one line is edited and the other is not.
    for (const GoodsBean& line : cart->goodsLines()) (line.isPriceEdit.value_or(false) ? edited : plain) = &line;
    ASSERT_TRUE(plain && edited);
    EXPECT_EQ(scanExact(plain->number), "5");
    EXPECT_EQ(scanExact(edited->number), "1");
    EXPECT_EQ(scanExact(edited->sellPrice), "13.5");
}

TEST_F(ScanCodeTest, AnswersThatAreNoSingleGoodsGoToTheirDialogs)
{
    dialogLog->confirmCombined = false;
    scan(QStringLiteral("6900000000031"));
    EXPECT_EQ(dialogLog->combinedAsked, std::vector<int64_t>{200031});
    EXPECT_TRUE(cart->isEmpty());

    // specChosen is still empty here, which is a specification page closed without a choice: the
    // page was asked, yet nothing reaches the cart.
    scan(QStringLiteral("6900000000048"));
    ASSERT_EQ(dialogLog->specsAsked.size(), 1u);
    EXPECT_EQ(dialogLog->specsAsked[0].isSpecs, std::optional<int64_t>(1));
    EXPECT_EQ(dialogLog->specsAsked[0].commodityName, std::optional<std::string>("鲜榨果汁"));
    EXPECT_TRUE(cart->isEmpty());

    // Unknown in a shop that may not add goods: the message, and still the creation with the barcode.
    overlay.toasts.clear();
    scan(QStringLiteral("6900000009999"));
    // The creation may open after the scan's task has finished, so it is polled for. The assertion
    // also guards the indexing of creations[0] below.
    ASSERT_TRUE(waitUntil([&] { return !dialogLog->creations.empty(); }));
    EXPECT_EQ(overlay.toasts, QStringList{trKey(QStringLiteral("str_spbcz"))});
    EXPECT_TRUE(dialogLog->creations[0].canEditName);
    EXPECT_EQ(dialogLog->creations[0].barcode, std::optional<std::string>("6900000009999"));
    EXPECT_FALSE(dialogLog->creations[0].goods.has_value());
    EXPECT_TRUE(cart->isEmpty());
}

// The goods chosen on the specification page of a retail scan goes into the
// retail cart, once, with what the page gave it.
TEST_F(ScanCodeTest, ASpecificationChosenOnARetailScanJoinsTheRetailCart)
{
    GoodsBean chosen;
    chosen.id = 4801;
    chosen.name = "鲜榨果汁 大杯";
    chosen.sellPrice = 18;
    // A quantity other than 1 shows that the page's number is kept, and that the goods is added
    // once: a second add would make 4.
    chosen.number = 2;
    dialogLog->specChosen = chosen;
    scan(QStringLiteral("6900000000048"));
    ASSERT_EQ(dialogLog->specsAsked.size(), 1u);
    ASSERT_EQ(cart->goodsLines().size(), 1u);
    EXPECT_EQ(cart->goodsLines()[0].id, std::optional<int64_t>(4801));
    EXPECT_EQ(scanExact(cart->goodsLines()[0].number), "2");
    EXPECT_EQ(scanExact(cart->goodsLines()[0].sellPrice), "18");
}

TEST_F(ScanCodeTest, TheBarcodeCheckOpensTheCreationTheShopMayMake)
{
    // offeredName is empty when the creation starts from the barcode alone. In rows that do not
    // open, canEditName and offeredName are not looked at, only the toast is.
    struct Case
    {
        const char* code;
        bool chain;
        bool opens;
        bool canEditName;
        std::optional<std::string> offeredName;
        QString toast;
    };
    // Codes are paired with both kinds of shop. The kind changes the outcome for 6900000001308
    // alone: its name is locked in a chain and editable in a single shop.
    const std::vector<Case> cases = {
        {"6900000001301", false, true, true, std::nullopt, {}},
        {"6900000001301", true, true, true, std::nullopt, {}},
        {"6900000001308", true, true, false, "总部商品 蜂蜜柚子茶", {}},
        {"6900000001308", false, true, true, "总部商品 蜂蜜柚子茶", {}},
        {"6900000001309", true, true, true, "乌龙茶", {}},
        {"6900000001309", false, true, true, "乌龙茶", {}},
        {"6900000001313", true, true, true, "椰子水", {}},
        {"6900000001313", false, true, true, "椰子水", {}},
        {"6900000001399", true, false, false, std::nullopt, QStringLiteral("条码已停用")},
        {"6900000001399", false, false, false, std::nullopt, QStringLiteral("条码已停用")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + (c.chain ? " chain" : " single shop"));
        SpUtil::putBool(QStringLiteral("isChain"), c.chain);
        dialogLog->creations.clear();
        overlay.toasts.clear();
        ScanCodeQueryCommodityService service;
        service.dialogs = scanDialogsFor(dialogLog);
        awaitTask(service.checkBarCode(QString::fromLatin1(c.code)));
        if (!c.opens) {
            EXPECT_TRUE(dialogLog->creations.empty());
            EXPECT_EQ(overlay.toasts, QStringList{c.toast});
            continue;
        }
        ASSERT_EQ(dialogLog->creations.size(), 1u);
        const ScanDialogLog::Creation& made = dialogLog->creations[0];
        EXPECT_EQ(made.canEditName, c.canEditName);
        // The creation gets either the barcode or the offered goods, not both: a name on offer
        // means the barcode argument must be absent.
        EXPECT_EQ(made.barcode.has_value(), !c.offeredName.has_value());
        EXPECT_EQ(made.goods.has_value() ? made.goods->name : std::nullopt, c.offeredName);
        EXPECT_TRUE(overlay.toasts.isEmpty());
    }

    // A goods saved in the creation reloads its category's goods lists.
    std::vector<std::optional<int64_t>> reloaded;
    // Subscribed before the check that causes the event, or it would be missed. The subscription
    // is declared after the vector its callback fills, so it is destroyed first.
    EventSubscription watch = EventManager::on<RetailModeRefreshGoodsListEvent>(
        [&](const RetailModeRefreshGoodsListEvent& event) { reloaded.push_back(event.categoryId); });
    dialogLog->savedCategory = 30;
    ScanCodeQueryCommodityService service;
    service.dialogs = scanDialogsFor(dialogLog);
    awaitTask(service.checkBarCode(QStringLiteral("6900000001309")));
    // The event may arrive after the check has finished, hence the wait before comparing.
    ASSERT_TRUE(waitUntil([&] { return !reloaded.empty(); }));
    EXPECT_EQ(reloaded, (std::vector<std::optional<int64_t>>{30}));
}

TEST_F(ScanCodeTest, FiveCodesScannedInOneTurnEachAddTheirGoodsOnce)
{
    const QStringList codes = {"6921168558032", "6925303721367", "6921168558032", "2200001015003", "6921168558032"};
    int done = 0;
    std::vector<QCoro::Task<>> running;
    // The tasks are started without being awaited, so the five scans overlap. The lambda captures
    // nothing and takes all it needs as parameters: the closure is a temporary that is gone while
    // its coroutine is suspended, whereas parameters live in the coroutine's own frame.
    for (const QString& code : codes)
        running.push_back([](QString c, CommonLoadingProxy p, ScanCodeDialogs d, int& count) -> QCoro::Task<> {
            co_await RetailScanAction::queryGoodsByBarcode(std::move(c), std::move(p), std::move(d));
            ++count;
        }(code, proxy(), scanDialogsFor(dialogLog), done));
    ASSERT_TRUE(waitUntil([&] { return done == 5; }));
    std::map<int64_t, std::string> quantities;
    // Keyed by goods, so if the thrice scanned goods were split over several lines, a later line
    // would overwrite an earlier one and the expected "3" would not appear.
    for (const GoodsBean& line : cart->goodsLines()) quantities[line.id.value_or(0)] = scanExact(line.number);
    EXPECT_EQ(quantities, (std::map<int64_t, std::string>{{200001, "3"}, {200002, "1"}, {200025, "1.5"}}));
    // Every scan opens and closes the overlay for itself, even when scans overlap: five codes give
    // five of each.
    EXPECT_EQ(overlay.shown, 5);
    EXPECT_EQ(overlay.hidden, 5);
}

// The payment codes against a back end that records every request: not one
// reaches it, nor the log, nor a toast.
TEST(ScanPaymentCodeTest, APaymentCodeLeavesNoTrace)
{
    // This test stands outside the fixture, so it prepares the preferences and the HTTP manager
    // itself and has to undo them at its end.
    SpUtil::resetForTesting();
    QCoro::waitFor(SpUtil::init());
    SpUtil::putInt("shopId", 101);
    ScriptedServer server;
    server.on("GET", "api/commodity-server/sPcommodity/scan", ScriptedAnswer::ok(nullptr));
    HttpManager::instance().init(server.baseUrl());
    HttpManager::instance().setConnectivityCheck([] { return true; });
    RecordingOverlay overlay;
    MLog::Capture log;
    // Lengths 18, 18, 19, 16 and 24, with first digits 13, 28, 28, 10 and 30.
    const QStringList payCodes = {"134567890123456789", "281234567890123456", "2812345678901234567", "1012345678901234",
                                  "301234567890123456789012"};
    for (const QString& code : payCodes) {
        ScanCodeQueryCommodityService service;
        service.loadingProxy = CommonLoadingProxy([&] { overlay.showLoading(); }, [&] { overlay.dismiss(); });
        awaitTask(service.queryGoodsByBarcode(code));
        // Looks for the whole code inside any captured log line, while the capture is still
        // running.
        EXPECT_TRUE(log.lines().filter(code).isEmpty()) << code.toStdString();
    }
    // Lets queued work run before counting, so a request posted for later would show up as well.
    flushEvents();
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_TRUE(overlay.toasts.isEmpty());
    EXPECT_EQ(overlay.shown, 0);
    // A code that is no payment code is sent as it stands.
    ScanCodeQueryCommodityService service;
    // 15 digits from 10 are one short of a payment code, so this one goes out. It also shows that
    // the server does record what reaches it, which gives the zero above its meaning.
    awaitTask(service.queryGoodsByBarcode(QStringLiteral("101234567890123")));
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.lastRequest().queryValue("barcode"), "101234567890123");
    HttpManager::instance().setConnectivityCheck({});
    SpUtil::resetForTesting();
}
