/*
 * Gives callers the installed links, or one shared empty set until some are installed.
 */
#include "routes/cashier/retail/retail_page_links.h"

#include "framework/installed.h"

const RetailPageLinks& RetailPageLinks::active()
{
    if (const RetailPageLinks* links = Installed<RetailPageLinks>::get()) return *links;
    static const RetailPageLinks none;
    return none;
}
