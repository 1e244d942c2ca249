/*
 * Lays out tiles by arithmetic alone, without a Qt layout, so that the place of an item is known
 * without its tile existing. Changes of count, layout, size and scroll position all end in
 * placeTiles(), which deletes the tiles outside the visible band and makes the missing ones inside
 * it. The height is updated before the tiles are placed, since the scroll range depends on it. The
 * map m_tiles holds just the living tiles, keyed by item index.
 */
#include "routes/cashier/common/goods/widget/goods_grid_widget.h"

#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/size_adapter.h"

GoodsGridWidget::GoodsGridWidget(Layout layout, TileFactory factory, QWidget* parent)
    : QWidget(parent), m_layout(std::move(layout)), m_factory(std::move(factory))
{
    setObjectName(QStringLiteral("goodsGrid"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void GoodsGridWidget::setCount(int count, bool reset)
{
    if (reset) dropAll();
    m_count = std::max(0, count);
    // Items beyond a shorter list go.
    for (auto it = m_tiles.lower_bound(m_count); it != m_tiles.end();) {
        delete it->second;
        it = m_tiles.erase(it);
    }
    updateHeight();
    placeTiles();
}

void GoodsGridWidget::setGridLayout(Layout layout)
{
    m_layout = std::move(layout);
    // The cached least height belongs to the old layout's function. No tile width is ever -1, so
    // the next tileHeight() has to ask again.
    m_leastHeightWidth = -1;
    dropAll();
    updateHeight();
    placeTiles();
}

void GoodsGridWidget::dropAll()
{
    for (auto& [index, tile] : m_tiles) delete tile;
    m_tiles.clear();
}

QWidget* GoodsGridWidget::tileAt(int index) const
{
    const auto it = m_tiles.find(index);
    return it == m_tiles.end() ? nullptr : it->second;
}

double GoodsGridWidget::tileWidth() const
{
    const double gap = SizeAdapter::width(m_layout.spacing);
    const int columns = std::max(1, m_layout.columns);
    // There is one gap more than there are columns. At 1000 pixels with a gap of 16 and 3 columns,
    // a tile is (1000 - 64) / 3 = 312 wide. The floor of 1 keeps the row pitch above zero, by
    // which placeTiles() divides.
    return std::max(1.0, (width() - gap * (columns + 1)) / columns);
}

double GoodsGridWidget::tileHeight() const
{
    const double w = tileWidth();
    const double byAspect = w / std::max(0.1, m_layout.aspect);
    if (!m_layout.leastTileHeight) return byAspect;
    const int whole = qRound(w);
    // The answer is kept per whole pixel of width, because leastTileHeight may build and lay out
    // an entire sample tile, and this method runs for each tile placed.
    if (whole != m_leastHeightWidth) {
        m_leastHeight = m_layout.leastTileHeight(whole);
        m_leastHeightWidth = whole;
    }
    return std::max(byAspect, double(m_leastHeight));
}

double GoodsGridWidget::rowPitch() const
{
    return tileHeight() + SizeAdapter::width(m_layout.spacing);
}

QRect GoodsGridWidget::itemRect(int index) const
{
    const double gap = SizeAdapter::width(m_layout.spacing);
    const int columns = std::max(1, m_layout.columns);
    const int row = index / columns;
    const int column = index % columns;
    const double w = tileWidth();
    const double h = tileHeight();
    const double x = gap + column * (w + gap);
    const double y = gap + row * rowPitch();
    // The edges are rounded, not the sizes, so fractions do not add up across a row. At width
    // 1001, gap 16 and 3 columns a tile is 312.33 wide: the columns start at 16, 344 and 673 with
    // widths 312, 313 and 312. The -1 is there because QRect's corner points are inclusive.
    return QRect(QPoint(qRound(x), qRound(y)), QPoint(qRound(x + w) - 1, qRound(y + h) - 1));
}

void GoodsGridWidget::updateHeight()
{
    const int columns = std::max(1, m_layout.columns);
    // Rounds up to whole rows: 7 items in 3 columns give 9 / 3 = 3.
    const int rows = (m_count + columns - 1) / columns;
    const int height = rows == 0 ? 0 : qRound(SizeAdapter::width(m_layout.spacing) + rows * rowPitch());
    // Setting the height can raise a resize event, which calls this method again; the comparison
    // ends that round.
    if (height != minimumHeight()) setFixedHeight(height);
}

void GoodsGridWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateHeight();
    placeTiles();
}

void GoodsGridWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The search waits for the first show, when the grid sits in its final parents. Once found,
    // the scroll area is not connected a second time on later shows.
    if (!m_scroll) {
        for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
            if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
                m_scroll = scroll;
                connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeTiles(); });
                // A taller viewport can reveal more rows without moving the scroll value; the
                // range changes then.
                connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { placeTiles(); });
                break;
            }
        }
    }
    placeTiles();
}

void GoodsGridWidget::placeTiles()
{
    if (m_count == 0 || width() <= 0) {
        dropAll();
        return;
    }
    // The band of this widget that the scroll area shows; all of it without one.
    int top = 0;
    int bottom = height();
    if (m_scroll && m_scroll->viewport()) {
        QWidget* viewport = m_scroll->viewport();
        // The viewport's top edge in this widget's coordinates: 500 when the grid starts the
        // content and is scrolled by 500 pixels.
        top = mapFrom(viewport, QPoint(0, 0)).y();
        bottom = top + viewport->height();
    } else if (!isVisible()) {
        // Before the first show no scroll area is known, and taking the full height would make a
        // tile for every item.
        return;
    }
    const int columns = std::max(1, m_layout.columns);
    const double pitch = rowPitch();
    const int rows = (m_count + columns - 1) / columns;
    // With a pitch of 143, a band from 500 to 1100, 3 columns and 100 items, rows 3 to 7 are in
    // view. One more on either side gives rows 2 to 8, so items 6 to 26. When the grid is scrolled
    // out of view, last falls below first and no tile stays.
    const int firstRow = std::max(0, int(std::floor(top / pitch)) - 1);
    const int lastRow = std::min(rows - 1, int(std::floor(bottom / pitch)) + 1);
    const int first = firstRow * columns;
    const int last = std::min(m_count - 1, (lastRow + 1) * columns - 1);

    for (auto it = m_tiles.begin(); it != m_tiles.end();) {
        if (it->first < first || it->first > last) {
            delete it->second;
            it = m_tiles.erase(it);
        } else {
            ++it;
        }
    }
    for (int index = first; index <= last; ++index) {
        auto it = m_tiles.find(index);
        if (it == m_tiles.end()) {
            QWidget* made = m_factory(index);
            if (!made) continue;
            made->setParent(this);
            it = m_tiles.emplace(index, made).first;
        }
        // Kept tiles are placed again too, as the width may have changed. A child added to a
        // visible parent stays hidden until show().
        it->second->setGeometry(itemRect(index));
        it->second->show();
    }
}
