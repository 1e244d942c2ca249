// The rows of the tills' cart column (retail and stock-in) follow their cart:
// after each commit the rows stand in the order of the lines, a line that did
// not change keeps its row, and a changed line gets a new one. A long cart
// has widgets only for the rows in and near the view.

#include "routes/cashier/common/widget/cart_column.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "routes/cashier/common/cart/shop_cart.h"
#include "routes/cashier/common/widget/cart_row_list.h"
#include "support/event_wait.h"

namespace {

GoodsBean columnLine(int64_t id, const std::string& name)
{
    GoodsBean line;
    line.id = id;
    line.name = name;
    line.addMaterialId = name;
    return line;
}

QString rowName(QWidget* row)
{
    return row ? row->property("lineName").toString() : QStringLiteral("?");
}

// A row 100 high.
class HundredHighRow : public QWidget
{
public:
    QSize sizeHint() const override { return QSize(100, 100); }
};

}  // namespace

TEST(CartColumnRows, TheRowsFollowEachCommitOfTheCart)
{
    ShopCart cart;
    int made = 0;
    CartLineRows rows(cart, [&made](const GoodsBean& line) -> QWidget* {
        ++made;
        auto* row = new QWidget;
        row->setProperty("lineName", QString::fromStdString(line.name.value_or("")));
        return row;
    });
    std::unique_ptr<QScrollArea> scroll(rows.build(QStringLiteral("rows")));
    int fills = 0;
    rows.beforeFill = [&fills] { ++fills; };
    QObject::connect(&cart, &ShopCart::committed, [&rows](const ShopCartChange& change) { rows.apply(change); });

    const auto shown = [&rows] {
        QStringList names;
        for (int i = 0; i < rows.rowList()->count(); ++i) names << rowName(rows.rowList()->rowAt(i));
        return names;
    };
    const auto key = [&cart](const char* name) { return *cart.findByLocalId(std::string(name)); };

    struct Step
    {
        const char* what;
        std::function<void()> change;
        QStringList rows;
        int madeRows;  // rows made by the step
        int fills = 0;
    };
    const std::vector<Step> steps = {
        {"three lines added",
         [&] {
             cart.insertFront(columnLine(1, "a"));
             cart.insertFront(std::vector<GoodsBean>{columnLine(2, "b"), columnLine(3, "c")});
         },
         {"b", "c", "a"},
         3},
        {"a line moved to the front and renamed",
         [&] {
             cart.moveToFront(key("a"));
             cart.edit(key("a"))->name = "a2";
         },
         {"a2", "b", "c"},
         1},
        {"a line removed", [&] { cart.remove(key("b")); }, {"a2", "c"}, 0},
        {"every line may have changed", [&] { cart.noteReset(); }, {"a2", "c"}, 2, 1},
        {"the cart emptied", [&] { cart.clear(); }, {}, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        QPointer<QWidget> untouched = rows.rowList()->rowAt(rows.rowList()->count() - 1);
        const int madeBefore = made;
        const int fillsBefore = fills;
        step.change();
        cart.commit();
        EXPECT_EQ(shown(), step.rows);
        EXPECT_EQ(made - madeBefore, step.madeRows);
        EXPECT_EQ(fills - fillsBefore, step.fills);
        // The last row stays the same widget where its line did not change.
        if (step.madeRows == 0 && !step.rows.isEmpty()) {
            EXPECT_EQ(rows.rowList()->rowAt(rows.rowList()->count() - 1), untouched.data());
        }
    }

    // A new build of the page starts from an empty list and fills it whole.
    scroll.reset(rows.build(QStringLiteral("rows")));
    cart.insertFront(columnLine(4, "d"));
    cart.commit();
    rows.fill();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("d")});
}

TEST(CartColumnRows, ALongCartHasWidgetsOnlyForTheRowsNearTheView)
{
    ShopCart cart;
    int made = 0;
    CartLineRows rows(cart, [&made](const GoodsBean& line) -> QWidget* {
        ++made;
        auto* row = new HundredHighRow;
        row->setProperty("lineName", QString::fromStdString(line.name.value_or("")));
        return row;
    });
    std::unique_ptr<QScrollArea> scroll(rows.build(QStringLiteral("rows")));
    QObject::connect(&cart, &ShopCart::committed, [&rows](const ShopCartChange& change) { rows.apply(change); });
    scroll->resize(400, 600);
    scroll->show();

    std::vector<GoodsBean> lines;
    for (int64_t id = 1; id <= 1000; ++id) lines.push_back(columnLine(id, "line" + std::to_string(id)));
    cart.insertFront(std::move(lines));
    cart.commit();
    CartRowList* list = rows.rowList();
    // Every row counts with its height, the rows not made with the height of those measured.
    ASSERT_TRUE(
        waitUntil([&] { return list->madeRowAt(0) && list->madeRowAt(0)->isVisible() && list->height() == 100000; }));
    EXPECT_EQ(list->count(), 1000);
    // The view is 600 high, with 400 more below it: ten rows.
    EXPECT_EQ(list->madeCount(), 10);
    EXPECT_EQ(made, 10);

    // At the end of the list the last rows stand where their heights put them; the first rows went.
    made = 0;
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    ASSERT_TRUE(waitUntil([&] { return list->madeRowAt(999) && list->madeRowAt(999)->isVisible(); }));
    EXPECT_EQ(rowName(list->madeRowAt(999)), QStringLiteral("line1000"));
    EXPECT_EQ(list->madeRowAt(999)->geometry(), QRect(0, 99900, list->width(), 100));
    EXPECT_EQ(list->madeRowAt(0), nullptr);
    EXPECT_EQ(list->madeCount(), 10);
    EXPECT_EQ(made, 10);

    // A line added at the front, out of view from here, has no widget until it is scrolled to;
    // the rows under the view move down one, and the one that came into it is made.
    made = 0;
    cart.insertFront(columnLine(1001, "line1001"));
    cart.commit();
    ASSERT_TRUE(waitUntil([&] { return list->height() == 100100; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(list->madeRowAt(0), nullptr);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(rowName(list->madeRowAt(990)), QStringLiteral("line990"));
    scroll->verticalScrollBar()->setValue(0);
    ASSERT_TRUE(waitUntil([&] { return list->madeRowAt(0) && list->madeRowAt(0)->isVisible(); }));
    EXPECT_EQ(rowName(list->madeRowAt(0)), QStringLiteral("line1001"));
    EXPECT_EQ(list->madeRowAt(999), nullptr);
    EXPECT_EQ(list->madeCount(), 10);
}
