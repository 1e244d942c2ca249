// What a record sends reaches a printer or a scale only as text. Each text of
// the suite's hostile table, and commands that a name might carry (the cash
// drawer's pulse, cuts, resets, the tickets' own font and alignment commands,
// real-time and FS commands, TSPL's immediate commands, double quotes, TSPL's
// escapes and line breaks), goes after every text field of a record of each
// ticket template, of a price label's goods, shop, supplier and design, and
// of a scale's goods. A ticket job then holds no command but the reset, the
// templates' font sizes and alignments, the line ends and the cut; and what
// the fake printer or scale gets is, byte for byte, what it gets for the same
// records where each control character of those texts is a space (a line
// break in the texts a ticket prints over lines of their own stays a line
// break; a label writes CR and LF with TSPL's escapes). The commands are
// compared first, so that a failure names the command that got through. A
// goods whose scale code holds more than digits never reaches a scale.
#include "ticket_printer_fixture.h"
#include "every_ticket_line.h"

#include "routes/setting/label/price_label_fixture.h"

#include "enums/ticket_kind_codes.h"
#include "framework/clock.h"
#include "framework/dependency_container.h"
#include "framework/translations.h"
#include "models/goods_management_model.h"
#include "models/goods_model.h"
#include "models/ticket_print_param.h"
#include "routes/main/service/shop_configuration_loader.h"
#include "routes/setting/es_balance/dahua/dahua_es_balance_connect_controller.h"
#include "routes/setting/es_balance/dahua/dahua_plu_handler.h"
#include "routes/setting/es_balance/dahua/dahua_transform_controllers.h"
#include "routes/setting/es_balance/dingjian/data_convert_handler.h"
#include "routes/setting/es_balance/dingjian/dingjian_transform_controllers.h"
#include "routes/setting/es_balance/es_balance_settings.h"
#include "routes/setting/es_balance/scale_fixture.h"
#include "routes/setting/label/model/price_label_model.h"
#include "routes/setting/label/print/label_template.h"
#include "routes/setting/label/print/price_label_printer.h"
#include "routes/setting/label/print/print_processor.h"
#include "routes/setting/label/service/supplier_service.h"
#include "routes/setting/ticket_printer/printer/esc_pos_cmd.h"
#include "routes/setting/ticket_printer/service/ticket_printer_service.h"
#include "routes/setting/ticket_printer/service/ticket_template_configuration_service.h"
#include "routes/setting/ticket_printer/usb/usb_adapter.h"
#include "support/amount_literal.h"
#include "support/await_task.h"
#include "support/event_wait.h"
#include "support/fake_scales.h"
#include "support/hostile_texts.h"
#include "utils/sp_util.h"

#include <QByteArrayList>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace hostileprint {

// The hostile table, then commands that a name might carry.
std::vector<HostileText> texts()
{
    std::vector<HostileText> all = hostileTexts();
    const auto add = [&all](const char* what, const char* bytes, qsizetype size) {
        all.push_back({what, QString::fromLatin1(bytes, size)});
    };
    add("the cash drawer's pulse, ESC p NUL P P", "\x1Bp\x00PP", 5);
    add("the cut, ESC m", "\x1Bm", 2);
    add("the cuts of GS V", "\x1DV\x00\x1DV\x41\x03", 7);
    add("the printer's reset and the ticket's own commands", "\x1B@\x1B\x61\x01\x1D!\x11\x1B!\x08\x1B\x45\x01", 14);
    add("real-time requests and the real-time drawer pulse, DLE", "\x10\x04\x01\x10\x14\x01\x00\x05", 8);
    add("FS sequences: Chinese mode, a stored logo, Chinese mode off", "\x1C&\x1Cp\x01\x00\x1C.", 8);
    add("TSPL's immediate commands", "\x1B!R\x1B!?~!T", 9);
    all.push_back({"C1 controls: NEL, CSI, DCS", QStringLiteral("\u0085\u009B31m\u0090"), true});
    all.push_back({"double quotes and TSPL's escape", QStringLiteral("12\"屏\" \\[\"] \\[R]\\[L] end\\")});
    all.push_back({"CR LF, and a TSPL command after it",
                   QStringLiteral("第一行\r\n\"\r\nPRINT 99,1\r\nTEXT 0,0,\"TSS24.BF2\",0,1,1,\"x"), true});
    all.push_back({"a dish with the drawer's pulse", QStringLiteral("炒饭") + QString::fromLatin1("\x1Bp\x00PP", 5)});
    all.push_back({"a taste with the cut", QStringLiteral("少辣") + QString::fromLatin1("\x1Bm", 2)});
    return all;
}

// The text as a printer should print it on one line: each line break (CR LF
// being one) and each other control character a space.
QString oneLine(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar& c : text) {
        const char16_t code = c.unicode();
        if (code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029) c = u' ';
    }
    return text;
}

// The text over lines of its own: its line breaks as line feeds, each other control character a space.
QString overLines(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& c : text) {
        const char16_t code = c.unicode();
        if ((code >= 0x0A && code <= 0x0D) || code == 0x85 || code == 0x2028 || code == 0x2029)
            c = u'\n';
        else if (code < 0x20 || (code >= 0x7F && code <= 0x9F))
            c = u' ';
    }
    return text;
}

// The text as a label writes it: CR and LF stay (TSPL's escapes write them),
// each other control character a space.
QString onLabel(QString text)
{
    for (QChar& c : text) {
        const char16_t code = c.unicode();
        if ((code < 0x20 && code != u'\r' && code != u'\n') || (code >= 0x7F && code <= 0x9F)) c = u' ';
    }
    return text;
}

// ---- the ticket records ----

// What goes after each text of a record: `oneLine` in fields printed on a
// line, `lines` in those printed over lines of their own.
struct Filling
{
    QString oneLine;
    QString lines;
};

// The fields a ticket prints over lines of their own (centred).
const std::set<std::string> kFieldsOverLines = {"shopName", "headerAdContent", "footerAdContent"};

// The record's JSON with every text field holding text: those the record
// fills keep theirs, those it leaves empty get "" (a field is text when the
// record reads a text there).
template <class Record>
jsonmap::Json everyTextField(const Record& record)
{
    jsonmap::Json json = record.toJson();
    const std::function<void(jsonmap::Json&)> fill = [&](jsonmap::Json& node) {
        if (node.is_array())
            for (jsonmap::Json& element : node) fill(element);
        if (!node.is_object()) return;
        for (auto& [key, value] : node.items()) {
            if (!value.is_null()) {
                fill(value);
                continue;
            }
            value = "";
            try {
                (void)Record::fromJson(json);
            } catch (const std::exception&) {
                value = nullptr;
            }
        }
    };
    fill(json);
    return json;
}

// The record with the filling after each of its texts, its goods lines' too.
template <class Record>
Record filled(const Record& record, const Filling& filling)
{
    jsonmap::Json json = everyTextField(record);
    const std::string line = filling.oneLine.toStdString();
    const std::string lines = filling.lines.toStdString();
    const std::function<void(jsonmap::Json&)> walk = [&](jsonmap::Json& node) {
        if (node.is_array())
            for (jsonmap::Json& element : node) walk(element);
        if (!node.is_object()) return;
        for (auto& [key, value] : node.items()) {
            if (value.is_string())
                value = value.template get<std::string>() + (kFieldsOverLines.count(key) ? lines : line);
            else
                walk(value);
        }
    };
    walk(json);
    return Record::fromJson(json);
}

TicketPrintGoodsInfoBean goodsLine(const char* name, int64_t modityStatus)
{
    TicketPrintGoodsInfoBean line;
    line.serialNumber = "1";
    line.goodsName = name;
    line.number = "1";
    line.price = "12.00";
    line.totalAmount = "12.00";
    line.commodityType = 4;  // with its specification
    line.modityStatus = modityStatus;
    TicketPrintGoodsInfoBean addOns;
    addOns.goodsName = "加料";
    line.chargingData = addOns;
    return line;
}

std::vector<TicketPrintGoodsInfoBean> goodsLines()
{
    return {goodsLine("宫保鸡丁", 1), goodsLine("米饭", 2)};
}

TicketPrintParam saleRecord(int64_t sendType)
{
    TicketPrintParam p;
    p.shopName = "好邻居便利店";
    p.dinnerType = 1;
    p.sendType = sendType;
    p.goodsBeans = goodsLines();
    return p;
}

template <class Param>
Param restaurantRecord(int64_t type)
{
    Param p;
    p.type = type;
    p.dinnerType = 0;
    p.commodities = goodsLines();
    return p;
}

RefundOrderTicketPrintParam refundRecord(bool takeOut)
{
    RefundOrderTicketPrintParam p;
    p.commodities = goodsLines();
    p.isTakeOutOrder = takeOut;
    return p;
}

// One ticket of each template (front and kitchen tickets of two kinds each,
// take-out tickets of both ways to the customer), and how a printer gets it.
struct TicketCase
{
    std::string name;
    TicketPointType point;
    JInt TicketPrintCountBean::*count;
    PrintOptions options;
    std::function<std::shared_ptr<BaseTicketPrinterService>(const Filling&)> service;
};

std::vector<TicketCase> ticketCases()
{
    using C = TicketPrintCountBean;
    std::vector<TicketCase> cases;
    cases.push_back({"sale", TicketPointType::cashier, &C::offlineOrderCount, {}, [](const Filling& f) {
                         return std::make_shared<OrderTicketPrinterService>(filled(saleRecord(0), f));
                     }});
    for (const int64_t kind : {TicketKind::preBill, TicketKind::returnedDishes}) {
        cases.push_back({"front ticket of kind " + std::to_string(kind), TicketPointType::cashier,
                         &C::offlineOrderCount, PrintOptions{.isRestaurant = true}, [kind](const Filling& f) {
                             return std::make_shared<OrderTicketPrinterService>(
                                 TicketPrintParam{}, std::nullopt,
                                 filled(restaurantRecord<RestandPrintParam>(kind), f));
                         }});
    }
    for (const int64_t kind : {TicketKind::modified, TicketKind::returnedDishes}) {
        cases.push_back({"kitchen ticket of kind " + std::to_string(kind),
                         TicketPointType::kitchen,
                         &C::offlineOrderCount,
                         {},
                         [kind](const Filling& f) {
                             return std::make_shared<OrderTicketPrinterService>(
                                 TicketPrintParam{}, filled(restaurantRecord<KitchenTicketParam>(kind), f));
                         }});
    }
    for (const int64_t sendType : {0, 1}) {
        cases.push_back({"take-out ticket, send type " + std::to_string(sendType),
                         TicketPointType::cashier,
                         &C::networkOrderCount,
                         {},
                         [sendType](const Filling& f) {
                             return std::make_shared<TakeOutOrderTicketPrinterService>(filled(saleRecord(sendType), f));
                         }});
    }
    for (const bool takeOut : {false, true}) {
        cases.push_back({takeOut ? "take-out refund" : "refund",
                         TicketPointType::cashier,
                         &C::returnOrderCount,
                         {},
                         [takeOut](const Filling& f) {
                             return std::make_shared<RefundOrderTicketPrinterService>(filled(refundRecord(takeOut), f));
                         }});
    }
    cases.push_back({"member recharge", TicketPointType::cashier, &C::memberRechargeCount, {}, [](const Filling& f) {
                         return std::make_shared<MemberRechargeOrderTicketPrinterService>(
                             filled(MemberRechargeTicketPrintParam{}, f));
                     }});
    cases.push_back({"hand-over", TicketPointType::cashier, &C::handoverCount, {}, [](const Filling& f) {
                         return std::make_shared<HanOverTicketPrinterService>(filled(HandOverTicketPrintParam{}, f));
                     }});
    return cases;
}

// ---- commands in what a device got ----

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

// The length of the ESC/POS command at `at`, which holds a control byte: the
// control byte, its function byte and its parameter bytes, for the commands
// with parameters that printers know; a lone control byte otherwise.
qsizetype escPosCommandLength(const QByteArray& bytes, qsizetype at)
{
    const auto byteAt = [&](qsizetype i) { return i < bytes.size() ? static_cast<uchar>(bytes[i]) : uchar(0); };
    const uchar function = byteAt(at + 1);
    qsizetype length = 1;
    switch (static_cast<uchar>(bytes[at])) {
    case 0x1B:  // ESC: ESC p m t1 t2; ESC @, ESC m, ESC i alone; the others with one parameter
        length = function == 'p' ? 5 : (function == '@' || function == 'm' || function == 'i') ? 2 : 3;
        break;
    case 0x1D:  // GS: GS V m [n]; the others with one parameter
        length = function == 'V' ? (byteAt(at + 2) >= 65 ? 4 : 3) : 3;
        break;
    case 0x1C:  // FS: FS p n m; FS & and FS . alone; the others with one parameter
        length = function == 'p' ? 4 : (function == '&' || function == '.') ? 2 : 3;
        break;
    case 0x10:  // DLE: DLE DC4 n m t; DLE EOT n, DLE ENQ n
        length = function == 0x14 ? 5 : 3;
        break;
    default: break;
    }
    return qMin(length, bytes.size() - at);
}

bool isControlByte(uchar b)
{
    return b < 0x20 || b == 0x7F;
}

// The ESC/POS commands of a printer's bytes, in order (GBK text never holds a control byte).
QByteArrayList escPosCommands(const QByteArray& bytes)
{
    QByteArrayList commands;
    for (qsizetype at = 0; at < bytes.size();) {
        if (!isControlByte(static_cast<uchar>(bytes[at]))) {
            ++at;
            continue;
        }
        const qsizetype length = escPosCommandLength(bytes, at);
        commands << bytes.sliced(at, length);
        at += length;
    }
    return commands;
}

// The TSPL commands of a label job: each line, with its strings' contents left out.
QByteArrayList tsplCommands(const QByteArray& bytes)
{
    QByteArrayList commands;
    for (const QByteArray& line : bytes.split('\n')) {
        QByteArray command;
        bool inString = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (inString && c == '\\' && line.sliced(i).size() >= 4 && line[i + 1] == '[' && line[i + 3] == ']' &&
                QByteArray("\"RL").contains(line[i + 2])) {
                i += 3;
                continue;
            }
            if (c == '"') inString = !inString;
            if (!inString || c == '"') command += c;
            if (inString && isControlByte(static_cast<uchar>(c))) command += "<control " + QByteArray::number(c) + '>';
        }
        if (inString) command += "<string not closed>";
        commands << command;
    }
    return commands;
}

// The commands of a ticket job: the reset, the font sizes and alignments of
// the templates, the line ends and the feed, the cut.
const std::set<QByteArray> kTicketJobCommands = {"\x1B@",        "\x1Bm",     QByteArray("\x1D!\x00", 3),
                                                 "\x1D!\x01",    "\x1D!\x11", QByteArray("\x1B\x61\x00", 3),
                                                 "\x1B\x61\x01", "\r",        "\n"};

// The first command of a ticket job that is none of those; empty when there is none.
std::string strayCommand(const QByteArray& bytes)
{
    for (const QByteArray& command : escPosCommands(bytes))
        if (!kTicketJobCommands.count(command)) return "[" + hex(command).toStdString() + "]";
    return {};
}

// The first byte where a device's bytes differ from those of the plain texts; empty when none does.
std::string byteDifference(const QByteArray& got, const QByteArray& plain)
{
    if (got == plain) return {};
    qsizetype at = 0;
    while (at < got.size() && at < plain.size() && got[at] == plain[at]) ++at;
    return QStringLiteral("byte %1 of %2 differs: [%3] where the plain texts give [%4] (of %5)")
        .arg(at)
        .arg(got.size())
        .arg(hex(got.sliced(at).left(16)), hex(plain.sliced(at).left(16)))
        .arg(plain.size())
        .toStdString();
}

// Where the bytes of a device differ from those of the plain texts, commands
// first; empty when they do not.
std::string difference(const QByteArray& got, const QByteArray& plain,
                       const std::function<QByteArrayList(const QByteArray&)>& commandsOf)
{
    const QByteArrayList gotCommands = commandsOf(got);
    const QByteArrayList plainCommands = commandsOf(plain);
    for (qsizetype i = 0; i < qMax(gotCommands.size(), plainCommands.size()); ++i) {
        const QByteArray a = gotCommands.value(i, "<none>");
        const QByteArray b = plainCommands.value(i, "<none>");
        if (a != b)
            return QStringLiteral("command %1 of %2: [%3] (%4) where the plain texts give [%5] (%6)")
                .arg(i)
                .arg(gotCommands.size())
                .arg(hex(a), QString::fromLatin1(a.left(200)), hex(b), QString::fromLatin1(b.left(200)))
                .toStdString();
    }
    const std::string bytes = byteDifference(got, plain);
    return bytes.empty() ? bytes : "the same commands, but " + bytes;
}

// The transfers of a scale upload against those of the plain texts: their
// count, and the first that differs.
void expectSameTransfers(const std::vector<QByteArray>& got, const std::vector<QByteArray>& plain, const char* what)
{
    EXPECT_EQ(got.size(), plain.size()) << what;
    for (std::size_t i = 0; i < std::min(got.size(), plain.size()); ++i) {
        if (got[i] == plain[i]) continue;
        ADD_FAILURE() << what << ", " << i << " of " << got.size() << ": " << byteDifference(got[i], plain[i]);
        return;
    }
}

// ---- labels ----

// A 70 x 38 mm design with a field of each mark and a custom text of `custom`.
PriceLabelModel everyFieldDesign(const QString& custom)
{
    PriceLabelModel design;
    design.name = QStringLiteral("every field");
    design.labelWidth = 70;
    design.labelHeight = 38;
    design.labelInterval = 2;
    for (int mark = LabelMark::goodsName; mark <= LabelMark::addOns; ++mark)
        design.labelData.push_back(fieldItem(mark, 10 + 20 * mark, 20 * mark));
    SubLabelItem text = fieldItem(LabelMark::customText, 5, 390);
    text.customValue = QStringLiteral("自定义") + custom;
    design.labelData.push_back(text);
    return design;
}

// Every value of a label with `text` after it.
GoodsParam everyLabelValue(const QString& text)
{
    GoodsParam p;
    for (std::optional<QString>* value :
         {&p.shopName, &p.goodsName, &p.barcode, &p.spec, &p.unit, &p.sellPrice, &p.memberPrice, &p.supplierName,
          &p.numberPlate, &p.remark, &p.addOns, &p.quantity, &p.totalPrice})
        *value = QStringLiteral("值") + text;
    return p;
}

constexpr unsigned short kLabelPrinter = 31;
constexpr int64_t kSupplier = 7;

// ---- the fixture ----

class HostilePrintTexts : public TicketPrinterTest
{
protected:
    void SetUp() override
    {
        TicketPrinterTest::SetUp();
        printEveryTicketLine();
        SupplierService::supplierCache.clear();
    }

    void TearDown() override
    {
        SupplierService::supplierCache.clear();
        EsBalanceSettings::reset();
        Di::reset();
        TicketPrinterTest::TearDown();
    }

    // What an 80 mm printer at the case's point got of its ticket.
    QByteArray printed(const TicketCase& c, const Filling& filling)
    {
        fakeusb_reset();
        SpUtil::putString(QString::fromLatin1(PrinterConfigurationHandler::kStoreKey), std::nullopt);
        const int device = plug(printerSpec(70));
        TicketPrinterConfiguration configuration = printerConfig("hostile", 70, c.point);
        (*configuration.printCountBean).*c.count = 1;
        store({configuration});
        const PrintJobResult result = awaitTask(c.service(filling)->printJob(c.options));
        EXPECT_TRUE(result.allDelivered()) << c.name;
        return receivedBy(device);
    }

    // What a label printer got of the label job for a goods whose texts, the
    // shop's name, its supplier's and the design's custom text end in `text`.
    QByteArray labelPrinted(const QString& text)
    {
        fakeusb_reset();
        const int device = plugLabelPrinter(kLabelPrinter);
        SpUtil::putString(QStringLiteral("shopName"), QStringLiteral("泽维克小店") + text);
        SupplierBean supplier;
        supplier.id = kSupplier;
        supplier.supplierName = (QStringLiteral("供应商") + text).toStdString();
        SupplierService::supplierCache[kSupplier] = supplier;
        GoodsBean goods;
        goods.id = 1;
        goods.type = 1;
        goods.name = (QStringLiteral("苹果") + text).toStdString();
        goods.barcode = (QStringLiteral("690") + text).toStdString();
        goods.unit = (QStringLiteral("个") + text).toStdString();
        goods.spec = (QStringLiteral("500g") + text).toStdString();
        goods.sellPrice = 3.50_amt;
        goods.originalSellPrice = 3.50_amt;
        goods.number = 1_amt;
        goods.supplierId = kSupplier;

        PrintProcessor job;
        job.printer = labelPrinterOf(kLabelPrinter);
        job.goodsList = {goods};
        job.labelModel = everyFieldDesign(text);
        job.usbAdapter = UsbAdapter::_getInstance();
        ManualClock clock;
        Clock::install(&clock);
        std::optional<LabelPrintReport> report;
        auto run = [](const PrintProcessor* p, std::optional<LabelPrintReport>* out) -> QCoro::Task<> {
            *out = co_await p->printLabel();
        }(&job, &report);
        EXPECT_TRUE(waitUntil([&] {
            clock.advance(50);
            return report.has_value();
        }));
        Clock::install(nullptr);
        EXPECT_TRUE(report && report->copiesSent == 1 && report->skippedGoods.isEmpty());
        return FakePrinters::receivedBy(device);
    }

    // The records a DaHua scale got of a goods upload and of a hot-key upload.
    std::vector<QByteArray> daHuaReceived(std::vector<DaHuaGoodsInfo> goods,
                                          std::vector<WeightGoodsHotkeyModel> hotKeys)
    {
        std::vector<QByteArray> records;
        QObject owner;
        for (const bool keys : {false, true}) {
            FakeDaHuaScale scale;
            EsBalanceSettings settings = scaleSettings();
            settings.daHuaPort = scale.port();
            EsBalanceSettings::set(settings);
            UploadOutcome outcome;
            if (keys) {
                auto* transfer = new DaHuaEsBalanceTransformHotKeyController(
                    QStringLiteral("127.0.0.1"), outcome.onSuccess(), outcome.onFailure(), &owner);
                auto upload = transfer->upload(hotKeys);
                EXPECT_TRUE(outcome.wait() && outcome.successes == 1) << outcome.text.value_or(QString()).toStdString();
            } else {
                auto* transfer = new DaHuaEsBalanceTransformGoodsController(
                    QStringLiteral("127.0.0.1"), outcome.onSuccess(), outcome.onFailure(), &owner);
                auto upload = transfer->upload(goods);
                EXPECT_TRUE(outcome.wait() && outcome.successes == 1) << outcome.text.value_or(QString()).toStdString();
            }
            DaHuaEsBalanceConnectController::instance()->closeConnect();
            records.insert(records.end(), scale.records().begin(), scale.records().end());
        }
        return records;
    }

    // The datagrams a DingJian scale got of a goods upload.
    std::vector<QByteArray> dingJianReceived(const std::vector<DingJianGoodsInfo>& goods)
    {
        FakeDingJianScale scale;
        EsBalanceSettings settings = scaleSettings();
        settings.dingJianLocalPort = freeUdpPort();
        settings.dingJianGreetingPort = scale.greetingPort();
        settings.dingJianLabelPort = scale.labelPort();
        EsBalanceSettings::set(settings);
        UploadOutcome outcome;
        auto transfer = std::make_shared<DingJianTransformGoodsController>(
            QStringLiteral("127.0.0.1"), outcome.onSuccessWithText(), outcome.onFailure());
        auto upload = transfer->transformGoodsInfo(goods);
        EXPECT_TRUE(outcome.wait() && outcome.successes == 1) << outcome.text.value_or(QString()).toStdString();
        return scale.receivedAt(scale.greetingPort());
    }

    // The scales' short waits; their long time-outs leave time for the records of 100,000 characters.
    static EsBalanceSettings scaleSettings() { return fastScaleSettings(); }

    // Every text of the table through every ticket, a label job and every
    // value of a label, and, all together, a DaHua and a DingJian upload.
    void printEverything()
    {
        const std::vector<HostileText> table = texts();
        const std::vector<TicketCase> tickets = ticketCases();

        std::vector<DaHuaGoodsInfo> daHuaGoods, daHuaPlainGoods;
        std::vector<WeightGoodsHotkeyModel> hotKeys, plainHotKeys;
        std::vector<DingJianGoodsInfo> dingJianGoods, dingJianPlainGoods;
        for (std::size_t i = 0; i < table.size(); ++i) {
            const HostileText& hostile = table[i];
            SCOPED_TRACE(hostile.what);
            const QString plain = oneLine(hostile.text);

            // A text without control characters or line breaks is its own plain text.
            const bool asPlain = plain == hostile.text && overLines(hostile.text) == hostile.text;
            for (const TicketCase& ticket : tickets) {
                const QByteArray got = printed(ticket, {hostile.text, hostile.text});
                ASSERT_FALSE(got.isEmpty()) << ticket.name;
                EXPECT_EQ(strayCommand(got), "") << ticket.name;
                if (asPlain) continue;
                EXPECT_EQ(difference(got, printed(ticket, {plain, overLines(hostile.text)}), escPosCommands), "")
                    << ticket.name;
            }

            const QByteArray label = labelPrinted(hostile.text);
            ASSERT_FALSE(label.isEmpty());
            EXPECT_EQ(difference(label, labelPrinted(onLabel(hostile.text)), tsplCommands), "") << "the label job";
            const PriceLabelModel design = everyFieldDesign(hostile.text);
            EXPECT_EQ(difference(LabelTemplate::makeTemplate(LabelParam::make(everyLabelValue(hostile.text), design)),
                                 LabelTemplate::makeTemplate(LabelParam::make(everyLabelValue(onLabel(hostile.text)),
                                                                              everyFieldDesign(onLabel(hostile.text)))),
                                 tsplCommands),
                      "")
                << "every value of a label";

            // A scale takes every goods of the plain texts, and none whose code does not fit its field.
            const QString plu = QString::number(100 + i);
            daHuaGoods.push_back({QStringLiteral("苹果") + hostile.text, plu, QStringLiteral("12.50")});
            daHuaGoods.push_back(
                {QStringLiteral("坏码"), plu + hostile.text + QStringLiteral("A\r\n"), QStringLiteral("1")});
            daHuaPlainGoods.push_back({QStringLiteral("苹果") + plain, plu, QStringLiteral("12.50")});
            WeightGoodsHotkeyModel key;
            key.plu = (plu + hostile.text + QStringLiteral("B\n")).toStdString();
            key.hotKey = static_cast<int64_t>(i);
            hotKeys.push_back(key);
            plainHotKeys.push_back(WeightGoodsHotkeyModel{});
            dingJianGoods.push_back({hostile.text + QStringLiteral("苹果"), plu, QStringLiteral("1250")});
            dingJianGoods.push_back(
                {QStringLiteral("坏码"), plu + hostile.text + QStringLiteral("\r\n"), QStringLiteral("1")});
            dingJianPlainGoods.push_back({plain + QStringLiteral("苹果"), plu, QStringLiteral("1250")});
        }

        expectSameTransfers(daHuaReceived(daHuaGoods, hotKeys), daHuaReceived(daHuaPlainGoods, plainHotKeys),
                            "the DaHua scale's records");
        expectSameTransfers(dingJianReceived(dingJianGoods), dingJianReceived(dingJianPlainGoods),
                            "the DingJian scale's datagrams");

        // The last guard before a receipt printer, for a text that would reach a
        // ticket past TemplateText: control characters outside the ticket's own
        // commands are left out.
        qsizetype strays = 0;
        const QString ticket = EscPosCmd::text(EscPosCmd::CMD_FONT_SIZE_BIG) + QStringLiteral("炒饭") +
                               QString::fromLatin1("\x1Bp\x00PP\x1Bm", 7) + QStringLiteral("\r\n") +
                               EscPosCmd::text(EscPosCmd::CMD_ALIGNMENT_LEFT);
        EXPECT_EQ(EscPosCmd::withTicketCommandsOnly(ticket, strays),
                  EscPosCmd::text(EscPosCmd::CMD_FONT_SIZE_BIG) + QStringLiteral("炒饭pPPm\r\n") +
                      EscPosCmd::text(EscPosCmd::CMD_ALIGNMENT_LEFT));
        EXPECT_EQ(strays, 3);
    }
};

}  // namespace hostileprint

using hostileprint::HostilePrintTexts;

TEST_F(HostilePrintTexts, TicketsLabelsAndScalesGetTheCommandsOfPlainTextsWhateverARecordHolds)
{
    printEverything();
}
