/*
 * Builds the screens that send goods, hot keys and a label format to a DaHua scale, and starts the
 * uploads. Each upload takes the same path: the state turns what it holds into the controller's
 * input, gives the controller its toasts, and passes the controller and the started upload to
 * runUpload. The goods come from the inherited goodsList, the hot keys are queried once the page
 * is built, and the label type is picked on screen. A finished query or a choice changes the state
 * first and then asks for a refresh, so the content is built from the new values.
 */
#include "routes/setting/es_balance/pages/dahua_upload_pages.h"

#include "framework/size_adapter.h"
#include "framework/task_outcome.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "routes/setting/es_balance/dahua/dahua_transform_controllers.h"
#include "routes/setting/es_balance/es_balance_service.h"
#include "routes/setting/es_balance/widget/es_balance_common_widget.h"
#include "utils/numer_util.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// UTF-8 lines that the label page joins with line breaks, in this order. They tell the user to
// check that the label's barcode starts with 22 and, if it does not, which keys to press on the
// scale to set it.
const char* const kDaHuaLabelTips[] = {
    "大华TM系列：",
    "打印出的标签，收银台扫码无法识别，请检查标签条码是否是22开头，如果不是请按以下步骤操作",
    "1、待机状态下，按功能键，输入70358，点击确认键；",
    "2、按26次去皮键；",
    "3、输入22，按确认键；",
};

}  // namespace

BaseWidgetState* DaHuaUploadGoodsPage::getState()
{
    return new _DaHuaUploadGoodsPageState();
}

// Makes one record for each entry of goodsList, in the same order. A missing name, barcode or
// price does not drop the goods: that field just keeps the default of DaHuaGoodsInfo.
void _DaHuaUploadGoodsPageState::startUpload()
{
    std::vector<DaHuaGoodsInfo> goods;
    goods.reserve(goodsList.size());
    for (const GoodsInfo& record : goodsList) {
        DaHuaGoodsInfo item;
        if (record.name) item.name = QString::fromStdString(*record.name);
        if (record.barcode) item.plu = QString::fromStdString(*record.barcode);
        // The scale's price text is the one its real has always given (a third
        // decimal rounds as the real does).
        if (record.sellPrice) item.price = NumberUtil::formatDoubleNumber(record.sellPrice->toReal(), 2, true);
        goods.push_back(std::move(item));
    }
    // The success argument is nullptr because the success toast of a goods upload goes through
    // onGoodsSent instead.
    auto* controller = new DaHuaEsBalanceTransformGoodsController(ipAddress(), nullptr,
                                                                  failedToast(QStringLiteral("str_spscsb")), this);
    // Set before upload() is called in the next statement, so that the handler is in place when
    // the sending starts.
    controller->onGoodsSent = goodsSentToast(QStringLiteral("str_spsccg"));
    runUpload(controller, controller->upload(std::move(goods)));
}

BaseWidgetState* DaHuaUploadHotKeyPage::getState()
{
    return new _DaHuaUploadHotKeyPageState();
}

void _DaHuaUploadHotKeyPageState::onBuildFinish()
{
    _EsBalanceUploadPageState::onBuildFinish();
    queryHotKeys();
}

QString _DaHuaUploadHotKeyPageState::buildTitleString()
{
    return trKey(QStringLiteral("str_shangchuanrejian"));
}

// Loads the hot keys in the background. The page is the context of the connection, so the handler
// does not run if the page is destroyed before the answer comes.
void _DaHuaUploadHotKeyPageState::queryHotKeys()
{
    showLoading();
    QCoro::connect(outcomeOf(EsBalanceService::queryHotKeys()), this,
                   [this](TaskOutcome<std::vector<WeightGoodsHotkeyModel>> loaded) {
                       // Comes before the outcome is looked at, so that a failed query ends the
                       // loading display as well.
                       hideLoading();
                       // The old keys go first, so a failed query leaves an empty list, which
                       // uploadHotKey then refuses to send.
                       hotKeys.clear();
                       if (loaded.failure)
                           ToastMan::showErrorMessage(loaded.failure);
                       else
                           hotKeys = std::move(loaded.value);
                       // Runs after both outcomes: the table must show either the new rows or its
                       // empty state.
                       onRefreshState();
                   });
}

QWidget* _DaHuaUploadHotKeyPageState::buildContentWidget(QWidget*)
{
    std::vector<QStringList> rows;
    for (size_t i = 0; i < hotKeys.size(); ++i) {
        const WeightGoodsHotkeyModel& key = hotKeys[i];
        const size_t n = i + 1;
        // A key without a PLU gets its row number padded with zeros: the first row gives 0001 and
        // the twelfth 0012. This is for display only; uploadHotKey sends hotKeys as loaded,
        // without this text.
        const QString plu = key.plu ? QString::fromStdString(*key.plu)
                                    : (n <= 9 ? QStringLiteral("000") : QStringLiteral("00")) + QString::number(n);
        // The cells follow the order of the three column titles given to buildTable below, so a
        // change to one needs the same change to the other. A missing hot key number or name gives
        // an empty cell.
        rows.push_back({key.hotKey ? QString::number(*key.hotKey) : QString(), plu,
                        QString::fromStdString(key.name.value_or(""))});
    }
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    const int inset = scaledPx(24);
    column->setContentsMargins(inset, 0, inset, inset);
    column->addWidget(EsBalanceCommonWidget::buildTable(
        {trKey(QStringLiteral("str_rejianbianma")), trKey(QStringLiteral("str_pluma")),
         trKey(QStringLiteral("str_shangpinmingchen"))},
        rows, QStringLiteral("scaleHotKeyLine"), 2, trKey(QStringLiteral("str_tianjiashangpin"))));
    column->addStretch(1);
    return withBottomBar(body, trKey(QStringLiteral("str_shangchuan")),
                         whileAlive(this, &_DaHuaUploadHotKeyPageState::uploadHotKey),
                         QStringLiteral("uploadHotKeyButton"));
}

void _DaHuaUploadHotKeyPageState::uploadHotKey()
{
    // Checked before showLoading, so that this early return leaves no loading display behind.
    if (hotKeys.empty()) {
        ToastMan::show(trKey(QStringLiteral("str_sprjlbbnwk")));
        return;
    }
    showLoading();
    auto* controller = new DaHuaEsBalanceTransformHotKeyController(
        ipAddress(), succeededToast(QStringLiteral("str_rjsccg")), failedToast(QStringLiteral("str_rjscsb")), this);
    runUpload(controller, controller->upload(hotKeys));
}

BaseWidgetState* DaHuaUploadLabelPage::getState()
{
    return new _DaHuaUploadLabelPageState();
}

QString _DaHuaUploadLabelPageState::buildTitleString()
{
    return trKey(QStringLiteral("str_shangchuanbiaoqian"));
}

QWidget* _DaHuaUploadLabelPageState::buildContentWidget(QWidget*)
{
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    const int inset = scaledPx(24);
    column->setContentsMargins(inset, 0, inset, inset);
    column->setSpacing(scaledPx(8));
    column->addWidget(EsBalanceCommonWidget::buildCard(
        {EsBalanceCommonWidget::buildInfoRow(trKey(QStringLiteral("str_chicun")), QStringLiteral("40 x 30 mm"),
                                             QStringLiteral("scaleLabelSizeRow"))},
        QStringLiteral("scaleLabelSizeCard")));
    column->addWidget(EsBalanceCommonWidget::buildHeading(trKey(QStringLiteral("str_leixing"))));
    // Both rows take their mark from labelType, and a tap only sets labelType and refreshes, so
    // just one row is marked at a time.
    column->addWidget(EsBalanceCommonWidget::buildCard(
        {EsBalanceCommonWidget::buildChoiceRow(
             trKey(QStringLiteral("str_leixinyi")), labelType == 1,
             whileAlive(this, [](_DaHuaUploadLabelPageState* self) { self->chooseType(1); }),
             QStringLiteral("labelTypeOneRow")),
         EsBalanceCommonWidget::buildChoiceRow(
             trKey(QStringLiteral("str_leixiner")), labelType == 2,
             whileAlive(this, [](_DaHuaUploadLabelPageState* self) { self->chooseType(2); }),
             QStringLiteral("labelTypeTwoRow"))},
        QStringLiteral("scaleLabelTypeCard")));
    column->addWidget(EsBalanceCommonWidget::buildHeading(trKey(QStringLiteral("str_biaoqianyangshi"))));
    // The sample has the same 4 to 3 shape as the 40 x 30 mm size shown above; it does not depend
    // on labelType.
    column->addWidget(EsBalanceCommonWidget::buildLabelSample(400, 300));
    auto* tips = new QHBoxLayout();
    tips->setSpacing(scaledPx(8));
    tips->addWidget(EsBalanceCommonWidget::buildTipIcon(24), 0, Qt::AlignTop);
    QStringList lines;
    for (const char* line : kDaHuaLabelTips) lines << QString::fromUtf8(line);
    // Fixed help of the scale maker's menus, not translated.
    auto* tipText = new QLabel(lines.join(QLatin1Char('\n')));
    // The style sheet below selects the label by this name, so renaming it here alone would lose
    // the grey colour.
    tipText->setObjectName(QStringLiteral("scaleLabelTips"));
    tipText->setWordWrap(true);
    QFont tipFont = tipText->font();
    // QFont takes only pixel sizes above zero, so a very small scale is held at 1.
    tipFont.setPixelSize(std::max(1, qRound(SizeAdapter::textSize(22))));
    tipText->setFont(tipFont);
    tipText->setStyleSheet(QStringLiteral("#scaleLabelTips { color: #999999; }"));
    tips->addWidget(tipText, 1);
    column->addLayout(tips);
    column->addStretch(1);
    return withBottomBar(body, trKey(QStringLiteral("str_shangchuan")),
                         whileAlive(this, &_DaHuaUploadLabelPageState::uploadLabel),
                         QStringLiteral("uploadLabelButton"));
}

void _DaHuaUploadLabelPageState::chooseType(int type)
{
    labelType = type;
    onRefreshState();
}

void _DaHuaUploadLabelPageState::uploadLabel()
{
    showLoading();
    auto* controller = new DaHuaEsBalanceTransformLabelController(
        ipAddress(), succeededToast(QStringLiteral("str_bqsccg")), failedToast(QStringLiteral("str_bqscsb")), this);
    // Type 2 sends LabelTypeB and any other value LabelTypeA, so a third type would need a case
    // here as well as a row in buildContentWidget.
    runUpload(controller, controller->upload(labelType == 2 ? LabelSize::LabelTypeB : LabelSize::LabelTypeA));
}
