#pragma once
// The receipts of a paid settlement and the cash drawer with them: the step
// that the ticket printers add to the end of a sale.

#include "routes/cashier/settlement/handler/sale_completion.h"
#include "models/ticket_print_param.h"

#include <memory>
#include <optional>

class BaseTicketPrinterService;
class TicketTemplateConfigurationService;
struct PrintOptions;

namespace SaleTicketPrinting {

// Starts printing the paid order's tickets when the receipt switch is on;
// does not wait for the printers, and toasts the names of those that did not
// print. `templates`: the shop's ticket template (its advertising lines); may be null.
void print(const PaidSale& sale, const TicketTemplateConfigurationService* templates);

// Starts a ticket job without waiting for it; names the printers that did not print.
void startTicketJob(std::shared_ptr<const BaseTicketPrinterService> service);

// The tickets of a table order: the front ticket on the till printers, the
// kitchen ticket on the kitchen printers; not awaited.
void printTableTickets(TicketPrintParam ticket, std::optional<KitchenTicketParam> kitchen, RestandPrintParam front);

// Starts the service's job with these options and does not wait for it; the
// printers that did not print are named in a toast.
void startAndReport(std::shared_ptr<const BaseTicketPrinterService> service, const PrintOptions& options);

}  // namespace SaleTicketPrinting
