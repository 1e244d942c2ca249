#pragma once
// The retail page's links as a test sets them: the installed set, installed
// empty first when there is none.

#include <memory>

#include "framework/installed.h"
#include "routes/cashier/retail/retail_page_links.h"

inline RetailPageLinks& installedRetailLinks()
{
    if (!Installed<RetailPageLinks>::get()) Installed<RetailPageLinks>::install(std::make_unique<RetailPageLinks>());
    return *Installed<RetailPageLinks>::get();
}

// Takes the links out again.
inline void removeRetailLinks()
{
    Installed<RetailPageLinks>::install(nullptr);
}
