/*
 * Builds the callbacks through which the order code lists cashier printers, reads the advertising
 * lines and reprints sale, refund and recharge tickets. Each print callback moves its ticket into
 * the matching service and passes it with the chosen printer to startAndReport, which returns
 * before the printing is finished. The callbacks capture nothing, so they depend on no object from
 * this call.
 */
#include "routes/setting/ticket_printer/service/order_reprint_printing.h"

#include "framework/dependency_container.h"
#include "routes/setting/ticket_printer/service/printer_configuration_handler.h"
#include "routes/setting/ticket_printer/service/sale_ticket_printing.h"
#include "routes/setting/ticket_printer/service/ticket_printer_service.h"
#include "routes/setting/ticket_printer/service/ticket_template_configuration_service.h"

#include <utility>

namespace {

PrintOptions reprintOn(TicketPrinterConfiguration printer)
{
    // With isMakeUp set, printJob does not read the stored printer list: it prints one copy on
    // this printer, even if the printer is disabled or its stored count is 0.
    PrintOptions options;
    options.isMakeUp = true;
    options.makeUpPrintConfiguration = std::move(printer);
    return options;
}

}  // namespace

std::unique_ptr<OrderPrintLinks> OrderReprintPrinting::links()
{
    auto links = std::make_unique<OrderPrintLinks>();
    links->cashierPrinters = [] { return PrinterConfigurationHandler::queryConfigurations(TicketPointType::cashier); };
    links->adTexts = [] {
        OrderPrintLinks::AdTexts ads;
        // Looked up on each call, not when the links are built; without the service both texts
        // keep their initial values.
        if (const auto* templates = Di::find<TicketTemplateConfigurationService>()) {
            ads.header = templates->getTopAdText().toStdString();
            ads.footer = templates->getBottomAdText().toStdString();
        }
        return ads;
    };
    links->printSale = [](TicketPrintParam ticket, TicketPrinterConfiguration printer) {
        SaleTicketPrinting::startAndReport(std::make_shared<OrderTicketPrinterService>(std::move(ticket)),
                                           reprintOn(std::move(printer)));
    };
    links->printRefund = [](RefundOrderTicketPrintParam ticket, TicketPrinterConfiguration printer) {
        SaleTicketPrinting::startAndReport(std::make_shared<RefundOrderTicketPrinterService>(std::move(ticket)),
                                           reprintOn(std::move(printer)));
    };
    links->printRecharge = [](MemberRechargeTicketPrintParam ticket, TicketPrinterConfiguration printer) {
        SaleTicketPrinting::startAndReport(std::make_shared<MemberRechargeOrderTicketPrinterService>(std::move(ticket)),
                                           reprintOn(std::move(printer)));
    };
    return links;
}
