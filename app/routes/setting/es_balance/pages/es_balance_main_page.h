#pragma once
// The station's barcode scales, in the settings hub's right pane: a card per
// scale, newest first; a tap opens its operation page, sliding it uncovers
// edit and delete; the add button below the list. The list is loaded after
// the first frame and again after a save or a delete.

#include "models/es_balance_configuration.h"
#include "routes/base/base_title_page.h"

#include <QPointer>
#include <QVariant>

#include <vector>

class EsBalanceItemWidget;

class EsBalanceMainPage : public BaseTitlePage
{
    Q_OBJECT
public:
    explicit EsBalanceMainPage(QWidget* parent = nullptr) : BaseTitlePage(parent)
    {
        setObjectName("EsBalanceMainPage");
    }
    BaseWidgetState* getState() override;
};

class _EsBalanceMainPageState : public BaseTitlePageState
{
    Q_OBJECT
public:
    std::vector<EsBalanceConfiguration> configurations;

    void onBuildFinish() override;
    QString buildTitleString() override;
    bool isHideBackWidget() const override { return true; }
    QWidget* buildContentWidget(QWidget* context) override;

    void queryConfigurations();
    void openOperation(const EsBalanceConfiguration& configuration);
    // Edits a copy; the list is read again after a save.
    void openConfiguration(std::optional<EsBalanceConfiguration> configuration);
    void deleteConfiguration(const EsBalanceConfiguration& configuration);

private:
    void queryIfSaved(const QVariant& saved);

    QPointer<EsBalanceItemWidget> m_openRow;
};
