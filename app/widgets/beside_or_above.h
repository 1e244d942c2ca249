#pragma once
// Two widgets side by side where the width holds both at their wanted
// widths, else one over the other. It asks for no more width than the wider
// of the two at its least, so that what stands beside it (a member's name)
// keeps its room and long figures go one over the other instead.
#include <QWidget>

#include <array>

class QBoxLayout;
class CommonTextLabel;
class FittingTextLabel;

// A widget that places its parts itself (no layout): it places them anew when
// it is resized, and when a part asks for another size, which may change its
// own height too.
class SelfPlacingWidget : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    virtual void place() = 0;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

class BesideOrAbove : public QWidget
{
public:
    BesideOrAbove(QWidget* first, QWidget* second, int spacing, int stackedSpacing = 0, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool stacked() const;
    // The width the two take one over the other at their own sizes.
    int stackedWidth() const;
    // The height the two take at that width.
    int heightAt(int width) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int besideWidth() const;

    std::array<QWidget*, 2> m_parts;
    QBoxLayout* m_layout;
    int m_spacing;
    int m_stackedSpacing;
};

// A name (with what stands beside and under it, a level or a phone) beside
// figures that go side by side or one over the other. Who it names shows
// first: the name keeps one line where the figures may go one over the
// other for it; else the figures keep that room and the name takes the rest
// in its lines, a little smaller where it needs (a FittingTextLabel), and is
// cut with "…" only where the room left is too narrow for it even so.
class NameBesideFigures : public SelfPlacingWidget
{
public:
    // `names` holds `name`; both parts become children of this widget.
    NameBesideFigures(QWidget* names, FittingTextLabel* name, BesideOrAbove* figures, int spacing,
                      QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void place() override;

private:
    // The width the names take of the whole `width`; the figures take the rest.
    int namesWidthAt(int width) const;
    int namesHeightAt(int width) const;

    QWidget* m_names;
    FittingTextLabel* m_name;
    BesideOrAbove* m_figures;
    int m_spacing;
};

// A label and its value beside it: the label keeps its width (a narrower
// box than that cuts it), the value wraps onto its lines in the room left;
// or, for a figure at the end of the line, the value keeps its width and
// the label gives way. The first lines of the two share their baseline
// whatever fonts draw them (a Chinese value beside an English label is
// drawn in a fallback font that rises higher, and would sit some pixels
// lower than its label), and it lies where a line with Chinese in it puts
// it: rows of labels and values are evenly spaced and side by side stand on
// one line, whatever script each holds.
class LabelBesideValue : public SelfPlacingWidget
{
public:
    enum class GivesWay { value, label };

    // Both become children of this widget.
    LabelBesideValue(CommonTextLabel* label, CommonTextLabel* value, int spacing, QWidget* parent = nullptr,
                     GivesWay givesWay = GivesWay::value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void place() override;

private:
    struct Places
    {
        QRect label;
        QRect value;
    };
    Places placesAt(int width) const;

    // The width the part that keeps its width asks for.
    int keptWidth() const;

    CommonTextLabel* m_label;
    CommonTextLabel* m_value;
    int m_spacing;
    GivesWay m_givesWay;
};
