/*
 * Sends printer commands and ticket text as single transfers over an adapter that the printer only
 * borrows, so the adapter has to outlive it. The command methods and the text method all go
 * through write, and their result is the adapter's answer for that transfer.
 */
#include "routes/setting/ticket_printer/printer/printer.h"

#include "routes/setting/ticket_printer/printer/esc_pos_cmd.h"
#include "routes/setting/ticket_printer/usb/base_adapter.h"
#include "utils/gbk_codec.h"
#include "utils/log_util.h"

Printer::Printer(BaseAdapter& adapter, TicketPrinterConfiguration configuration)
    : m_adapter(adapter), m_configuration(std::move(configuration))
{
}

bool Printer::connect()
{
    return m_adapter.connect(m_configuration);
}

bool Printer::reset()
{
    return write(EscPosCmd::bytes(EscPosCmd::CMD_CLEAN_BUFFER));
}

bool Printer::openMoneyBox()
{
    return write(EscPosCmd::bytes(EscPosCmd::CMD_OPEN_BOX));
}

bool Printer::cutPaper()
{
    return write(EscPosCmd::bytes(EscPosCmd::CMD_CUT_PAPER));
}

bool Printer::write(const QByteArray& bytes)
{
    return m_adapter.write(bytes);
}

bool Printer::writeWithString(const QString& text)
{
    // Characters GBK lacks do not make the call fail: the result depends on the transfer alone.
    const GbkText encoded = GbkCodec::encode(text);
    if (!encoded.missing.isEmpty())
        MLog::d(QStringLiteral("%1: GBK lacks %2, printed as ?")
                    .arg(describe(m_configuration), encoded.missing.join(QLatin1Char(' '))));
    return write(encoded.bytes);
}

void Printer::disconnect()
{
    m_adapter.disconnect();
}

QString Printer::describe(const TicketPrinterConfiguration& c)
{
    // An absent name reads as empty and absent ids as 0, so a record with none of them gives "
    // (0:0)".
    return QStringLiteral("%1 (%2:%3)")
        .arg(QString::fromStdString(c.name.value_or("")))
        .arg(c.usbVendorId.value_or(0))
        .arg(c.usbProductId.value_or(0));
}
