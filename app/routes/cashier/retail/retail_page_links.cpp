#include "routes/cashier/retail/retail_page_links.h"

RetailPageLinks& RetailPageLinks::installed()
{
    static RetailPageLinks links;
    return links;
}
