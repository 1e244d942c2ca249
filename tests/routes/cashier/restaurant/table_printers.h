#pragma once
// Receipt printers of the restaurant tests on the fake libusb: a printer
// plugged in and configured at a till or kitchen point, and what it received.

#include "fake_libusb_control.h"

#include <QByteArray>
#include <QString>

#include "routes/setting/ticket_printer/service/printer_configuration_handler.h"
#include "utils/gbk_codec.h"

namespace TablePrinters {

inline int plugPrinter(unsigned short productId, const char* serial)
{
    fakeusb_device_spec spec{};
    spec.vendor_id = 1155;
    spec.product_id = productId;
    spec.manufacturer = "Zarvek Test";
    spec.product = "POS-80";
    spec.serial = serial;
    return fakeusb_add_device(&spec);
}

inline void savePrinter(const char* id, const char* name, int productId, TicketPointType point)
{
    TicketPrinterConfiguration configuration;
    configuration.id = id;
    configuration.name = name;
    configuration.printerType = PrinterType::usb;
    configuration.ticketPaperWidth = TicketPaperWidth::mm80;
    configuration.status = PrinterConfigurationStatus::enable;
    configuration.usbVendorId = 1155;
    configuration.usbProductId = productId;
    configuration.deviceName = "POS-80";
    configuration.ticketPointType = point;
    TicketPrintCountBean counts;
    counts.clean();
    counts.offlineOrderCount = 1;
    configuration.printCountBean = counts;
    PrinterConfigurationHandler::saveConfiguration(configuration);
}

// Everything the device was sent.
inline QByteArray bytesTo(int device)
{
    QByteArray bytes;
    for (int i = 0; i < fakeusb_event_count(); ++i) {
        const fakeusb_event* event = fakeusb_event_at(i);
        if (event->kind == FAKEUSB_BULK_OUT && event->device == device && event->transferred > 0)
            bytes.append(reinterpret_cast<const char*>(event->data), event->transferred);
    }
    return bytes;
}

inline QByteArray gbk(const QString& text)
{
    return GbkCodec::encode(text).bytes;
}

}  // namespace TablePrinters
