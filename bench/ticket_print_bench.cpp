// The receipt benchmark: the text of a 200-line sale ticket built with the
// ticket layout and sent through the print path to a printer of the fake
// libusb, timed and counted, beside a plain GBK conversion of the same text.
//   cmake --build build --target ticket_print_bench && build/bench/ticket_print_bench
#include "fake_libusb_control.h"

#include "models/ticket_printer_configuration.h"
#include "routes/setting/ticket_printer/printer/esc_pos_cmd.h"
#include "routes/setting/ticket_printer/printer/printer.h"
#include "routes/setting/ticket_printer/style/print_style_handler.h"
#include "routes/setting/ticket_printer/usb/libusb_library.h"
#include "routes/setting/ticket_printer/usb/usb_adapter.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <iconv.h>

namespace {

constexpr int kLines = 200;
constexpr int kRounds = 50;

QString saleTicket(const PrintStyleHandler& style)
{
    QString t;
    t += style.createCenterTextLine(QStringLiteral("泽维克便利店（中山路店）"));
    t += style.createJustifiedTextLine(QStringLiteral("单号"), QStringLiteral("202405180001234567"));
    t += style.createJustifiedTextLine(QStringLiteral("时间"), QStringLiteral("2024-05-18 12:30:45"));
    t += style.createGoodsListTitleLine();
    const QString names[] = {QStringLiteral("可口可乐 330ml"), QStringLiteral("农夫山泉天然饮用水 550ml 整箱装"),
                             QStringLiteral("奥利奥夹心饼干"), QStringLiteral("Lay's chips ¥ edition")};
    for (int i = 0; i < kLines; ++i)
        t += style.createGoodsInfoLine(names[i % 4], QString::number(i % 7 + 1), QStringLiteral("12.50"),
                                       QStringLiteral("%1.50").arg(12 * (i % 7 + 1)));
    t += style.createJustifiedTextLine(QStringLiteral("应收"), QStringLiteral("¥1234.50"));
    t += style.createJustifiedTextLine(QStringLiteral("实收"), QStringLiteral("¥1234.50"));
    t += style.createCenterTextLine(QStringLiteral("谢谢惠顾，欢迎下次光临"));
    return t;
}

double msPerRound(qint64 ns) { return static_cast<double>(ns) / 1e6 / kRounds; }

} // namespace

int main(int argc, char** argv)
{
    setenv(LibUsbLibrary::kOverrideVariable, fakeusb_library_path(), 1);
    QCoreApplication app(argc, argv);

    fakeusb_device_spec spec{};
    spec.vendor_id = 1155;
    spec.product_id = 20;
    spec.product = "POS-80";
    fakeusb_add_device(&spec);
    TicketPrinterConfiguration config;
    config.name = "bench";
    config.usbVendorId = 1155;
    config.usbProductId = 20;

    const PrintStyleHandler style(TicketPaperWidth::mm80);
    QElapsedTimer clock;

    QString text;
    clock.start();
    for (int i = 0; i < kRounds; ++i) text = saleTicket(style);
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
    std::printf("  build text (layout)           %8.3f ms\n", msPerRound(buildNs));
    std::printf("  send through fake printer     %8.3f ms  (%lld bytes a ticket incl. commands)\n",
                msPerRound(sendNs), static_cast<long long>(sent / kRounds));
    std::printf("  plain GBK conversion (iconv)  %8.3f ms\n", msPerRound(plainNs));
    return 0;
}
