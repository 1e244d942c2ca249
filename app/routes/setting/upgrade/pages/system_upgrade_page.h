// The settings hub's page "System updates": the running version, and a
// version check with the update dialog when a newer version exists.
#ifndef ZARVEK_SYSTEM_UPGRADE_PAGE_H
#define ZARVEK_SYSTEM_UPGRADE_PAGE_H

#include "routes/base/base_title_page.h"

#include <QPointer>
#include <qcoro/qcorotask.h>

class AppUpgradeHandler;

class SystemUpgradePage : public BaseTitlePage
{
    Q_OBJECT
public:
    explicit SystemUpgradePage(QWidget* parent = nullptr) : BaseTitlePage(parent)
    {
        setObjectName("SystemUpgradePage");
    }
    BaseWidgetState* getState() override;
};

class _SystemUpgradePageState : public BaseTitlePageState
{
    Q_OBJECT
public:
    QPointer<AppUpgradeHandler> appUpgradeHandler;
    // "v1.0.1+2_production"; empty until read.
    QString versionText;

    void initState() override;
    void onBuildFinish() override;
    QString buildTitleString() override;
    bool isHideBackWidget() const override { return true; }
    QWidget* buildContentWidget(QWidget* context) override;

    QCoro::Task<void> getVersionInfo();
};

#endif
