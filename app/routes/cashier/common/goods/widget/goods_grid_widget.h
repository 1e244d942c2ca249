#pragma once
// A grid of goods tiles for a long list: it takes the height of all its rows
// but makes tiles only for the rows in view of the scroll area it sits in
// (and one row around them), dropping the others as they scroll away. So a
// category of ten thousand goods costs a screenful of tiles and of pictures.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>

class QScrollArea;

class GoodsGridWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kGoodsTileAspect = 2.45;

    // The tile of the item at the index; nullptr while the list does not hold
    // it (the grid asks again at its next placing).
    using TileFactory = std::function<QWidget*(int index)>;

    struct Layout
    {
        int columns = 3;
        // Tile width / height: a goods tile holds a name of two lines, its
        // size and a 13-digit price beside its picture.
        double aspect = kGoodsTileAspect;
        double spacing = 16;  // design units, between tiles and around them
        // The least height of a tile of a width, in pixels, where its texts
        // need more than the aspect gives; none: the aspect alone.
        std::function<int(int tileWidth)> leastTileHeight;
    };

    GoodsGridWidget(Layout layout, TileFactory factory, QWidget* parent = nullptr);

    // A new count of items. `reset`: the items changed, every tile is made
    // again; otherwise items were only added at the end.
    void setCount(int count, bool reset);
    void setGridLayout(Layout layout);
    int count() const { return m_count; }

    // The tiles alive now, by index (tests, benchmark).
    int tileCount() const { return int(m_tiles.size()); }
    QWidget* tileAt(int index) const;
    // The rectangle of the item at the index, in this widget.
    QRect itemRect(int index) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void dropAll();
    void updateHeight();
    void placeTiles();
    double tileWidth() const;
    double tileHeight() const;
    double rowPitch() const;

    Layout m_layout;
    TileFactory m_factory;
    int m_count = 0;
    std::map<int, QWidget*> m_tiles;
    QPointer<QScrollArea> m_scroll;
    // The least tile height, for the width it was asked at.
    mutable int m_leastHeightWidth = -1;
    mutable int m_leastHeight = 0;
};
