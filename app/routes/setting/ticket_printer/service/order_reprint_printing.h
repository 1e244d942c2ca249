#pragma once
// The receipt printing that the order tab's reprint uses (OrderPrintLinks):
// the cashier-point printers, the shop's advertising lines and the ticket
// services, each started as a reprint on the chosen printer. A printer that
// does not print is named in a toast.

#include <memory>

#include "routes/order/handler/order_print_links.h"

namespace OrderReprintPrinting {

std::unique_ptr<OrderPrintLinks> links();

}  // namespace OrderReprintPrinting
