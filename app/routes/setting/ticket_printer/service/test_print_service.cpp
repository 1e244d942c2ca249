/*
 * Builds a sample receipt and sends it to one printer, going through connect, reset, text and
 * disconnect. The text is made before the wait for the USB turn, and the turn is held until the
 * coroutine ends. The result tells a printer that did not open from one that opened but did not
 * take everything.
 */
#include "routes/setting/ticket_printer/service/test_print_service.h"

#include "framework/translations.h"
#include "routes/setting/ticket_printer/printer/printer.h"
#include "routes/setting/ticket_printer/style/print_style_handler.h"
#include "routes/setting/ticket_printer/usb/usb_adapter.h"
#include "utils/log_util.h"

QString TestPrintService::createTestTemplate(const TicketPrinterConfiguration& configuration)
{
    // The style handler lays out the lines for this paper width. The sample amounts are quantity
    // times price, so the second goods line shows 2 x 3.00 = 6.00.
    const PrintStyleHandler style(configuration.ticketPaperWidth.value_or(TicketPaperWidth::mm58));
    QString text;
    text += PrintStyleHandler::newLine();
    text += style.createCenterTextLine(trKey(QStringLiteral("str_zarvekxiaodian")));
    text += PrintStyleHandler::newLine();
    text += style.createJustifiedTextLine(trKey(QStringLiteral("str_dingdanhao0")), QStringLiteral("NO.1234567809"));
    text +=
        style.createJustifiedTextLine(trKey(QStringLiteral("str_jiesuanshijian0")), QStringLiteral("2022-06-15 14:20"));
    text += style.createJustifiedTextLine(trKey(QStringLiteral("str_zhifufangshi8")),
                                          trKey(QStringLiteral("str_xianjinzhifu")));
    text += PrintStyleHandler::newLine();
    text += style.createGoodsListTitleLine();
    text += style.createGoodsInfoLine(trKey(QStringLiteral("str_csspa")), QStringLiteral("1"), QStringLiteral("3.00"),
                                      QStringLiteral("3.00"));
    text += style.createGoodsInfoLine(trKey(QStringLiteral("str_csspb")), QStringLiteral("2"), QStringLiteral("3.00"),
                                      QStringLiteral("6.00"));
    text += style.createGoodsInfoLine(trKey(QStringLiteral("str_csspc")), QStringLiteral("3"), QStringLiteral("3.00"),
                                      QStringLiteral("9.00"));
    text += PrintStyleHandler::newLine();
    return text;
}

QCoro::Task<TestPrintResult> TestPrintService::print(TicketPrinterConfiguration configuration)
{
    // The configuration is taken by value because the coroutine may be suspended while it waits;
    // later edits to the caller's record do not reach this print.
    TestPrintResult result;
    const QString text = createTestTemplate(configuration);
    UsbAdapter* usb = UsbAdapter::_getInstance();
    // Has to stay in scope until after the disconnect, or another job could start on the transport
    // in the middle of this one.
    UsbConversation turn = co_await usb->beginConversation();
    Printer printer(*usb, configuration);
    result.connected = printer.connect();
    if (result.connected) {
        bool delivered = printer.reset();
        // The write stands to the left of &&, so the text is sent even after a refused reset; the
        // result is then still false.
        delivered = printer.writeWithString(text) && delivered;
        result.delivered = delivered;
    }
    // Also runs after a failed connect, so both outcomes leave through the same path.
    printer.disconnect();
    MLog::d(QStringLiteral("test print %1: %2")
                .arg(Printer::describe(configuration), !result.connected  ? QStringLiteral("connect failed")
                                                       : result.delivered ? QStringLiteral("printed")
                                                                          : QStringLiteral("FAILED")));
    co_return result;
}
