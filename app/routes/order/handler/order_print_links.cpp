/*
 * Answers the installed links, else one shared set whose functions are all empty.
 */
#include "routes/order/handler/order_print_links.h"

#include "framework/installed.h"

const OrderPrintLinks& OrderPrintLinks::active()
{
    if (const OrderPrintLinks* links = Installed<OrderPrintLinks>::get()) return *links;
    static const OrderPrintLinks none;
    return none;
}
