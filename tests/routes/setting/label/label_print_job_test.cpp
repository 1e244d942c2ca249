// Label print jobs against label printers of the fake libusb: what reaches
// the printer and in which order, what the cashier is told, and that the
// printer is closed whatever a goods does.
#include "price_label_fixture.h"

#include "common/price_label_default_template.h"
#include "framework/installed.h"
#include "framework/long_report.h"
#include "routes/setting/label/print/label_template.h"
#include "routes/setting/label/print/price_label_printer.h"
#include "routes/setting/label/service/supplier_service.h"
#include "support/amount_literal.h"
#include "utils/log_util.h"

#include <algorithm>
#include <functional>

namespace {

// Sell price and list price start out equal, so a test that must tell them apart overrides one
// afterwards. The barcode is built from the id (id 11 gives "69011"), which keeps goods with
// different ids apart on the label too.
GoodsBean goodsNamed(const char* name, Amount price, int64_t id)
{
    GoodsBean g;
    g.id = id;
    g.name = name;
    g.barcode = "690" + std::to_string(id);
    g.unit = "个";
    g.spec = "500g";
    g.sellPrice = price;
    g.originalSellPrice = price;
    g.type = 1;
    return g;
}

// Builds the expected bytes through the same convert, make and makeTemplate steps as production
// code, so comparisons with it prove which label was sent and when, not that the layout is right.
// convert reads the stored shop name and the supplier cache, so call this while both still hold
// what the job saw.
QByteArray labelOf(const GoodsBean& goods, const PriceLabelModel& design)
{
    return LabelTemplate::makeTemplate(LabelParam::make(PrintProcessor::convert(goods), design));
}

// Index of the first event of `kind` on `device` at or after `from`; -1 when none.
int indexOf(const std::vector<fakeusb_event>& all, int kind, int device, int from = 0)
{
    for (int i = from; i < int(all.size()); ++i)
        if (all[i].kind == kind && all[i].device == device) return i;
    return -1;
}

// Used with indexOf to show that a close follows the last transfer. If neither event happened, the
// check compares -1 with -1 and fails, so a missing close is not mistaken for a correct order.
int lastIndexOf(const std::vector<fakeusb_event>& all, int kind, int device)
{
    for (int i = int(all.size()) - 1; i >= 0; --i)
        if (all[i].kind == kind && all[i].device == device) return i;
    return -1;
}

class PrintJobTest : public LabelPrintJobTest
{
protected:
    // The supplier cache is static and outlives a single test, so it is emptied before the test
    // fills it. The shop name stored here is the one convert puts on the labels.
    void SetUp() override
    {
        LabelPrintJobTest::SetUp();
        SupplierService::supplierCache.clear();
        SpUtil::putString(QStringLiteral("shopName"), QStringLiteral("泽维克小店"));
    }
    // Suppliers a test has cached would otherwise still be found by later tests in the same
    // process.
    void TearDown() override
    {
        SupplierService::supplierCache.clear();
        LabelPrintJobTest::TearDown();
    }
};

}  // namespace

// A printer is plugged in although none is chosen, so the absence of USB events shows the job
// stopped by itself and not for want of a device.
TEST_F(PrintJobTest, WithoutAChosenPrinterTheJobSaysSoAndTouchesNoDevice)
{
    plug(30);
    // Nothing stored, and a stored text that is no printer: both are no printer chosen.
    for (const std::optional<QString>& stored :
         {std::optional<QString>(), std::optional<QString>(QStringLiteral("{\"usbDeviceName\":1}"))}) {
        SpUtil::putString(QString::fromLatin1(PriceLabelPrinter::kStoreKey), stored);
        toasts.toasts.clear();
        // The test-print flag gives the job something to print despite the empty goods list, which
        // leaves the missing printer as the reason it stops.
        const PrintProcessor job = processor(PriceLabelPrinter::fromLocalCache(), {}, defaultDesign(), 1, true);
        const LabelPrintReport report = run(job);
        EXPECT_FALSE(report.printerChosen);
        EXPECT_EQ(toasts.toasts, QStringList{QStringLiteral("未设置打印设备")});
        // Events are not reset between the two rounds, so zero here covers both stored values.
        EXPECT_EQ(fakeusb_event_count(), 0);
    }
}

// start() returns while the job is still waiting on the clock, and the block then destroys the
// processor. Goods, design and copy count must therefore live in the running job and not be read
// through the caller's object.
TEST_F(PrintJobTest, AStartedJobRunsOnItsOwnCopy)
{
    const int device = plug(39);
    const GoodsBean a = goodsNamed("苹果", 5, 1);
    const PriceLabelModel design = defaultDesign();
    {
        PrintProcessor job = processor(printerOf(39), {a}, design, 2);
        job.start();
    }  // the caller's processor is gone at once
    // Before the job has begun there are also no open handles and the adapter is idle, so the
    // event count must be above zero first. Only then do the other two conditions mean that the
    // job has finished. Advancing the fake clock lets the job's pauses expire.
    ASSERT_TRUE(waitUntil([&] {
        clock.advance(50);
        return fakeusb_event_count() > 0 && fakeusb_open_handles() == 0 && !usb->isBusy();
    }));
    EXPECT_EQ(transfersTo(device), (std::vector<QByteArray>{labelOf(a, design), labelOf(a, design)}));
}

// Product id 31 is on the bus while the job asks for 32. The report keeps this apart from the case
// of no chosen printer: printerChosen is true and connected is false.
TEST_F(PrintJobTest, AnAbsentPrinterIsNamedAndNothingStaysOpen)
{
    plug(31);
    const PrintProcessor job = processor(printerOf(32), {goodsNamed("苹果", 5, 1)}, defaultDesign());
    const LabelPrintReport report = run(job);
    EXPECT_TRUE(report.printerChosen);
    EXPECT_FALSE(report.connected);
    EXPECT_EQ(toasts.toasts, QStringList{QStringLiteral("[Label-58(4611:32)]连接不上")});
    EXPECT_TRUE(events(FAKEUSB_BULK_OUT).empty());
    EXPECT_EQ(fakeusb_open_handles(), 0);
    // A failed connection has to give the adapter back, or later jobs would wait for their turn
    // for good.
    EXPECT_FALSE(usb->isBusy());
}

// Copies are sent in rounds over the whole goods list, A B A B A B, and not as three of A followed
// by three of B.
TEST_F(PrintJobTest, ThreeCopiesOfTwoGoodsGoRoundByRoundAfterTheSettlingPause)
{
    const int device = plug(33);
    const GoodsBean a = goodsNamed("苹果", 5.5_amt, 1), b = goodsNamed("香蕉", 3, 2);
    const PriceLabelModel design = defaultDesign();
    const PrintProcessor job = processor(printerOf(33), {a, b}, design, 3);

    std::optional<LabelPrintReport> report;
    // collect starts the job and returns at its first wait, by which time the interface is already
    // claimed. It is handed the addresses of job and report, so both must outlive the task.
    auto task = collect(&job, &report);
    // Opened, then nothing is sent until the printer had its 500 ms.
    ASSERT_EQ(events(FAKEUSB_CLAIM).size(), 1u);
    // One millisecond short of the pause. Flushing the event queue afterwards gives anything
    // already due its chance to run, so an empty transfer list means the job really is still
    // waiting.
    clock.advance(499);
    flushEvents();
    EXPECT_TRUE(events(FAKEUSB_BULK_OUT).empty());
    // The clock moves in small steps because a later pause only starts once the work before it is
    // done; a single big jump could pass before that pause exists.
    ASSERT_TRUE(waitUntil([&] {
        clock.advance(10);
        return report.has_value();
    }));

    const QByteArray labelA = labelOf(a, design), labelB = labelOf(b, design);
    // If the two labels were equal, the order check below would pass for any order.
    EXPECT_NE(labelA, labelB);
    EXPECT_EQ(transfersTo(device), (std::vector<QByteArray>{labelA, labelB, labelA, labelB, labelA, labelB}));
    // labels counts goods that got a label, while copiesSent counts transfers: 2 goods times 3
    // copies makes 6.
    EXPECT_EQ(report->labels, 2);
    EXPECT_EQ(report->copiesSent, 6);
    EXPECT_EQ(report->copiesFailed, 0);
    EXPECT_TRUE(toasts.toasts.isEmpty());
    // Closed after the last copy.
    const auto all = events();
    EXPECT_GT(indexOf(all, FAKEUSB_CLOSE, device), lastIndexOf(all, FAKEUSB_BULK_OUT, device));
    EXPECT_EQ(fakeusb_open_handles(), 0);
    // The label carries the session's shop name and two-decimal prices.
    EXPECT_TRUE(labelA.contains(gbkOf(QStringLiteral("\"泽维克小店\""))));
    EXPECT_TRUE(labelA.contains("\"5.50\""));
}

// Two goods fail for different reasons: the pear has member status 1 but no discount to compute
// its price from, and the orange meets the broken supplier field. The goods around them must still
// print in both rounds.
TEST_F(PrintJobTest, AGoodsThatCannotBeLabelledIsSkippedByNameAndThePrinterStillCloses)
{
    const int device = plug(34);
    PriceLabelModel design = defaultDesign();
    // A supplier field placed without its canvas size fails every goods that has a supplier.
    SubLabelItem supplier = SubLabelItem::create();
    supplier.isNeedPrint = true;
    supplier.mLabelAttrValue = LabelMark::supplier;
    supplier.startX = 10;
    supplier.startY = 10;
    design.labelData.push_back(supplier);
    SupplierBean known;
    known.id = 9;
    known.supplierName = "果园供应商";
    SupplierService::supplierCache[9] = known;

    // Without a supplier the apple never reaches the broken field, so it prints with the same
    // design that fails the orange.
    const GoodsBean a = goodsNamed("苹果", 5, 1);
    GoodsBean noDiscount = goodsNamed("会员梨", 8, 2);
    noDiscount.useMemberFoldOrPriceStatus = 1;
    noDiscount.memberDiscount.reset();
    GoodsBean withSupplier = goodsNamed("橙子", 6, 3);
    withSupplier.supplierId = 9;
    GoodsBean unknownSupplier = goodsNamed("葡萄", 9, 4);
    unknownSupplier.supplierId = 10;  // not in the cache: no supplier field, prints

    // The capture is in place before the run so that the skip messages written during it are
    // collected.
    MLog::Capture log;
    const PrintProcessor job = processor(printerOf(34), {a, noDiscount, withSupplier, unknownSupplier}, design, 2);
    const LabelPrintReport report = run(job);

    // The expected labels use the altered design as well. They can be built because neither of
    // these goods resolves to a supplier name.
    const QByteArray labelA = labelOf(a, design), labelD = labelOf(unknownSupplier, design);
    // Skipped goods leave no gap in a round: the grapes follow the apple directly, twice.
    EXPECT_EQ(transfersTo(device), (std::vector<QByteArray>{labelA, labelD, labelA, labelD}));
    EXPECT_EQ(report.skippedGoods, (QStringList{QStringLiteral("会员梨"), QStringLiteral("橙子")}));
    // Two copies were asked for but one message is expected, so a skip is logged per goods and not
    // per copy.
    EXPECT_EQ(log.lines().filter(QStringLiteral("会员梨 skipped")).size(), 1);
    EXPECT_EQ(log.lines().filter(QStringLiteral("橙子 skipped")).size(), 1);
    const auto all = events();
    EXPECT_GT(indexOf(all, FAKEUSB_CLOSE, device), lastIndexOf(all, FAKEUSB_BULK_OUT, device));
    EXPECT_EQ(fakeusb_open_handles(), 0);
}

// Goods the till refuses to sell (the cart's own check) get no label, so no
// shelf shows a figure the till will not sell at: a member price below zero
// or above the list price by a discount past 100, one beyond any order, a sell
// price below zero. One report names each; the sound goods among them print
// as they always did, byte for byte, copies and all.
TEST_F(PrintJobTest, GoodsTheTillRefusesToSellGetNoLabelAndAreNamedInOneReport)
{
    const int device = plug(37);
    // Each entry spoils one pricing aspect of goods that otherwise cost 10, so the refusal can be
    // traced to that change alone.
    const struct
    {
        const char* name;
        std::function<void(GoodsBean&)> damage;
    } refused[] = {
        {"折扣负五十",
         [](GoodsBean& g) {
             // Status 1 takes the discount as a percentage of the list price: 10 x -50 / 100 gives
             // a member price of -5.
             g.useMemberFoldOrPriceStatus = 1;
             g.memberDiscount = -50;
         }},
        {"折扣一百五",
         [](GoodsBean& g) {
             // 10 x 150 / 100 gives 15, which is above the list price of 10.
             g.useMemberFoldOrPriceStatus = 1;
             g.memberDiscount = 150;
         }},
        {"会员价负三",
         [](GoodsBean& g) {
             g.useMemberFoldOrPriceStatus = 2;
             g.memberPrice = -3;
         }},
        {"会员价过大",
         [](GoodsBean& g) {
             g.useMemberFoldOrPriceStatus = 2;
             // The figure is read from text because 10 to the power of 20 does not fit a 64-bit
             // integer literal.
             g.memberPrice = Amount::fromText(QStringLiteral("100000000000000000000"));
         }},
        {"售价负五",
         [](GoodsBean& g) {
             // Both prices go negative because goods without a member pricing status take their
             // member price from the list price.
             g.sellPrice = -5;
             g.originalSellPrice = -5;
         }},
    };
    // The two sound goods go first and last in the list, with the refused ones between them, so
    // the run must carry on after refusals. The pear has a valid discount: 8 x 85 / 100 is 6.80.
    const GoodsBean apple = goodsNamed("苹果", 10, 1);
    GoodsBean pear = goodsNamed("会员梨", 8, 2);
    pear.useMemberFoldOrPriceStatus = 1;
    pear.memberDiscount = 85;
    std::vector<GoodsBean> goods{apple};
    QStringList named, told;
    int64_t id = 10;
    for (const auto& r : refused) {
        GoodsBean g = goodsNamed(r.name, 10, ++id);
        r.damage(g);
        goods.push_back(g);
        named << QString::fromUtf8(r.name);
        told << trArgs(QStringLiteral("str_bqjgbzq"), {QString::fromUtf8(r.name)});
    }
    goods.push_back(pear);
    const PriceLabelModel design = defaultDesign();

    const LabelPrintReport report = run(processor(printerOf(37), goods, design, 2));

    EXPECT_EQ(transfersTo(device), (std::vector<QByteArray>{labelOf(apple, design), labelOf(pear, design),
                                                            labelOf(apple, design), labelOf(pear, design)}));
    EXPECT_EQ(report.labels, 2);
    // Refused goods appear in both lists, so skippedGoods can be read as the full set of goods
    // without a label.
    EXPECT_EQ(report.refusedGoods, named);
    EXPECT_EQ(report.skippedGoods, named);
    // The three figures are labels, copies sent and copies failed: 2 goods, 2 x 2 = 4 copies, 0
    // failures. The refusal texts are joined into the same toast, so the cashier gets one message
    // and not five.
    EXPECT_EQ(toasts.toasts, QStringList{trArgs(QStringLiteral("str_bqdybg"), {"2", "4", "0"}) + "\n" +
                                         trArgs(QStringLiteral("str_bqdytg"), {told.join(QStringLiteral(", "))})});
    EXPECT_EQ(fakeusb_open_handles(), 0);
}

// The jobs and the check share one adapter, which serves them in the order they were started even
// though they were all called before any could finish.
TEST_F(PrintJobTest, TwoJobsAndAConnectionTestStartedTogetherTakeTurns)
{
    const int first = plug(35), second = plug(36);
    const PriceLabelModel design = defaultDesign();
    const GoodsBean a = goodsNamed("苹果", 5, 1), b = goodsNamed("香蕉", 3, 2);
    const PrintProcessor jobOne = processor(printerOf(35), {a, b}, design, 2);
    const PrintProcessor jobTwo = processor(printerOf(36), {b}, design, 1);

    std::optional<LabelPrintReport> one, two;
    std::optional<bool> connected;
    auto taskOne = collect(&jobOne, &one);
    // The call itself starts the check and takes its place in line between the two jobs;
    // connecting the callback further down only delivers the result.
    auto check = PriceLabelPrinter::checkCanConnect(printerOf(36), usb.get());
    auto taskTwo = collect(&jobTwo, &two);
    QCoro::connect(std::move(check), usb.get(), [&](bool ok) { connected = ok; });
    // connected is tested for having a value, not for being true, so a failed check ends the wait
    // and is reported by the expectation below.
    ASSERT_TRUE(waitUntil([&] {
        clock.advance(50);
        return one && two && connected;
    }));
    EXPECT_TRUE(*connected);
    EXPECT_EQ(one->copiesSent, 4);
    EXPECT_EQ(two->copiesSent, 1);

    // First job whole (open to close), then the test's open and close, then the second job.
    const auto all = events();
    const int oneClosed = indexOf(all, FAKEUSB_CLOSE, first);
    // The check and the second job use the same device, so its events cannot be told apart by
    // device number. Starting each search at the previous hit separates the check's open and close
    // from the job's own open.
    const int testOpened = indexOf(all, FAKEUSB_OPEN, second);
    const int testClosed = indexOf(all, FAKEUSB_CLOSE, second, testOpened);
    const int twoOpened = indexOf(all, FAKEUSB_OPEN, second, testClosed);
    ASSERT_GE(oneClosed, 0);
    EXPECT_GT(oneClosed, lastIndexOf(all, FAKEUSB_BULK_OUT, first));
    EXPECT_GT(testOpened, oneClosed);
    EXPECT_GT(testClosed, testOpened);
    // The first transfer to the second printer overall is also the first one after the job opened
    // it, which proves the connection test sent nothing.
    EXPECT_EQ(indexOf(all, FAKEUSB_BULK_OUT, second), indexOf(all, FAKEUSB_BULK_OUT, second, twoOpened));
    EXPECT_GT(twoOpened, testClosed);
    EXPECT_EQ(transfersTo(first), (std::vector<QByteArray>{labelOf(a, design), labelOf(b, design), labelOf(a, design),
                                                           labelOf(b, design)}));
    EXPECT_EQ(transfersTo(second), std::vector<QByteArray>{labelOf(b, design)});
    EXPECT_EQ(fakeusb_open_handles(), 0);
}

// The second transfer is made to time out, which is the first copy of b. It is counted as failed
// and not retried, and the round order goes on unchanged.
TEST_F(PrintJobTest, AWriteThatTimesOutIsCountedAndTheNextCopyStillGoes)
{
    const int device = plug(37);
    fakeusb_timeout_transfer(device, 2, 10, 0);
    const PriceLabelModel design = defaultDesign();
    const GoodsBean a = goodsNamed("苹果", 5, 1), b = goodsNamed("香蕉", 3, 2);
    const PrintProcessor job = processor(printerOf(37), {a, b}, design, 2);
    const LabelPrintReport report = run(job);
    const auto bulk = events(FAKEUSB_BULK_OUT);
    // Must stop the test on a mismatch, because the lines below index into the list.
    ASSERT_EQ(bulk.size(), 4u);
    EXPECT_NE(bulk[1].result, 0);
    EXPECT_EQ(bulk[1].timeout, UsbAdapter::kTransferTimeoutMs);
    // The timed-out attempt is in this list too, so all four labels appear although only three
    // count as sent.
    EXPECT_EQ(transfersTo(device), (std::vector<QByteArray>{labelOf(a, design), labelOf(b, design), labelOf(a, design),
                                                            labelOf(b, design)}));
    EXPECT_EQ(report.copiesSent, 3);
    EXPECT_EQ(report.copiesFailed, 1);
    EXPECT_EQ(fakeusb_open_handles(), 0);
}

// Covers the jobs that do not simply print the given goods: the test print, an empty list and zero
// copies.
TEST_F(PrintJobTest, TestPrintAndEmptyGoodsList)
{
    const int device = plug(38);
    PriceLabelModel design = defaultDesign();
    // With the test flag set, the given goods are ignored and one label of the built-in test goods
    // is sent instead.
    const PrintProcessor test = processor(printerOf(38), {goodsNamed("不打印", 1, 1)}, design, 1, true);
    EXPECT_EQ(run(test).copiesSent, 1);
    EXPECT_EQ(transfersTo(device), std::vector<QByteArray>{LabelTemplate::makeTemplate(
                                       LabelParam::make(PrintProcessor::_createTestGoodsParam(), design))});

    // No goods: the printer is still opened, given its pauses and closed.
    fakeusb_reset();
    // The reset drops the recorded events along with the device, so the printer has to be plugged
    // in again and the counts below start from zero.
    plug(38);
    const PrintProcessor empty = processor(printerOf(38), {}, design, 3);
    std::optional<LabelPrintReport> report;
    auto task = collect(&empty, &report);
    // An empty job still waits twice for 500 ms. After the first pause the handle must be open and
    // the report missing; the second one lets the job close and report.
    clock.advance(500);
    flushEvents();
    EXPECT_FALSE(report.has_value());
    EXPECT_EQ(fakeusb_open_handles(), 1);
    clock.advance(500);
    ASSERT_TRUE(waitUntil([&] { return report.has_value(); }));
    EXPECT_TRUE(events(FAKEUSB_BULK_OUT).empty());
    EXPECT_EQ(events(FAKEUSB_CLOSE).size(), 1u);
    EXPECT_EQ(fakeusb_open_handles(), 0);

    // No copies asked: nothing is sent.
    fakeusb_reset();
    plug(38);
    EXPECT_EQ(run(processor(printerOf(38), {goodsNamed("苹果", 5, 1)}, design, 0)).copiesSent, 0);
    EXPECT_TRUE(events(FAKEUSB_BULK_OUT).empty());
}

// Checks the conversion alone, with no printer involved, including what becomes of missing values.
TEST_F(PrintJobTest, GoodsToLabelTexts)
{
    SupplierBean s;
    s.id = 4;
    s.supplierName = "鲜果行";
    SupplierService::supplierCache[4] = s;

    GoodsBean weighed = goodsNamed("西瓜", 12.8_amt, 1);
    weighed.type = 2;
    // The total is the sell price times the quantity: 12.80 x 0.5 = 6.40.
    weighed.number = 0.5_amt;
    weighed.supplierId = 4;
    // Set apart from the sell price of 12.80 so that the member price shows which of the two it
    // was taken from.
    weighed.originalSellPrice = 13;
    const GoodsParam p = PrintProcessor::convert(weighed);
    EXPECT_EQ(p.shopName, QStringLiteral("泽维克小店"));
    EXPECT_EQ(p.goodsName, QStringLiteral("西瓜"));
    EXPECT_EQ(p.sellPrice, QStringLiteral("12.80"));
    EXPECT_EQ(p.quantity, QStringLiteral("0.50"));
    EXPECT_EQ(p.totalPrice, QStringLiteral("6.40"));
    EXPECT_EQ(p.supplierName, QStringLiteral("鲜果行"));
    // No member pricing status: the list price, not the current price.
    EXPECT_EQ(p.memberPrice, QStringLiteral("13.00"));
    EXPECT_EQ(p.goodsType, 2);
    EXPECT_FALSE(p.remark.has_value());

    // A missing sell price stays missing, whereas a missing quantity and the total derived from it
    // become "0.00".
    GoodsBean bare;
    const GoodsParam none = PrintProcessor::convert(bare);
    EXPECT_FALSE(none.sellPrice.has_value());
    EXPECT_EQ(none.quantity, QStringLiteral("0.00"));
    EXPECT_EQ(none.totalPrice, QStringLiteral("0.00"));
    EXPECT_EQ(none.supplierName, QString());

    // Status 1 gives the list price times the discount percentage, status 2 the fixed member
    // price, and the other statuses tried here (0 and none) the plain list price. So 10 at 85
    // gives 8.50 under status 1 but 10.00 under status 0. In these rows a missing price counts as
    // zero and does not fail.
    struct Case
    {
        std::optional<int64_t> status;
        std::optional<Amount> original, discount, memberPrice;
        const char* expected;
    } cases[] = {
        {1, 10, 85, std::nullopt, "8.50"},
        {1, 9.99_amt, 33.333_amt, std::nullopt, "3.33"},  // 9.99 x 0.33333 = 3.3299667
        {1, 0.05_amt, 50, std::nullopt, "0.03"},          // 0.025 rounds away from zero
        {1, std::nullopt, 90, std::nullopt, "0.00"},
        {2, 10, 85, 7.5_amt, "7.50"},
        {2, 10, 85, std::nullopt, "0.00"},
        {0, 10, 85, 7.5_amt, "10.00"},
        {std::nullopt, std::nullopt, std::nullopt, 7.5_amt, "0.00"},
    };
    for (const Case& c : cases) {
        GoodsBean g;
        g.useMemberFoldOrPriceStatus = c.status;
        g.originalSellPrice = c.original;
        g.memberDiscount = c.discount;
        g.memberPrice = c.memberPrice;
        EXPECT_EQ(PrintProcessor::getMemberPrice(g).toMoneyText(), QString::fromLatin1(c.expected))
            << "status " << c.status.value_or(-1);
    }
}

// The first half pins the stored form and reads it back; the second shows that unusable texts lead
// to no chosen printer and not to a partly filled one.
TEST_F(PrintJobTest, StoredPrinterRoundTripAndUnreadableTexts)
{
    PriceLabelPrinter chosen = printerOf(40);
    chosen.saveSelf();
    // Compared as whole text, so key order and the explicit null for name are part of the stored
    // form. The raw string needs its own delimiter because the device name ends in a parenthesis
    // followed by a quote, which would close a plain one.
    EXPECT_EQ(
        SpUtil::getString(QString::fromLatin1(PriceLabelPrinter::kStoreKey)),
        QStringLiteral(R"j({"name":null,"usbDeviceName":"Label-58(4611:40)","usbVendorId":4611,"usbProductId":40})j"));
    const PriceLabelPrinter back = PriceLabelPrinter::fromLocalCache();
    EXPECT_EQ(back.usbDeviceName, chosen.usbDeviceName);
    EXPECT_EQ(back.usbVendorId, 4611);
    EXPECT_EQ(back.usbProductId, 40);
    EXPECT_FALSE(back.name.has_value());

    // An absent printer is a normal state and stays silent. A text that names a printer but lacks
    // its ids, or holds an id as a string, is logged as unreadable.
    struct Case
    {
        const char* stored;
        bool logged;
    } cases[] = {
        {"null", false},
        {"{}", false},
        {"", true},
        {"{\"usbDeviceName\":\"X(1:2)\"}", true},
        {"{\"usbDeviceName\":\"X(1:2)\",\"usbVendorId\":\"1\",\"usbProductId\":2}", true},
        {"[1]", true},
        {"{not json", true},
    };
    for (const Case& c : cases) {
        SpUtil::putString(QString::fromLatin1(PriceLabelPrinter::kStoreKey), QString::fromUtf8(c.stored));
        // A fresh capture per case keeps messages of earlier cases out of the count.
        MLog::Capture log;
        const PriceLabelPrinter p = PriceLabelPrinter::fromLocalCache();
        EXPECT_FALSE(p.isChosen()) << c.stored;
        EXPECT_EQ(p.usbVendorId, 0) << c.stored;
        EXPECT_EQ(log.lines().filter(QStringLiteral("stored label printer unreadable")).size(), c.logged ? 1 : 0)
            << c.stored;
    }
}

// A design no label printer can take (0 mm, or a size typed before the designer
// kept sizes in range) is told by name; the printer is not even opened.
TEST_F(PrintJobTest, ADesignNoLabelCanBeLaidOutFromIsToldByNameAndNothingIsSent)
{
    const int device = plug(39);
    // Each case changes one of the workable sizes 70, 38 and 3, so the refusal belongs to that
    // value. 99999999999 fits the 64-bit field but not 32 bits, so the range has to be checked
    // before any narrowing.
    const struct
    {
        const char* what;
        std::optional<int64_t> width, height, gap;
    } cases[] = {{"zero width", 0, 38, 3},
                 {"no height", 70, std::nullopt, 3},
                 {"huge width", 99999999999, 38, 3},
                 {"wider than any printer", 217, 38, 3},
                 {"longer than any label", 70, 1001, 3},
                 {"negative gap", 70, 38, -2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fakeusb_reset();
        plug(39);
        toasts.toasts.clear();
        PriceLabelModel design = defaultDesign();
        // The case is part of the design name, so the toast must carry the name of the design at
        // hand.
        design.name = QStringLiteral("货架标签 %1").arg(QString::fromLatin1(c.what));
        design.labelWidth = c.width;
        design.labelHeight = c.height;
        design.labelInterval = c.gap;
        // A test print lays out the same design, so it must be refused like a normal job.
        for (const bool test : {false, true}) {
            const LabelPrintReport report = run(processor(printerOf(39), {goodsNamed("苹果", 5, 1)}, design, 1, test));
            EXPECT_TRUE(report.designProblem.has_value());
            EXPECT_EQ(report.copiesSent, 0);
        }
        // Two entries, one for each of the two runs above.
        EXPECT_EQ(toasts.toasts, QStringList(2, trArgs(QStringLiteral("str_bqmbwfdy"), {design.name})));
        EXPECT_TRUE(events(FAKEUSB_BULK_OUT).empty());
        EXPECT_EQ(fakeusb_open_handles(), 0);
        EXPECT_TRUE(transfersTo(device).empty());
    }
}

// The job's report reaches the cashier whenever a label did not come out, and
// only then.
TEST_F(PrintJobTest, TheReportIsToldWheneverSomethingWasSkippedOrFailed)
{
    GoodsBean noDiscount = goodsNamed("会员梨", 8, 2);
    noDiscount.useMemberFoldOrPriceStatus = 1;
    noDiscount.memberDiscount.reset();
    const GoodsBean apple = goodsNamed("苹果", 5, 1);
    // An empty told list means the cashier must hear nothing. All cases ask for 2 copies: with the
    // second transfer failing, one label gives 1 sent and 1 failed, hence "1", "1", "1".
    const struct
    {
        const char* what;
        std::vector<GoodsBean> goods;
        int failingTransfer;  // 0: none
        QStringList told;
    } cases[] = {
        {"all printed", {apple}, 0, {}},
        {"a goods skipped",
         {apple, noDiscount},
         0,
         {trArgs(QStringLiteral("str_bqdybg"), {"1", "2", "0"}) + "\n" +
          trArgs(QStringLiteral("str_bqdytg"), {"会员梨"})}},
        {"every goods skipped",
         {noDiscount},
         0,
         {trArgs(QStringLiteral("str_bqdybg"), {"0", "0", "0"}) + "\n" +
          trArgs(QStringLiteral("str_bqdytg"), {"会员梨"})}},
        {"a copy failed", {apple}, 2, {trArgs(QStringLiteral("str_bqdybg"), {"1", "1", "1"})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Resetting restarts the transfer count, so a failing transfer number refers to this
        // case's own job.
        fakeusb_reset();
        const int device = plug(40);
        if (c.failingTransfer) fakeusb_timeout_transfer(device, c.failingTransfer, 10, 0);
        toasts.toasts.clear();
        run(processor(printerOf(40), c.goods, defaultDesign(), 2));
        EXPECT_EQ(toasts.toasts, c.told);
    }

    // More goods skipped than a toast holds: the report dialog lists them all.
    QString heading;
    QStringList listed;
    auto links = std::make_unique<ReportDialogLinks>();
    // The callback writes to the local heading and listed, so it may stay installed only as long
    // as they exist.
    links->open = [&](const QString& shownHeading, const QStringList& items) {
        heading = shownHeading;
        listed = items;
    };
    Installed<ReportDialogLinks>::install(std::move(links));
    std::vector<GoodsBean> goods{apple};
    QStringList skipped;
    // One more than a toast can hold, the smallest number that moves the report to the dialog.
    for (int i = 0; i < LongReport::kToastItems + 1; ++i) {
        // Copied from the pear without a discount, so every one of these is skipped for the same
        // reason and only the apple prints.
        GoodsBean pear = noDiscount;
        pear.id = 100 + i;
        pear.name = "会员梨" + std::to_string(i);
        goods.push_back(pear);
        skipped << QString::fromStdString(*pear.name);
    }
    fakeusb_reset();
    plug(40);
    toasts.toasts.clear();
    run(processor(printerOf(40), goods, defaultDesign(), 1));
    // Takes the callback out before its captured locals go away and before another test could
    // trigger it.
    Installed<ReportDialogLinks>::install(nullptr);
    // The dialog replaces the toast; the cashier is not told twice.
    EXPECT_TRUE(toasts.toasts.isEmpty());
    EXPECT_EQ(heading,
              trArgs(QStringLiteral("str_bqdybg"), {"1", "1", "0"}) + "\n" + trKey(QStringLiteral("str_bqdytgbt")));
    // The names arrive as separate items in the order of the goods list, not joined into the
    // heading.
    EXPECT_EQ(listed, skipped);
}
