// The settings page of the customer display (in the settings hub's right
// pane): whether the host shows the display and, while it does, the display's
// orientation. The display is switched on and off by the host, not here.
#ifndef ZARVEK_AD_SCREEN_SWITCH_PAGE_H
#define ZARVEK_AD_SCREEN_SWITCH_PAGE_H

#include "routes/base/base_no_title_page.h"

#include <qcoro/qcorotask.h>

class AdScreenSwitchPage : public BaseNoTitlePage
{
    Q_OBJECT
public:
    explicit AdScreenSwitchPage(QWidget* parent = nullptr) : BaseNoTitlePage(parent) {}
    BaseWidgetState* getState() override;
};

class _AdScreenSwitchPageState : public BaseNoTitlePageState
{
    Q_OBJECT
public:
    static constexpr int kRestartWaitMs = 500;

    void initState() override;
    void onBuildFinish() override;
    QWidget* buildContentWidget(QWidget* context) override;

    // The three questions to the host; the flag is on only when all say yes.
    QCoro::Task<void> queryShowStatus();
    QCoro::Task<void> chooseDirection();
    // Stores the orientation and restarts the display with it.
    QCoro::Task<void> applyDirection(int index);

    bool isShowSubScreen = false;
    int uiDirection = 0;

    static QStringList directionNames();
};

#endif
