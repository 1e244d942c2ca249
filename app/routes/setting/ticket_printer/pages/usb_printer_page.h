#pragma once
// A USB receipt printer's settings: enabled, name, paper width, cash-drawer
// link, the USB device, till or kitchen, and copies per ticket kind; with a
// test print on the chosen device and the save, which hands true back to the
// printer list. A given record is the list's own entry and is edited in
// place; only the save stores it.

#include "models/ticket_printer_configuration.h"
#include "routes/base/base_title_page.h"
#include "routes/setting/ticket_printer/common/common_handler.h"
#include "routes/setting/ticket_printer/usb/usb_adapter.h"

#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

class UsbPrinterPage : public BaseTitlePage
{
    Q_OBJECT
public:
    explicit UsbPrinterPage(std::shared_ptr<TicketPrinterConfiguration> configuration = nullptr,
                            QWidget* parent = nullptr)
        : BaseTitlePage(parent), initialConfiguration(std::move(configuration))
    {
        setObjectName("UsbPrinterPage");
    }
    BaseWidgetState* getState() override;

    const std::shared_ptr<TicketPrinterConfiguration> initialConfiguration;
};

class _UsbPrinterPageState : public BaseTitlePageState
{
    Q_OBJECT
public:
    std::shared_ptr<TicketPrinterConfiguration> configuration;
    UsbAdapter* usbAdapter = nullptr;
    // The attached devices, once the transport answered with some.
    std::vector<UsbDeviceDescription> devices;
    bool devicesRead = false;
    std::shared_ptr<std::vector<PrintCountItem>> printCountItems = std::make_shared<std::vector<PrintCountItem>>();

    void initState() override;
    void onBuildFinish() override;
    QString buildTitleString() override;
    QWidget* buildContentWidget(QWidget* context) override;
    void onBack() override;

    // Their answers are taken only while the page is still there.
    void readDevices();
    void choosePaperWidth();
    void chooseDevice();
    // Sorts the rows and writes them into the record, then rebuilds.
    void onPrintCountChanged();
    // Shows the first refusal; true when the printer may be saved or test-printed.
    bool checkSubmit();
    void saveConfiguration();
    QCoro::Task<> test();

private:
    QWidget* buildCard(const QList<QWidget*>& rows, const QString& objectName);

    int m_scrollY = 0;
};
