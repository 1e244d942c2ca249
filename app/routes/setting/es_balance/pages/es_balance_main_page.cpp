/*
 * Lists the stored scales as cards and leads from each to its operation page, its form or its
 * removal. The list is read from the store once the page is built, and again after a save or a
 * delete, so the cards follow the store and are not patched by hand. Each reading replaces
 * configurations and asks for a refresh, which builds new cards.
 */
#include "routes/setting/es_balance/pages/es_balance_main_page.h"

#include "framework/route_future.h"
#include "framework/size_adapter.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/while_alive.h"
#include "routes/setting/es_balance/es_balance_configuration_handler.h"
#include "routes/setting/es_balance/pages/es_balance_configuration_page.h"
#include "routes/setting/es_balance/pages/es_balance_operation_page.h"
#include "routes/setting/es_balance/widget/es_balance_common_widget.h"
#include "routes/setting/setting_heading_page.h"
#include "routes/setting/setting_page.h"
#include "widgets/common_dialog_handler.h"
#include "widgets/custom_text_button_widget.h"
#include "widgets/show_alert_dialog.h"

#include <QScrollArea>
#include <QVBoxLayout>

BaseWidgetState* EsBalanceMainPage::getState()
{
    return new _EsBalanceMainPageState();
}

void _EsBalanceMainPageState::onBuildFinish()
{
    BaseTitlePageState::onBuildFinish();
    queryConfigurations();
}

QString _EsBalanceMainPageState::buildTitleString()
{
    return trKey(QStringLiteral("str_dzcsz"));
}

void _EsBalanceMainPageState::queryConfigurations()
{
    configurations = EsBalanceConfigurationHandler::queryConfigurations();
    onRefreshState();
}

QWidget* _EsBalanceMainPageState::buildContentWidget(QWidget*)
{
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    const int inset = scaledPx(24);
    column->setContentsMargins(inset, 0, inset, inset);
    column->setSpacing(scaledPx(16));
    // The cards are made anew below, so the pointer must not keep a card of an earlier build: the
    // next opened card would call closeAction on it.
    m_openRow = nullptr;
    for (const EsBalanceConfiguration& configuration : configurations) {
        // Each handler captures its own copy of the configuration, because queryConfigurations
        // replaces the list that the loop variable refers to.
        auto* card = new EsBalanceItemWidget(
            configuration,
            whileAlive(this, [configuration](_EsBalanceMainPageState* self) { self->openOperation(configuration); }),
            whileAlive(this,
                       [configuration](_EsBalanceMainPageState* self) { self->openConfiguration(configuration); }),
            whileAlive(this,
                       [configuration](_EsBalanceMainPageState* self) { self->deleteConfiguration(configuration); }));
        // If card A is open and B opens, A is closed and B is remembered. The comparison keeps a
        // card that reports itself twice from closing itself.
        card->onActionOpened = whileAlive(this, [card](_EsBalanceMainPageState* self) {
            // One card open at a time.
            if (self->m_openRow && self->m_openRow != card) self->m_openRow->closeAction();
            self->m_openRow = card;
        });
        column->addWidget(card);
    }
    CustomTextButtonWidget add;
    add.text = trKey(QStringLiteral("str_tjtmc"));
    add.height = 80;
    add.radius = 8;
    add.textSize = 26;
    // An empty configuration opens the same form for adding that a card opens for editing.
    add.onPressed = whileAlive(this, [](_EsBalanceMainPageState* self) { self->openConfiguration(std::nullopt); });
    QWidget* addButton = add.build();
    addButton->setObjectName(QStringLiteral("addScaleButton"));
    column->addWidget(addButton);
    column->addStretch(1);
    return SettingHeadingPage::clearScrollArea(body);
}

void _EsBalanceMainPageState::openOperation(const EsBalanceConfiguration& configuration)
{
    (void)Nav::to(new EsBalanceOperationPage(configuration), SettingPage::kNavigatorId);
}

// Serves both adding and editing. The form's result comes back later, and the page as context
// keeps the handler from running after the page is gone.
void _EsBalanceMainPageState::openConfiguration(std::optional<EsBalanceConfiguration> configuration)
{
    QCoro::connect(
        routeResult(Nav::to(new EsBalanceConfigurationPage(std::move(configuration)), SettingPage::kNavigatorId)), this,
        [this](const QVariant& saved) { queryIfSaved(saved); });
}

void _EsBalanceMainPageState::queryIfSaved(const QVariant& saved)
{
    // The form's back arrow returns an empty QVariant, which converts to false, so only a real
    // save reads the store again.
    if (saved.toBool()) queryConfigurations();
}

void _EsBalanceMainPageState::deleteConfiguration(const EsBalanceConfiguration& configuration)
{
    auto* dialog = new ShowAlertDialog(trKey(QStringLiteral("str_qdscm")),
                                       {trKey(QStringLiteral("str_cancel")), trKey(QStringLiteral("str_queren"))});
    // Copied before the dialog opens: the answer comes after this method has returned, when the
    // reference may no longer be valid.
    const std::optional<int64_t> id = configuration.id;
    QCoro::connect(routeResult(CommonDialogHandler::showCommonConfirmDialog(context(), dialog)), this,
                   [this, id](const QVariant& answer) {
                       // Only the answer 1 deletes; a dialog closed without an answer, or any
                       // other value, leaves the scale alone. The confirm text is second in the
                       // list above, so the order of the texts matters.
                       if (!answer.isValid() || answer.toInt() != 1) return;
                       try {
                           EsBalanceConfigurationHandler::deleteConfiguration(id);
                       } catch (const EsBalanceStoreError&) {
                           ToastMan::show(trKey(QStringLiteral("str_dzcpzscsb")));
                           // Without a new query, the cards stay as they were when the delete
                           // fails.
                           return;
                       }
                       queryConfigurations();
                   });
}
