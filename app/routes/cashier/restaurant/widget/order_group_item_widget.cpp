/*
 * Builds a dish group once, in its constructor, from either a batch or a table. Both constructors
 * end in build(), which flattens the source with getGoodsList, totals it with getPaidAmount, then
 * adds a header and, when the group is open, its rows. Each row passes through lookOf, which
 * settles the slide action and the leading box or mark before the base row is constructed. Taps
 * change no state here: they go out through the stored OrderGroupActions with the flags as they
 * stood at build time, so a new state shows once the group is built again.
 */
#include "routes/cashier/restaurant/widget/order_group_item_widget.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "enums/desk_order_codes.h"
#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "models/amount.h"
#include "models/goods_model.h"
#include "widgets/asset_image.h"
#include "widgets/common_divider.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"

namespace {

// The small dot before a batch's state.
class BatchDot : public QWidget
{
public:
    explicit BatchDot(QColor color) : m_color(color)
    {
        const int side = qRound(SizeAdapter::width(10));
        setFixedSize(side, side);
        // The dot sits inside the title's click area; letting mouse events through makes a tap on
        // it expand the group too.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QColor m_color;
};

// Both sides go through the width scale, so the icon stays square even where the width and height
// scales differ.
AssetImageView* groupIcon(const QString& name, double side)
{
    auto* view =
        new AssetImageView(AssetImage::pixmap(name), QSizeF(SizeAdapter::width(side), SizeAdapter::width(side)));
    view->assetName = name;
    return view;
}

}  // namespace

// ---- a dish row -------------------------------------------------------------------

QString RestaurantGoodsItemWidget::relationMarkOf(std::optional<int64_t> orderStatus)
{
    // The mark is an asset name: lookOf hands it to groupIcon unchanged.
    return QString::fromLatin1(DeskDishStates::row(orderStatus).relationMark);
}

// Static because its result is an argument of the base constructor, when no member of the row
// exists yet.
ShopCartGoodsItemWidget::RowLook RestaurantGoodsItemWidget::lookOf(const GoodsBean& goods,
                                                                   std::function<void()> onSelect, bool selectionShown,
                                                                   bool relationMarkShown)
{
    // A dish without a status compares unequal to both states below, so it counts as open: it
    // slides, and to "delete".
    const bool closed = goods.orderStatus == DeskDishState::checkedOut;
    RowLook look;
    look.canSlide = !closed;
    look.deleteText =
        trKey(goods.orderStatus == DeskDishState::sent ? QStringLiteral("str_tuicai") : QStringLiteral("str_shanchu"));
    const bool box = selectionShown && !closed;
    // With neither box nor mark there is no leading widget at all, rather than an empty one taking
    // room.
    if (!box && !relationMarkShown) return look;
    auto* leading = new QWidget;
    auto* row = new QHBoxLayout(leading);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(qRound(SizeAdapter::width(8)));
    if (box) {
        auto* check = groupIcon(goods.isSelect.value_or(false) ? QStringLiteral("images/icon_batch_select.png")
                                                               : QStringLiteral("images/icon_batch_un_select.png"),
                                28);
        check->setObjectName(QStringLiteral("dishSelect"));
        row->addWidget(check);
        // The select action is handed over with the box alone; a row showing just the mark, or a
        // closed dish, drops it.
        look.onLeadingTap = std::move(onSelect);
    }
    if (relationMarkShown) {
        auto* mark = groupIcon(relationMarkOf(goods.orderStatus), 24);
        mark->setObjectName(QStringLiteral("dishRelationMark"));
        row->addWidget(mark);
    }
    look.leading = leading;
    return look;
}

RestaurantGoodsItemWidget::RestaurantGoodsItemWidget(const GoodsBean& goods, std::function<void()> onTap,
                                                     std::function<void(const GoodsBean& goods)> onDelete,
                                                     std::function<void()> onSelect, bool selectionShown,
                                                     bool relationMarkShown, SlidableRowGroup* group, QWidget* parent)
    : ShopCartGoodsItemWidget(goods, std::move(onTap), std::move(onDelete), group,
                              lookOf(goods, std::move(onSelect), selectionShown, relationMarkShown), parent)
{
    setObjectName(QStringLiteral("dishRow"));
}

// ---- a group ----------------------------------------------------------------------

std::vector<GoodsBean> OrderGroupItemWidget::getGoodsList(const DeskOrderType* batch, const DeskModel* table)
{
    // The batch wins if both are given, and neither gives an empty list. A table's dishes come
    // batch after batch, and build() uses positions in this joined list as dish indexes.
    if (batch) return batch->goodsBeanList;
    std::vector<GoodsBean> goods;
    if (table)
        for (const DeskOrderType& each : table->orderTypeList)
            goods.insert(goods.end(), each.goodsBeanList.begin(), each.goodsBeanList.end());
    return goods;
}

// Counts dishes, not pieces, and adds each add-on by its own number, not times the dish's. One
// dish at 10 x 2 with an add-on at 3 x 1 gives 23 and a count of 1. A missing price or number
// counts as 0.
Amount OrderGroupItemWidget::getPaidAmount(const std::vector<GoodsBean>& goods, int* dishCount)
{
    Amount amount;
    int count = 0;
    for (const GoodsBean& dish : goods) {
        // Skips the dish's add-ons as well, as they are summed further down in the same pass.
        if (dish.updateType == DishUpdateType::returned) continue;
        ++count;
        amount += dish.sellPrice.value_or(0) * dish.number.value_or(0);
        if (dish.chargings)
            for (const GoodsBean& addOn : *dish.chargings)
                amount += addOn.sellPrice.value_or(0) * addOn.number.value_or(0);
    }
    if (dishCount) *dishCount = count;
    return amount;
}

QString OrderGroupItemWidget::tableTitle(const DeskModel& table, int dishCount, const Amount& amount)
{
    QString shown = amount.toShortestText();
    // A whole amount gets its decimal here: "25" becomes "25.0", while "25.5" stays.
    if (!shown.contains(u'.')) shown += QStringLiteral(".0");
    return trArgs(QStringLiteral("str_xiangyuan"),
                  {QString::fromStdString(table.deskName.value_or(std::string())), QString::number(dishCount), shown});
}

// Despite its name, isDelete holds a batch state, looked up in the same table as a dish's
// orderStatus.
QString OrderGroupItemWidget::batchStateKey(std::optional<int64_t> isDelete)
{
    return QString::fromLatin1(DeskDishStates::row(isDelete).textKey);
}

OrderGroupItemWidget::OrderGroupItemWidget(const DeskOrderType& batch, int index, bool batchMode,
                                           OrderGroupActions actions, SlidableRowGroup* rows, QWidget* parent)
    : QWidget(parent), m_index(index), m_batchMode(batchMode), m_actions(std::move(actions)), m_rows(rows)
{
    build(&batch, nullptr);
}

OrderGroupItemWidget::OrderGroupItemWidget(const DeskModel& table, int index, bool batchMode, OrderGroupActions actions,
                                           SlidableRowGroup* rows, QWidget* parent)
    : QWidget(parent), m_index(index), m_batchMode(batchMode), m_actions(std::move(actions)), m_rows(rows)
{
    build(nullptr, &table);
}

// Expects exactly one of the two pointers. They are read during the build alone; whatever the
// callbacks need later is copied.
void OrderGroupItemWidget::build(const DeskOrderType* batch, const DeskModel* table)
{
    setObjectName(QStringLiteral("orderGroup%1").arg(m_index));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const std::vector<GoodsBean> goods = getGoodsList(batch, table);
    int dishCount = 0;
    const Amount amount = getPaidAmount(goods, &dishCount);
    // Also true when every dish is returned. The group then has no header and an empty title, and
    // isEmptyGroup() reports it.
    if (dishCount == 0 || goods.empty()) {
        m_empty = true;
        setFixedHeight(0);
        return;
    }
    // A group with no stored flag starts expanded and not selected.
    const bool open = batch ? batch->isOpen.value_or(true) : table->isOpen.value_or(true);
    const bool selected = batch ? batch->isSelectAll.value_or(false) : table->isSelectAll.value_or(false);
    // A paid batch loses its box, as its rows do; a table keeps it in batch mode whatever its
    // dishes' states.
    const bool checkVisible = table ? m_batchMode : (m_batchMode && batch->isDelete != DeskDishState::checkedOut);
    // The table given to the cart's actions (none for a batch); kept as a copy for the callbacks.
    const std::optional<DeskModel> tableOfGroup = table ? std::optional<DeskModel>(*table) : std::nullopt;

    // The header: select-all box, title, arrow.
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("groupHeader"));
    header->setFixedHeight(qRound(SizeAdapter::height(64)));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(qRound(SizeAdapter::width(20)), 0, qRound(SizeAdapter::width(20)), 0);
    headerRow->setSpacing(qRound(SizeAdapter::width(10)));
    if (checkVisible) {
        CustomClickOptions box;
        // The pointer passed leads into the callback's own copy of the table, so a receiver must
        // not keep it after the call. The flag is fixed too: a second tap before a rebuild asks
        // for the same state again.
        box.onTapCallback = [this, selected, tableOfGroup] {
            if (m_actions.selectAll) m_actions.selectAll(m_index, !selected, tableOfGroup ? &*tableOfGroup : nullptr);
        };
        auto* check = new CustomClickWidget(groupIcon(selected ? QStringLiteral("images/icon_batch_select.png")
                                                               : QStringLiteral("images/icon_batch_un_select.png"),
                                                      28),
                                            box);
        check->setObjectName(QStringLiteral("groupSelectAll"));
        headerRow->addWidget(check);
    }
    auto* titleBox = new QWidget;
    auto* titleRow = new QHBoxLayout(titleBox);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(qRound(SizeAdapter::width(8)));
    if (table) {
        m_title = tableTitle(*table, dishCount, amount);
    } else {
        // Blue for sent, grey for paid, red for any other state, a missing one included.
        const QColor dot = batch->isDelete == DeskDishState::sent         ? QColor(0xFF3377FF)
                           : batch->isDelete == DeskDishState::checkedOut ? QColor(0xFFA0A3B1)
                                                                          : QColor(0xFFF5222D);
        titleRow->addWidget(new BatchDot(dot), 0, Qt::AlignVCenter);
        m_title = trKey(batchStateKey(batch->isDelete));
    }
    CommonTextOptions titleText;
    titleText.maxLines = 1;
    titleText.fontWeight = 500;
    auto* titleLabel = CommonText::of(m_title, 22, QColor(0xFF333333), titleText);
    titleLabel->setObjectName(QStringLiteral("groupTitle"));
    titleRow->addWidget(titleLabel, 1, Qt::AlignVCenter);
    titleRow->addWidget(groupIcon(open ? QStringLiteral("images/icon_down_arrow_more.png")
                                       : QStringLiteral("images/icon_right_arrow.png"),
                                  22),
                        0, Qt::AlignVCenter);
    CustomClickOptions expand;
    expand.onTapCallback = [this, open, tableOfGroup] {
        if (m_actions.setExpand) m_actions.setExpand(m_index, !open, tableOfGroup ? &*tableOfGroup : nullptr);
    };
    // Dot, title and arrow form one click area, separate from the select-all box, so expanding and
    // selecting have their own taps.
    auto* expandButton = new CustomClickWidget(titleBox, expand);
    expandButton->setObjectName(QStringLiteral("groupExpand"));
    headerRow->addWidget(expandButton, 1);
    column->addWidget(header);
    column->addWidget(CommonDivider::ofSize(1));

    // A collapsed group keeps its header and divider; its rows are not created at all.
    if (!open) return;
    // The index counts returned dishes too, so it matches getGoodsList: with the second of three
    // dishes returned, the third is shown as the second row but reports index 2.
    for (int i = 0; i < int(goods.size()); ++i) {
        const GoodsBean& dish = goods[size_t(i)];
        if (dish.updateType == DishUpdateType::returned) continue;
        // The callbacks copy the dish, since the list it comes from ends with this method. Rows
        // share m_rows, and the state mark appears in table groups alone, as a batch's title
        // already names the state.
        auto* row = new RestaurantGoodsItemWidget(
            dish,
            [this, dish] {
                if (m_actions.openGoods) m_actions.openGoods(dish);
            },
            [this](const GoodsBean& chosen) {
                if (m_actions.removeGoods) m_actions.removeGoods(chosen);
            },
            [this, i, dish] {
                if (m_actions.selectGoods) m_actions.selectGoods(m_index, i, dish, !dish.isSelect.value_or(false));
            },
            m_batchMode, table != nullptr, m_rows);
        column->addWidget(row);
    }
}
