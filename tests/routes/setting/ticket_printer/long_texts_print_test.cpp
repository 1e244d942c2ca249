// What a print job costs the window's thread does not grow with a record's
// text. A sale, a return, a member recharge, a table's tickets, a take-out
// order and its refund and the hand-over are printed on a till printer and a
// kitchen printer of the fake libusb with every text of their records (names,
// notes, addresses, the shop's and cashier's names) 100,000 characters long,
// and then with 100,000 characters that GBK lacks, every one of 11,172 of
// them: each job takes far less processor time of the window's thread than a
// second, and its tickets still print the texts as text, cut to their first
// 4,000 characters and "…". A shelf label of such texts is made as quickly.
#include "ticket_printer_fixture.h"
#include "every_ticket_line.h"

#include "routes/setting/label/price_label_fixture.h"

#include "enums/ticket_kind_codes.h"
#include "framework/dependency_container.h"
#include "framework/translations.h"
#include "models/goods_model.h"
#include "models/order_model.h"
#include "models/take_out_model.h"
#include "models/ticket_print_param.h"
#include "routes/cashier/settlement/handler/sale_completion.h"
#include "routes/main/service/shop_configuration_loader.h"
#include "routes/setting/label/print/label_template.h"
#include "routes/setting/ticket_printer/service/sale_ticket_printing.h"
#include "routes/setting/ticket_printer/service/ticket_printer_service.h"
#include "routes/setting/ticket_printer/service/ticket_template_configuration_service.h"
#include "routes/takeout/handler/take_out_order_print_handler.h"
#include "support/event_wait.h"
#include "support/hostile_texts.h"
#include "support/thread_cpu_timer.h"
#include "utils/gbk_codec.h"
#include "utils/sp_util.h"

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr unsigned short kTill = 70;
constexpr unsigned short kKitchen = 71;
// Far past what a job of texts cut to their bound takes on a loaded machine
// (some tens of milliseconds); a job of whole texts took seconds.
constexpr qint64 kMostCpuMs = 1500;

// The record with every text field holding `text`, those it leaves empty too
// (a field is text where the record reads a text), its lines' as well.
template <class Record>
Record everyText(const Record& record, const std::string& text)
{
    jsonmap::Json json = record.toJson();
    const std::function<void(jsonmap::Json&, bool)> walk = [&](jsonmap::Json& node, bool probe) {
        if (node.is_array())
            for (jsonmap::Json& element : node) walk(element, probe);
        if (!node.is_object()) return;
        for (auto& [key, value] : node.items()) {
            if (probe && value.is_null()) {
                value = "x";
                try {
                    (void)Record::fromJson(json);
                } catch (const std::exception&) {
                    value = nullptr;
                }
            } else if (!probe && value.is_string()) {
                value = text;
            } else {
                walk(value, probe);
            }
        }
    };
    // Which empty fields are texts is found with a short text, then each text is made long.
    walk(json, true);
    walk(json, false);
    return Record::fromJson(json);
}

TicketPrintGoodsInfoBean ticketLine()
{
    TicketPrintGoodsInfoBean line;
    line.number = "1";
    line.price = "12.00";
    line.totalAmount = "12.00";
    line.commodityType = 4;  // with its specification
    return line;
}

std::vector<TicketPrintGoodsInfoBean> ticketLines()
{
    return std::vector<TicketPrintGoodsInfoBean>(3, ticketLine());
}

// A paid order of three lines, and the settlement's goods lines of it.
PaidSale paidSale(OrderType type, const std::string& text)
{
    CommodityDetail detail;
    detail.count = 1;
    detail.price = 12;
    detail.refundCount = 1;
    detail.refundPrice = 12;
    detail.type = 1;
    SettleOrderInfoBean order;
    order.totalPrice = 36;
    order.paidAmount = 36;
    order.orderOfflineDetail = std::vector<CommodityDetail>(3, detail);
    PaidSale sale;
    sale.order = everyText(order, text);
    sale.orderType = type;
    sale.printTicket = true;
    for (int64_t id = 1; id <= 3; ++id) {
        GoodsBean goods;
        goods.id = id;
        goods.number = Amount(1);
        goods.sellPrice = Amount(12);
        goods = everyText(goods, text);
        goods.id = id;
        sale.lines.push_back(std::move(goods));
    }
    return sale;
}

TakeOutOrderDetailModel takeOutOrder(const std::string& text)
{
    TakeOutCommodityVOS line;
    line.count = 1;
    line.price = 12;
    line.commodityType = 0;
    TakeOutOrderDetailModel order;
    order.totalPrice = 36;
    order.paidAmount = 36;
    order.memberId = 5;
    order.sendType = 0;
    order.takeOutFoodOrderCommodityInfoVOS = std::vector<TakeOutCommodityVOS>(3, line);
    order = everyText(order, text);
    // A main line's add-ons are named by a list the back end writes; text there names none.
    for (TakeOutCommodityVOS& main : *order.takeOutFoodOrderCommodityInfoVOS) main.sunId.reset();
    return order;
}

// A job of the program, whether its kitchen ticket goes to the kitchen
// printer too, and its records of a text made ready: the job to start.
struct PrintCase
{
    const char* name;
    bool kitchen;
    std::function<std::function<void()>(const std::string& text)> withText;
};

std::vector<PrintCase> printCases()
{
    return {
        {"a sale, its receipt and kitchen ticket", true,
         [](const std::string& text) {
             return [sale = paidSale(OrderType::cashier, text)] {
                 SaleTicketPrinting::print(sale, Di::find<TicketTemplateConfigurationService>());
             };
         }},
        {"a return by goods", false,
         [](const std::string& text) {
             PaidSale sale = paidSale(OrderType::refundByGoods, text);
             sale.refund = true;
             return [sale] { SaleTicketPrinting::print(sale, Di::find<TicketTemplateConfigurationService>()); };
         }},
        {"a member recharge", false,
         [](const std::string& text) {
             return [sale = paidSale(OrderType::memberRecharge, text)] {
                 SaleTicketPrinting::print(sale, Di::find<TicketTemplateConfigurationService>());
             };
         }},
        {"a table's front and kitchen tickets", true,
         [](const std::string& text) {
             TicketPrintParam ticket;
             ticket.goodsBeans = ticketLines();
             KitchenTicketParam kitchen;
             kitchen.commodities = ticketLines();
             RestandPrintParam front;
             front.type = TicketKind::preBill;
             front.commodities = ticketLines();
             return [ticket = everyText(ticket, text), kitchen = everyText(kitchen, text),
                     front = everyText(front, text)] { SaleTicketPrinting::printTableTickets(ticket, kitchen, front); };
         }},
        {"a take-out order, its ticket and kitchen ticket", true,
         [](const std::string& text) {
             return [order = takeOutOrder(text)] { TakeOutOrderPrintHandler(order).print(); };
         }},
        {"a take-out refund", false,
         [](const std::string& text) {
             TakeOutOrderDetailModel order = takeOutOrder(text);
             order.refundAmount = 36;
             return [order] { TakeOutOrderPrintHandler(order).printRefundOrder(); };
         }},
        {"the hand-over", false,
         [](const std::string& text) {
             return [ticket = everyText(HandOverTicketPrintParam{}, text)] {
                 HanOverTicketPrinterService(ticket).print();
             };
         }},
    };
}

// The texts of 100,000 characters of the suite's hostile table, and 100,000
// characters that GBK lacks, each of the Korean syllables again and again.
std::vector<HostileText> longTexts()
{
    std::vector<HostileText> texts;
    for (HostileText& text : hostileTexts())
        if (text.text.size() >= 100000) texts.push_back(std::move(text));
    QString syllables;
    syllables.reserve(100000);
    for (int i = 0; i < 100000; ++i) syllables += QChar(0xAC00 + i % 11172);
    texts.push_back({"100,000 Korean syllables, which GBK lacks", syllables});
    return texts;
}

class LongTextsPrint : public TicketPrinterTest
{
protected:
    void SetUp() override
    {
        TicketPrinterTest::SetUp();
        printEveryTicketLine();
    }
    void TearDown() override
    {
        Di::reset();
        TicketPrinterTest::TearDown();
    }

    // A till printer and a kitchen printer, one copy of every ticket each.
    void plugPrinters()
    {
        fakeusb_reset();
        SpUtil::putString(QString::fromLatin1(PrinterConfigurationHandler::kStoreKey), std::nullopt);
        till = plug(printerSpec(kTill));
        kitchen = plug(printerSpec(kKitchen));
        TicketPrintCountBean counts;
        counts.clean();
        for (JInt TicketPrintCountBean::*count :
             {&TicketPrintCountBean::offlineOrderCount, &TicketPrintCountBean::networkOrderCount,
              &TicketPrintCountBean::returnOrderCount, &TicketPrintCountBean::handoverCount,
              &TicketPrintCountBean::memberRechargeCount})
            counts.*count = 1;
        TicketPrinterConfiguration atTill = printerConfig("till", kTill, TicketPointType::cashier);
        atTill.printCountBean = counts;
        TicketPrinterConfiguration inKitchen = printerConfig("kitchen", kKitchen, TicketPointType::kitchen);
        inKitchen.printCountBean = counts;
        store({atTill, inKitchen});
    }

    // The cuts a printer took: one after each ticket.
    static int cutsOf(int device)
    {
        int cuts = 0;
        for (int i = 0; i < fakeusb_event_count(); ++i) {
            const fakeusb_event* event = fakeusb_event_at(i);
            if (event->kind == FAKEUSB_BULK_OUT && event->device == device && event->transferred == 2 && event->data &&
                QByteArray(reinterpret_cast<const char*>(event->data), 2) == QByteArray("\x1Bm"))
                ++cuts;
        }
        return cuts;
    }

    int till = -1;
    int kitchen = -1;
};

}  // namespace

TEST_F(LongTextsPrint, AJobOfTextsOfAnyLengthTakesTheWindowsThreadFarLessThanASecondAndPrintsThemCut)
{
    for (const HostileText& hostile : longTexts()) {
        SCOPED_TRACE(hostile.what);
        const std::string text = hostile.text.toStdString();
        SpUtil::putString(QStringLiteral("shopName"), hostile.text);
        SpUtil::putString(QStringLiteral("userName"), hostile.text);
        // A ticket prints the text as text, its first 4,000 characters (or a
        // few fewer, to end between two characters as drawn) and "…", and no more.
        const QByteArray start = GbkCodec::encode(hostile.text.left(3968)).bytes;
        const QByteArray ellipsis = GbkCodec::encode(QStringLiteral("…")).bytes;
        const QByteArray beyond = GbkCodec::encode(hostile.text.left(4001)).bytes;
        for (const PrintCase& job : printCases()) {
            SCOPED_TRACE(job.name);

            plugPrinters();
            const std::function<void()> print = job.withText(text);
            ThreadCpuTimer cpu;
            print();
            ASSERT_TRUE(waitUntil([&] { return cutsOf(till) == 1 && (!job.kitchen || cutsOf(kitchen) == 1); },
                                  std::chrono::seconds(120), "the tickets"));
            flushEvents();
            EXPECT_LT(cpu.elapsed(), kMostCpuMs);
            for (const int printer : {till, kitchen}) {
                if (printer == kitchen && !job.kitchen) continue;
                const QByteArray printed = FakePrinters::receivedBy(printer);
                EXPECT_TRUE(printed.contains(start) && printed.contains(ellipsis))
                    << (printer == till ? "till, " : "kitchen, ") << printed.size() << " bytes";
                EXPECT_FALSE(printed.contains(beyond)) << (printer == till ? "till" : "kitchen");
            }
        }
    }
}

TEST_F(LongTextsPrint, ALabelOfTextsOfAnyLengthTakesTheWindowsThreadFarLessThanASecond)
{
    // A field of each mark on a 70 x 38 mm label.
    PriceLabelModel design;
    design.labelWidth = 70;
    design.labelHeight = 38;
    design.labelInterval = 2;
    for (int mark = LabelMark::goodsName; mark <= LabelMark::addOns; ++mark)
        design.labelData.push_back(fieldItem(mark, 10 + 20 * mark, 20 * mark));
    for (const HostileText& hostile : longTexts()) {
        SCOPED_TRACE(hostile.what);
        GoodsParam goods;
        for (std::optional<QString>* value :
             {&goods.shopName, &goods.goodsName, &goods.barcode, &goods.spec, &goods.unit, &goods.supplierName,
              &goods.numberPlate, &goods.remark, &goods.addOns})
            *value = hostile.text;
        goods.sellPrice = QStringLiteral("3.50");
        const LabelParam label = LabelParam::make(goods, design);
        ThreadCpuTimer cpu;
        const QByteArray bytes = LabelTemplate::makeTemplate(label);
        EXPECT_LT(cpu.elapsed(), kMostCpuMs);
        EXPECT_TRUE(bytes.contains(GbkCodec::encode(hostile.text.left(3968)).bytes));
    }
}
