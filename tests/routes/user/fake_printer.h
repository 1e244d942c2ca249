#pragma once
// A till printer in the fake libusb for the user centre's tests: plugged in,
// its configuration stored, and what reached it read back.

#include "fake_printers.h"
#include "routes/setting/ticket_printer/ticket_printer_fixture.h"

#include <QByteArray>

#include <cstdlib>
#include <vector>

// Points the program's USB transport at the fake libusb.
inline void useFakeLibUsb()
{
    FakePrinters::use();
}

// A till printer with the product id, plugged in and stored; `handOverCopies`
// of the hand-over ticket.
inline int plugTillPrinter(unsigned short productId, bool linkedToDrawer, int handOverCopies = 0)
{
    const fakeusb_device_spec spec = printerSpec(productId);
    const int device = fakeusb_add_device(&spec);
    TicketPrinterConfiguration c = printerConfig("till", productId, TicketPointType::cashier);
    c.relationMoneyBox = linkedToDrawer;
    c.printCountBean->handoverCount = handOverCopies;
    PrinterConfigurationHandler::saveConfiguration(c);
    return device;
}

// The bulk transfers to the device, each as its bytes; all devices for -1.
inline std::vector<QByteArray> transfersTo(int device)
{
    std::vector<QByteArray> out;
    for (int i = 0; i < fakeusb_event_count(); ++i) {
        const fakeusb_event* e = fakeusb_event_at(i);
        if (e->kind == FAKEUSB_BULK_OUT && (device < 0 || e->device == device))
            out.emplace_back(reinterpret_cast<const char*>(e->data), e->data ? e->length : 0);
    }
    return out;
}
