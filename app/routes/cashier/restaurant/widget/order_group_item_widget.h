#pragma once
// The dish batch list of the table cart screen: one group per batch of the
// current table (its state as title), or, on a linked group's own entry, one
// group per table of the group (its name, dish count and amount as title).
// A group's header holds the select-all box (batch mode), the title and the
// expand arrow; while expanded it lists a row per dish that is not returned.
// A group without dishes to show takes no room.
//
// The rows reuse the retail cart's row, with a selection box and, in the
// group view, the mark of the dish's batch state before the name; a closed
// (paid) dish has neither box nor slide action, a sent one slides open to
// "return", any other to "delete".

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "models/cashier_desk_model.h"
#include "routes/cashier/retail/widget/shop_cart_goods_item_widget.h"
#include "models/amount.h"

// What the rows and headers of the list ask of the table cart.
struct OrderGroupActions
{
    // Group index, new flag, the group's table (none for a batch).
    std::function<void(int index, bool expand, const DeskModel* table)> setExpand;
    std::function<void(int index, bool select, const DeskModel* table)> selectAll;
    // Group index, dish index, the dish, new flag.
    std::function<void(int index, int goodsIndex, const GoodsBean& goods, bool select)> selectGoods;
    std::function<void(const GoodsBean& goods)> removeGoods;
    // Opens the goods information page for the dish.
    std::function<void(const GoodsBean& goods)> openGoods;
};

class RestaurantGoodsItemWidget : public ShopCartGoodsItemWidget
{
    Q_OBJECT
public:
    RestaurantGoodsItemWidget(const GoodsBean& goods, std::function<void()> onTap,
                              std::function<void(const GoodsBean& goods)> onDelete, std::function<void()> onSelect,
                              bool selectionShown, bool relationMarkShown, SlidableRowGroup* group = nullptr,
                              QWidget* parent = nullptr);

    // The mark of a dish's batch state in the group view.
    static QString relationMarkOf(std::optional<int64_t> orderStatus);

private:
    static RowLook lookOf(const GoodsBean& goods, std::function<void()> onSelect, bool selectionShown,
                          bool relationMarkShown);
};

class OrderGroupItemWidget : public QWidget
{
    Q_OBJECT
public:
    // A batch of the current table.
    OrderGroupItemWidget(const DeskOrderType& batch, int index, bool batchMode, OrderGroupActions actions,
                         SlidableRowGroup* rows, QWidget* parent = nullptr);
    // A table of a linked group.
    OrderGroupItemWidget(const DeskModel& table, int index, bool batchMode, OrderGroupActions actions,
                         SlidableRowGroup* rows, QWidget* parent = nullptr);

    // The group's dishes: the batch's, or those of every batch of the table.
    static std::vector<GoodsBean> getGoodsList(const DeskOrderType* batch, const DeskModel* table);
    // The amount of the dishes that are not returned (add-ons included), and their count.
    static Amount getPaidAmount(const std::vector<GoodsBean>& goods, int* dishCount = nullptr);
    // The table's title: "name (n items/amount yuan)", the amount with at least one decimal.
    static QString tableTitle(const DeskModel& table, int dishCount, const Amount& amount);
    static QString batchStateKey(std::optional<int64_t> isDelete);

    bool isEmptyGroup() const { return m_empty; }
    QString title() const { return m_title; }

private:
    void build(const DeskOrderType* batch, const DeskModel* table);

    int m_index;
    bool m_batchMode;
    OrderGroupActions m_actions;
    SlidableRowGroup* m_rows;
    bool m_empty = false;
    QString m_title;
};
