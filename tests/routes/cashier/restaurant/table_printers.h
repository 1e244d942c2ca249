#pragma once
// Receipt printers of the restaurant tests on the fake libusb: a printer
// plugged in and configured at a till or kitchen point, and what it received.

#include "fake_printers.h"

#include <QByteArray>
#include <QString>

#include "routes/setting/ticket_printer/service/printer_configuration_handler.h"
#include "utils/gbk_codec.h"

namespace TablePrinters {

inline int plugPrinter(unsigned short productId, const char* serial)
{
    return FakePrinters::plug(productId, serial);
}

inline void savePrinter(const char* id, const char* name, int productId, TicketPointType point)
{
    TicketPrinterConfiguration configuration = FakePrinters::configuration(id, name, productId, point);
    TicketPrintCountBean counts;
    counts.clean();
    counts.offlineOrderCount = 1;
    configuration.printCountBean = counts;
    PrinterConfigurationHandler::saveConfiguration(configuration);
}

// Everything the device was sent.
inline QByteArray bytesTo(int device)
{
    return FakePrinters::receivedBy(device);
}

inline QByteArray gbk(const QString& text)
{
    return GbkCodec::encode(text).bytes;
}

}  // namespace TablePrinters
