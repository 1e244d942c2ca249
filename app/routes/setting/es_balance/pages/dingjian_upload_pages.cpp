/*
 * Builds the screens that send goods or a label format to a DingJian scale. The goods state turns
 * the inherited goodsList into the controller's records, and the label state keeps one flag that
 * both marks the chosen size and picks the data to send. In both cases the controller gets its
 * toasts first, and then the controller and its started transfer go to runUpload.
 */
#include "routes/setting/es_balance/pages/dingjian_upload_pages.h"

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "routes/setting/es_balance/dingjian/dingjian_transform_controllers.h"
#include "routes/setting/es_balance/dingjian/label_data_creator.h"
#include "routes/setting/es_balance/widget/es_balance_common_widget.h"
#include "models/amount.h"

#include <QVBoxLayout>

BaseWidgetState* DingJianUploadGoodsPage::getState()
{
    return new _DingJianUploadGoodsPageState();
}

// Makes one record for each goods entry and keeps the default of a field the entry lacks. The
// price goes out as text in whole cents without a decimal point: 12.34 becomes 1234.
void _DingJianUploadGoodsPageState::startUpload()
{
    std::vector<DingJianGoodsInfo> goods;
    goods.reserve(goodsList.size());
    for (const GoodsInfo& record : goodsList) {
        DingJianGoodsInfo item;
        if (record.name) item.name = QString::fromStdString(*record.name);
        if (record.barcode) item.barcode = QString::fromStdString(*record.barcode);
        // The price in cents, rounded to whole cents.
        if (record.sellPrice) item.price = (*record.sellPrice * Amount(100)).rounded(0).toFixed(0);
        goods.push_back(std::move(item));
    }
    // The nullptr stands where the label controller takes its success handler; here success is
    // reported through onGoodsSent, which has to be set before transformGoodsInfo is called.
    auto* controller =
        new DingJianTransformGoodsController(ipAddress(), nullptr, failedToast(QStringLiteral("str_scspsb")), this);
    controller->onGoodsSent = goodsSentToast(QStringLiteral("str_scspcg"));
    runUpload(controller, controller->transformGoodsInfo(std::move(goods)));
}

BaseWidgetState* DingJianUploadLabelPage::getState()
{
    return new _DingJianUploadLabelPageState();
}

QString _DingJianUploadLabelPageState::buildTitleString()
{
    return trKey(QStringLiteral("str_shangchuanbiaoqian"));
}

QWidget* _DingJianUploadLabelPageState::buildContentWidget(QWidget*)
{
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    const int inset = scaledPx(24);
    column->setContentsMargins(inset, 0, inset, inset);
    column->setSpacing(scaledPx(8));
    column->addWidget(EsBalanceCommonWidget::buildHeading(trKey(QStringLiteral("str_leixing"))));
    // The two rows read the same flag, one of them negated, so exactly one is marked. The sizes
    // shown here must agree with the formats that uploadLabel picks.
    column->addWidget(EsBalanceCommonWidget::buildCard(
        {EsBalanceCommonWidget::buildChoiceRow(
             QStringLiteral("40 x 30 mm"), !large,
             whileAlive(this, [](_DingJianUploadLabelPageState* self) { self->chooseSize(false); }),
             QStringLiteral("labelSmallRow")),
         EsBalanceCommonWidget::buildChoiceRow(
             QStringLiteral("56 x 40 mm"), large,
             whileAlive(this, [](_DingJianUploadLabelPageState* self) { self->chooseSize(true); }),
             QStringLiteral("labelLargeRow"))},
        QStringLiteral("scaleLabelSizeCard")));
    column->addStretch(1);
    return withBottomBar(body, trKey(QStringLiteral("str_shangchuan")),
                         whileAlive(this, &_DingJianUploadLabelPageState::uploadLabel),
                         QStringLiteral("uploadLabelButton"));
}

void _DingJianUploadLabelPageState::chooseSize(bool chosenLarge)
{
    large = chosenLarge;
    onRefreshState();
}

void _DingJianUploadLabelPageState::uploadLabel()
{
    showLoading();
    // This controller hands an optional text to its success handler, while succeededToast gives a
    // function without arguments. The lambda joins the two: it drops the text and calls the toast
    // only when the success arrives.
    auto* controller = new DingJianTransformLabelController(
        ipAddress(),
        whileAlive(this, [](_DingJianUploadLabelPageState* self,
                            const std::optional<QString>&) { self->succeededToast(QStringLiteral("str_scbqcg"))(); }),
        failedToast(QStringLiteral("str_scbqsb")), this);
    // The flag is read at the press of the button, so the format sent is the one marked at that
    // moment: true gives 56 x 40, false 40 x 30.
    runUpload(controller,
              controller->transformLabel(large ? LabelDataCreator::create56X40() : LabelDataCreator::create40X30()));
}
