/*
 * Shows the form for one scale and stores it. The state starts from a copy of the page's initial
 * configuration, or from an empty one when adding, and the fields and the brand sheet write into
 * that copy. Saving checks the copy, completes it with an id and a time, stores it and goes back
 * with true; the back arrow goes back with an empty result, which the list takes as nothing saved.
 */
#include "routes/setting/es_balance/pages/es_balance_configuration_page.h"

#include "framework/size_adapter.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/while_alive.h"
#include "routes/setting/es_balance/es_balance_configuration_handler.h"
#include "routes/setting/es_balance/pages/es_balance_brands.h"
#include "routes/setting/es_balance/widget/es_balance_common_widget.h"
#include "routes/setting/setting_heading_page.h"
#include "routes/setting/setting_page.h"
#include "routes/setting/ticket_printer/widget/common_widget_handler.h"
#include "utils/date_format_util.h"
#include "utils/string_util.h"
#include "widgets/common_dialog_handler.h"
#include "widgets/common_text.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Counted with QString::size, that is in UTF-16 units: 15 pass and 16 are refused, and a character
// outside the basic plane, such as many emoji, counts as two.
constexpr int kScaleNameLength = 15;

// A card row with a label and a text field that writes into `field` as typed.
QWidget* scaleFieldRow(const QString& label, const QString& hint, const std::optional<std::string>& value,
                       std::function<void(const QString&)> onEdited, const QString& fieldName)
{
    auto* row = new QWidget();
    row->setFixedHeight(scaledPx(88));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(scaledPx(24), 0, scaledPx(24), 0);
    line->addWidget(CommonText::of(label, 26, QColor(0xFF333333), CommonTextOptions{.maxLines = 1}), 0,
                    Qt::AlignVCenter);
    auto* field = new QLineEdit(QString::fromStdString(value.value_or("")));
    field->setObjectName(fieldName);
    field->setPlaceholderText(hint);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setFrame(false);
    QFont font = field->font();
    font.setPixelSize(std::max(1, qRound(SizeAdapter::textSize(26))));
    field->setFont(font);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: #333333; }"));
    // Connected after the field got its first text, so filling it does not count as an edit. The
    // field is also the context, so the connection ends with it.
    QObject::connect(field, &QLineEdit::textChanged, field, std::move(onEdited));
    line->addWidget(field, 1, Qt::AlignVCenter);
    return row;
}

}  // namespace

BaseWidgetState* EsBalanceConfigurationPage::getState()
{
    return new _EsBalanceConfigurationPageState();
}

void _EsBalanceConfigurationPageState::initState()
{
    BaseTitlePageState::initState();
    // An absent configuration gives an empty one without an id, and the missing id is what marks
    // the page as adding rather than editing.
    configuration = widgetAs<EsBalanceConfigurationPage>()->initialConfiguration.value_or(EsBalanceConfiguration());
    // Fills brands and brandNames side by side, since setBrand uses the index of a name to find
    // its brand. Nothing may sort or filter only one of them.
    for (const EsBalanceBrand& brand : EsBalanceBrands::offered()) {
        brands.push_back(brand);
        // The result of of() needs no null check here, because offered() lists only brands that
        // have pages.
        brandNames << trKey(EsBalanceBrands::of(brand)->nameKey());
    }
}

QString _EsBalanceConfigurationPageState::buildTitleString()
{
    return trKey(configuration.id ? QStringLiteral("str_bjtmc") : QStringLiteral("str_tjtmc"));
}

void _EsBalanceConfigurationPageState::onBack()
{
    Nav::back(QVariant(), SettingPage::kNavigatorId);
}

QWidget* _EsBalanceConfigurationPageState::buildContentWidget(QWidget*)
{
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    const int inset = scaledPx(24);
    column->setContentsMargins(inset, 0, inset, inset);
    column->setSpacing(scaledPx(24));
    // Typing changes the copy without a refresh, so the field being typed in is not rebuilt under
    // the user. When a chosen brand does refresh the page, the fields start again from the copy
    // and keep what was typed.
    const auto name = whileAlive(this, [](_EsBalanceConfigurationPageState* self, const QString& text) {
        self->configuration.name = text.toStdString();
    });
    const auto address = whileAlive(this, [](_EsBalanceConfigurationPageState* self, const QString& text) {
        self->configuration.ipAddress = text.toStdString();
    });
    column->addWidget(EsBalanceCommonWidget::buildCard(
        {scaleFieldRow(trKey(QStringLiteral("str_name")), trKey(QStringLiteral("str_qsrmc")), configuration.name, name,
                       QStringLiteral("scaleNameField")),
         CommonWidgetHandler::buildSettingRow(
             trKey(QStringLiteral("str_pingpai")),
             EsBalanceConfigurationHandler::formatBrandName(configuration.brand).value_or(QString()),
             trKey(QStringLiteral("str_qxzpp")), whileAlive(this, &_EsBalanceConfigurationPageState::chooseBrand),
             QStringLiteral("scaleBrandRow")),
         scaleFieldRow(trKey(QStringLiteral("str_ipdizhi")), trKey(QStringLiteral("str_qsripdz")),
                       configuration.ipAddress, address, QStringLiteral("scaleIpField"))},
        QStringLiteral("scaleConfigurationCard")));
    column->addStretch(1);
    auto* page = new QWidget();
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The form takes all the spare height and scrolls, so the save button stays below it and does
    // not scroll away.
    outer->addWidget(SettingHeadingPage::clearScrollArea(body), 1);
    outer->addWidget(EsBalanceCommonWidget::buildBottomBar(
        trKey(QStringLiteral("str_save")), whileAlive(this, &_EsBalanceConfigurationPageState::saveConfiguration),
        QStringLiteral("saveScaleButton")));
    return page;
}

void _EsBalanceConfigurationPageState::chooseBrand()
{
    (void)CommonDialogHandler::showBottomSheetDialog(context(),
                                                     whileAlive(this, &_EsBalanceConfigurationPageState::setBrand),
                                                     brandNames, trKey(QStringLiteral("str_xuanzepingpai")));
}

void _EsBalanceConfigurationPageState::setBrand(int index)
{
    // Keeps the access below inside the list: with two brands only 0 and 1 pass, and any other
    // index leaves the brand as it was.
    if (index < 0 || index >= int(brands.size())) return;
    configuration.brand = brands[std::size_t(index)];
    onRefreshState();
}

// Stops at the first failure, so the user sees one message at a time. An empty value is tested
// before its length or format, which gives it a message of its own.
std::optional<QString> _EsBalanceConfigurationPageState::checkSubmit() const
{
    const QString name = QString::fromStdString(configuration.name.value_or(""));
    if (name.isEmpty()) return trKey(QStringLiteral("str_mcbnwk"));
    if (name.size() > kScaleNameLength) return trKey(QStringLiteral("str_mccdbndy15w"));
    if (!configuration.brand) return trKey(QStringLiteral("str_ppbnwk"));
    const QString address = QString::fromStdString(configuration.ipAddress.value_or(""));
    if (address.isEmpty()) return trKey(QStringLiteral("str_ipdzbnwk"));
    if (!StringUtil::isValidIPAddress(address)) return trKey(QStringLiteral("str_ipdzgsbzq"));
    return std::nullopt;
}

void _EsBalanceConfigurationPageState::saveConfiguration()
{
    if (const std::optional<QString> refusal = checkSubmit()) {
        ToastMan::show(*refusal);
        return;
    }
    // The id and time go into a second copy. If the store fails, configuration still has no id,
    // and a new scale keeps its adding title and gets a fresh id at the next try.
    EsBalanceConfiguration saved = configuration;
    // A new scale takes the current time in milliseconds as its id; an edited one keeps the id it
    // has.
    if (!saved.id) saved.id = QDateTime::currentMSecsSinceEpoch();
    saved.createOrUpdateTime = DateFormatUtil::formatStringNow().toStdString();
    try {
        EsBalanceConfigurationHandler::saveConfiguration(saved);
    } catch (const EsBalanceStoreError&) {
        // Stays on the page after a failed save, so that the input is kept and can be saved again.
        // Only the store's own error is handled here.
        ToastMan::show(trKey(QStringLiteral("str_dzcpzbcsb")));
        return;
    }
    configuration = saved;
    // The list reads this true in queryIfSaved and loads its scales again.
    Nav::back(QVariant(true), SettingPage::kNavigatorId);
}
