#pragma once
// The state of a logged-in run that the home page and the areas behind its tabs
// share: the current tab, and the flags and counters of the navigation column.
// The main page puts it into the dependency container; it is removed with the
// route "/main", so each login starts afresh. The shop's configuration services
// are in the container on their own (ShopConfigurationLoader).

#include "framework/controller.h"
#include "framework/rx.h"

class GlobalController : public Controller
{
    Q_OBJECT
public:
    explicit GlobalController(QObject* parent = nullptr);
    ~GlobalController() override;

    // The home page's current tab: 0 tables, 1 retail (start), 2 orders,
    // 3 take-out, 4 messages, 5 settings hub, 6 user centre, 7 stock-in.
    Rx<int> currentMenuTabIndex{1};

    // A newer program version exists (the settings hub's periodic check).
    Rx<bool> hasNewVersion{false};
    // Badge of the settings entry; a red dot while above 0.
    Rx<int> settingCenterTipsCounter{0};
    // The shop has take-out opened (set by the home page, read by the take-out poll).
    Rx<bool> isTakeOutOpened{false};

    // The badge: 1 while a newer version exists, else 0.
    void updateSettingCenterTipsCounter();
};
