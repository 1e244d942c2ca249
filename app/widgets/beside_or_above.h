#pragma once
// Two widgets side by side where the width holds both at their wanted
// widths, else one over the other. It asks for no more width than the wider
// of the two at its least, so that what stands beside it (a member's name)
// keeps its room and long figures go one over the other instead.
#include <QWidget>

#include <array>

class QBoxLayout;

class BesideOrAbove : public QWidget
{
public:
    BesideOrAbove(QWidget* first, QWidget* second, int spacing, int stackedSpacing = 0, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool stacked() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int besideWidth() const;

    std::array<QWidget*, 2> m_parts;
    QBoxLayout* m_layout;
    int m_spacing;
    int m_stackedSpacing;
};
