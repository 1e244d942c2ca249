// The print job and the cash drawer against printers in the fake libusb: the
// bytes each printer gets, in order, and what happens when one fails.
#include "ticket_printer_fixture.h"

#include "framework/translations.h"
#include "routes/setting/ticket_printer/service/ticket_printer_service.h"
#include "routes/setting/ticket_printer/style/print_style_handler.h"
#include "support/await_task.h"
#include "support/event_wait.h"
#include "utils/gbk_codec.h"
#include "utils/log_util.h"

#include <QTimer>

#include <functional>

namespace {

const QByteArray kReset("\x1B\x40");
// The length is spelled out because the third byte is zero. Built from the bare literal, the array
// would end there and hold two bytes instead of five. The other commands here contain no zero
// byte, so they can rely on the terminator.
const QByteArray kPulse("\x1B\x70\x00\x50\x50", 5);
const QByteArray kFeed("\x0A\x0A\x0A\x0A");
const QByteArray kCut("\x1B\x6D");

// Takes UTF-8 source text to the bytes a ticket is expected to carry. Only the encoded bytes are
// kept from the codec's result, so a character GBK lacks would go unnoticed here.
QByteArray gbk(const char* text)
{
    return GbkCodec::encode(QString::fromUtf8(text)).bytes;
}

// The order service with fixed texts in place of the ticket layouts.
class TextOrderService : public OrderTicketPrinterService
{
public:
    using OrderTicketPrinterService::OrderTicketPrinterService;
    // Puts the order number and the printer's name in the text, so a ticket sent to the wrong
    // printer or taken from the wrong job fails the byte comparison. The sign before the 5 is the
    // half-width ¥, while the expectations below use the full-width ￥: the job must deliver the
    // bytes of the latter.
    std::optional<QString> createTemplate(const TicketPrinterConfiguration& c) const override
    {
        return QStringLiteral("销售 %1 ¥5\r\n").arg(QString::fromStdString(printParam.orderNo.value_or(""))) +
               QString::fromStdString(c.name.value_or(""));
    }
    // Returns nothing when the service was built without a kitchen record, which is how the tests
    // get a sale with no kitchen ticket. The big-font command comes first in the text and shows up
    // as the three bytes 1D 21 11 in the expected kitchen tickets.
    std::optional<QString> createKitChenTicketTemplate(const TicketPrinterConfiguration&) const override
    {
        if (!kitchenParam) return std::nullopt;
        return PrintStyleHandler::textFontBig() + QStringLiteral("厨房 ") +
               QString::fromStdString(kitchenParam->orderNo.value_or(""));
    }
    // Used for table orders in place of createTemplate. Without a front record it returns nothing,
    // and the job is then expected to send an empty text rather than skip the printer.
    std::optional<QString> createRestandTemplate(const TicketPrinterConfiguration&) const override
    {
        if (!restandParam) return std::nullopt;
        return QStringLiteral("前台");
    }

protected:
    // Copies the service as its own type. Jobs started with print() outlive the service they were
    // started on and work on a copy. If that copy were a plain OrderTicketPrinterService, the
    // fixed texts above would be replaced by the real layouts.
    std::unique_ptr<BaseTicketPrinterService> clone() const override
    {
        return std::make_unique<TextOrderService>(*this);
    }
};

TicketPrintParam sale(const char* orderNo, bool openBox = false)
{
    TicketPrintParam p;
    p.orderNo = orderNo;
    p.isOpenBox = openBox;
    return p;
}

KitchenTicketParam kitchenRecord(const char* orderNo)
{
    KitchenTicketParam k;
    k.orderNo = orderNo;
    return k;
}

// Changes a copy of the configuration, so calls can be nested around printerConfig. The count bean
// must already be set, because it is dereferenced unchecked. The drawer link is overwritten on
// every call: leaving out the last argument unlinks a printer that was linked before.
TicketPrinterConfiguration withCount(TicketPrinterConfiguration c, JInt TicketPrintCountBean::*member, int count,
                                     bool drawer = false)
{
    (*c.printCountBean).*member = count;
    c.relationMoneyBox = drawer;
    return c;
}

// Builds the exact list of transfers one printer should get in a job, one element per transfer, so
// splitting or merging writes also fails a test. Reset and pulse come once, before the first copy;
// text, feed and cut repeat. Two copies with a pulse make 2 + 2 x 3 = 8 transfers, and zero copies
// leave just the reset.
std::vector<QByteArray> copies(const QByteArray& text, int n, bool pulse = false)
{
    std::vector<QByteArray> out{kReset};
    if (pulse) out.push_back(kPulse);
    for (int i = 0; i < n; ++i) {
        out.push_back(text);
        out.push_back(kFeed);
        out.push_back(kCut);
    }
    return out;
}

// The counter that decides how many copies of a sale a printer makes. Tests pass it to withCount,
// which leaves the counters of the other ticket kinds as they were.
constexpr auto kSale = &TicketPrintCountBean::offlineOrderCount;

// Adds a shared three-printer setup to the fixture. The device numbers stay -1 until threePrinters
// plugs the printers, and they must be assigned again after fakeusb_reset.
class PrintJobTest : public TicketPrinterTest
{
protected:
    // A disabled till printer, a till printer with 2 sale copies, a kitchen printer with 1.
    void threePrinters()
    {
        d1 = plug(printerSpec(11));
        d2 = plug(printerSpec(12));
        d3 = plug(printerSpec(13));
        // The disabled printer also asks for 2 copies, so its silence can come from its status
        // alone and not from a count of zero.
        store({withCount(printerConfig("p1", 11, TicketPointType::cashier, PrinterConfigurationStatus::disable), kSale,
                         2),
               withCount(printerConfig("p2", 12, TicketPointType::cashier), kSale, 2),
               withCount(printerConfig("p3", 13, TicketPointType::kitchen), kSale, 1)});
    }
    int d1 = -1, d2 = -1, d3 = -1;
};

TEST_F(PrintJobTest, SaleWithAndWithoutKitchenRecordOnThreePrinters)
{
    threePrinters();
    // The service is a temporary that lives until the end of this full expression. That is long
    // enough, because awaitTask returns after the job has finished.
    const PrintJobResult result = awaitTask(TextOrderService(sale("S1"), kitchenRecord("S1")).printJob());

    EXPECT_TRUE(transfersTo(d1).empty());
    EXPECT_EQ(transfersTo(d2), copies(gbk("销售 S1 ￥5\r\nprinter p2"), 2));
    EXPECT_EQ(transfersTo(d3), copies(QByteArray("\x1D\x21\x11", 3) + gbk("厨房 S1"), 1));
    // The result has an entry for each stored printer, in stored order, including the disabled one
    // that was passed over. Being passed over does not count as a failure: allDelivered still
    // holds below.
    ASSERT_EQ(result.printers.size(), 3u);
    EXPECT_FALSE(result.printers[0].served());
    EXPECT_EQ(result.printers[1].copiesPrinted, 2);
    EXPECT_EQ(result.printers[2].copiesPrinted, 1);
    EXPECT_TRUE(result.allDelivered());
    EXPECT_EQ(fakeusb_open_handles(), 0);

    // Without a kitchen record the kitchen printer is not even opened.
    fakeusb_reset();
    // The reset removes the devices but not the stored configurations, so the printers are plugged
    // in again and nothing is stored anew.
    d1 = plug(printerSpec(11));
    d2 = plug(printerSpec(12));
    d3 = plug(printerSpec(13));
    awaitTask(TextOrderService(sale("S2")).printJob());
    EXPECT_EQ(transfersTo(d2), copies(gbk("销售 S2 ￥5\r\nprinter p2"), 2));
    // Looks at events of every kind, not just writes, so merely opening the kitchen printer or the
    // disabled one would fail here.
    for (const auto& e : events())
        EXPECT_TRUE(e.device != d3 && e.device != d1) << "event " << e.kind << " on device " << e.device;
}

TEST_F(PrintJobTest, DrawerPulsesOncePerLinkedPrinterBeforeTheFirstCopy)
{
    const int a = plug(printerSpec(21)), b = plug(printerSpec(22)), k = plug(printerSpec(23));
    store({withCount(printerConfig("a", 21, TicketPointType::cashier), kSale, 2, true),
           withCount(printerConfig("b", 22, TicketPointType::cashier), kSale, 1, true),
           withCount(printerConfig("k", 23, TicketPointType::kitchen), kSale, 1, true)});
    awaitTask(TextOrderService(sale("C1", true), kitchenRecord("C1")).printJob());
    EXPECT_EQ(transfersTo(a), copies(gbk("销售 C1 ￥5\r\nprinter a"), 2, true));
    EXPECT_EQ(transfersTo(b), copies(gbk("销售 C1 ￥5\r\nprinter b"), 1, true));
    // A kitchen printer linked to the drawer opens it too.
    EXPECT_EQ(transfersTo(k), copies(QByteArray("\x1D\x21\x11", 3) + gbk("厨房 C1"), 1, true));

    // Without isOpenBox no printer pulses.
    fakeusb_reset();
    // Printers b and k stay in the stored list but are not plugged in this time. Printer a must
    // still get its two copies.
    const int a2 = plug(printerSpec(21));
    awaitTask(TextOrderService(sale("C2", false)).printJob());
    EXPECT_EQ(transfersTo(a2), copies(gbk("销售 C2 ￥5\r\nprinter a"), 2));
}

// Which printers the other ticket kinds reach, and whether they open the drawer.
TEST_F(PrintJobTest, TicketKindsChooseTheirCountsAndTheDrawer)
{
    const int till = plug(printerSpec(31)), kitchen = plug(printerSpec(32)), zero = plug(printerSpec(33));
    TicketPrinterConfiguration t = printerConfig("till", 31, TicketPointType::cashier);
    t.relationMoneyBox = true;
    // A reference, so the assignments below change the configuration t itself. Its sale count
    // stays 0: a ticket kind that used the sale count by mistake would print nothing on the till.
    auto& counts = *t.printCountBean;
    counts.networkOrderCount = 1;
    counts.returnOrderCount = 1;
    counts.handoverCount = 1;
    counts.memberRechargeCount = 1;
    TicketPrinterConfiguration k = printerConfig("kitchen", 32, TicketPointType::kitchen);
    *k.printCountBean = *t.printCountBean;
    // The kitchen printer has the till's counts and a sale count on top, and is linked to the
    // drawer. If it stays silent, that is because of its place, not its counts.
    k.printCountBean->offlineOrderCount = 3;
    k.relationMoneyBox = true;
    TicketPrinterConfiguration z = printerConfig("zero", 33, TicketPointType::cashier);
    z.relationMoneyBox = true;  // every count 0: prints nothing, opens nothing
    store({t, k, z});

    RefundOrderTicketPrintParam refund;
    refund.isOpenBox = true;
    MemberRechargeTicketPrintParam recharge;
    recharge.isOpenBox = false;
    TicketPrintParam takeOut;
    takeOut.isOpenBox = true;

    struct Case
    {
        const char* name;
        std::shared_ptr<const BaseTicketPrinterService> service;
        bool pulse;
    };
    // The last column is whether the drawer should open. Refund and recharge follow their
    // isOpenBox flag. The hand-over pulses without any flag being set here, and the take-out order
    // must not pulse although its flag is true.
    const Case cases[] = {
        {"refund", std::make_shared<RefundOrderTicketPrinterService>(refund), true},
        {"recharge", std::make_shared<MemberRechargeOrderTicketPrinterService>(recharge), false},
        {"hand-over", std::make_shared<HanOverTicketPrinterService>(HandOverTicketPrintParam{}), true},
        {"take-out", std::make_shared<TakeOutOrderTicketPrinterService>(takeOut), false},
    };
    for (const Case& c : cases) {
        // The fake's event log keeps growing over the cases, since the devices stay plugged in.
        // Remembering its length separates this case's transfers from those before it.
        const int before = fakeusb_event_count();
        const PrintJobResult result = awaitTask(c.service->printJob());
        std::vector<QByteArray> got;
        for (int i = before; i < fakeusb_event_count(); ++i) {
            const fakeusb_event* e = fakeusb_event_at(i);
            if (e->kind != FAKEUSB_BULK_OUT) continue;
            EXPECT_EQ(e->device, till) << c.name << " reached another printer";
            // An event without data is recorded as an empty array, so its length is not used with
            // a null pointer.
            got.emplace_back(reinterpret_cast<const char*>(e->data), e->data ? e->length : 0);
        }
        // One copy of the kind's own text on the till printer.
        const QByteArray text = GbkCodec::encode(c.service->createTemplate(t).value_or(QString())).bytes;
        // The expected text is made by the service itself, so this test covers routing and counts,
        // not the layout. The check for emptiness matters: a missing template would otherwise
        // become an empty text and could match an empty transfer.
        EXPECT_FALSE(text.isEmpty()) << c.name;
        EXPECT_EQ(got, copies(text, 1, c.pulse)) << c.name;
        EXPECT_TRUE(result.allDelivered()) << c.name;
    }
    (void)kitchen;
    (void)zero;
}

TEST_F(PrintJobTest, AReprintPrintsOneCopyOnTheChosenPrinterWhateverItsSettings)
{
    const int d = plug(printerSpec(41));
    const int other = plug(printerSpec(42));
    store({withCount(printerConfig("other", 42, TicketPointType::cashier), kSale, 2)});
    const TicketPrinterConfiguration chosen =
        printerConfig("chosen", 41, TicketPointType::cashier, PrinterConfigurationStatus::disable);  // counts all 0
    // The chosen printer is handed over with the call and is not in the stored list. It prints one
    // copy despite being disabled with zero counts, while the stored printer, which asks for 2,
    // gets nothing.
    awaitTask(TextOrderService(sale("R1")).printJob({.isMakeUp = true, .makeUpPrintConfiguration = chosen}));
    EXPECT_EQ(transfersTo(d), copies(gbk("销售 R1 ￥5\r\nprinter chosen"), 1));
    EXPECT_TRUE(transfersTo(other).empty());

    // A table order without a front record prints only the feed and the cut.
    fakeusb_reset();
    const int d2 = plug(printerSpec(42));
    awaitTask(TextOrderService(sale("R2")).printJob({.isRestaurant = true}));
    // Two copies, because the configuration stored at the start of the test is still in force. The
    // expected list contains an empty transfer where each text would be.
    EXPECT_EQ(transfersTo(d2), copies(QByteArray(), 2));
    RestandPrintParam front;
    fakeusb_reset();
    const int d3 = plug(printerSpec(42));
    awaitTask(TextOrderService(sale("R3"), std::nullopt, front).printJob({.isRestaurant = true}));
    EXPECT_EQ(transfersTo(d3), copies(gbk("前台"), 2));
}

TEST_F(PrintJobTest, AFailedClaimIsReportedAndTheNextPrinterServed)
{
    const int busy = plug(printerSpec(51)), fine = plug(printerSpec(52));
    fakeusb_set_claim_fails(busy, 1);
    store({withCount(printerConfig("busy", 51, TicketPointType::cashier), kSale, 1),
           withCount(printerConfig("fine", 52, TicketPointType::cashier), kSale, 1)});
    const PrintJobResult result = awaitTask(TextOrderService(sale("F1")).printJob());
    EXPECT_TRUE(transfersTo(busy).empty());
    EXPECT_EQ(transfersTo(fine), copies(gbk("销售 F1 ￥5\r\nprinter fine"), 1));
    ASSERT_EQ(result.printers.size(), 2u);
    // A failed claim shows as not connected, and unlike a disabled printer it makes allDelivered
    // false. The handle count at the end also covers the printer whose claim failed.
    EXPECT_FALSE(result.printers[0].connected);
    EXPECT_EQ(result.printers[0].copiesPrinted, 0);
    EXPECT_TRUE(result.printers[1].complete());
    EXPECT_FALSE(result.allDelivered());
    EXPECT_EQ(fakeusb_open_handles(), 0);
}

TEST_F(PrintJobTest, APrinterUnpluggedMidJobCountsOnlyWhatArrived)
{
    const int lost = plug(printerSpec(61)), fine = plug(printerSpec(62));
    store({withCount(printerConfig("lost", 61, TicketPointType::cashier), kSale, 2),
           withCount(printerConfig("fine", 62, TicketPointType::cashier), kSale, 1)});
    // Reset, text, feed and cut of copy 1 arrive, then the cable is pulled.
    fakeusb_unplug_after(lost, 4);
    const PrintJobResult result = awaitTask(TextOrderService(sale("U1")).printJob());
    const QByteArray text = gbk("销售 U1 ￥5\r\nprinter lost");
    // receivedBy joins the bytes that actually arrived, whereas transfersTo lists the transfers
    // that were attempted. Exactly one whole copy got through, so one of the two wanted copies is
    // counted.
    EXPECT_EQ(receivedBy(lost), kReset + text + kFeed + kCut);
    EXPECT_EQ(transfersTo(fine), copies(gbk("销售 U1 ￥5\r\nprinter fine"), 1));
    ASSERT_EQ(result.printers.size(), 2u);
    EXPECT_TRUE(result.printers[0].connected);
    EXPECT_EQ(result.printers[0].copiesWanted, 2);
    EXPECT_EQ(result.printers[0].copiesPrinted, 1);
    EXPECT_TRUE(result.printers[1].complete());
    EXPECT_EQ(fakeusb_open_handles(), 0);
}

TEST_F(PrintJobTest, AWriteTimeOutLosesThatCopyOnly)
{
    const int slow = plug(printerSpec(71));
    plug(printerSpec(72));
    store({withCount(printerConfig("slow", 71, TicketPointType::cashier), kSale, 2, true),
           withCount(printerConfig("fine", 72, TicketPointType::cashier), kSale, 1)});
    // The third transfer (the first copy's text) takes 4 bytes, then times out.
    fakeusb_timeout_transfer(slow, 3, 4, 0);
    const PrintJobResult result = awaitTask(TextOrderService(sale("T1", true)).printJob());
    const QByteArray text = gbk("销售 T1 ￥5\r\nprinter slow");
    // Nothing is sent again; the second copy goes out whole.
    EXPECT_EQ(transfersTo(slow), copies(text, 2, true));
    // The text was attempted twice but arrives once: the first copy's feed and cut still go out
    // after its text is lost. The pulse was the second transfer, before the time-out, so the
    // drawer counts as opened.
    EXPECT_EQ(receivedBy(slow), kReset + kPulse + kFeed + kCut + text + kFeed + kCut);
    ASSERT_EQ(result.printers.size(), 2u);
    EXPECT_TRUE(result.printers[0].drawerOpened);
    EXPECT_EQ(result.printers[0].copiesPrinted, 1);
    EXPECT_FALSE(result.printers[0].complete());
    EXPECT_TRUE(result.printers[1].complete());
}

TEST_F(PrintJobTest, APrinterOfAnotherTypeIsSkippedAndTheRestServed)
{
    const int d = plug(printerSpec(81));
    TicketPrinterConfiguration net = withCount(printerConfig("net", 80, TicketPointType::cashier), kSale, 1, true);
    net.printerType = PrinterType::network;
    store({net, withCount(printerConfig("usb", 81, TicketPointType::cashier), kSale, 1, true)});
    // The capture has to exist before the job starts, or the message about the skipped printer
    // would be missed.
    MLog::Capture log;
    const PrintJobResult result = awaitTask(TextOrderService(sale("N1", true)).printJob());
    EXPECT_EQ(transfersTo(d), copies(gbk("销售 N1 ￥5\r\nprinter usb"), 1, true));
    ASSERT_EQ(result.printers.size(), 2u);
    EXPECT_FALSE(result.printers[0].served());
    EXPECT_FALSE(log.lines().filter(QStringLiteral("no transport for printer type PrinterType.network")).isEmpty());

    // The drawer opening passes over it the same way.
    fakeusb_reset();
    const int d2 = plug(printerSpec(81));
    awaitTask(OpenMoneyBoxService::openJob());
    EXPECT_EQ(transfersTo(d2), (std::vector<QByteArray>{kReset, kPulse}));
}

TEST_F(PrintJobTest, JobsStartedTogetherRunOneAfterTheOther)
{
    const int a = plug(printerSpec(91)), b = plug(printerSpec(92));
    // Slow transfers give the three jobs time to overlap. Without the delay, a missing queue could
    // go unnoticed.
    fakeusb_set_transfer_delay(a, 5);
    fakeusb_set_transfer_delay(b, 5);
    store({withCount(printerConfig("a", 91, TicketPointType::cashier), kSale, 2, true),
           withCount(printerConfig("b", 92, TicketPointType::cashier), kSale, 2, true)});
    // The services go out of scope at once: the jobs run on copies.
    TextOrderService(sale("J1", true)).print();
    OpenMoneyBoxService::open();
    TextOrderService(sale("J2", true)).print();
    const size_t perJob = 8;  // reset, pulse, 2 x (text, feed, cut)
    // Printer b is served last in each job, so its 8 + 2 + 8 = 18 transfers mean that a has been
    // served too. Waiting for zero open handles lets the final close be logged before the events
    // are examined.
    ASSERT_TRUE(waitUntil([&] { return transfersTo(b).size() == 2 * perJob + 2 && fakeusb_open_handles() == 0; }));

    // Whole conversations in order: job 1 on a then b, the drawer on a then b, job 2 on a then b.
    std::vector<std::pair<int, QByteArray>> order;
    for (const auto& e : events(FAKEUSB_BULK_OUT))
        order.emplace_back(e.device, QByteArray(reinterpret_cast<const char*>(e.data), e.data ? e.length : 0));
    std::vector<std::pair<int, QByteArray>> expected;
    auto add = [&](int device, const std::vector<QByteArray>& pieces) {
        for (const auto& p : pieces) expected.emplace_back(device, p);
    };
    add(a, copies(gbk("销售 J1 ￥5\r\nprinter a"), 2, true));
    add(b, copies(gbk("销售 J1 ￥5\r\nprinter b"), 2, true));
    add(a, {kReset, kPulse});
    add(b, {kReset, kPulse});
    add(a, copies(gbk("销售 J2 ￥5\r\nprinter a"), 2, true));
    add(b, copies(gbk("销售 J2 ￥5\r\nprinter b"), 2, true));
    EXPECT_EQ(order, expected);
    // Every open is closed before the next one.
    int open = 0;
    // Failed opens are not counted, as they have no matching close. Two conversations running at
    // once would raise the counter to 2 and fail the check.
    for (const auto& e : events()) {
        if (e.kind == FAKEUSB_OPEN && e.result == 0) {
            EXPECT_EQ(++open, 1);
        }
        if (e.kind == FAKEUSB_CLOSE) --open;
    }
}

TEST_F(PrintJobTest, TheEventLoopRunsBetweenTransfers)
{
    plug(printerSpec(95));
    store({withCount(printerConfig("a", 95, TicketPointType::cashier), kSale, 3)});
    // Stays at -1 if the timer never fires, so the greater-than-zero check below catches that as
    // well as a timer that ran before any transfer.
    int transfersWhenTimerRan = -1;
    const TextOrderService service(sale("E1"));
    QCoro::Task<PrintJobResult> job = service.printJob();
    QTimer::singleShot(0, [&] { transfersWhenTimerRan = static_cast<int>(events(FAKEUSB_BULK_OUT).size()); });
    // Ten transfers are the reset plus three copies of text, feed and cut. The timer must have
    // fired somewhere between the first and the last of them.
    ASSERT_TRUE(waitUntil([&] { return events(FAKEUSB_BULK_OUT).size() == 10; }));
    EXPECT_GT(transfersWhenTimerRan, 0);
    EXPECT_LT(transfersWhenTimerRan, 10);
    // Finishes the job before the test ends, while the service it was started on still exists.
    awaitTask(std::move(job));
}

TEST_F(PrintJobTest, CharactersGbkLacksPrintAsQuestionMarksAndAreLoggedOncePerTicket)
{
    // Inherits clone from TextOrderService, so a cloned copy would print the plain order text. The
    // test therefore awaits printJob on this object directly instead of calling print().
    class EmojiService : public TextOrderService
    {
    public:
        using TextOrderService::TextOrderService;
        std::optional<QString> createTemplate(const TicketPrinterConfiguration&) const override
        {
            return QStringLiteral("豆浆😀😀☃");
        }
    };
    const int d = plug(printerSpec(97));
    store({withCount(printerConfig("a", 97, TicketPointType::cashier), kSale, 2)});
    MLog::Capture log;
    awaitTask(EmojiService(sale("G1")).printJob());
    // One question mark per character, not per UTF-16 unit: each emoji takes two units, yet two
    // emoji and a snowman give three marks. The log line below names the repeated emoji once, and
    // appears once for both copies.
    EXPECT_EQ(transfersTo(d), copies(gbk("豆浆") + "???", 2));
    const QStringList lines = log.lines().filter(QStringLiteral("GBK lacks"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("😀 ☃")));
}

TEST_F(PrintJobTest, NoPrintersStoredPrintsNothing)
{
    // A printer is plugged in but not configured, so being connected is not enough for it to be
    // used.
    plug(printerSpec(11));
    MLog::Capture log;
    const PrintJobResult result = awaitTask(TextOrderService(sale("X")).printJob());
    EXPECT_TRUE(result.printers.empty());
    EXPECT_TRUE(events(FAKEUSB_BULK_OUT).empty());
    EXPECT_EQ(log.lines().filter(QStringLiteral("小票打印机配置列表为空，无法打印小票 》》》")).size(), 1);
}

TEST_F(PrintJobTest, DrawerOnDemand)
{
    // Nothing stored: asks for a printer first.
    awaitTask(OpenMoneyBoxService::openJob());
    EXPECT_EQ(toastLog.toasts, QStringList{trKey(QStringLiteral("str_qxszdyj"))});

    // Stored, but the only linked printer is disabled: asks to link the drawer, sends nothing.
    const int linked = plug(printerSpec(1)), plain = plug(printerSpec(2)), off = plug(printerSpec(3));
    // The linked printer is disabled and the enabled one is not linked, so neither qualifies, and
    // the toast differs from the one for an empty list.
    store({printerConfig("plain", 2, TicketPointType::cashier),
           withCount(printerConfig("off", 3, TicketPointType::cashier, PrinterConfigurationStatus::disable), kSale, 1,
                     true)});
    toastLog.toasts.clear();
    awaitTask(OpenMoneyBoxService::openJob());
    EXPECT_EQ(toastLog.toasts, QStringList{trKey(QStringLiteral("str_qzxpszzglqx"))});
    EXPECT_TRUE(events(FAKEUSB_BULK_OUT).empty());

    // A linked enabled printer pulses; the unlinked one is only reset; the disabled one is left alone.
    store({withCount(printerConfig("linked", 1, TicketPointType::kitchen), kSale, 0, true)});
    // Storing adds to the list rather than replacing it: the printers plain and off from the
    // previous step take part in this job too.
    toastLog.toasts.clear();
    const PrintJobResult result = awaitTask(OpenMoneyBoxService::openJob());
    EXPECT_TRUE(toastLog.toasts.isEmpty());
    EXPECT_EQ(transfersTo(plain), std::vector<QByteArray>{kReset});
    EXPECT_TRUE(transfersTo(off).empty());
    // The new printer is a kitchen printer with a sale count of 0. Neither matters for opening the
    // drawer on demand; being enabled and linked is enough.
    EXPECT_EQ(transfersTo(linked), (std::vector<QByteArray>{kReset, kPulse}));
    EXPECT_TRUE(result.allDelivered());
    EXPECT_TRUE(OpenMoneyBoxService::isRelationMoneyBox(PrinterConfigurationHandler::queryConfigurations()));
    EXPECT_FALSE(OpenMoneyBoxService::isRelationMoneyBox({}));
}

}  // namespace
