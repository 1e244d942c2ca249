#pragma once
// The rows of a table whose cells stand under the headings of their columns:
// the heading row and every line lay their cells out in the same column
// boxes, whatever each row holds.
//
// A column takes its stretch's share of the table's width, but never less
// than the widest of its cells needs to show whole: a figure on its one line,
// a wrapping text its longest word. Where the needs together are wider than
// the table, every column gives way alike, down to the least it can do with:
// a figure that shrinks to fit (FittingTextLabel) its smallest size, a
// wrapping text (a goods name) its longest word, taking more lines. A row is
// as tall as its tallest cell at its column's width, and never less than its
// own minimum height. The table is as wide as its narrowest row (a list under
// its heading row loses a scroll bar's width).
#include <QLayout>
#include <QList>
#include <QMap>
#include <QRect>
#include <QSize>

#include <memory>
#include <vector>

class QWidget;
class TableRowLayout;

class TableColumns
{
public:
    // `stretch` gives the number of columns and each one's share; `spacing`
    // is the gap between two columns, in pixels.
    TableColumns(std::vector<int> stretch, int spacing);

    int count() const { return int(m_stretch.size()); }
    // The left edge (from the row's inner left) and width of each column.
    QList<QRect> boxes();

    // What a cell needs of its column's width.
    struct Need
    {
        int least = 0;       // below this it no longer shows whole
        int whole = 0;       // at this it shows at its own size (a wrapping text: its longest word)
        bool wraps = false;  // it wraps its text: it asks for its column's share, and makes do with less
        bool operator==(const Need&) const = default;
    };
    static Need needOf(const QWidget* cell);

    // The widths of the columns in a table of that width, from their stretch
    // and the needs of their cells.
    static std::vector<int> widths(const std::vector<int>& stretch, const std::vector<Need>& needs, int spacing,
                                   int width);

private:
    friend class TableRowLayout;
    void addRow(TableRowLayout* row);
    void removeRow(TableRowLayout* row);
    // A row's cells changed: the needs are measured again when next asked for.
    void cellsChanged();
    // A row was given its width; the table takes the narrowest.
    void rowPlaced(TableRowLayout* row, int width);
    int tableWidth() const;
    const std::vector<Need>& needs();
    // The other rows lay their cells out again.
    void relayoutRows(const TableRowLayout* except);

    std::vector<int> m_stretch;
    int m_spacing;
    std::vector<TableRowLayout*> m_rows;
    QMap<const TableRowLayout*, int> m_rowWidths;
    std::vector<Need> m_needs;
    bool m_needsStale = true;
    QMap<int, QList<QRect>> m_boxes;  // by table width
};

// The layout of one row of a table: each cell added goes into the next column.
class TableRowLayout : public QLayout
{
    Q_OBJECT
public:
    explicit TableRowLayout(std::shared_ptr<TableColumns> columns, QWidget* parent = nullptr);
    ~TableRowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    void invalidate() override;

    TableColumns& columns() const { return *m_columns; }

private:
    // The cells' boxes in a row whose inner rectangle is `inner`.
    QList<QRect> cellBoxes(int innerWidth) const;

    std::shared_ptr<TableColumns> m_columns;
    QList<QLayoutItem*> m_items;
};
