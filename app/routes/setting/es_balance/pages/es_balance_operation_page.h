#pragma once
// One scale: its name, brand and address, and the rows that open the upload
// pages its brand gives (labels, hot keys where the brand takes them, goods).

#include "models/es_balance_configuration.h"
#include "routes/base/base_title_page.h"

class EsBalanceBrandPages;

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
    // The scale's brand, asked for once; none for a brand the station does not know.
    const EsBalanceBrandPages* brandPages = nullptr;

    void initState() override;
    QString buildTitleString() override;
    QWidget* buildContentWidget(QWidget* context) override;
    void onBack() override;

    void openLabel();
    void openHotKeys();
    void openGoods();

private:
    void open(QWidget* page);
};
