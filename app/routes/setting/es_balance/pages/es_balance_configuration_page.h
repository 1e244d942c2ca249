#pragma once
// Adds or edits one barcode scale: name, brand and IP address, checked in
// that order before the save, which hands true back to the list. The page
// works on its own copy, so that what is typed and then left with the back
// arrow does not show in the list.

#include "models/es_balance_configuration.h"
#include "routes/base/base_title_page.h"

#include <QStringList>

#include <optional>
#include <vector>

class EsBalanceConfigurationPage : public BaseTitlePage
{
    Q_OBJECT
public:
    explicit EsBalanceConfigurationPage(std::optional<EsBalanceConfiguration> configuration = std::nullopt,
                                        QWidget* parent = nullptr)
        : BaseTitlePage(parent), initialConfiguration(std::move(configuration))
    {
        setObjectName("EsBalanceConfigurationPage");
    }
    BaseWidgetState* getState() override;

    const std::optional<EsBalanceConfiguration> initialConfiguration;
};

class _EsBalanceConfigurationPageState : public BaseTitlePageState
{
    Q_OBJECT
public:
    EsBalanceConfiguration configuration;
    // The brands the sheet offers, with their shown names.
    std::vector<EsBalanceBrand> brands;
    QStringList brandNames;

    void initState() override;
    QString buildTitleString() override;
    QWidget* buildContentWidget(QWidget* context) override;
    void onBack() override;

    void chooseBrand();
    void setBrand(int index);
    // The first failed check's text, or none.
    std::optional<QString> checkSubmit() const;
    void saveConfiguration();
};
