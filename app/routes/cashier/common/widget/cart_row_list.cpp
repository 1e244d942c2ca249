#include "routes/cashier/common/widget/cart_row_list.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {

// Rows this far beyond the view are shown too, so that a short scroll finds them drawn.
constexpr int kRowListMargin = 400;

}  // namespace

CartRowList::CartRowList(QScrollArea* scroll) : m_scroll(scroll)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (scroll) {
        scroll->setWidget(this);
        connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { arrange(); });
    }
}

QWidget* CartRowList::rowAt(int index) const
{
    if (index < 0 || index >= count()) return nullptr;
    return m_rows[std::size_t(index)].widget;
}

void CartRowList::insertRow(int index, QWidget* row)
{
    index = std::clamp(index, 0, count());
    row->setParent(this);
    row->hide();
    m_rows.insert(m_rows.begin() + index, Row{row, -1, 0});
    schedule();
}

void CartRowList::takeRow(QWidget* row)
{
    const auto found = std::find_if(m_rows.begin(), m_rows.end(), [row](const Row& own) { return own.widget == row; });
    if (found == m_rows.end()) return;
    m_rows.erase(found);
    row->hide();
    schedule();
}

void CartRowList::rowChanged(QWidget* row)
{
    for (Row& own : m_rows)
        if (own.widget == row) own.heightWidth = -1;
    schedule();
}

int CartRowList::heightOf(const Row& row, int width) const
{
    if (!row.widget) return 0;
    if (row.heightWidth != width) {
        auto& cached = const_cast<Row&>(row);
        cached.height =
            row.widget->hasHeightForWidth() ? row.widget->heightForWidth(width) : row.widget->sizeHint().height();
        cached.heightWidth = width;
    }
    return row.height;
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

QRect CartRowList::placeOf(QWidget* row)
{
    int y = 0;
    for (const Row& own : m_rows) {
        const int h = heightOf(own, width());
        if (own.widget == row) {
            row->setGeometry(0, y, width(), h);
            return QRect(0, y, width(), h);
        }
        y += h;
    }
    return QRect();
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
    int y = 0;
    for (const Row& row : m_rows) {
        const int h = heightOf(row, w);
        if (row.widget) {
            const bool inView = y + h > top && y < bottom;
            if (inView) {
                if (row.widget->geometry() != QRect(0, y, w, h)) row.widget->setGeometry(0, y, w, h);
                if (!row.widget->isVisible()) row.widget->show();
            } else if (row.widget->isVisible()) {
                row.widget->hide();
            }
        }
        y += h;
    }
}
