#pragma once
// What the order reprint reaches in the receipt printing above it, installed
// by the main window at start as Installed<OrderPrintLinks>: the stored
// receipt printers of the cashier point, the shop's ticket advertising lines
// and the ticket services, each started as a reprint (one copy on the chosen
// printer, also when that printer is disabled).

#include <functional>
#include <string>
#include <vector>

#include "models/ticket_print_param.h"
#include "models/ticket_printer_configuration.h"

struct OrderPrintLinks
{
    static constexpr const char* kInterfaceName = "OrderPrintLinks";

    struct AdTexts
    {
        std::string header;
        std::string footer;
    };

    // The stored configurations of the cashier point, in stored order, enabled and disabled alike.
    std::function<std::vector<TicketPrinterConfiguration>()> cashierPrinters;
    // The shop's ticket advertising lines; empty texts when there are none.
    std::function<AdTexts()> adTexts;
    std::function<void(TicketPrintParam, TicketPrinterConfiguration)> printSale;
    std::function<void(RefundOrderTicketPrintParam, TicketPrinterConfiguration)> printRefund;
    std::function<void(MemberRechargeTicketPrintParam, TicketPrinterConfiguration)> printRecharge;

    // The installed links; before installation a set with every entry off.
    static const OrderPrintLinks& active();
};
