// The ticket texts. Each kind is printed through the print job to a printer of
// the fake libusb, and what the printer gets must be ESC @, the ticket of the
// golden file in GBK, the feed and the cut, byte for byte. The golden files
// (golden/*.txt) were written by hand, line by line, from the ticket layouts;
// "|" ends a printed line (CR LF), {B} {M} {N} {C} {L} are the font and
// alignment commands, and "#" starts a note.
#include "ticket_printer_fixture.h"

#include "framework/dependency_container.h"
#include "framework/translations.h"
#include "models/ticket_print_param.h"
#include "framework/dependency_container.h"
#include "routes/main/service/shop_configuration_loader.h"
#include "routes/setting/ticket_printer/service/ticket_template_configuration_service.h"
#include "routes/setting/ticket_printer/service/ticket_printer_service.h"
#include "routes/setting/ticket_printer/service/ticket_template_configuration_service.h"
#include "routes/setting/ticket_printer/template/hand_over_pay_lines.h"
#include "routes/setting/ticket_printer/template/print_templates.h"
#include "support/await_task.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <functional>
#include <iconv.h>
#include <iostream>
#include <memory>
#include "support/test_paths.h"

namespace {

// None of these three sequences holds a zero byte, so the constructor that stops at the first NUL
// takes them whole. The table below passes a length of 3 because {N} and {L} end in a zero byte,
// which would otherwise be dropped.
const QByteArray kTicketReset("\x1B\x40");
const QByteArray kTicketFeed("\x0A\x0A\x0A\x0A");
const QByteArray kTicketCut("\x1B\x6D");

// Commands as the golden files write them.
const std::pair<const char*, QByteArray> kCommands[] = {
    {"{B}", QByteArray("\x1D\x21\x11", 3)}, {"{M}", QByteArray("\x1D\x21\x01", 3)},
    {"{N}", QByteArray("\x1D\x21\x00", 3)}, {"{C}", QByteArray("\x1B\x61\x01", 3)},
    {"{L}", QByteArray("\x1B\x61\x00", 3)},
};

// GBK through iconv directly, apart from the program's own codec.
QByteArray iconvConvert(const QByteArray& in, const char* to, const char* from)
{
    // iconv_open reports failure as the handle value -1, not as null. The caller then gets an
    // empty array, the same result as for a failed conversion.
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    // Four output bytes for each input byte, plus 16, is more than either direction needs: a
    // two-byte GBK character becomes three bytes in UTF-8, and the other way the text shrinks. The
    // call therefore does not stop for lack of room.
    QByteArray out(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = static_cast<size_t>(in.size());
    char* dst = out.data();
    size_t dstLeft = static_cast<size_t>(out.size());
    // iconv advances both pointers and counts both sizes down as it goes, so dstLeft afterwards
    // holds the unused part of the buffer.
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    // A sequence that cannot be converted gives an empty result and not the part converted so far,
    // so half a text never passes for a whole one.
    if (r == static_cast<size_t>(-1)) return {};
    // Cuts the zero filling off the end. A 4-byte input gets a 32-byte buffer; if 28 bytes are
    // left over, the result is 4 bytes long.
    out.truncate(out.size() - static_cast<qsizetype>(dstLeft));
    return out;
}

// Goes through UTF-8 because iconv works on bytes and not on UTF-16. Both the golden files and the
// texts that tests take straight from a template are converted here before they are compared as
// bytes.
QByteArray toGbk(const QString& text)
{
    return iconvConvert(text.toUtf8(), "GBK", "UTF-8");
}

QString goldenDir()
{
    // absolutePath() resolves the ".." steps and returns no trailing slash, so one is added for
    // goldenBytes to append the bare file name.
    return QDir((testFixturesDir() + QStringLiteral("/../../routes/setting/ticket_printer/golden/"))).absolutePath() +
           QLatin1Char('/');
}

// The bytes that a golden file stands for.
QByteArray goldenBytes(const QString& name)
{
    // Builds the expected bytes line by line: notes are dropped, the closing "|" is removed, the
    // text is converted to GBK, the marks become commands and CR LF is added. "{C}|" thus gives 1B
    // 61 01 0D 0A, and a lone "|" gives a bare CR LF.
    QFile file(goldenDir() + name);
    if (!file.open(QIODevice::ReadOnly)) {
        // ADD_FAILURE marks the test as failed but lets it run on, so the comparison that follows
        // also reports the whole ticket as a difference.
        ADD_FAILURE() << "cannot read golden file " << name.toStdString();
        return {};
    }
    QByteArray bytes;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        // A file that ends in a newline leaves one empty piece after the split, and only that last
        // one is passed over. An empty line elsewhere fails the check below, since a blank printed
        // line has to be written as "|". A printed line cannot begin with "#".
        if (line.startsWith('#') || (line.isEmpty() && i == lines.size() - 1)) continue;
        // The end mark keeps trailing spaces visible, and these matter because the layouts pad
        // with spaces. A golden file saved with CR LF line ends fails here too, as its lines then
        // end in CR.
        if (!line.endsWith('|')) {
            ADD_FAILURE() << name.toStdString() << " line " << i + 1 << " does not end in |";
            continue;
        }
        QByteArray text = toGbk(QString::fromUtf8(line.chopped(1)));
        // The marks are plain ASCII and have the same bytes in GBK, so they can still be found
        // after the conversion.
        for (const auto& [mark, command] : kCommands) text.replace(mark, command);
        bytes += text + "\r\n";
    }
    return bytes;
}

// Printer bytes back in the golden notation, so that a difference reads as text.
QString render(QByteArray bytes)
{
    // Takes its own copy of the bytes and turns the commands back into marks before decoding.
    // Bytes that are not valid GBK make the whole text empty, so this result is good for reading a
    // difference but not for proving equality.
    for (const auto& [mark, command] : kCommands) bytes.replace(command, mark);
    return QString::fromUtf8(iconvConvert(bytes, "UTF-8", "GBK"))
        .replace(QStringLiteral("\r\n"), QStringLiteral("|\n"));
}

// A null taste leaves the field absent, which is not the same as an empty string. The amounts are
// texts and are not calculated here, so a caller has to pass a total that fits its number and
// price.
TicketPrintGoodsInfoBean goods(const char* name, const char* number, const char* price, const char* total,
                               const char* taste = nullptr)
{
    TicketPrintGoodsInfoBean g;
    g.goodsName = name;
    g.number = number;
    g.price = price;
    g.totalAmount = total;
    if (taste) g.taste = taste;
    return g;
}

// Works by field name alone, so it accepts any record with these three members and saves the
// different ticket parameters from needing a common base.
template <class Param>
void shopHeader(Param& p)
{
    p.shopName = "好邻居便利店";
    p.headerAdContent = "欢迎光临";
    p.footerAdContent = "谢谢惠顾，欢迎再来";
}

TicketPrintParam saleRecord()
{
    TicketPrintParam p;
    shopHeader(p);
    p.orderNo = "XS202612150001";
    p.settleDate = "2026-12-15 10:30:00";
    p.settleType = "现金";
    p.orderType = "零售";
    p.signBillPerson = "张三";
    p.deskNumber = "大厅A3";
    p.dinnerType = 1;
    p.number = "18";
    p.takeMealsNumber = "A027";
    p.goodsBeans = std::vector<TicketPrintGoodsInfoBean>{
        goods("可口可乐330ml", "2", "3.50", "7.00"),
        goods("进口特级黑森林蛋糕礼盒装", "1", "128.00", "128.00", "少糖"),
        goods("1号鸡蛋礼盒", "0.500", "12.80", "6.40"),
    };
    p.shouldReceiveAmount = "141.40";
    p.packAmount = "2.00";
    p.preferentialAmount = "3.40";
    p.actualReceiveAmount = "140.00";
    p.recevieAmount = "150.00";
    p.changeAmount = "10.00";
    p.memberPhone = "13812345678";
    p.memberGetPoint = "140";
    p.memberDeductionPoint = "0";
    p.memberPointBalance = "1280";
    p.memberStoreValueBalance = "356.50";
    p.orderRemark = "不要袋子";
    return p;
}

// The type is a parameter because it decides which lines print. The reason and the amounts are
// filled for every type, so when one of them is missing from a ticket the type is the cause and
// not an absent value. The amounts fit the goods: 38.00 + 4.00 = 42.00, less 2.00 is 40.00.
RestandPrintParam frontRecord(int64_t type)
{
    RestandPrintParam p;
    shopHeader(p);
    p.orderNo = "ZT202612150007";
    p.settleDate = "2026-12-15 12:30:00";
    p.type = type;
    p.deskNumber = "包间2";
    p.dinnerType = 0;
    p.number = "7";
    p.commodities = std::vector<TicketPrintGoodsInfoBean>{goods("宫保鸡丁", "1", "38.00", "38.00", "微辣"),
                                                          goods("米饭", "2", "2.00", "4.00")};
    p.refundReason = "上错菜";
    p.shouldReceiveAmount = "42.00";
    p.preferentialAmount = "2.00";
    p.actualReceiveAmount = "40.00";
    return p;
}

// A null serial or spec leaves that field absent, which lets a record cover kitchen lines that
// lack one of them.
TicketPrintGoodsInfoBean kitchenLine(const char* serial, const char* name, const char* number, const char* spec,
                                     int64_t commodityType)
{
    TicketPrintGoodsInfoBean g;
    if (serial) g.serialNumber = serial;
    g.goodsName = name;
    g.number = number;
    if (spec) g.spec = spec;
    g.commodityType = commodityType;
    return g;
}

// One dish appears twice under the same serial number, first as it was and then as changed: the
// number goes from 1 to 2 and the taste differs. modityStatus 1 and 2 tell the two lines apart.
KitchenTicketParam kitchenChangeRecord()
{
    KitchenTicketParam p;
    p.type = 7;
    p.deskNumber = "包间2";
    p.orderNo = "ZT202612150007";
    p.number = "7";
    p.dinnerType = 0;
    TicketPrintGoodsInfoBean before = kitchenLine("1", "宫保鸡丁", "1", "大份", 4);
    before.charging = "花生 x 1";
    before.taste = "微辣";
    before.modityStatus = 1;
    TicketPrintGoodsInfoBean after = kitchenLine("1", "宫保鸡丁", "2", "大份", 4);
    after.taste = "不辣";
    after.modityStatus = 2;
    p.commodities = std::vector<TicketPrintGoodsInfoBean>{before, after};
    p.refundReason = "不打印";  // only returned dishes and cancellations print a reason
    p.settleDate = "2026-12-15 12:05:09";
    return p;
}

// The counterpart of the change record with gaps in it: no number and no dining type, a first line
// without serial and a second without spec. The reason does print for type 4.
KitchenTicketParam kitchenCancelRecord()
{
    KitchenTicketParam p;
    p.type = 4;
    p.deskNumber = "包间2";
    p.orderNo = "ZT202612150007";
    p.commodities = std::vector<TicketPrintGoodsInfoBean>{kitchenLine(nullptr, "酸辣汤", "1", "大碗", 1),
                                                          kitchenLine("2", "米饭", "2", nullptr, 1)};
    p.refundReason = "客人取消";
    p.settleDate = "2026-12-15 12:40:00";
    return p;
}

// isTakeOutOrder stays absent, which RefundOrderTicketPrinterService treats like false, so this
// record gets the till refund ticket. The amount given back is a negative text here and a positive
// one in the take-out record.
RefundOrderTicketPrintParam refundRecord()
{
    RefundOrderTicketPrintParam p;
    shopHeader(p);
    p.orderNo = "TH202612150003";
    p.settleDate = "2026-12-15 14:00:00";
    p.commodities = std::vector<TicketPrintGoodsInfoBean>{goods("可口可乐330ml", "1", "3.50", "3.50", "冰")};
    p.backAmount = "-3.50";
    p.sendAmount = "9.99";  // no delivery fee on a till refund
    return p;
}

// A take-out line with its add-on summary, as the take-out tickets get it.
TicketPrintGoodsInfoBean sausageWithCheese()
{
    // The add-ons hang on the goods line as a nested goods record with a total of their own. Their
    // 2.00 is not part of the line's 15.50, so a record that uses this line has to count 17.50 for
    // it.
    TicketPrintGoodsInfoBean line = goods("台湾风味烤肠", "1", "15.50", "15.50");
    TicketPrintGoodsInfoBean addOns;
    addOns.goodsName = "加料：加芝士x1";
    addOns.totalAmount = "2.00";
    line.chargingData = addOns;
    return line;
}

// The amount given back covers goods, add-ons and delivery: 22.00 + 15.50 + 2.00 + 3.00 = 42.50.
// The flag isTakeOutOrder makes the service shared with till refunds choose the take-out layout.
RefundOrderTicketPrintParam takeOutRefundRecord()
{
    RefundOrderTicketPrintParam p;
    shopHeader(p);
    p.orderNo = "WM202612150011";
    p.settleDate = "2026-12-15 15:10:00";
    p.commodities = std::vector<TicketPrintGoodsInfoBean>{goods("黄焖鸡米饭", "1", "22.00", "22.00", "多放辣"),
                                                          sausageWithCheese()};
    p.backAmount = "42.50";
    p.sendAmount = "3.00";
    p.isTakeOutOrder = true;
    return p;
}

// The amount due includes add-ons and delivery: 44.00 + 15.50 + 2.00 + 3.00 = 64.50, and the
// discount of 5.00 leaves 59.50. Receiver and pick-up fields are both filled, so sendType alone
// decides which of them print.
TicketPrintParam takeOutRecord()
{
    TicketPrintParam p;
    shopHeader(p);
    p.orderNo = "WM202612150012";
    p.settleDate = "2026-12-15 11:42:10";
    p.settleType = "微信支付";
    p.goodsBeans = std::vector<TicketPrintGoodsInfoBean>{goods("黄焖鸡米饭", "2", "22.00", "44.00", "多放辣"),
                                                         sausageWithCheese()};
    p.shouldReceiveAmount = "64.50";
    p.sendAmount = "3.00";
    p.preferentialAmount = "5.00";
    p.actualReceiveAmount = "59.50";
    p.memberPhone = "13900001111";
    p.memberGetPoint = "42";
    p.memberDeductionPoint = "0";
    p.memberPointBalance = "500";
    p.memberStoreValueBalance = "0.00";
    p.sendType = 0;
    p.receiverName = "李四";
    p.receiverPhone = "13900001111";
    p.receiverAddress = "杭州市西湖区文三路100号2幢301室";
    p.pickUpDate = "2026-12-15 12:30";
    p.reserveMobile = "13700002222";
    p.orderRemark = "请尽快送达";
    return p;
}

MemberRechargeTicketPrintParam rechargeRecord()
{
    MemberRechargeTicketPrintParam p;
    shopHeader(p);
    p.orderNo = "CZ202612150002";
    p.settleDate = "2026-12-15 16:20:00";
    p.memberPhone = "13812345678";
    p.rechargeAmount = "500.00";
    p.giveAmount = "50.00";
    p.storedValueTatalAmount = "906.50";
    p.payTpye = "现金";
    return p;
}

// The six payment figures add up to the 2400.00 received, which is 2456.80 less 56.80, and the
// recharge total of 1650.00 is 1500.00 paid plus 150.00 given. A figure left out here would fail
// EveryPaymentLineIsOnAndFilled if a payment line uses it.
HandOverTicketPrintParam handOverRecord()
{
    HandOverTicketPrintParam p;
    shopHeader(p);
    p.cashierName = "王五";
    p.reserveAmount = "200.00";
    p.orderNumber = "36";
    p.orderTotalAmount = "2456.80";
    p.preferentialAmount = "56.80";
    p.realReceiveAmount = "2400.00";
    p.rechargeCount = "3";
    p.rechargeTotalAmount = "1650.00";
    p.rechargeGiveAmount = "150.00";
    p.rechargeAmount = "1500.00";
    p.rechargePreferentialAmount = "0.00";
    p.cashPayAmount = "800.00";
    p.storedValuePayAmount = "300.00";
    p.signBillPayAmount = "100.00";
    p.cardPayAmount = "400.00";
    p.phoneWeChatPayAmount = "500.00";
    p.phoneAliPayAmount = "300.00";
    p.returnOrderNumber = "2";
    p.returnOrderTotalAmount = "35.00";
    p.timesCardBuyAmount = "0.00";
    p.timesCardNumber = "0";
    p.timesCardPreferentialAmount = "0.00";
    p.timesCardPaidAmount = "0.00";
    p.goToWorkTime = "2026-12-15 08:00:00";
    p.handOverTime = "2026-12-15 20:00:00";
    return p;
}

// shopPrints walks only these two lists, so an id that stands in neither cannot be switched on by
// a test. The sale ids go under template type 3 and the hand-over ids under type 1, and no id is
// in both.
const int64_t kSaleAttrIds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 38, 41};
const int64_t kHandOverAttrIds[] = {22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 39, 40, 44, 45};

// Every payment line of the hand-over ticket prints in the golden tickets:
// its attribute is among those they switch on and their record fills it.
TEST(HandOverGolden, EveryPaymentLineIsOnAndFilled)
{
    // The amount in each table entry is a pointer to a member of the record, so a new payment line
    // is covered as soon as it enters the table. If its attribute or figure is missing from the
    // test data, it is reported here by its label.
    for (const HandOverTicketPayLine& line : kHandOverTicketPayLines) {
        EXPECT_NE(std::find(std::begin(kHandOverAttrIds), std::end(kHandOverAttrIds), int64_t(line.attr)),
                  std::end(kHandOverAttrIds))
            << line.labelKey << ": its attribute in kHandOverAttrIds";
        EXPECT_TRUE((handOverRecord().*line.amount).has_value()) << line.labelKey << ": its figure in handOverRecord()";
    }
}

// Adds to the printer fixture what the templates read besides their record: the language of the
// labels and the shop's attribute settings. A test first calls shopPrints, allOn or allOff, then
// either sends a ticket through printed() or asks a template for its text directly.
class TicketTemplateTest : public TicketPrinterTest
{
protected:
    void SetUp() override
    {
        // The base must run first, since it clears the fake and opens the preference store. The
        // locale is fixed because the golden files and the expected labels are Chinese, and the
        // services must be in Di before shopPrints looks them up.
        TicketPrinterTest::SetUp();
        Translations::setLocale(LocaleCode(QStringLiteral("zh"), QStringLiteral("CN")));
        ShopConfigurationLoader::putServices(true);
    }

    void TearDown() override
    {
        // Undoes the set-up in reverse order: the services go before the preference store that the
        // base resets.
        Di::reset();
        TicketPrinterTest::TearDown();
    }

    // The shop's templates list the attributes that print; the attributes start
    // out the other way round, so the marking decides.
    void shopPrints(const std::vector<int64_t>& onIds)
    {
        // The list starts with 0, an id in neither array, so the text is not empty even when
        // nothing is on. With sale ids 1 and 38 switched on, the sale template gets "0,1,38" and
        // the hand-over template just "0".
        auto detailOf = [&](const int64_t* begin, const int64_t* end) {
            QStringList ids{QStringLiteral("0")};
            for (const int64_t* id = begin; id != end; ++id)
                if (std::find(onIds.begin(), onIds.end(), *id) != onIds.end()) ids << QString::number(*id);
            return ids.join(QLatin1Char(',')).toStdString();
        };
        std::vector<TicketAttrBean> attributes;
        for (int64_t id : kSaleAttrIds) attributes.push_back(attribute(id, 3, onIds));
        for (int64_t id : kHandOverAttrIds) attributes.push_back(attribute(id, 1, onIds));
        TicketTemplateConfigBean sale, handOver;
        sale.type = 3;
        sale.detail = detailOf(std::begin(kSaleAttrIds), std::end(kSaleAttrIds));
        handOver.type = 1;
        handOver.detail = detailOf(std::begin(kHandOverAttrIds), std::end(kHandOverAttrIds));
        // The lists must be in place before _handleTicketConfigure() marks the attributes from the
        // templates' details. Without that second call the attributes would keep their inverted
        // starting state.
        Di::find<TicketTemplateConfigurationService>()->setLists({sale, handOver}, attributes);
        Di::find<TicketTemplateConfigurationService>()->_handleTicketConfigure();
    }
    void allOn()
    {
        std::vector<int64_t> all(std::begin(kSaleAttrIds), std::end(kSaleAttrIds));
        all.insert(all.end(), std::begin(kHandOverAttrIds), std::end(kHandOverAttrIds));
        shopPrints(all);
    }
    // Also needed after allOn() within one test, because the service keeps its settings until the
    // lists are set again.
    void allOff() { shopPrints({}); }

    static TicketAttrBean attribute(int64_t id, int64_t type, const std::vector<int64_t>& onIds)
    {
        TicketAttrBean a;
        a.id = id;
        a.type = type;
        // The reverse of what the test wants: an attribute that shall print starts with 0 and one
        // that shall not starts with 1. If the marking did not run, allOn() would look like
        // allOff() and the golden files would show it.
        a.status = std::find(onIds.begin(), onIds.end(), id) != onIds.end() ? 0 : 1;
        return a;
    }

    // Product id 70 has to be the one that printed() plugs into the fake, because the job finds
    // the device through this configuration.
    static TicketPrinterConfiguration printer(TicketPaperWidth width, TicketPointType point = TicketPointType::cashier)
    {
        TicketPrinterConfiguration c = printerConfig("golden", 70, point);
        c.ticketPaperWidth = width;
        return c;
    }

    // What one printer of `width` got from the service's job, when its count
    // for the kind is 1.
    QByteArray printed(const BaseTicketPrinterService& service, TicketPaperWidth width, TicketPointType point,
                       JInt TicketPrintCountBean::*count, PrintOptions options = {})
    {
        // Forgets the devices and transfers of an earlier call. Tests call this method many times
        // in a loop, and each result must hold the bytes of one job only.
        fakeusb_reset();
        SpUtil::putString(QString::fromLatin1(PrinterConfigurationHandler::kStoreKey), std::nullopt);
        const int device = plug(printerSpec(70));
        // printerConfig always fills printCountBean, so it can be dereferenced without a check.
        // The count is set to 1 because a second copy would follow in the same byte stream and
        // break the comparison.
        TicketPrinterConfiguration c = printer(width, point);
        (*c.printCountBean).*count = 1;
        store({c});
        const PrintJobResult result = awaitTask(service.printJob(std::move(options)));
        // This has to be an EXPECT: the fatal ASSERT forms return without a value and do not
        // compile in a function that returns one.
        EXPECT_TRUE(result.allDelivered());
        return receivedBy(device);
    }

    static void expectGolden(const QByteArray& got, const QString& golden)
    {
        // The golden file holds only the ticket text; the reset before it and the feed and cut
        // after it belong to every job and are added here.
        const QByteArray want = kTicketReset + goldenBytes(golden) + kTicketFeed + kTicketCut;
        // The first comparison gives a readable difference, the second decides. Two texts that
        // cannot be decoded would both render as empty and look equal, and only the raw bytes
        // would still tell them apart.
        EXPECT_EQ(render(got).toStdString(), render(want).toStdString()) << golden.toStdString();
        EXPECT_EQ(got, want) << golden.toStdString();
    }
};

// The till sale, the front ticket and all kitchen copies use this count, including the kitchen
// copy of a take-out order. The cashier's take-out ticket has networkOrderCount instead.
constexpr auto kOffline = &TicketPrintCountBean::offlineOrderCount;

// One kind of ticket in the till test. The service is a factory, so each combination of paper and
// attributes prints from a newly built service and record; count names the counter that must be 1
// for this kind to print.
struct GoldenCase
{
    const char* golden;  // file name without width and ending
    std::function<std::shared_ptr<BaseTicketPrinterService>()> service;
    JInt TicketPrintCountBean::*count;
    PrintOptions options;
};

}  // namespace

TEST_F(TicketTemplateTest, EveryTillTicketMatchesItsGoldenFilesOnBothPapersWithAttributesOnAndOff)
{
    // The front case passes an empty sale record and puts its data in the third argument, with
    // isRestaurant set in the options. It uses type 8 because that is the type that prints the
    // amount lines.
    const GoldenCase cases[] = {
        {"sale", [] { return std::make_shared<OrderTicketPrinterService>(saleRecord()); }, kOffline, {}},
        {"front",
         [] { return std::make_shared<OrderTicketPrinterService>(TicketPrintParam{}, std::nullopt, frontRecord(8)); },
         kOffline,
         {.isRestaurant = true}},
        {"take_out",
         [] { return std::make_shared<TakeOutOrderTicketPrinterService>(takeOutRecord()); },
         &TicketPrintCountBean::networkOrderCount,
         {}},
        {"refund",
         [] { return std::make_shared<RefundOrderTicketPrinterService>(refundRecord()); },
         &TicketPrintCountBean::returnOrderCount,
         {}},
        {"take_out_refund",
         [] { return std::make_shared<RefundOrderTicketPrinterService>(takeOutRefundRecord()); },
         &TicketPrintCountBean::returnOrderCount,
         {}},
        {"recharge",
         [] { return std::make_shared<MemberRechargeOrderTicketPrinterService>(rechargeRecord()); },
         &TicketPrintCountBean::memberRechargeCount,
         {}},
        {"hand_over",
         [] { return std::make_shared<HanOverTicketPrinterService>(handOverRecord()); },
         &TicketPrintCountBean::handoverCount,
         {}},
    };
    // Seven kinds, attributes on and off and two paper widths make 28 golden files. The names
    // follow from the loop: "sale_80.txt" has the attributes on and "sale_off_58.txt" has them
    // off.
    for (const GoldenCase& c : cases) {
        for (const bool on : {true, false}) {
            on ? allOn() : allOff();
            for (const auto& [width, mm] :
                 {std::pair{TicketPaperWidth::mm80, "80"}, std::pair{TicketPaperWidth::mm58, "58"}}) {
                const QString golden =
                    QStringLiteral("%1%2_%3.txt")
                        .arg(QLatin1String(c.golden), QLatin1String(on ? "" : "_off"), QLatin1String(mm));
                SCOPED_TRACE(golden.toStdString());
                // The attributes must already be set at this point, because the ticket text is
                // made while the job runs inside printed().
                const QByteArray got = printed(*c.service(), width, TicketPointType::cashier, c.count, c.options);
                expectGolden(got, golden);
                // The ticket as the cashier sees it, between the reset and the feed.
                if (on && width == TicketPaperWidth::mm80 && QLatin1String(c.golden) == QLatin1String("sale") &&
                    got.startsWith(kTicketReset) && got.endsWith(kTicketFeed + kTicketCut))
                    std::cout << "80 mm sale ticket as printed:\n"
                              << render(got.sliced(kTicketReset.size(), got.size() - kTicketReset.size() -
                                                                            kTicketFeed.size() - kTicketCut.size()))
                                     .toStdString()
                              << std::endl;
            }
        }
    }
}

TEST_F(TicketTemplateTest, KitchenTicketsMatchTheirGoldenFilesWhateverThePaperAndTheAttributes)
{
    // Each record has a single golden file with no width or "_off" in its name: kitchen tickets
    // must come out the same in all four combinations.
    const std::pair<const char*, KitchenTicketParam> cases[] = {{"kitchen_change.txt", kitchenChangeRecord()},
                                                                {"kitchen_cancel.txt", kitchenCancelRecord()}};
    for (const auto& [golden, record] : cases) {
        for (const bool on : {true, false}) {
            on ? allOn() : allOff();
            for (const TicketPaperWidth width : {TicketPaperWidth::mm80, TicketPaperWidth::mm58}) {
                SCOPED_TRACE(std::string(golden) + (on ? " on " : " off ") +
                             (width == TicketPaperWidth::mm80 ? "80" : "58"));
                // The kitchen copy of a take-out order is the same ticket.
                const OrderTicketPrinterService order(saleRecord(), record);
                // The sale record is passed along with the kitchen record, and the kitchen point
                // must make the job print the second one. The till layout would not match the
                // golden file.
                expectGolden(printed(order, width, TicketPointType::kitchen, kOffline), QLatin1String(golden));
                const TakeOutOrderTicketPrinterService takeOut(takeOutRecord(), record);
                expectGolden(printed(takeOut, width, TicketPointType::kitchen, kOffline), QLatin1String(golden));
            }
        }
    }
}

TEST_F(TicketTemplateTest, WithoutTheShopsSettingsOnlyTheLinesWithoutAttributePrint)
{
    allOn();
    // Everything is switched on first, so the short ticket can only come from the missing service.
    // The templates must then treat each attribute as off, which is why the "_off" files serve as
    // the expected result.
    Di::remove<TicketTemplateConfigurationService>({}, true);
    const OrderTicketPrinterService sale(saleRecord());
    expectGolden(printed(sale, TicketPaperWidth::mm80, TicketPointType::cashier, kOffline),
                 QStringLiteral("sale_off_80.txt"));
    // A printer whose paper width is not known gets the narrow layout.
    TicketPrinterConfiguration unknown = printer(TicketPaperWidth::mm80);
    unknown.ticketPaperWidth.reset();
    // Compares the template text itself, so there is no reset, feed or cut to add as there is in
    // expectGolden.
    EXPECT_EQ(toGbk(OrderPrintTemplate(unknown, saleRecord()).createCashierOrderTemplate()),
              goldenBytes(QStringLiteral("sale_off_58.txt")));
}

TEST_F(TicketTemplateTest, AbsentValuesPrintTheirLabelsWithNothingAfterThem)
{
    allOn();
    const TicketPrinterConfiguration p80 = printer(TicketPaperWidth::mm80);
    TicketPrintParam sale;
    // A goods line with no values at all, which is a different case from having no goods list: the
    // line must still take up its columns.
    sale.goodsBeans = std::vector<TicketPrintGoodsInfoBean>{TicketPrintGoodsInfoBean{}};
    RestandPrintParam front;
    front.type = 8;
    KitchenTicketParam kitchen;
    kitchen.type = 3;
    kitchen.dinnerType = 1;
    kitchen.commodities = std::vector<TicketPrintGoodsInfoBean>{TicketPrintGoodsInfoBean{}};
    TicketPrintParam takeOut;
    // The types set in these otherwise empty records open the lines under test: 8 the amounts of
    // the front ticket, 3 the kitchen reason and 0 the receiver lines of the take-out ticket.
    takeOut.sendType = 0;
    RefundOrderTicketPrintParam refund;
    const std::pair<const char*, QString> texts[] = {
        {"sale", OrderPrintTemplate(p80, sale).createCashierOrderTemplate()},
        {"front", RestandPrintTemplate(p80, front).createCashierOrderTemplate()},
        {"kitchen", KitchenPrintTemplate(p80, kitchen).createCashierOrderTemplate()},
        {"take-out", TakeOutOrderPrintTemplate(p80, takeOut).createCashierOrderTemplate()},
        {"refund", RefundOrderPrintTemplate(p80, refund).createTemplate()},
        {"take-out refund", TakeOutRefundOrderPrintTemplate(p80, refund).createTemplate()},
        {"recharge", MemberRechargeOrderPrintTemplate(p80, MemberRechargeTicketPrintParam{}).createTemplate()},
        {"hand-over", HandOverPrintTemplate(p80, HandOverTicketPrintParam{}).createTemplate()},
    };
    // Guards against an absent value being printed as the word "null". The checks after this loop
    // pick texts by position, so a new kind must go at the end of the table or the indexes must be
    // moved.
    for (const auto& [kind, text] : texts) {
        EXPECT_FALSE(text.contains(QStringLiteral("null"), Qt::CaseInsensitive)) << kind;
        EXPECT_FALSE(text.isEmpty()) << kind;
    }
    // 80 mm paper has 48 columns and a Chinese character takes two. A label of four wide
    // characters such as "订单号：" uses 8 and leaves 40 blank; "收银员" uses 6 and leaves 42.
    const QString s40 = PrintStyleHandler::space(40);
    EXPECT_TRUE(texts[0].second.contains(QStringLiteral("\r\n订单号：") + s40 + QStringLiteral("\r\n")));
    // An empty goods line: the name column and the three number columns, all blank.
    EXPECT_TRUE(
        texts[0].second.contains(QStringLiteral("小计\r\n") + PrintStyleHandler::space(48) + QStringLiteral("\r\n")));
    // The shop name line of an absent name is a blank line of the paper's width.
    EXPECT_TRUE(
        texts[0].second.startsWith(QStringLiteral("\r\n") + PrintStyleHandler::space(48) + QStringLiteral("\r\n\r\n")));
    // The reason and the address are not set to the right edge, so with no value their labels are
    // followed directly by the line end and not by padding.
    EXPECT_TRUE(texts[2].second.contains(QStringLiteral("\r\n原因：\r\n")));
    EXPECT_TRUE(texts[2].second.contains(QStringLiteral(" x \r\n")));
    EXPECT_TRUE(texts[3].second.contains(QStringLiteral("\r\n收货人：") + s40 + QStringLiteral("\r\n")));
    EXPECT_TRUE(texts[3].second.contains(QStringLiteral("\r\n收货地址：\r\n")));
    EXPECT_TRUE(texts[5].second.contains(QStringLiteral("\r\n配送费：") + s40 + QStringLiteral("\r\n")));
    EXPECT_TRUE(
        texts[7].second.contains(QStringLiteral("\r\n收银员") + PrintStyleHandler::space(42) + QStringLiteral("\r\n")));
}

TEST_F(TicketTemplateTest, FrontTicketTypesDecideTheTypeAmountAndReasonLines)
{
    allOn();
    const TicketPrinterConfiguration p58 = printer(TicketPaperWidth::mm58);
    // A null reason clears the field, while "" keeps it present but empty. The table tries both
    // for type 3, and neither may print a reason line.
    auto text = [&](int64_t type, const char* reason) {
        RestandPrintParam r = frontRecord(type);
        if (reason)
            r.refundReason = reason;
        else
            r.refundReason.reset();
        return RestandPrintTemplate(p58, r).createCashierOrderTemplate();
    };
    const QString amounts = QStringLiteral("应收金额：");
    // The blank line before the reason is part of what is expected. The separate search for the
    // label alone catches a reason that prints in some other place or layout.
    const QString reasonLine = QStringLiteral("\r\n\r\n原因：上错菜\r\n");
    struct Case
    {
        int64_t type;
        const char* reason;
        const char* typeText;  // null: no ticket-type line
        bool amounts;
        bool reasonLine;
    };
    // Only type 8 shows amounts, and only types 3 and 4 show a reason, which must not be empty.
    // Type 99 stands for a value the template does not know: its type line is left out and the
    // ticket still comes out.
    const Case cases[] = {
        {1, "上错菜", "点单", false, false},   {2, "上错菜", "加单", false, false},
        {3, "上错菜", "退菜", false, true},    {3, "", "退菜", false, false},
        {3, nullptr, "退菜", false, false},    {4, "上错菜", "撤单", false, true},
        {5, "上错菜", "转台", false, false},   {6, "上错菜", "结账单", false, false},
        {7, "上错菜", "改单", false, false},   {8, "上错菜", "预结账", true, false},
        {99, "上错菜", nullptr, false, false},
    };
    for (const Case& c : cases) {
        const QString t = text(c.type, c.reason);
        SCOPED_TRACE(c.type);
        if (c.typeText) {
            const QString value = QString::fromUtf8(c.typeText);
            // The value ends at the right edge of the 32 columns of 58 mm paper, and the label
            // takes 10 of them. "点单" is 4 wide, so 32 - 10 - 4 = 18 spaces come between; "结账单" is
            // 6 wide and gets 16.
            EXPECT_TRUE(t.contains(QStringLiteral("小票类型：") +
                                   PrintStyleHandler::space(32 - 10 - PrintStyleHandler::getByteLen(value)) + value +
                                   QStringLiteral("\r\n")));
        } else {
            EXPECT_FALSE(t.contains(QStringLiteral("小票类型：")));
        }
        EXPECT_EQ(t.contains(amounts), c.amounts);
        EXPECT_EQ(t.contains(QStringLiteral("优惠金额：")), c.amounts);
        EXPECT_EQ(t.contains(QStringLiteral("实收金额：")), c.amounts);
        EXPECT_EQ(t.contains(reasonLine), c.reasonLine);
        EXPECT_EQ(t.contains(QStringLiteral("原因：")), c.reasonLine);
    }
    // Each amount line of a pre-settlement follows its own attribute; an
    // absent dining type prints no dining line.
    shopPrints(
        {static_cast<int64_t>(SaleTicketAttr::TYPE_YOUHUI_AMOUNT), static_cast<int64_t>(SaleTicketAttr::TYPE_DESK_NO)});
    RestandPrintParam r = frontRecord(8);
    r.dinnerType.reset();
    const QString t = RestandPrintTemplate(p58, r).createCashierOrderTemplate();
    EXPECT_FALSE(t.contains(amounts));
    // Again a full line of 32 columns: 10 for the label, 18 spaces and 4 for "2.00".
    EXPECT_TRUE(t.contains(QStringLiteral("优惠金额：") + PrintStyleHandler::space(18) + QStringLiteral("2.00\r\n")));
    EXPECT_FALSE(t.contains(QStringLiteral("实收金额：")));
    EXPECT_TRUE(t.contains(QStringLiteral("桌台：")));
    EXPECT_FALSE(t.contains(QStringLiteral("就餐方式：")));
}

TEST_F(TicketTemplateTest, SaleTicketLinesFollowTheirOwnAttributeAndValue)
{
    const TicketPrinterConfiguration p80 = printer(TicketPaperWidth::mm80);
    // The amount paid without the amount received.
    shopPrints({static_cast<int64_t>(SaleTicketAttr::TYPE_SHISHOU_AMOUNT)});
    // The record holds both amounts, so only the attribute can keep the received amount off the
    // ticket.
    QString t = OrderPrintTemplate(p80, saleRecord()).createCashierOrderTemplate();
    EXPECT_TRUE(t.contains(QStringLiteral("实收金额：")));
    EXPECT_FALSE(t.contains(QStringLiteral("收款金额：")));

    // Table, dining and signer lines need their value as well as their attribute.
    allOn();
    // Tries the ways a value can be missing: an empty table number, an absent signer and an absent
    // member phone. The dining type 0 is a real value here, and its line still disappears because
    // the table number is empty.
    TicketPrintParam r = saleRecord();
    r.deskNumber = "";
    r.signBillPerson.reset();
    r.dinnerType = 0;
    r.memberPhone.reset();
    t = OrderPrintTemplate(p80, r).createCashierOrderTemplate();
    EXPECT_FALSE(t.contains(QStringLiteral("桌台：")));
    EXPECT_FALSE(t.contains(QStringLiteral("就餐方式：")));
    EXPECT_FALSE(t.contains(QStringLiteral("签单人：")));
    EXPECT_FALSE(t.contains(QStringLiteral("会员手机：")));
    // The record still holds a stored-value balance; the line goes because the member phone is
    // absent.
    EXPECT_FALSE(t.contains(QStringLiteral("储值余额：")));
    r.deskNumber = "大厅A3";
    // With the table number back, dining type 0 prints as "堂食". This shows that the line depended
    // on the table and that zero is not taken for absent: 10 + 34 + 4 = 48 columns.
    t = OrderPrintTemplate(p80, r).createCashierOrderTemplate();
    EXPECT_TRUE(t.contains(QStringLiteral("就餐方式：") + PrintStyleHandler::space(34) + QStringLiteral("堂食\r\n")));
}

TEST_F(TicketTemplateTest, KitchenTicketReasonAndTitleByType)
{
    const TicketPrinterConfiguration p80 = printer(TicketPaperWidth::mm80);
    KitchenTicketParam r = kitchenCancelRecord();
    // The record keeps its reason while the type changes, so the type alone decides whether the
    // reason prints: not for 6, but for 3.
    r.type = 6;
    QString t = KitchenPrintTemplate(p80, r).createCashierOrderTemplate();
    EXPECT_FALSE(t.contains(QStringLiteral("原因：")));
    EXPECT_TRUE(t.contains(QStringLiteral("结账单\r\n")));
    r.type = 3;
    EXPECT_TRUE(
        KitchenPrintTemplate(p80, r).createCashierOrderTemplate().contains(QStringLiteral("\r\n原因：客人取消\r\n")));
    // A type without a title prints an empty title line and the rest as usual.
    r.type = 8;
    t = KitchenPrintTemplate(p80, r).createCashierOrderTemplate();
    // The 15 bytes are CR LF, {B}, {C}, the empty title line, one more blank line and {M}. The
    // title's line end stays when there is no title, so the rest of the ticket keeps its place.
    EXPECT_TRUE(toGbk(t).startsWith(QByteArray("\x0D\x0A\x1D\x21\x11\x1B\x61\x01\x0D\x0A\x0D\x0A\x1D\x21\x01", 15)));
    EXPECT_FALSE(t.contains(QStringLiteral("原因：")));
    // No goods: header and footer only.
    r.commodities.reset();
    // With the goods list absent, the footer with the print time has to follow the order number
    // straight away, with only the font changes between them.
    t = KitchenPrintTemplate(p80, r).createCashierOrderTemplate();
    EXPECT_TRUE(t.contains(QStringLiteral("订单号：ZT202612150007\r\n\r\n") + PrintStyleHandler::textFontBig() +
                           QStringLiteral("\r\n") + PrintStyleHandler::textFontMedium() +
                           QStringLiteral("打印时间：")));
    // An absent goods list gives an empty text. QString compares a null and an empty string as
    // equal, so either one passes.
    EXPECT_EQ(KitchenPrintTemplate(p80, r).getKitchenCommodityData(std::nullopt, true), QString());
}

TEST_F(TicketTemplateTest, TakeOutDeliveryLinesFollowTheSendType)
{
    // All attributes are off, so the delivery lines found below depend on the send type alone.
    allOff();
    const TicketPrinterConfiguration p58 = printer(TicketPaperWidth::mm58);
    TicketPrintParam r = takeOutRecord();
    r.sendType = 1;
    QString t = TakeOutOrderPrintTemplate(p58, r).createCashierOrderTemplate();
    // Each line fills the 32 columns: 10 + 14 + 8 for the way of delivery, 14 + 2 + 16 for the
    // pick-up time and 14 + 7 + 11 for the phone number.
    EXPECT_TRUE(t.contains(
        QStringLiteral("\r\n配送方式：") + PrintStyleHandler::space(14) + QStringLiteral("门店自取\r\n") +
        QStringLiteral("预约取货时间：") + PrintStyleHandler::space(2) + QStringLiteral("2026-12-15 12:30\r\n") +
        QStringLiteral("取货人手机号：") + PrintStyleHandler::space(7) + QStringLiteral("13700002222\r\n")));
    EXPECT_FALSE(t.contains(QStringLiteral("收货人：")));
    EXPECT_FALSE(t.contains(QStringLiteral("收货地址：")));
    // An absent send type and an unknown one must both drop the whole block, although the record
    // still holds the receiver and pick-up data.
    for (const JInt sendType : {JInt{}, JInt{2}}) {
        r.sendType = sendType;
        t = TakeOutOrderPrintTemplate(p58, r).createCashierOrderTemplate();
        EXPECT_FALSE(t.contains(QStringLiteral("配送方式：")));
        EXPECT_FALSE(t.contains(QStringLiteral("收货人：")));
        EXPECT_FALSE(t.contains(QStringLiteral("预约取货时间：")));
    }
    // The member lines need a member phone, whatever the member attributes.
    allOn();
    // The phone is present but empty, which must count as no member, even though the points in the
    // record are still filled.
    r.memberPhone = "";
    EXPECT_FALSE(TakeOutOrderPrintTemplate(p58, r).createCashierOrderTemplate().contains(QStringLiteral("积分")));
}

TEST_F(TicketTemplateTest, RefundRecordChoosesItsTicketAndRechargeItsAmountGiven)
{
    allOff();
    const TicketPrinterConfiguration p80 = printer(TicketPaperWidth::mm80);
    // The flag has three states, and absent must behave like false. One of the two texts is
    // expected each time, so an absent template, read here as an empty string, fails the test.
    for (const JBool takeOut : {JBool{}, JBool{false}, JBool{true}}) {
        RefundOrderTicketPrintParam r = refundRecord();
        r.isTakeOutOrder = takeOut;
        const QString t = RefundOrderTicketPrinterService(r).createTemplate(p80).value_or(QString());
        EXPECT_EQ(t.contains(QStringLiteral("商品退换")), !takeOut.value_or(false));
        EXPECT_EQ(t.contains(QStringLiteral("小票类型：")), takeOut.value_or(false));
    }
    // Only this one attribute is on. The line fills 48 columns: 10 for the label, 33 spaces and 5
    // for "50.00".
    shopPrints({static_cast<int64_t>(SaleTicketAttr::TYPE_MEMBER_RECHARGE_GIVE_AMOUNT)});
    EXPECT_TRUE(
        MemberRechargeOrderPrintTemplate(p80, rechargeRecord())
            .createTemplate()
            .contains(QStringLiteral("赠送金额：") + PrintStyleHandler::space(33) + QStringLiteral("50.00\r\n")));
    // The hand-over attribute of the same meaning does not turn it on.
    shopPrints({static_cast<int64_t>(HandOverTicketAttr::TYPE_MEMBER_RECHARGE_GIVE_AMOUNT)});
    EXPECT_FALSE(MemberRechargeOrderPrintTemplate(p80, rechargeRecord())
                     .createTemplate()
                     .contains(QStringLiteral("赠送金额：")));
}

TEST_F(TicketTemplateTest, HandOverAttributesTurnOnTheirLinesTogether)
{
    const TicketPrinterConfiguration p80 = printer(TicketPaperWidth::mm80);
    // Two attributes must bring out all five lines listed below. The second list holds labels
    // whose values are also in the record, so those stay away only because their attributes are
    // off.
    shopPrints({static_cast<int64_t>(HandOverTicketAttr::TYPE_MEMBER_RECHARGE_AMOUNT),
                static_cast<int64_t>(HandOverTicketAttr::TYPE_MOBILE_PAY_AMOUNT)});
    const QString t = HandOverPrintTemplate(p80, handOverRecord()).createTemplate();
    for (const char* label : {"充值金额：", "充值实收：", "充值优惠：", "手机支付(微信)：", "手机支付(支付宝)："})
        EXPECT_TRUE(t.contains(QString::fromUtf8(label))) << label;
    for (const char* label : {"赠送金额：", "充值单数：", "现金支付：", "好邻居便利店", "收银员"})
        EXPECT_FALSE(t.contains(QString::fromUtf8(label))) << label;
    // The sale-ticket attributes of the same ids do not reach the hand-over ticket.
    shopPrints({static_cast<int64_t>(SaleTicketAttr::TYPE_SHOP_NAME)});
    // The record has a shop name, so its absence shows that the hand-over template does not react
    // to the sale ticket's shop name attribute.
    EXPECT_FALSE(
        HandOverPrintTemplate(p80, handOverRecord()).createTemplate().contains(QStringLiteral("好邻居便利店")));
}
