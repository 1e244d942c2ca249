#pragma once
// The home page: a dark navigation column on the left and a stack of eight tab
// pages on the right, showing the page at GlobalController's
// currentMenuTabIndex. The tab pages are created once with the home page and
// keep their state while hidden.

#include <QList>
#include <QPointer>

#include "eventbus/event_bus.h"
#include "framework/rx.h"
#include "framework/ui/base_widget.h"

class GlobalController;
class QStackedWidget;

class HomePage : public BaseWidget
{
    Q_OBJECT
public:
    explicit HomePage(QWidget* parent = nullptr) : BaseWidget(parent) {}
    BaseWidgetState* getState() override;

    static constexpr unsigned kBackground = 0xFF232433;
    static constexpr unsigned kColumnColor = 0xFF242533;
    static constexpr unsigned kSelectedColor = 0xFF6C7DFF;
};

class _HomePageState : public BaseWidgetState
{
    Q_OBJECT
public:
    // Index 0 tables, 1 retail, 2 orders, 3 take-out, 4 messages, 5 settings,
    // 6 user centre, 7 stock-in.
    QList<QPointer<BaseWidget>> tabPages;
    Rx<QString> headImageUrl{QString()};
    GlobalController* _globalController = nullptr;
    bool isRestaurantMode = false;
    EventSubscription userInfoRefreshSubscription;
    EventSubscription cashierConfigUpdateSubscription;

    void initState() override;
    QWidget* build() override;
    void onBuildFinish() override;
    void dispose() override;

    void onTabBarItemTapped(int index);
    void checkEnableRestaurantMode();
    void queryTakeOutOpenStatus();

    QStackedWidget* tabStack() const { return m_stack; }

private:
    QWidget* buildNavigationColumn(int index);
    void readHeadImageUrl();

    QPointer<QStackedWidget> m_stack;
};
