#pragma once
// Marks that only show whether something is chosen; the row or tile that
// holds one handles the tap.
#include "widgets/asset_image.h"

class SelectionMark : public AssetImageView
{
    Q_OBJECT
public:
    bool isSelected() const { return m_selected; }

protected:
    SelectionMark(bool selected, double size, const QString& chosen, const QString& notChosen,
                  std::optional<QColor> tint);

private:
    bool m_selected;
};

// A round mark with a hook; 24 design units.
class CircleHookSelctorWidget : public SelectionMark
{
    Q_OBJECT
public:
    explicit CircleHookSelctorWidget(bool selected, double size = 24);
};

// A ring, filled with a dot when chosen, in 0xFF6C7DFF; 32 design units.
class CircleSelctorWidget : public SelectionMark
{
    Q_OBJECT
public:
    explicit CircleSelctorWidget(bool selected, double size = 32);
};

// A square box with a hook; 20 design units.
class SquareHookSelctorWidget : public SelectionMark
{
    Q_OBJECT
public:
    explicit SquareHookSelctorWidget(bool selected, double size = 20);
};
