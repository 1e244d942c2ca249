/*
 * Lays out one order line as a row of seven cells on a white face, and turns taps on it into calls
 * of the caller's actions. The figures and the selection are read from the line once, in the
 * constructor, so a change shows only when the row is built again. Taps take a detour:
 * mousePressEvent keeps the place of the press, the base class calls back for a tap, and onRowTap
 * compares the place with the mark and the stepper's keys.
 */
#include "routes/takeout/widget/take_out_order_refund_goods_item_widget.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <utility>

#include "framework/translations.h"
#include "routes/takeout/handler/take_out_order_common_handler.h"
#include "routes/takeout/widget/take_out_page_parts.h"
#include "models/amount.h"
#include "widgets/asset_image.h"
#include "widgets/dash_line.h"
#include "widgets/number_setting_widget.h"
#include "widgets/table_columns.h"
#include "widgets/text_fit.h"

namespace Parts = TakeOutParts;

// The shares add up to 98, so the name's 24 is about a quarter of the width shared out.
std::shared_ptr<TableColumns> TakeOutOrderRefundGoodsItemWidget::columns()
{
    return std::make_shared<TableColumns>(std::vector<int>(std::begin(kColumnStretch), std::end(kColumnStretch)),
                                          Parts::units(8));
}

// The base class is set up before m_actions, so onDelete is copied out of actions before the whole
// is moved. In the body only m_actions may be used, as the parameter has been moved from.
TakeOutOrderRefundGoodsItemWidget::TakeOutOrderRefundGoodsItemWidget(const TakeOutCommodityVOS& line, Actions actions,
                                                                     const std::shared_ptr<TableColumns>& columns,
                                                                     QWidget* parent)
    : SlidableActionRow(
          {SlideAction{trKey(QStringLiteral("str_shanchu")), QColor::fromRgba(Parts::kRed), actions.onDelete,
                       QStringLiteral("refundLineDeleteAction")}},
          [](int) { return Parts::units(140); }, [this] { onRowTap(); }, parent),
      m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("refundGoodsItem"));
    setAccessibleName(QString::fromStdString(line.commodityName.value_or(std::string())));
    const std::optional<QString> addOns = TakeOutOrderCommonHandler::formatChargingRelationGoodsString(line.charging);
    // Higher where a long name takes more lines.
    setMinimumHeight(Parts::units(addOns ? 150 : 104));

    auto* face = new QWidget();
    face->setObjectName(QStringLiteral("refundRowFace"));
    face->setAttribute(Qt::WA_StyledBackground);
    // Tied to the object name, the style stays on the face; a bare rule would also reach the
    // widgets inside it.
    face->setStyleSheet(QStringLiteral("#refundRowFace { background: white; border-bottom: 1px solid #E0E0E0; }"));
    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(Parts::units(24), Parts::units(12), Parts::units(24), Parts::units(12));
    column->setSpacing(Parts::units(8));

    const QColor text = QColor::fromRgba(Parts::kText);
    auto* cells = new QWidget();
    cells->setObjectName(QStringLiteral("refundLineCells"));
    // Cells must be added in the order of kColumnStretch: mark, names, original price, discount,
    // price, stepper, money.
    auto* row = new TableRowLayout(columns, cells);
    const bool selected = line.refundSelected.value_or(false);
    const QString markName =
        selected ? QStringLiteral("images/icon_batch_select.png") : QStringLiteral("images/icon_batch_un_select.png");
    auto* markCell = new QWidget();
    auto* markLine = new QHBoxLayout(markCell);
    markLine->setContentsMargins(0, 0, 0, 0);
    auto* mark = new AssetImageView(AssetImage::pixmap(markName), QSizeF(Parts::units(28), Parts::units(28)));
    mark->assetName = markName;
    mark->setObjectName(QStringLiteral("refundLineMark"));
    markLine->addWidget(mark, 0, Qt::AlignLeft | Qt::AlignVCenter);
    // The cell, not just the 28-unit picture in it, is what a tap is checked against.
    m_mark = markCell;
    row->addWidget(markCell);

    auto* names = new QWidget();
    auto* nameColumn = new QVBoxLayout(names);
    nameColumn->setContentsMargins(0, 0, 0, 0);
    nameColumn->setSpacing(Parts::units(4));
    // The name wraps in its column on as many lines as it needs, the size on
    // two; the figures keep one line, a little smaller in a narrow column.
    nameColumn->addWidget(
        Parts::text(QString::fromStdString(line.commodityName.value_or(std::string())), 22, text, 500, 8));
    nameColumn->addWidget(Parts::text(QString::fromStdString(line.specification.value_or(std::string())), 18,
                                      QColor::fromRgba(Parts::kGrey), 400, 2));
    row->addWidget(names);

    const auto moneyCell = [&](const QString& value, const QString& name) {
        auto* cell =
            new FittingTextLabel(value, CommonTextStyle::customStyle(20, {.textColor = text}), 1, Qt::AlignCenter);
        cell->setObjectName(name);
        row->addWidget(cell);
    };
    moneyCell(Parts::money(line.totalPrice), QStringLiteral("refundLineOriginalPrice"));
    moneyCell(Parts::money(line.refundDiscountAmount), QStringLiteral("refundLineDiscount"));
    moneyCell(Parts::money(line.price), QStringLiteral("refundLinePrice"));

    // A missing count is taken as 0. For a piece line a count of 3 can be reduced, while 1 or 0
    // cannot.
    const Amount count = Amount::fromReal(line.count.value_or(0.0));
    // A weighed line's minus takes nothing off: it shows grey.
    const bool reducible = !TakeOutOrderCommonHandler::isWeighed(line) && count > Amount(1);
    m_stepper = new NumberSettingWidget(m_actions.onIncrease, reducible, TakeOutOrderCommonHandler::countText(line),
                                        m_actions.onDecrease, selected, 160);
    m_stepper->setObjectName(QStringLiteral("refundLineStepper"));
    auto* stepperCell = new QWidget();
    auto* stepperLine = new QHBoxLayout(stepperCell);
    stepperLine->setContentsMargins(0, 0, 0, 0);
    stepperLine->addWidget(m_stepper, 0, Qt::AlignCenter);
    row->addWidget(stepperCell);

    // Worked out from refundUnitPrice, not from the price shown before it: 12.50 at a count of 2
    // gives 25.00, and a missing unit price gives 0.00.
    const Amount refund = Amount::fromReal(line.refundUnitPrice.value_or(0.0)) * count;
    moneyCell(refund.toMoneyText(), QStringLiteral("refundLineMoney"));
    column->addWidget(cells, 1);

    if (addOns) {
        column->addWidget(new DashLine(1, QColor::fromRgba(Parts::kLine), 6));
        auto* addOnText =
            Parts::text(trKey(QStringLiteral("str_jialiao")) + *addOns, 18, QColor::fromRgba(Parts::kGrey));
        addOnText->setObjectName(QStringLiteral("refundLineAddOns"));
        column->addWidget(addOnText);
    }
    setContent(face);
}

void TakeOutOrderRefundGoodsItemWidget::mousePressEvent(QMouseEvent* event)
{
    // Stored before the base class sees the event, as onRowTap is called without a position.
    m_pressAt = event->position().toPoint();
    SlidableActionRow::mousePressEvent(event);
}

// Maps the part's top left corner into this row's coordinates and tests the press against the
// part's area: a part at (100, 20) sized 40 by 40 holds a press at (120, 30). The part must lie
// inside this row, as mapTo needs an ancestor; a null part holds nothing.
bool TakeOutOrderRefundGoodsItemWidget::pressedOn(const QWidget* part) const
{
    if (!part) return false;
    return QRect(part->mapTo(this, QPoint(0, 0)), part->size()).contains(m_pressAt);
}

void TakeOutOrderRefundGoodsItemWidget::onRowTap()
{
    // The row's face lets the mouse through to the row: the press tells which part was meant.
    if (pressedOn(m_mark)) {
        if (m_actions.onSelect) m_actions.onSelect();
    } else if (pressedOn(m_stepper->plusKey())) {
        if (m_actions.onIncrease) m_actions.onIncrease();
    } else if (pressedOn(m_stepper->minusKey())) {
        // Called even where the minus shows grey, so the lower limit is not kept here.
        if (m_actions.onDecrease) m_actions.onDecrease();
    } else if (pressedOn(m_stepper->numberKey())) {
        if (m_actions.onWeigh) m_actions.onWeigh();
    }
}
