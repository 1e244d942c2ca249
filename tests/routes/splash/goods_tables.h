#pragma once
// The text sweep's goods tables: the order pages lay a goods line's cells
// under the headings of their columns (an order's details, its return page,
// a take-out order's details and its refund page), and so does the stock
// query. The sample shop's orders get a line of a long name and one of
// 13-digit figures, and every shown table is checked for its columns: each
// cell's box lies under its heading's. The shop list gets a long address.

#include <QAbstractScrollArea>
#include <QFile>
#include <QLayout>
#include <QPointer>
#include <QScrollBar>
#include <QString>
#include <QWidget>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace GoodsTables {

// Goods names are at most 30 characters.
inline const std::string kLongLineName = "招牌秘制红烧肉配时令蔬菜（特大份家庭装精选）";
inline const std::string kLongLineSpec = "500克*2份/盒";
constexpr double kThirteenDigits = 12345678901.25;
inline const std::string kLongAddress = "深南大道6013号中国有色大厦一楼";

inline nlohmann::json readFixture(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return nlohmann::json();
    return nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
}

inline void writeFixture(const QString& path, const nlohmann::json& value)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(QByteArray::fromStdString(value.dump()));
}

// The sample's first sale and every take-out order get a line of a long name
// and a line at a 13-digit price after their own; the first shop of the list a
// long address.
inline void lengthenLines(const QString& dir)
{
    const QString ordersPath = dir + QStringLiteral("/sample_orders.json");
    nlohmann::json orders = readFixture(ordersPath);
    for (nlohmann::json& order : orders["offlineOrders"]) {
        if (order.value("orderNo", std::string()) != "XS200001") continue;
        nlohmann::json& lines = order["orderOfflineDetail"];
        lines.push_back({{"name", kLongLineName},
                         {"specification", kLongLineSpec},
                         {"count", 2.0},
                         {"price", 88.0},
                         {"totalPrice", 98.0},
                         {"commodityId", 3003},
                         {"type", 1},
                         {"unit", "份"},
                         {"commodityType", 1},
                         {"addMaterialId", "m3"},
                         {"discountType", 1}});
        lines.push_back({{"name", "帝王蟹"},
                         {"specification", "只"},
                         {"count", 1.0},
                         {"price", kThirteenDigits},
                         {"totalPrice", kThirteenDigits},
                         {"sumPrice", kThirteenDigits},
                         {"commodityId", 3004},
                         {"type", 1},
                         {"unit", "只"},
                         {"commodityType", 1},
                         {"addMaterialId", "m4"},
                         {"discountType", 2}});
    }
    writeFixture(ordersPath, orders);

    const QString takeOutPath = dir + QStringLiteral("/takeout.json");
    nlohmann::json takeOut = readFixture(takeOutPath);
    const auto lengthen = [](nlohmann::json& order) {
        nlohmann::json& lines = order["takeOutFoodOrderCommodityInfoVOS"];
        lines.push_back({{"id", 91},
                         {"categoryId", 31},
                         {"commodityName", kLongLineName},
                         {"count", 2},
                         {"price", 88.0},
                         {"totalPrice", 98.0},
                         {"averagePrice", 85.5},
                         {"newTotalPrice", 171.0},
                         {"specification", kLongLineSpec},
                         {"commodityType", 1},
                         {"type", 1},
                         {"sunId", ""}});
        lines.push_back({{"id", 92},
                         {"categoryId", 31},
                         {"commodityName", "帝王蟹"},
                         {"count", 1},
                         {"price", kThirteenDigits},
                         {"totalPrice", kThirteenDigits},
                         {"averagePrice", kThirteenDigits},
                         {"newTotalPrice", kThirteenDigits},
                         {"specification", "只"},
                         {"commodityType", 1},
                         {"type", 1},
                         {"sunId", ""}});
    };
    for (nlohmann::json& order : takeOut["orders"]) lengthen(order);
    lengthen(takeOut["order"]);
    writeFixture(takeOutPath, takeOut);

    const QString shopsPath = dir + QStringLiteral("/shops.json");
    nlohmann::json shops = readFixture(shopsPath);
    for (nlohmann::json& shop : shops)
        if (shop.value("shop_id", 0) == 101) shop["address"] = kLongAddress;
    writeFixture(shopsPath, shops);
}

// The cells of a table row: the shown widgets of the layout under `row` that
// holds the most of them.
inline std::vector<QWidget*> cellsOf(QWidget* row)
{
    std::vector<QWidget*> best;
    std::vector<QLayout*> layouts = {row->layout()};
    for (QLayout* layout : row->findChildren<QLayout*>()) layouts.push_back(layout);
    for (QLayout* layout : layouts) {
        if (!layout) continue;
        std::vector<QWidget*> cells;
        for (int i = 0; i < layout->count(); ++i)
            if (QWidget* cell = layout->itemAt(i)->widget(); cell && cell->isVisible()) cells.push_back(cell);
        if (cells.size() > best.size()) best = cells;
    }
    return best;
}

// Empty when `widget` lies across inside every box around it up to its
// window; else which box it runs past.
inline std::string pastItsPage(const QWidget* widget)
{
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        const int left = widget->mapTo(up, QPoint()).x();
        if (left < 0 || left + widget->width() > up->width() + 1)
            return widget->objectName().toStdString() + " runs past the edge of " +
                   (up->objectName().isEmpty() ? up->metaObject()->className() : up->objectName().toStdString()) +
                   ": " + std::to_string(left) + ".." + std::to_string(left + widget->width()) + " of " +
                   std::to_string(up->width());
        if (up->isWindow()) break;
    }
    return {};
}

// The tables of the order pages and the stock query: the name of the heading
// row and the start of the names of its rows.
struct Table
{
    const char* header;
    const char* rowPrefix;
};
inline constexpr Table kTables[] = {{"orderGoodsHeader", "orderGoodsItem"},
                                    {"refundGoodsHeader", "refundLine_"},
                                    {"takeOutGoodsHeader", "takeOutGoodsLine"},
                                    {"refundHeader", "refundGoodsItem"},
                                    {"stockHeader", "stockRow"}};

// What is wrong with the columns of the tables shown under `within`: a row
// whose cells do not lie under the headings (left and right edges within a
// pixel; a cell of a fixed width inside its heading's), a row of another
// number of cells, rows without their headings, or a table wider than its
// page. One line for each fault.
inline std::vector<std::string> columnFaults(QWidget* within)
{
    std::vector<std::string> faults;
    for (const Table& table : kTables) {
        QWidget* header = nullptr;
        std::vector<QWidget*> rows;
        for (QWidget* widget : within->findChildren<QWidget*>()) {
            if (!widget->isVisible()) continue;
            if (widget->objectName() == QLatin1String(table.header)) header = widget;
            if (widget->objectName().startsWith(QLatin1String(table.rowPrefix))) rows.push_back(widget);
        }
        if (rows.empty()) continue;
        if (!header) {
            faults.push_back(std::string(table.rowPrefix) + " rows without their headings " + table.header);
            continue;
        }
        const std::vector<QWidget*> headings = cellsOf(header);
        const QWidget* window = header->window();
        for (QWidget* part : {header, rows.front()})
            if (const std::string past = pastItsPage(part); !past.empty()) faults.push_back(past);
        for (QWidget* row : rows) {
            const std::vector<QWidget*> cells = cellsOf(row);
            const std::string name = row->objectName().toStdString();
            if (cells.size() != headings.size()) {
                faults.push_back(name + " has " + std::to_string(cells.size()) + " cells under " +
                                 std::to_string(headings.size()) + " headings");
                continue;
            }
            for (size_t i = 0; i < cells.size(); ++i) {
                const int cellLeft = cells[i]->mapTo(window, QPoint()).x();
                const int headingLeft = headings[i]->mapTo(window, QPoint()).x();
                const int cellRight = cellLeft + cells[i]->width();
                const int headingRight = headingLeft + headings[i]->width();
                // A cell of a fixed width (a stepper) stands inside its column; any other fills it.
                const bool fixedWidth = cells[i]->maximumWidth() < headings[i]->width();
                const bool off = fixedWidth
                                     ? cellLeft < headingLeft - 1 || cellRight > headingRight + 1
                                     : std::abs(cellLeft - headingLeft) > 1 || std::abs(cellRight - headingRight) > 1;
                if (off)
                    faults.push_back(name + " cell " + std::to_string(i) + " lies at " + std::to_string(cellLeft) +
                                     ".." + std::to_string(cellRight) + ", its heading at " +
                                     std::to_string(headingLeft) + ".." + std::to_string(headingRight));
            }
        }
    }
    return faults;
}

// The lists of the tables shown under `within` scrolled to their ends, for as
// long as it lives; empty when no table has rows out of view below.
class TableEnds
{
public:
    explicit TableEnds(QWidget* within)
    {
        for (const Table& table : kTables) {
            QWidget* last = nullptr;
            for (QWidget* widget : within->findChildren<QWidget*>())
                if (widget->isVisible() && widget->objectName().startsWith(QLatin1String(table.rowPrefix)))
                    last = widget;
            for (QWidget* up = last ? last->parentWidget() : nullptr; up && up != within; up = up->parentWidget()) {
                auto* area = qobject_cast<QAbstractScrollArea*>(up);
                if (!area) continue;
                QScrollBar* bar = area->verticalScrollBar();
                if (bar->value() < bar->maximum()) {
                    m_moved.push_back({bar, bar->value()});
                    bar->setValue(bar->maximum());
                }
                break;
            }
        }
    }
    ~TableEnds()
    {
        for (const auto& [bar, value] : m_moved)
            if (bar) bar->setValue(value);
    }
    TableEnds(const TableEnds&) = delete;
    TableEnds& operator=(const TableEnds&) = delete;

    bool empty() const { return m_moved.empty(); }

private:
    std::vector<std::pair<QPointer<QScrollBar>, int>> m_moved;
};

}  // namespace GoodsTables
