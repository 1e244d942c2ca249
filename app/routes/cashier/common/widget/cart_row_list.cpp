#include "routes/cashier/common/widget/cart_row_list.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// Rows this far beyond the view are there too, so that a short scroll finds them drawn.
constexpr int kRowListMargin = 400;

}  // namespace

CartRowList::CartRowList(QScrollArea* scroll, MakeRow make) : m_scroll(scroll), m_make(std::move(make))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (scroll) {
        scroll->setWidget(this);
        connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { arrange(); });
    }
}

QWidget* CartRowList::rowAt(int index)
{
    if (index < 0 || index >= count()) return nullptr;
    Row& row = m_rows[std::size_t(index)];
    if (!row.widget) {
        make(row, index);
        schedule();
    }
    return row.widget;
}

QWidget* CartRowList::madeRowAt(int index) const
{
    if (index < 0 || index >= count()) return nullptr;
    return m_rows[std::size_t(index)].widget;
}

int CartRowList::madeCount() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const Row& row) { return !row.widget.isNull(); }));
}

void CartRowList::insertRow(int index, RowId id)
{
    index = std::clamp(index, 0, count());
    Row row;
    row.id = id;
    m_rows.insert(m_rows.begin() + index, row);
    schedule();
}

void CartRowList::removeRow(RowId id)
{
    const auto found = std::find_if(m_rows.begin(), m_rows.end(), [id](const Row& own) { return own.id == id; });
    if (found == m_rows.end()) return;
    letGo(*found);
    m_rows.erase(found);
    schedule();
}

void CartRowList::removeAll()
{
    for (Row& row : m_rows) letGo(row);
    m_rows.clear();
    schedule();
}

void CartRowList::make(Row& row, int index)
{
    QWidget* widget = m_make ? m_make(row.id, index) : nullptr;
    if (!widget) widget = new QWidget;
    widget->setParent(this);
    widget->hide();
    row.widget = widget;
}

void CartRowList::letGo(Row& row)
{
    QWidget* widget = row.widget;
    row.widget = nullptr;
    if (!widget) return;
    widget->hide();
    // Not at once: the row may be in the middle of its own event.
    widget->deleteLater();
}

int CartRowList::heightOf(const Row& row, int width) const
{
    if (row.heightWidth == width) return row.height;
    if (!row.widget) return row.height >= 0 ? row.height : m_lastHeight;
    auto& measured = const_cast<Row&>(row);
    measured.height =
        row.widget->hasHeightForWidth() ? row.widget->heightForWidth(width) : row.widget->sizeHint().height();
    measured.heightWidth = width;
    m_lastHeight = measured.height;
    return measured.height;
}

int CartRowList::heightForWidth(int width) const
{
    int total = 0;
    for (const Row& row : m_rows) total += heightOf(row, width);
    return total;
}

QSize CartRowList::sizeHint() const
{
    const int w = width() > 0 ? width() : 560;
    return QSize(w, heightForWidth(w));
}

void CartRowList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void CartRowList::schedule()
{
    // The scroll area hears of the new height at once; the rows are placed
    // at the end of the turn, after every change of it.
    updateGeometry();
    if (m_scheduled) return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] { arrange(); });
}

QRect CartRowList::placeOf(int index)
{
    if (index < 0 || index >= count()) return QRect();
    const int w = width();
    int y = 0;
    for (int i = 0; i < index; ++i) y += heightOf(m_rows[std::size_t(i)], w);
    Row& row = m_rows[std::size_t(index)];
    const QRect place(0, y, w, heightOf(row, w));
    if (row.widget) row.widget->setGeometry(place);
    return place;
}

void CartRowList::arrange()
{
    m_scheduled = false;
    const int w = width();
    int top = 0;
    int bottom = height();
    if (m_scroll && m_scroll->viewport()) {
        top = m_scroll->verticalScrollBar()->value() - kRowListMargin;
        bottom = m_scroll->verticalScrollBar()->value() + m_scroll->viewport()->height() + kRowListMargin;
    }
    // Out of view only the heights are read: the rows there have no widget to touch.
    int y = 0;
    bool estimated = false;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        Row& row = m_rows[i];
        int h = heightOf(row, w);
        if (y + h > top && y < bottom) {
            if (!row.widget) {
                make(row, int(i));
                const int measured = heightOf(row, w);
                estimated = estimated || measured != h;
                h = measured;
            }
            if (row.widget->geometry() != QRect(0, y, w, h)) row.widget->setGeometry(0, y, w, h);
            if (!row.widget->isVisible()) row.widget->show();
        } else if (row.widget) {
            letGo(row);
        }
        y += h;
    }
    // A row measured now at another height than counted: the scroll area hears of the new height.
    if (estimated) updateGeometry();
}
