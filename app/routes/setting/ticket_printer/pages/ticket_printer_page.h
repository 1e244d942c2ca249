#pragma once
// The station's receipt printers, in the settings hub's right pane: the list
// of stored printers, the add button (USB printers get the edit page), a tap
// that opens a printer and the delete action of a row. The list is loaded
// after the first frame and again whenever the edit page saved.

#include "models/ticket_printer_configuration.h"
#include "routes/base/base_title_page.h"

#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class PrinterConfigurationItemWidget;

class TicketPrinterPage : public BaseTitlePage
{
    Q_OBJECT
public:
    explicit TicketPrinterPage(QWidget* parent = nullptr) : BaseTitlePage(parent)
    {
        setObjectName("TicketPrinterPage");
    }
    BaseWidgetState* getState() override;
};

class _TicketPrinterPageState : public BaseTitlePageState
{
    Q_OBJECT
public:
    // The kinds the add button offers: USB, network, Bluetooth.
    QStringList printerTypes;
    // As the last query returned them; the edit page changes its entry in place.
    std::vector<std::shared_ptr<TicketPrinterConfiguration>> printers;

    void initState() override;
    void onBuildFinish() override;
    QString buildTitleString() override;
    bool isHideBackWidget() const override { return true; }
    QWidget* buildTitleBarRightWidget() override;
    QWidget* buildContentWidget(QWidget* context) override;

    void doQuery();
    void showPrinterTypeBottomSheet();
    // The list is read again only while the page is still there.
    void createUsbPrinterConfiguration();
    void openConfiguration(std::shared_ptr<TicketPrinterConfiguration> configuration);
    void deleteConfiguration(std::shared_ptr<TicketPrinterConfiguration> configuration);

private:
    void doQueryIfSaved(const QVariant& saved);

private:
    QPointer<PrinterConfigurationItemWidget> m_openRow;
};
