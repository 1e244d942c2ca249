/*
 * Asks the back end for the stock of one goods by its barcode and shows one row for each shop in
 * the answer, with their sum beside the goods' picture. The first build runs with no rows and a
 * total of 0; onBuildFinish then starts doQuery, whose answer goes to showInventory. That fills
 * rows and totalStock and asks for a refresh, and buildChildWidget reads both fields. The goods'
 * own name, barcode and picture come from goodsBean, not from the answer.
 */
#include "routes/cashier/common/dialog/goods_inventory_query_dialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <memory>
#include <vector>

#include "framework/task_outcome.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "routes/cashier/common/dialog/dialog_keys.h"
#include "routes/cashier/common/service/goods_inventory_service.h"
#include "routes/common/dialog/select_dialog_frame.h"
#include "widgets/common_text.h"
#include "widgets/network_image_widget.h"
#include "widgets/table_columns.h"
#include "widgets/text_fit.h"

namespace {

const QColor kStockText(0xFF333333);
const QColor kStockGrey(0xFF999999);

// The columns of the shops' list, shared by its heading row and its rows.
std::shared_ptr<TableColumns> stockTable()
{
    // One number for each of the five cells, in the order shop, name, size, unit and stock. A new
    // cell needs a number here and a place in both the heading row and the shops' rows.
    return std::make_shared<TableColumns>(std::vector<int>{3, 3, 2, 1, 2}, SelectDialogFrame::units(12));
}

// Puts the cells into one row over the given columns. The layout belongs to the row and makes the
// row the parent of each cell, so the cells are deleted with it.
QWidget* stockColumns(const std::shared_ptr<TableColumns>& columns, const QList<QWidget*>& cells, const QString& name)
{
    auto* row = new QWidget;
    row->setObjectName(name);
    auto* layout = new TableRowLayout(columns, row);
    for (QWidget* cell : cells) layout->addWidget(cell);
    return row;
}

CommonTextLabel* stockCell(const QString& text, int size, const QColor& color, Qt::Alignment align = Qt::AlignLeft,
                           int maxLines = 1)
{
    return CommonText::of(text, size, color, {.maxLines = maxLines, .textAlign = align});
}

}  // namespace

BaseCenterDialogState* GoodsInventoryQueryDialog::buildState()
{
    return new _GoodsInventoryQueryDialogState;
}

QString GoodsInventoryQueryDialog::stockText(const Amount& stock)
{
    // Rounding comes before the text is made, so 1.2346 reads 1.235 while 2.250 reads 2.25. The
    // rows and the total both use this, which keeps their form alike.
    return stock.rounded(3).toShortestText();
}

void _GoodsInventoryQueryDialogState::initState()
{
    DialogKeys::bind(widget(), QKeySequence(Qt::Key_Escape), whileAlive(this, [](auto* self) { self->closeDialog(); }));
}

void _GoodsInventoryQueryDialogState::onBuildFinish()
{
    // The base class finishes its own part first. The query waits for this point so that the
    // loading sign and the refreshed list come over a dialog that is already built.
    BaseCenterDialogState::onBuildFinish();
    widget()->setFocus();
    doQuery();
}

void _GoodsInventoryQueryDialogState::doQuery()
{
    // A goods without a barcode is queried with an empty text; there is no check before the
    // request.
    const QString barcode =
        QString::fromStdString(widgetAs<GoodsInventoryQueryDialog>()->goodsBean.barcode.value_or(""));
    showLoading();
    // outcomeOf delivers a failed request as a value with failure set, so showInventory handles
    // both results. Passing this as the context drops the callback once the state is destroyed,
    // which is what makes the captured pointer usable.
    QCoro::connect(
        outcomeOf(GoodsInventoryService::queryInventory(barcode)), this,
        [this](TaskOutcome<std::vector<QueryShopGoodsInventoryBean>> answer) { showInventory(std::move(answer)); });
}

void _GoodsInventoryQueryDialogState::showInventory(TaskOutcome<std::vector<QueryShopGoodsInventoryBean>> answer)
{
    // Comes before the check of the answer, so the loading sign goes away after a failure too.
    hideLoading();
    if (answer.failure) {
        ToastMan::showErrorMessage(answer.failure);
        // Leaves before rows and totalStock are touched, and without a refresh: what the dialog
        // showed before the query stays.
        return;
    }
    // Both are reset together, since the loop below appends to the one and adds to the other; a
    // second answer would otherwise be counted on top of the first.
    rows.clear();
    totalStock = Amount();
    for (const QueryShopGoodsInventoryBean& shop : answer.value) {
        ShopGoodsInventoryBean row;
        row.shopName = QString::fromStdString(shop.shopName.value_or(""));
        row.name = QString::fromStdString(shop.name.value_or(""));
        row.spec = QString::fromStdString(shop.spec.value_or(""));
        row.unit = QString::fromStdString(shop.unit.value_or(""));
        // A shop without a stock figure keeps its row and counts as 0. With 10, no figure and 2.25
        // the rows show 10, 0 and 2.25 and the total is 12.25.
        row.inventoryNum = shop.inventoryNum.value_or(0);
        totalStock = totalStock + Amount::fromReal(row.inventoryNum);
        rows.push_back(std::move(row));
    }
    // The rows and the total are plain fields that announce no change, so the new values appear
    // through this call. It has to come after the loop.
    onRefreshState();
}

// Builds the whole panel from the current state: title bar, goods line with the total, heading row
// and list. Nothing here is kept for a later update; new figures are shown by building again.
QWidget* _GoodsInventoryQueryDialogState::buildChildWidget()
{
    const GoodsBean& goods = widgetAs<GoodsInventoryQueryDialog>()->goodsBean;
    auto* content = new QWidget;
    content->setFixedSize(SelectDialogFrame::units(1200), SelectDialogFrame::units(800));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(SelectDialogFrame::titleBar(trKey(QStringLiteral("str_kucunchaxun")),
                                                  whileAlive(this, [](auto* self) { self->closeDialog(); })));

    auto* body = new QVBoxLayout;
    const int pad = SelectDialogFrame::units(24);
    body->setContentsMargins(pad, pad, pad, pad);
    body->setSpacing(SelectDialogFrame::units(16));
    auto* goodsRow = new QHBoxLayout;
    goodsRow->setSpacing(SelectDialogFrame::units(16));
    NetworkImageWidget::Options picture;
    picture.width = 96;
    picture.height = 96;
    picture.radius = 6;
    // Without a picture address the option keeps its default, and the widget still takes its place
    // in the line.
    if (goods.resUrl) picture.url = QString::fromStdString(*goods.resUrl);
    goodsRow->addWidget(new NetworkImageWidget(picture));
    auto* names = new QVBoxLayout;
    // A long name takes a second line beside the picture.
    names->addWidget(stockCell(QString::fromStdString(goods.name.value_or("")), 26, kStockText, Qt::AlignLeft, 2));
    names->addWidget(stockCell(QString::fromStdString(goods.barcode.value_or("")), 22, kStockGrey));
    goodsRow->addLayout(names, 1);
    auto* total = stockCell(trKey(QStringLiteral("str_zkcun")) + GoodsInventoryQueryDialog::stockText(totalStock), 26,
                            QColor(0xFFF5222D), Qt::AlignRight);
    total->setObjectName(QStringLiteral("totalStock"));
    goodsRow->addWidget(total, 1, Qt::AlignVCenter);
    body->addLayout(goodsRow);

    auto* titles = new QWidget;
    // A plain child widget paints no background of its own; without this the grey set in the
    // palette would not show.
    titles->setAutoFillBackground(true);
    QPalette grey = titles->palette();
    grey.setColor(QPalette::Window, QColor(SelectDialogFrame::barColor));
    titles->setPalette(grey);
    // The heading row and the shops' rows share their columns.
    const std::shared_ptr<TableColumns> columns = stockTable();
    auto* titleRow = new QVBoxLayout(titles);
    // The 12 units at the left and right are the same as the list's side margins below, so the
    // headings start at the same left edge as the cells under them.
    titleRow->setContentsMargins(SelectDialogFrame::units(12), SelectDialogFrame::units(12),
                                 SelectDialogFrame::units(12), SelectDialogFrame::units(12));
    // The headings stand in the order of the cells built for each shop below; changing one order
    // means changing the other. The stock heading loses its blanks and is set to the right, like
    // the figures under it.
    titleRow->addWidget(stockColumns(
        columns,
        {stockCell(trKey(QStringLiteral("str_median")), 22, kStockGrey, Qt::AlignLeft, 2),
         stockCell(trKey(QStringLiteral("str_name")), 22, kStockGrey, Qt::AlignLeft, 2),
         stockCell(trKey(QStringLiteral("str_space")), 22, kStockGrey, Qt::AlignLeft, 2),
         stockCell(trKey(QStringLiteral("str_danwei")), 22, kStockGrey, Qt::AlignLeft, 2),
         stockCell(trKey(QStringLiteral("str_kucun")).remove(QLatin1Char(' ')), 22, kStockGrey, Qt::AlignRight, 2)},
        QStringLiteral("stockHeader")));
    body->addWidget(titles);

    auto* list = new QWidget;
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(SelectDialogFrame::units(12), 0, SelectDialogFrame::units(12), 0);
    listLayout->setSpacing(SelectDialogFrame::units(16));
    for (const ShopGoodsInventoryBean& row : rows) {
        // Zero and negative stocks are both grey; red is for a stock above 0.
        const bool inStock = row.inventoryNum > 0;
        // A long stock keeps its line, a little smaller.
        auto* stock = new FittingTextLabel(GoodsInventoryQueryDialog::stockText(Amount::fromReal(row.inventoryNum)),
                                           CommonTextStyle::setStyle(22, inStock ? QColor(0xFFF5222D) : kStockGrey), 1,
                                           Qt::AlignRight);
        stock->setObjectName(QStringLiteral("shopStock"));
        // A chain's long shop names and goods names wrap in their columns, the
        // size and unit on two lines; the row grows with them.
        listLayout->addWidget(stockColumns(columns,
                                           {stockCell(row.shopName, 22, kStockText, Qt::AlignLeft, 3),
                                            stockCell(row.name, 22, kStockText, Qt::AlignLeft, 3),
                                            stockCell(row.spec, 22, kStockText, Qt::AlignLeft, 2),
                                            stockCell(row.unit, 22, kStockText, Qt::AlignLeft, 2), stock},
                                           QStringLiteral("stockRow")));
    }
    // Takes up the height that is left, so a few rows stay together at the top instead of
    // spreading over the list.
    listLayout->addStretch(1);
    // The list gets the height left by the goods line and the headings, and scrolls when its rows
    // need more.
    body->addWidget(SelectDialogFrame::scrollColumn(list, QStringLiteral("stockList")), 1);
    column->addLayout(body, 1);
    return content;
}
