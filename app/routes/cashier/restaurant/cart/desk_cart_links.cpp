/*
 * Answers with the installed links, or with one shared empty set until some are installed.
 */
#include "routes/cashier/restaurant/cart/desk_cart_links.h"

#include "framework/installed.h"

const DeskCartLinks& DeskCartLinks::active()
{
    if (const DeskCartLinks* links = Installed<DeskCartLinks>::get()) return *links;
    static const DeskCartLinks none;
    return none;
}
