#pragma once
// The filter panel that drops down over a list with a dimmed background. The
// page opens and closes it through its controller; a tap on the dimmed
// background closes it (a second tap while it collapses does nothing). The
// panel pieces are built only while the filter is not closed.
#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVariantAnimation;
class DropDownFilterWidget;

class DropDownFilterController
{
public:
    // Opens the bound filter when it is closed.
    void show();
    // Closes the bound filter when it is expanded.
    void dismiss();
    DropDownFilterWidget* filter() const { return m_filter; }

private:
    friend class DropDownFilterWidget;
    QPointer<DropDownFilterWidget> m_filter;
};

class DropDownFilterWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int animationMs = 200;

    // `panel` makes the pieces shown one under the other.
    DropDownFilterWidget(std::function<void(bool)> onExpansionChanged, std::function<QList<QWidget*>()> panel,
                         DropDownFilterController* controller, QWidget* parent = nullptr);
    ~DropDownFilterWidget() override;

    bool isExpanded() const { return m_expanded; }
    bool isShown() const { return m_shown; }
    // Closed: not expanded and the animation at rest collapsed.
    bool isClosed() const;
    double animationValue() const { return m_value; }
    QWidget* panel() const { return m_panel; }
    QColor backgroundColor() const;

    void toggle();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setValue(double value);
    void onAnimationFinished();
    void updatePanel();
    void placePanel();

    std::function<void(bool)> m_onExpansionChanged;
    std::function<QList<QWidget*>()> m_makePanel;
    QVariantAnimation* m_animation;
    QWidget* m_clip = nullptr;
    QWidget* m_panel = nullptr;
    bool m_expanded = false;
    bool m_shown = false;
    double m_value = 0;
};
