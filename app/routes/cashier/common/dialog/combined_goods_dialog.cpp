/*
 * Shows the parts of a combined goods in a three-column grid and reports whether the cashier
 * confirmed. The frame is built first with an empty grid; onBuildFinish() then asks the back end
 * for the parts, and the answer is stored and drawn by fillGrid(), which can run again on the same
 * grid. The parts are for display and do not change the answer.
 */
#include "routes/cashier/common/dialog/combined_goods_dialog.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "framework/task_outcome.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "http/http_error.h"
#include "routes/cashier/common/service/commodity_service.h"
#include "routes/common/dialog/select_dialog_frame.h"
#include "models/amount.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/network_image_widget.h"
#include "widgets/rounded_panel.h"

BaseCenterDialogState* CombinedGoodsDialog::buildState()
{
    return new _CombinedGoodsDialogState;
}

QCoro::Task<bool> CombinedGoodsDialog::confirm(int64_t id)
{
    const QVariant answer = co_await GetDialog::show(new CombinedGoodsDialog(id));
    // A close without an answer gives an invalid variant, which counts as not confirmed.
    co_return answer.isValid() && answer.toBool();
}

QWidget* _CombinedGoodsDialogState::buildChildWidget()
{
    auto* content = new QWidget;
    content->setFixedSize(SelectDialogFrame::units(1168), SelectDialogFrame::units(800));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, SelectDialogFrame::units(24));
    column->setSpacing(SelectDialogFrame::units(16));
    column->addWidget(
        SelectDialogFrame::titleBar(trKey(QStringLiteral("str_zuheshangping")),
                                    whileAlive(this, [](_CombinedGoodsDialogState* self) { self->closeDialog(); })));

    auto* gridHolder = new QWidget;
    // Kept in a field because the parts arrive after the widgets are built and fillGrid() has to
    // reach the layout again.
    m_grid = new QGridLayout(gridHolder);
    const int gap = SelectDialogFrame::units(20);
    m_grid->setContentsMargins(gap, 0, gap, 0);
    m_grid->setSpacing(gap);
    m_grid->setAlignment(Qt::AlignTop);
    // Equal stretches share the width among three columns even when a row is not full.
    for (int column = 0; column < 3; ++column) m_grid->setColumnStretch(column, 1);
    // Draws the parts already held, if there are any; before the query has answered the list is
    // empty.
    fillGrid();
    column->addWidget(SelectDialogFrame::scrollColumn(gridHolder, QStringLiteral("combinedParts")), 1);

    CustomClickOptions button;
    button.width = 400;
    button.height = 80;
    button.radius = 8;
    button.backgroundColor = QColor::fromRgba(SelectDialogFrame::accentColor);
    button.alignment = Qt::AlignCenter;
    button.onTapCallback = whileAlive(this, [](_CombinedGoodsDialogState* self) { self->closeDialog(true); });
    auto* confirm = new CustomClickWidget(
        CommonText::of(trKey(QStringLiteral("str_qrentianjia")), 28, Qt::white, {.maxLines = 1}), button);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    column->addWidget(confirm, 0, Qt::AlignHCenter);
    return content;
}

void _CombinedGoodsDialogState::fillGrid()
{
    // Deleting a layout item does not delete its widget, so the widget goes first, while the item
    // can still name it. Without this a second fill would put new cells over the old ones.
    while (QLayoutItem* item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Row and column come from the index: part 4 lands in row 1, column 1, since 4 / 3 = 1 and 4 %
    // 3 = 1. An empty list leaves the grid empty.
    for (std::size_t i = 0; i < parts.size(); ++i)
        m_grid->addWidget(buildPart(parts[i]), static_cast<int>(i / 3), static_cast<int>(i % 3));
}

QWidget* _CombinedGoodsDialogState::buildPart(const CombinedCommodityDetailModel& part)
{
    auto* cell = new RoundedPanel(QColor::fromRgba(0xFFF5F6FA), SelectDialogFrame::units(8));
    cell->setObjectName(QStringLiteral("combinedPart"));
    cell->setFixedHeight(SelectDialogFrame::units(150));
    auto* row = new QHBoxLayout(cell);
    const int pad = SelectDialogFrame::units(16);
    row->setContentsMargins(pad, pad, pad, pad);
    row->setSpacing(pad);
    NetworkImageWidget::Options picture;
    picture.width = 110;
    picture.height = 110;
    picture.radius = 6;
    // A part without a picture address leaves url at its default.
    if (part.resUrl) picture.url = QString::fromStdString(*part.resUrl);
    row->addWidget(new NetworkImageWidget(picture));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(SelectDialogFrame::units(4));
    auto* name = CommonText::of(QString::fromStdString(part.name.value_or("")), 24, QColor::fromRgba(0xFF222222),
                                {.maxLines = 1});
    name->setObjectName(QStringLiteral("partName"));
    texts->addWidget(name);
    auto* spec = CommonText::of(QString::fromStdString(part.spec.value_or("")), 22, QColor::fromRgba(0xFF888888),
                                {.maxLines = 1});
    spec->setObjectName(QStringLiteral("partSpec"));
    texts->addWidget(spec);
    // The quantity without decimals, as the parts are counted.
    const QString count = Amount::fromReal(part.number.value_or(0.0)).toFixed(0);
    // A missing number was read as 0 and shows x0; 2.0 shows x2.
    auto* number = CommonText::of(QStringLiteral("x") + count, 24, QColor::fromRgba(0xFF222222), {.maxLines = 1});
    number->setObjectName(QStringLiteral("partNumber"));
    texts->addWidget(number);
    row->addLayout(texts, 1);
    return cell;
}

void _CombinedGoodsDialogState::onBuildFinish()
{
    // The query needs m_grid for its result, so it must not start before buildChildWidget() has
    // run.
    BaseCenterDialogState::onBuildFinish();
    queryCombinedGoodsDetails();
}

void _CombinedGoodsDialogState::queryCombinedGoodsDetails()
{
    const int64_t id = widgetAs<CombinedGoodsDialog>()->id;
    showLoading();
    QCoro::connect(outcomeOf(CommodityService::queryCombinedGoodsDetails(id)), this,
                   [this](TaskOutcome<std::vector<CombinedCommodityDetailModel>> loaded) {
                       hideLoading();
                       // On failure the dialog stays open with the grid as it was.
                       if (loaded.failure) {
                           ToastMan::showErrorMessage(loaded.failure);
                           return;
                       }
                       parts = std::move(loaded.value);
                       fillGrid();
                   });
}
