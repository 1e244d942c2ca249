#pragma once
// The one application-wide controller of a logged-in run: the home page's tab
// index, the flags and counters of its navigation column, and the services that
// hold the shop's configuration. The main page puts it into the dependency
// container; it is removed with the route "/main", so each login loads afresh.

#include <functional>
#include <qcoro/qcorotask.h>

#include "framework/common_loading_proxy.h"
#include "framework/controller.h"
#include "framework/rx.h"

class NumberPlateService;
class MobilePayConfigurationService;
class CashierConfigurationService;
class TicketTemplateConfigurationService;
class ShopInfoQueryService;

class GlobalController : public Controller
{
    Q_OBJECT
public:
    explicit GlobalController(QObject* parent = nullptr);
    ~GlobalController() override;

    // The home page's current tab: 0 tables, 1 retail (start), 2 orders,
    // 3 take-out, 4 messages, 5 settings hub, 6 user centre, 7 stock-in.
    Rx<int> currentMenuTabIndex{1};

    // Set by init(); owned by this controller.
    NumberPlateService* numberPlateService = nullptr;
    MobilePayConfigurationService* mobilePayConfigurationService = nullptr;
    CashierConfigurationService* cashierConfigurationService = nullptr;
    TicketTemplateConfigurationService* ticketTemplateConfigurationService = nullptr;
    ShopInfoQueryService* shopInfoQueryService = nullptr;

    // A newer program version exists (the settings hub's periodic check).
    Rx<bool> hasNewVersion{false};
    // Badge of the settings entry; a red dot while above 0.
    Rx<int> settingCenterTipsCounter{0};
    // The shop has take-out opened (set by the home page, read by the take-out poll).
    Rx<bool> isTakeOutOpened{false};

    // Creates the five services, empty.
    void init();

    // Shows the overlay, runs the six configuration loads side by side and, once
    // all have completed, hides the overlay and runs `onComplete`. Each load
    // handles its own back-end failure; an error that escapes one of them hides
    // the overlay and skips `onComplete`. Returns at once.
    void queryConfiguration(CommonLoadingProxy loadingProxy, std::function<void()> onComplete);

    // The badge: 1 while a newer version exists, else 0.
    void updateSettingCenterTipsCounter();

private:
    QCoro::Task<> _queryConfiguration(CommonLoadingProxy loadingProxy, std::function<void()> onComplete);
};
