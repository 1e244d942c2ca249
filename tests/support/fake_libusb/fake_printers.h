#pragma once
// The fake receipt printers of the printing tests: the program's USB transport
// pointed at the fake libusb, a printer plugged in, its configuration at a
// till or kitchen point, and what it received. For a test program that links
// fake_libusb.

#include "fake_libusb_control.h"
#include "fake_libusb_records.h"

#include <QByteArray>

#include <cstdlib>
#include <string>

#include "models/ticket_printer_configuration.h"
#include "routes/setting/ticket_printer/usb/libusb_library.h"

namespace FakePrinters {

// The receipt printers' vendor (0x0483).
constexpr unsigned short kVendorId = 1155;

// Points the program's USB transport at the fake libusb; the transport loads
// it the first time it is used, so call this before.
inline void use()
{
    setenv(LibUsbLibrary::kOverrideVariable, fakeusb_library_path(), 1);
}

// A printer as the fake sees it; a receipt printer unless another vendor is given.
inline fakeusb_device_spec spec(unsigned short productId, const char* product = "POS-80", const char* serial = "SN1",
                                unsigned short vendorId = kVendorId)
{
    fakeusb_device_spec spec{};
    spec.vendor_id = vendorId;
    spec.product_id = productId;
    spec.manufacturer = "Zarvek Test";
    spec.product = product;
    spec.serial = serial;
    return spec;
}

// Plugs that printer in; its index in the fake.
inline int plug(unsigned short productId, const char* serial = "SN1", const char* product = "POS-80")
{
    const fakeusb_device_spec printer = spec(productId, product, serial);
    return fakeusb_add_device(&printer);
}

// Its configuration at a point: enabled, 80 mm, every copy count 0.
inline TicketPrinterConfiguration configuration(const std::string& id, const std::string& name, int productId,
                                                TicketPointType point)
{
    TicketPrinterConfiguration configuration;
    configuration.id = id;
    configuration.name = name;
    configuration.printerType = PrinterType::usb;
    configuration.ticketPaperWidth = TicketPaperWidth::mm80;
    configuration.status = PrinterConfigurationStatus::enable;
    configuration.usbVendorId = kVendorId;
    configuration.usbProductId = productId;
    configuration.deviceName = "POS-80";
    configuration.ticketPointType = point;
    TicketPrintCountBean counts;
    counts.clean();
    configuration.printCountBean = counts;
    return configuration;
}

// What the device took, in order: the bytes of its transfers that succeeded,
// from the fake's event `from` on.
inline QByteArray receivedBy(int device, int from = 0)
{
    QByteArray bytes;
    for (int i = from; i < fakeusb_event_count(); ++i) {
        const fakeusb_event* event = fakeusb_event_at(i);
        if (event->kind == FAKEUSB_BULK_OUT && event->device == device && event->result == 0 && event->data)
            bytes.append(reinterpret_cast<const char*>(event->data), event->transferred);
    }
    return bytes;
}

}  // namespace FakePrinters
