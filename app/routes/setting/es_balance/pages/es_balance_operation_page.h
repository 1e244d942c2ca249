#pragma once
// One scale: its name, brand and address, and the rows that open its label,
// hot-key (DaHua only) and goods upload pages.

#include "models/es_balance_configuration.h"
#include "routes/base/base_title_page.h"

class EsBalanceOperationPage : public BaseTitlePage
{
    Q_OBJECT
public:
    explicit EsBalanceOperationPage(EsBalanceConfiguration configuration, QWidget* parent = nullptr)
        : BaseTitlePage(parent), configuration(std::move(configuration))
    {
        setObjectName("EsBalanceOperationPage");
    }
    BaseWidgetState* getState() override;

    const EsBalanceConfiguration configuration;
};

class _EsBalanceOperationPageState : public BaseTitlePageState
{
    Q_OBJECT
public:
    EsBalanceConfiguration configuration;
    std::optional<EsBalanceBrand> brand;

    void initState() override;
    QString buildTitleString() override;
    QWidget* buildContentWidget(QWidget* context) override;
    void onBack() override;

    void openLabel();
    void openHotKeys();
    void openGoods();
};
