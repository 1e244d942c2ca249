#include "widgets/table_columns.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QWidget>
#include <QWidgetItem>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "widgets/common_text.h"
#include "widgets/text_fit.h"

namespace {

// The widest piece of `text` that a line never breaks, in `font`: a word, a
// figure, or one Chinese character.
double widestPiece(const QString& text, const QFont& font)
{
    if (text.isEmpty()) return 0;
    double widest = 0;
    TextFit::wrapLines(font, text, 0, [&widest](const QTextLine& line) {
        widest = std::max(widest, line.naturalTextWidth());
        return true;
    });
    return widest;
}

// A label's text is one paragraph (labelText).
double oneLineWidth(const QString& text, const QFont& font)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

int up(double width)
{
    // A pixel more than the metrics: a text layout's line may be a fraction wider.
    return width > 0 ? int(std::ceil(width)) + 1 : 0;
}

}  // namespace

TableColumns::TableColumns(std::vector<int> stretch, int spacing) : m_stretch(std::move(stretch)), m_spacing(spacing) {}

TableColumns::Need TableColumns::needOf(const QWidget* cell)
{
    Need need;
    if (const auto* label = qobject_cast<const CommonTextLabel*>(cell)) {
        const auto* fitting = qobject_cast<const FittingTextLabel*>(label);
        const QFont font = fitting ? fitting->baseFont() : label->font();
        const double share = fitting ? fitting->minimumShare() : 1.0;
        if (label->maxLines() > 1) {
            // A wrapping text keeps its longest word whole, and four characters
            // a line: a Chinese heading is not broken after each character.
            const double piece = widestPiece(label->shownText(), font);
            const double comfortable =
                std::min(oneLineWidth(label->shownText(), font), std::max(piece, 4.0 * font.pixelSize()));
            need.wraps = true;
            need.whole = up(comfortable);
            need.least = up(comfortable * share);
        } else {
            need.whole = up(oneLineWidth(label->shownText(), font));
            need.least = up(oneLineWidth(label->shownText(), font) * share);
        }
        return need;
    }
    need.least = need.whole = std::max(cell->minimumSizeHint().width(), cell->minimumWidth());
    // A cell of texts (a name over its size) needs what they need.
    for (const QWidget* child : cell->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isHidden()) continue;
        const Need inner = needOf(child);
        need.least = std::max(need.least, inner.least);
        need.whole = std::max(need.whole, inner.whole);
        need.wraps = need.wraps || inner.wraps;
    }
    return need;
}

std::vector<int> TableColumns::widths(const std::vector<int>& stretch, const std::vector<Need>& needs, int spacing,
                                      int width)
{
    const size_t n = stretch.size();
    std::vector<int> result(n, 0);
    if (n == 0) return result;
    const double room = std::max(0, width - spacing * int(n - 1));
    const double stretchSum = std::max(1, std::accumulate(stretch.begin(), stretch.end(), 0));
    // What each column asks for: the whole width of its figures, and for a
    // wrapping text at least its share of the row (it wraps in what it gets,
    // never below its longest word).
    std::vector<double> least(n), whole(n);
    for (size_t i = 0; i < n; ++i) {
        const Need& need = needs[i];
        least[i] = need.least;
        whole[i] = std::max<double>(need.whole, need.least);
        if (need.wraps) whole[i] = std::max(whole[i], room * stretch[i] / stretchSum);
    }
    const double wholeSum = std::accumulate(whole.begin(), whole.end(), 0.0);
    const double leastSum = std::accumulate(least.begin(), least.end(), 0.0);
    std::vector<double> exact(n, 0);
    if (wholeSum <= room) {
        // Every column its share, and a column whose share is too small for
        // its cells what they need; the others share the rest.
        std::vector<bool> fixed(n, false);
        for (bool again = true; again;) {
            again = false;
            double left = room;
            double shares = 0;
            for (size_t i = 0; i < n; ++i) {
                if (fixed[i])
                    left -= whole[i];
                else
                    shares += stretch[i];
            }
            for (size_t i = 0; i < n; ++i) {
                if (fixed[i]) {
                    exact[i] = whole[i];
                    continue;
                }
                exact[i] = shares > 0 ? left * stretch[i] / shares : 0;
                if (exact[i] < whole[i]) {
                    fixed[i] = true;
                    again = true;
                }
            }
        }
    } else {
        // Too narrow for all at their own size: each gives way alike, down to its least.
        const double give = wholeSum > leastSum ? std::max(0.0, room - leastSum) / (wholeSum - leastSum) : 0;
        for (size_t i = 0; i < n; ++i) exact[i] = least[i] + std::min(1.0, give) * (whole[i] - least[i]);
    }
    // Whole pixels, rounded on the running edge so that no gap opens.
    double edge = 0;
    int placed = 0;
    for (size_t i = 0; i < n; ++i) {
        edge += exact[i];
        const int right = int(std::lround(edge));
        result[i] = std::max(0, right - placed);
        placed = right;
    }
    return result;
}

void TableColumns::addRow(TableRowLayout* row)
{
    m_rows.push_back(row);
    cellsChanged();
}

void TableColumns::removeRow(TableRowLayout* row)
{
    std::erase(m_rows, row);
    const int before = tableWidth();
    m_rowWidths.remove(row);
    cellsChanged();
    if (tableWidth() != before) relayoutRows(nullptr);
}

void TableColumns::cellsChanged()
{
    m_needsStale = true;
}

const std::vector<TableColumns::Need>& TableColumns::needs()
{
    if (!m_needsStale) return m_needs;
    m_needsStale = false;
    std::vector<Need> measured(m_stretch.size());
    for (const TableRowLayout* row : m_rows) {
        for (int i = 0; i < row->count() && i < int(measured.size()); ++i) {
            const QWidget* cell = row->itemAt(i)->widget();
            if (!cell || cell->isHidden()) continue;
            const Need need = needOf(cell);
            Need& column = measured[size_t(i)];
            column.least = std::max(column.least, need.least);
            column.whole = std::max(column.whole, need.whole);
            column.wraps = column.wraps || need.wraps;
        }
    }
    if (measured != m_needs) {
        m_needs = std::move(measured);
        m_boxes.clear();
        // Rows laid out already follow the new columns.
        relayoutRows(nullptr);
    }
    return m_needs;
}

void TableColumns::rowPlaced(TableRowLayout* row, int width)
{
    if (m_rowWidths.value(row, -1) == width) return;
    const int before = tableWidth();
    m_rowWidths.insert(row, width);
    if (tableWidth() != before) relayoutRows(row);
}

int TableColumns::tableWidth() const
{
    int narrowest = -1;
    for (const int width : m_rowWidths)
        if (narrowest < 0 || width < narrowest) narrowest = width;
    return narrowest;
}

void TableColumns::relayoutRows(const TableRowLayout* except)
{
    // Not through TableRowLayout::invalidate: their cells did not change.
    for (TableRowLayout* row : m_rows)
        if (row != except) row->QLayout::invalidate();
}

QList<QRect> TableColumns::boxes()
{
    const std::vector<Need>& measured = needs();
    const int width = std::max(0, tableWidth());
    const auto known = m_boxes.constFind(width);
    if (known != m_boxes.constEnd()) return *known;
    QList<QRect> placed;
    int x = 0;
    for (const int w : widths(m_stretch, measured, m_spacing, width)) {
        placed << QRect(x, 0, w, 0);
        x += w + m_spacing;
    }
    // A table resized step by step keeps only the widths of late.
    if (m_boxes.size() >= 8) m_boxes.clear();
    m_boxes.insert(width, placed);
    return placed;
}

TableRowLayout::TableRowLayout(std::shared_ptr<TableColumns> columns, QWidget* parent)
    : QLayout(parent), m_columns(std::move(columns))
{
    setContentsMargins(0, 0, 0, 0);
    m_columns->addRow(this);
}

TableRowLayout::~TableRowLayout()
{
    m_columns->removeRow(this);
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void TableRowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    m_columns->cellsChanged();
}

QLayoutItem* TableRowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size()) return nullptr;
    m_columns->cellsChanged();
    return m_items.takeAt(index);
}

void TableRowLayout::invalidate()
{
    // A cell's text or font changed: the columns may change with it.
    m_columns->cellsChanged();
    QLayout::invalidate();
}

QList<QRect> TableRowLayout::cellBoxes(int innerWidth) const
{
    const int table = m_columns->tableWidth();
    if (table >= 0 && table <= innerWidth) return m_columns->boxes();
    QList<QRect> placed;
    int x = 0;
    for (const int w :
         TableColumns::widths(m_columns->m_stretch, m_columns->needs(), m_columns->m_spacing, innerWidth)) {
        placed << QRect(x, 0, w, 0);
        x += w + m_columns->m_spacing;
    }
    return placed;
}

QSize TableRowLayout::sizeHint() const
{
    const QMargins margins = contentsMargins();
    int width = 0;
    for (const TableColumns::Need& need : m_columns->needs()) width += need.whole;
    width += m_columns->m_spacing * std::max(0, m_columns->count() - 1) + margins.left() + margins.right();
    return QSize(width, heightForWidth(width));
}

QSize TableRowLayout::minimumSize() const
{
    // A row never widens its table: its columns give way, its texts wrap or shrink.
    const QMargins margins = contentsMargins();
    return QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

namespace {

// A text cell: its lines stand where a first line with Chinese in it would
// put them, so that a Latin cell and a Chinese one beside it share their
// baseline (a Chinese character in a Latin font is drawn in a fallback font
// that rises higher).
const CommonTextLabel* textCell(const QLayoutItem* item)
{
    return qobject_cast<const CommonTextLabel*>(item->widget());
}

int cellHeight(const QLayoutItem* item, int width)
{
    if (const CommonTextLabel* text = textCell(item)) return text->anyScriptHeightForWidth(width);
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

}  // namespace

int TableRowLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const QList<QRect> boxes = cellBoxes(std::max(0, width - margins.left() - margins.right()));
    int tallest = 0;
    for (int i = 0; i < m_items.size() && i < boxes.size(); ++i) {
        QLayoutItem* item = m_items.at(i);
        if (item->isEmpty()) continue;
        const int cellWidth = std::min(boxes.at(i).width(), item->maximumSize().width());
        tallest = std::max(tallest, cellHeight(item, cellWidth));
    }
    return tallest + margins.top() + margins.bottom();
}

void TableRowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    m_columns->rowPlaced(this, inner.width());
    const QList<QRect> boxes = cellBoxes(inner.width());
    for (int i = 0; i < m_items.size(); ++i) {
        // A cell beyond the columns has no room.
        const QRect box = i < boxes.size() ? boxes.at(i) : QRect(inner.width(), 0, 0, 0);
        QLayoutItem* item = m_items.at(i);
        const int x = inner.left() + box.x();
        if (const CommonTextLabel* text = textCell(item); text && box.width() > 0) {
            // As tall as its lines, placed by its own alignment as if its
            // first line held Chinese, then moved down onto that line's baseline.
            const int width = box.width();
            const int moved = text->anyScriptHeightForWidth(width);
            int top = 0;
            if (text->textAlignment() & Qt::AlignVCenter)
                top = (inner.height() - moved) / 2;
            else if (text->textAlignment() & Qt::AlignBottom)
                top = inner.height() - moved;
            top = std::max(0, top) + int(std::lround(text->anyScriptBaseline(width) - text->firstBaseline(width)));
            item->setGeometry(QRect(x, inner.top() + top, width, text->heightForWidth(width)));
            continue;
        }
        // A cell of a fixed size (a stepper) stands in the middle of its column's box.
        const QSize most = item->maximumSize();
        const QSize size(std::min(box.width(), most.width()), std::min(inner.height(), most.height()));
        item->setGeometry(QRect(
            QPoint(x + (box.width() - size.width()) / 2, inner.top() + (inner.height() - size.height()) / 2), size));
    }
}
