// The receipt benchmark: the text of a 200-line sale ticket built by the sale
// ticket's template and sent through the print path to a printer of the fake
// libusb, timed and counted, beside a plain GBK conversion of the same text.
//   cmake --build build --target ticket_print_bench && build/bench/ticket_print_bench
#include "fake_libusb_control.h"
#include "framework/translations.h"
#include "languagepack/messages.h"

#include "framework/dependency_container.h"
#include "models/ticket_print_param.h"
#include "models/ticket_printer_configuration.h"
#include "routes/main/service/shop_configuration_loader.h"
#include "routes/setting/ticket_printer/printer/esc_pos_cmd.h"
#include "routes/setting/ticket_printer/printer/printer.h"
#include "routes/setting/ticket_printer/service/ticket_template_configuration_service.h"
#include "routes/setting/ticket_printer/template/print_templates.h"
#include "routes/setting/ticket_printer/usb/libusb_library.h"
#include "routes/setting/ticket_printer/usb/usb_adapter.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <iconv.h>

namespace {

constexpr int kLines = 200;
constexpr int kRounds = 50;

// A paid sale with kLines goods lines and every line of the ticket filled.
TicketPrintParam saleRecord()
{
    TicketPrintParam p;
    p.shopName = "泽维克便利店（中山路店）";
    p.headerAdContent = "欢迎光临";
    p.footerAdContent = "谢谢惠顾，欢迎下次光临";
    p.orderNo = "202405180001234567";
    p.settleDate = "2024-05-18 12:30:45";
    p.settleType = "现金";
    p.orderType = "零售";
    const char* names[] = {"可口可乐 330ml", "农夫山泉天然饮用水 550ml 整箱装", "奥利奥夹心饼干",
                           "Lay's chips ¥ edition"};
    std::vector<TicketPrintGoodsInfoBean> goods;
    for (int i = 0; i < kLines; ++i) {
        TicketPrintGoodsInfoBean g;
        g.goodsName = names[i % 4];
        g.number = std::to_string(i % 7 + 1);
        g.price = "12.50";
        g.totalAmount = std::to_string(12 * (i % 7 + 1)) + ".50";
        if (i % 10 == 0) g.taste = "少冰";
        goods.push_back(std::move(g));
    }
    p.goodsBeans = std::move(goods);
    p.shouldReceiveAmount = "¥1234.50";
    p.actualReceiveAmount = "¥1234.50";
    p.recevieAmount = "¥1300.00";
    p.changeAmount = "¥65.50";
    p.memberPhone = "13812345678";
    p.memberPointBalance = "1280";
    return p;
}

// The shop prints every line of the sale ticket.
void everySaleLineOn(TicketTemplateConfigurationService& templates)
{
    std::vector<TicketAttrBean> attributes;
    for (int64_t id = 1; id <= 21; ++id) {
        TicketAttrBean a;
        a.id = id;
        a.type = 3;
        a.status = 1;
        attributes.push_back(a);
    }
    templates.setLists({}, attributes);
}

double msPerRound(qint64 ns)
{
    return static_cast<double>(ns) / 1e6 / kRounds;
}

}  // namespace

int main(int argc, char** argv)
{
    setenv(LibUsbLibrary::kOverrideVariable, fakeusb_library_path(), 1);
    QCoreApplication app(argc, argv);
    // The language pack's tables, as the program's frame sets them.
    Translations::setKeys(Messages::keys());

    fakeusb_device_spec spec{};
    spec.vendor_id = 1155;
    spec.product_id = 20;
    spec.product = "POS-80";
    fakeusb_add_device(&spec);
    TicketPrinterConfiguration config;
    config.name = "bench";
    config.usbVendorId = 1155;
    config.usbProductId = 20;
    config.ticketPaperWidth = TicketPaperWidth::mm80;

    ShopConfigurationLoader::putServices(true);
    everySaleLineOn(*Di::find<TicketTemplateConfigurationService>());
    const TicketPrintParam record = saleRecord();
    QElapsedTimer clock;

    QString text;
    clock.start();
    for (int i = 0; i < kRounds; ++i) text = OrderPrintTemplate(config, record).createCashierOrderTemplate();
    const qint64 buildNs = clock.nsecsElapsed();

    UsbAdapter& usb = *UsbAdapter::_getInstance();
    qint64 sent = 0;
    clock.restart();
    for (int i = 0; i < kRounds; ++i) {
        Printer printer(usb, config);
        if (!printer.connect()) {
            std::fprintf(stderr, "the fake printer did not connect\n");
            return 1;
        }
        printer.reset();
        printer.writeWithString(text);
        printer.write(EscPosCmd::bytes(EscPosCmd::CMD_FEED_BEFORE_CUT));
        printer.cutPaper();
        printer.disconnect();
    }
    const qint64 sendNs = clock.nsecsElapsed();
    for (int i = 0; i < fakeusb_event_count(); ++i) {
        const fakeusb_event* e = fakeusb_event_at(i);
        if (e->kind == FAKEUSB_BULK_OUT && e->result == 0) sent += e->transferred;
    }

    // The same text through iconv alone, without the layout or the print path.
    const QByteArray utf8 = text.toUtf8();
    QByteArray out(utf8.size() * 2, '\0');
    size_t gbkBytes = 0;
    iconv_t cd = iconv_open("GBK//TRANSLIT", "UTF-8");
    clock.restart();
    for (int i = 0; i < kRounds; ++i) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(utf8.constData());
        size_t inLeft = static_cast<size_t>(utf8.size());
        char* o = out.data();
        size_t outLeft = static_cast<size_t>(out.size());
        iconv(cd, &in, &inLeft, &o, &outLeft);
        gbkBytes = static_cast<size_t>(out.size()) - outLeft;
    }
    const qint64 plainNs = clock.nsecsElapsed();
    iconv_close(cd);

    std::printf("sale ticket of %d goods lines, 80 mm, %d rounds\n", kLines, kRounds);
    std::printf("  text: %lld characters, %zu GBK bytes\n", static_cast<long long>(text.size()), gbkBytes);
    std::printf("  build text (template)         %8.3f ms\n", msPerRound(buildNs));
    std::printf("  send through fake printer     %8.3f ms  (%lld bytes a ticket incl. commands)\n", msPerRound(sendNs),
                static_cast<long long>(sent / kRounds));
    std::printf("  plain GBK conversion (iconv)  %8.3f ms\n", msPerRound(plainNs));
    return 0;
}
