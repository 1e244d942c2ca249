/*
 * Carries the steps that upload pages have in common, from the goods query to the message at the
 * end of a transfer. For goods, queryGoods fills the list and refreshes the page, the table is
 * built from that list, and the button leads through uploadGoods to the startUpload of a derived
 * page. The toast builders return callbacks for a transfer to call later; each hides the loading
 * overlay before it shows its message. runUpload ties the running coroutine to the life of the
 * transfer object.
 */
#include "routes/setting/es_balance/pages/es_balance_upload_page.h"

#include "framework/size_adapter.h"
#include "framework/task_outcome.h"
#include "framework/long_report.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/while_alive.h"
#include "routes/setting/es_balance/es_balance_service.h"
#include "routes/setting/es_balance/widget/es_balance_common_widget.h"
#include "routes/setting/setting_heading_page.h"
#include "routes/setting/setting_page.h"
#include "utils/numer_util.h"

#include <QScrollArea>
#include <QVBoxLayout>

void _EsBalanceUploadPageState::onBack()
{
    Nav::back(QVariant(), SettingPage::kNavigatorId);
}

QString _EsBalanceUploadPageState::ipAddress() const
{
    // Read from the widget's constant configuration at each call; a scale without an address gives
    // an empty string.
    return QString::fromStdString(widgetAs<EsBalanceUploadPage>()->configuration.ipAddress.value_or(""));
}

QWidget* _EsBalanceUploadPageState::withBottomBar(QWidget* body, const QString& buttonText, std::function<void()> onTap,
                                                  const QString& buttonName)
{
    auto* page = new QWidget();
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // Stretch 1 gives the scrolling body the height the bar leaves, so the button stays in view
    // below a long list.
    outer->addWidget(SettingHeadingPage::clearScrollArea(body), 1);
    outer->addWidget(EsBalanceCommonWidget::buildBottomBar(buttonText, std::move(onTap), buttonName));
    return page;
}

std::function<void()> _EsBalanceUploadPageState::succeededToast(const QString& textKey)
{
    // The key is captured by value because the callback outlives this call; it is translated only
    // when the callback runs.
    return whileAlive(this, [textKey](_EsBalanceUploadPageState* self) {
        self->hideLoading();
        ToastMan::show(trKey(textKey));
    });
}

std::function<void(const std::optional<QString>&)> _EsBalanceUploadPageState::failedToast(const QString& fallbackKey)
{
    return whileAlive(this, [fallbackKey](_EsBalanceUploadPageState* self, const std::optional<QString>& text) {
        self->hideLoading();
        // The transfer's own text wins if there is one. Both no text and an empty text fall back
        // to the key, so the toast is not blank.
        ToastMan::show(text && !text->isEmpty() ? *text : trKey(fallbackKey));
    });
}

void _EsBalanceUploadPageState::runUpload(QObject* transfer, QCoro::Task<> upload)
{
    // The transfer is also the context: if it is destroyed first, QCoro does not run the lambda,
    // which would otherwise hold a dangling pointer. deleteLater waits for the event loop instead
    // of deleting the object while its upload is still returning.
    QCoro::connect(std::move(upload), transfer, [transfer] { transfer->deleteLater(); });
}

std::function<void(const QStringList&)> _EsBalanceUploadPageState::goodsSentToast(const QString& textKey)
{
    return whileAlive(this, [textKey](_EsBalanceUploadPageState* self, const QStringList& skipped) {
        self->hideLoading();
        if (skipped.isEmpty()) {
            ToastMan::show(trKey(textKey));
            return;
        }
        // The heading is the success text and, on a new line, the number of goods left out. Two
        // skipped goods give a count of 2 here and one line each in the full text below.
        const QString heading = trKey(textKey) + QLatin1Char('\n') +
                                trArgs(QStringLiteral("str_dzcspwcc"), {QString::number(skipped.size())});
        LongReport::show(heading + QLatin1Char('\n') + skipped.join(QLatin1Char('\n')), heading, skipped);
    });
}

void _EsBalanceUploadGoodsPageState::onBuildFinish()
{
    _EsBalanceUploadPageState::onBuildFinish();
    queryGoods();
}

QString _EsBalanceUploadGoodsPageState::buildTitleString()
{
    return trKey(QStringLiteral("str_shangchuanshangping"));
}

void _EsBalanceUploadGoodsPageState::queryGoods()
{
    showLoading();
    // With this as context the lambda is not called once the state is gone, so it can capture the
    // bare pointer.
    QCoro::connect(outcomeOf(EsBalanceService::queryWeighedGoods()), this,
                   [this](TaskOutcome<std::vector<GoodsInfo>> loaded) {
                       hideLoading();
                       // Cleared before the outcome is looked at, so a failed query leaves an
                       // empty list, which uploadGoods refuses, and not the goods of an earlier
                       // query.
                       goodsList.clear();
                       if (loaded.failure)
                           ToastMan::showErrorMessage(loaded.failure);
                       else
                           goodsList = std::move(loaded.value);
                       // Needed after a failure too, since the table must follow the emptied list.
                       onRefreshState();
                   });
}

QWidget* _EsBalanceUploadGoodsPageState::buildContentWidget(QWidget*)
{
    std::vector<QStringList> rows;
    rows.reserve(goodsList.size());
    for (size_t i = 0; i < goodsList.size(); ++i) {
        const GoodsInfo& goods = goodsList[i];
        // The cells follow the order of the headings below: number from 1, name, barcode, price. A
        // missing price counts as 0.
        rows.push_back({QString::number(i + 1), QString::fromStdString(goods.name.value_or("")),
                        QString::fromStdString(goods.barcode.value_or("")),
                        NumberUtil::formatDoubleNumber(goods.sellPrice.value_or(0).toReal(), 2, true)});
    }
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    const int inset = scaledPx(24);
    column->setContentsMargins(inset, 0, inset, inset);
    // No accent column here (-1). Columns 2 and 3, counted from 0, are the barcode and the price,
    // which get the wider figure room.
    column->addWidget(EsBalanceCommonWidget::buildTable(
        {trKey(QStringLiteral("str_xuhao")), trKey(QStringLiteral("str_shangpinmingchen")),
         trKey(QStringLiteral("str_tiaoma2")), trKey(QStringLiteral("str_shoujia3"))},
        rows, QStringLiteral("scaleGoodsLine"), -1, QString(), {2, 3}));
    column->addStretch(1);
    return withBottomBar(body, trKey(QStringLiteral("str_chuancheng")),
                         whileAlive(this, &_EsBalanceUploadGoodsPageState::uploadGoods),
                         QStringLiteral("uploadGoodsButton"));
}

void _EsBalanceUploadGoodsPageState::uploadGoods()
{
    // Checked before the overlay is shown, because without a transfer no callback would come to
    // hide it again.
    if (goodsList.empty()) {
        ToastMan::show(trKey(QStringLiteral("str_splbbnwk")));
        return;
    }
    showLoading();
    startUpload();
}
