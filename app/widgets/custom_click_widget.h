#pragma once
// The tap wrappers. CustomClickWidget is the common one: a rounded, coloured,
// bordered box that runs its action on every tap (nothing is debounced) and
// shows touch feedback only for the gestures that have an action.
// CommonClickWidget adds an outer margin and separate hover and splash
// colours. Sizes and radii are design units (width factor, heights
// included); border widths are logical pixels, 0 drawing a one-pixel hairline.
#include <QColor>
#include <QMarginsF>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ClockTimer;

// What the painted tap box needs, in logical pixels.
struct TapBoxLook
{
    std::optional<double> width{};
    std::optional<double> height{};
    double radius = 0;
    QColor background = Qt::transparent;
    QColor highlight{};  // while held down
    QColor splash{};     // flash of a tap
    QColor border = Qt::transparent;
    double borderWidth = 0;
    QMarginsF margin{};
    QMarginsF padding{};
    std::optional<Qt::Alignment> alignment{};
    // As tall as the child filling it is at its width (a row whose text
    // wraps), not as its child's own size; only without a height of its own.
    bool tallAsChild = false;
};

// Paints the surface, the feedback and the border and turns mouse input into
// taps and long presses.
class TapBox : public QWidget
{
    Q_OBJECT
public:
    static constexpr int longPressMs = 500;

    TapBox(QWidget* child, TapBoxLook look, std::function<void()> onTap, std::function<void()> onLongPress,
           QWidget* parent = nullptr);
    ~TapBox() override;

    QWidget* child() const { return m_child; }
    const TapBoxLook& look() const { return m_look; }
    bool hasTapAction() const { return bool(m_onTap); }
    bool hasLongPressAction() const { return bool(m_onLongPress); }
    // Touch feedback is shown for a gesture only when it has an action.
    bool showsFeedback() const { return m_onTap || m_onLongPress; }
    bool isHeld() const { return m_held; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF boxRect() const;
    void placeChild();
    bool followsChildHeight() const;

    QWidget* m_child;
    TapBoxLook m_look;
    std::function<void()> m_onTap;
    std::function<void()> m_onLongPress;
    std::unique_ptr<ClockTimer> m_longPressTimer;
    bool m_held = false;
    bool m_longPressed = false;
};

struct CustomClickOptions
{
    std::optional<double> width{};
    std::optional<double> height{};
    double radius = 0;
    std::optional<QColor> backgroundColor{};
    std::optional<QColor> highlightColor{};
    std::optional<QColor> borderColor{};
    double borderWidth = 0;
    // The room kept free inside the box around the child, in design units.
    QMarginsF padding{};
    std::optional<Qt::Alignment> alignment{};
    std::function<void()> onTapCallback{};
    std::function<void()> onLongPress{};
    // See TapBoxLook::tallAsChild.
    bool tallAsChild = false;
};

class CustomClickWidget : public TapBox
{
    Q_OBJECT
public:
    explicit CustomClickWidget(QWidget* child, const CustomClickOptions& options = {}, QWidget* parent = nullptr);
};

struct CommonClickOptions
{
    std::optional<double> width{};
    std::optional<double> height{};
    std::optional<QColor> backgroundColor{};
    QMarginsF margin{};   // design units
    QMarginsF padding{};  // design units
    std::optional<Qt::Alignment> alignment{};
    std::optional<double> radius{};
    std::optional<double> borderWidth{};
    std::optional<QColor> borderColor{};
    std::optional<QColor> hoverColor{};  // hover and highlight
    std::optional<QColor> splashColor{};
    std::function<void()> onTap{};
    std::function<void()> onLongPress{};
};

class CommonClickWidget : public TapBox
{
    Q_OBJECT
public:
    explicit CommonClickWidget(QWidget* child, const CommonClickOptions& options = {}, QWidget* parent = nullptr);
};
