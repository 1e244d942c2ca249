#pragma once
// Receipt printing against the fake libusb: printers are plugged into the fake,
// their configurations stored in a fresh preference store, and what reached
// each printer read back from the fake's record.

#include "fake_printers.h"

#include "framework/overlay_presenter.h"
#include "models/ticket_printer_configuration.h"
#include "routes/setting/ticket_printer/service/printer_configuration_handler.h"
#include "routes/setting/ticket_printer/usb/libusb_library.h"
#include "utils/sp_util.h"

#include <QByteArray>
#include <QStringList>

#include <cstdlib>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>
#include <vector>

class ToastLog : public OverlayPresenter
{
public:
    void showToast(const QString& text) override { toasts.append(text); }
    void showLoading() override {}
    void dismiss() override {}
    QStringList toasts;
};

// A printer as the fake sees it: vendor 0x0483 and the given product id.
inline fakeusb_device_spec printerSpec(unsigned short productId, const char* product = "POS-80")
{
    return FakePrinters::spec(productId, product);
}

inline TicketPrinterConfiguration printerConfig(const std::string& id, int productId, TicketPointType point,
                                                PrinterConfigurationStatus status = PrinterConfigurationStatus::enable)
{
    TicketPrinterConfiguration c;
    c.id = id;
    c.name = "printer " + id;
    c.printerType = PrinterType::usb;
    c.ticketPaperWidth = TicketPaperWidth::mm80;
    c.status = status;
    c.usbVendorId = 1155;
    c.usbProductId = productId;
    c.deviceName = "POS-80(1155:" + std::to_string(productId) + ")";
    c.relationMoneyBox = false;
    c.ticketPointType = point;
    TicketPrintCountBean counts;
    counts.clean();
    c.printCountBean = counts;
    return c;
}

class TicketPrinterTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The program's transport loads this file the first time it is used.
        FakePrinters::use();
    }

    void SetUp() override
    {
        fakeusb_reset();
        SpUtil::resetForTesting();
        ASSERT_NE(QCoro::waitFor(SpUtil::init()), nullptr);
        SpUtil::putString(QString::fromLatin1(PrinterConfigurationHandler::kStoreKey), std::nullopt);
        OverlayPresenter::install(&toastLog);
    }

    void TearDown() override
    {
        OverlayPresenter::remove(&toastLog);
        SpUtil::resetForTesting();
    }

    static int plug(fakeusb_device_spec spec) { return fakeusb_add_device(&spec); }

    static std::vector<fakeusb_event> events(int kind = 0) { return fakeusbEvents(kind); }

    // The bulk transfers that reached `device`, each as its bytes; failed ones included.
    static std::vector<QByteArray> transfersTo(int device) { return fakeusbTransfersTo(device); }

    // What the printer received, in order: the bytes of transfers it took whole.
    static QByteArray receivedBy(int device) { return FakePrinters::receivedBy(device); }

    static void store(const std::vector<TicketPrinterConfiguration>& printers)
    {
        for (const auto& p : printers) PrinterConfigurationHandler::saveConfiguration(p);
    }

    ToastLog toastLog;
};
