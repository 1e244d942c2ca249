#pragma once
// Tab 5 of the home page: the settings hub. A menu of the station's settings
// at the left and, at the right, the nested stack 3001 showing the page of the
// chosen item. The hub also asks the back end for a newer program version
// every 60 seconds, the first time 60 seconds after it was made; a newer one
// lights the red dot of "System updates" and the badge of the settings tab.

#include <QPointer>

#include <functional>
#include <memory>

#include "routes/base/base_keep_alive_with_no_title_page.h"

class AppUpgradeHandler;
class ClockTimer;
class GlobalController;

class SettingPage : public BaseKeepAliveWithNoTitlePage
{
    Q_OBJECT
public:
    explicit SettingPage(QWidget* parent = nullptr) : BaseKeepAliveWithNoTitlePage(parent)
    {
        setObjectName("SettingPage");
    }
    BaseWidgetState* getState() override;

    static constexpr int kNavigatorId = 3001;
    static constexpr int kCheckIntervalMs = 60 * 1000;
};

class _SettingPageState : public BaseKeepAliveWithNoTitlePageState
{
    Q_OBJECT
public:
    // The menu's items, numbered as they stand in it.
    enum Item {
        management = 0,
        voiceSpeech = 1,
        faceRecognition = 2,
        ticketPrinter = 3,
        priceLabel = 4,
        esBalance = 5,
        aiRecognition = 6,
        adScreen = 7,
        systemUpgrade = 8,
        businessControl = 9
    };
    static constexpr int kItemCount = 10;

    // The item shown as selected, and the item whose page was last put into the right pane.
    int selectedItem = management;
    int shownItem = management;
    QPointer<AppUpgradeHandler> appUpgradeHandler;
    // Gone with the session's route, which can go before this page does.
    QPointer<GlobalController> _globalController;

    // Out of line, where the timer's class is complete (the meta type makes
    // and destroys the state wherever its moc code is compiled).
    _SettingPageState();
    ~_SettingPageState() override;

    void initState() override;
    void dispose() override;
    QWidget* buildContentWidget() override;
    QColor customContentBackgroundColor() const override { return QColor(0xFF232433); }

    void initCheckNewVersionTask();
    void initTimerTask();
    QWidget* buildMenuItemWidget(const QString& icon, std::function<void()> onTap, bool selected, const QString& label,
                                 bool showRedDot = false, bool visible = true);

    // A tap on menu item `item`.
    void onMenuItemTapped(int item);
    // A new page of the item for the right pane.
    static QWidget* itemPage(int item);

private:
    QWidget* buildMenu();
    void scheduleCheck();

    std::unique_ptr<ClockTimer> m_checkTimer;
};
