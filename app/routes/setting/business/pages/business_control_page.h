#pragma once
// The settings hub's "Business control" page: whether this station receives
// the shop's take-out orders. It reads the station's setting when it opens
// and saves all of it when the cashier flips the switch; a failed save puts
// the switch back where it was.

#include "routes/base/base_no_title_page.h"
#include "routes/setting/business/service/business_control_service.h"

#include <vector>

class BusinessControlPage : public BaseNoTitlePage
{
    Q_OBJECT
public:
    explicit BusinessControlPage(QWidget* parent = nullptr) : BaseNoTitlePage(parent)
    {
        setObjectName("BusinessControlPage");
    }
    BaseWidgetState* getState() override;
};

class _BusinessControlPageState : public BaseNoTitlePageState
{
    Q_OBJECT
public:
    void onBuildFinish() override;
    QWidget* buildContentWidget(QWidget* context) override;

    void queryConfiguration();
    void modifyConfiguration();
    // A flip of the switch to `on`.
    void onSwitchChanged(bool on);
    bool findConfigurationStatusWithType(int type) const;

    std::vector<ReceiveOrderConfigModel> configurations;
    BusinessControlService::Flags flags{false, false, false};
    bool isSaving = false;
};
