#pragma once
// The page of the route "/main": owns the logged-in run's GlobalController,
// loads the shop's configuration after its first frame, tells the back end the
// current shop, offers the petty-cash entry, and ends the session when the back
// end says it is no longer valid. Its only content is the home page.

#include <QPointer>

#include "eventbus/event_bus.h"
#include "eventbus/event_bus_bean.h"
#include "framework/ui/base_widget.h"

class GlobalController;
class HomePage;
class ShopConfigurationLoader;

class MainPage : public BaseWidget
{
    Q_OBJECT
public:
    explicit MainPage(QWidget* parent = nullptr) : BaseWidget(parent) {}
    BaseWidgetState* getState() override;

    // The route a session that is no longer valid returns to.
    static const QString kLoginRouteName;
    // Two back actions closer than this close the main page.
    static constexpr qint64 kBackPressIntervalMs = 2500;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

class _MainPageState : public BaseWidgetState
{
    Q_OBJECT
public:
    GlobalController* _globalController = nullptr;
    ShopConfigurationLoader* m_configurationLoader = nullptr;
    qint64 lastBackPressTime = 0;

    void initState() override;
    QWidget* build() override;
    void onBuildFinish() override;
    void dispose() override;

    void updateUserCurrentShopId();
    void showPettyCashDialog();

    // The platform's request to close the main page: true (and the page closes)
    // for the second request within 2.5 s, else a toast and false.
    bool onWillPop();

    // The one handler of an expired session: hide the overlay, end the session,
    // show the back end's message, return to the login page.
    void onUnauthorized(const UnauthorizedEvent& event);

private:
    QPointer<HomePage> m_homePage;
    EventSubscription m_unauthorizedSubscription;
    bool m_sessionEnded = false;
};
