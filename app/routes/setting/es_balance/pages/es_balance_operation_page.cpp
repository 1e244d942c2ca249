/*
 * Lays out one scale's details and the rows that lead to its upload pages. initState copies the
 * configuration out of the widget and looks up the pages of its brand, so it has to run before the
 * content is built from both. A tap on a row asks the brand's pages for a new page, which open()
 * then pushes on the settings hub's navigator.
 */
#include "routes/setting/es_balance/pages/es_balance_operation_page.h"

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "routes/setting/es_balance/es_balance_configuration_handler.h"
#include "framework/ui/nav.h"
#include "framework/while_alive.h"
#include "routes/setting/es_balance/pages/es_balance_brands.h"
#include "routes/setting/es_balance/widget/es_balance_common_widget.h"
#include "routes/setting/setting_heading_page.h"
#include "routes/setting/setting_page.h"

#include <QScrollArea>
#include <QVBoxLayout>

BaseWidgetState* EsBalanceOperationPage::getState()
{
    return new _EsBalanceOperationPageState();
}

void _EsBalanceOperationPageState::initState()
{
    BaseTitlePageState::initState();
    // The state works on its own copy, taken once, so the rows and the pages opened later see the
    // same values.
    configuration = widgetAs<EsBalanceOperationPage>()->configuration;
    brand = configuration.brand;
    // Null when the brand has no pages, so later uses test the pointer first. It is not deleted by
    // this page.
    brandPages = EsBalanceBrands::of(brand);
}

QString _EsBalanceOperationPageState::buildTitleString()
{
    return trKey(QStringLiteral("str_dianzicheng"));
}

void _EsBalanceOperationPageState::onBack()
{
    // Goes back on the navigator open() pushes to, with an empty QVariant because this page has no
    // result to hand over.
    Nav::back(QVariant(), SettingPage::kNavigatorId);
}

QWidget* _EsBalanceOperationPageState::buildContentWidget(QWidget*)
{
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    const int inset = scaledPx(24);
    column->setContentsMargins(inset, 0, inset, inset);
    column->setSpacing(scaledPx(24));
    // A missing name, address or brand name shows as an empty value; its row stays in the card.
    column->addWidget(EsBalanceCommonWidget::buildCard(
        {EsBalanceCommonWidget::buildInfoRow(trKey(QStringLiteral("str_mingcheng2")),
                                             QString::fromStdString(configuration.name.value_or("")),
                                             QStringLiteral("scaleNameRow")),
         EsBalanceCommonWidget::buildInfoRow(trKey(QStringLiteral("str_pingpai")),
                                             EsBalanceConfigurationHandler::formatBrandName(brand).value_or(QString()),
                                             QStringLiteral("scaleBrandRow")),
         EsBalanceCommonWidget::buildInfoRow(trKey(QStringLiteral("str_ipdizhi")),
                                             QString::fromStdString(configuration.ipAddress.value_or("")),
                                             QStringLiteral("scaleAddressRow"))},
        QStringLiteral("scaleInfoCard")));
    // A scale whose brand the station does not know offers no uploads.
    QList<QWidget*> rows;
    if (brandPages) {
        if (brandPages->hasLabels())
            rows << EsBalanceCommonWidget::buildForwardRow(trKey(QStringLiteral("str_biaoqian")),
                                                           whileAlive(this, &_EsBalanceOperationPageState::openLabel),
                                                           QStringLiteral("scaleLabelRow"));
        // Labels and hot keys depend on the brand, while the goods row below is added for each
        // brand that has pages.
        if (brandPages->hasHotKeys())
            rows << EsBalanceCommonWidget::buildForwardRow(trKey(QStringLiteral("str_rejian")),
                                                           whileAlive(this, &_EsBalanceOperationPageState::openHotKeys),
                                                           QStringLiteral("scaleHotKeyRow"));
        rows << EsBalanceCommonWidget::buildForwardRow(trKey(QStringLiteral("str_shangping")),
                                                       whileAlive(this, &_EsBalanceOperationPageState::openGoods),
                                                       QStringLiteral("scaleGoodsRow"));
    }
    column->addWidget(EsBalanceCommonWidget::buildCard(rows, QStringLiteral("scaleUploadCard")));
    // Takes up the spare height, so the cards stay at the top at their own size.
    column->addStretch(1);
    return SettingHeadingPage::clearScrollArea(body);
}

void _EsBalanceOperationPageState::openLabel()
{
    // The conditional passes null on when there are no brand pages, and open() then does nothing.
    open(brandPages ? brandPages->labelPage(configuration) : nullptr);
}

void _EsBalanceOperationPageState::openHotKeys()
{
    open(brandPages ? brandPages->hotKeyPage(configuration) : nullptr);
}

void _EsBalanceOperationPageState::openGoods()
{
    open(brandPages ? brandPages->goodsPage(configuration) : nullptr);
}

void _EsBalanceOperationPageState::open(QWidget* page)
{
    // The result of Nav::to is dropped on purpose: nothing here waits for the upload page to
    // close.
    if (page) (void)Nav::to(page, SettingPage::kNavigatorId);
}
