#pragma once

class CommonLogPrinter
{
public:
    // Writes the stored shop binding and device id to the debug log, one line each.
    static void printCurrentCacheBindShopInfo();
};
