#pragma once
// The back end's side of the shop's settings that the till loads once the main
// page is up: cashier buttons, mobile-payment set-up, number plates, the shop's
// names and whether it keeps petty cash. Every call is awaited, names the bound
// shop where the back end needs it, yields the answer's data and fails with
// HttpError.

#include <qcoro/qcorotask.h>

#include "models/json_mapping.h"

class ShopSettingsService
{
public:
    static QCoro::Task<jsonmap::Json> queryButtonList();
    static QCoro::Task<jsonmap::Json> queryMobilePayConfiguration();
    static QCoro::Task<jsonmap::Json> queryNumberPlateStatus();
    // The next plate as the back end numbers it.
    static QCoro::Task<jsonmap::Json> generateNumberPlate();
    static QCoro::Task<jsonmap::Json> queryShopInfo();
    static QCoro::Task<jsonmap::Json> queryPettyCashStatus();
};
