/*
 * Divides the screen's width among panes by stretch factors. Two of the containers share
 * frameRow() and paintFrame() for their gaps and dark ground; the third is put together from tap
 * areas in the mask colour, some of which run the close action.
 */
#include "widgets/main_page_left_and_right_container.h"

#include "framework/size_adapter.h"
#include "widgets/custom_card_widget.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QColor frameColor = QColor::fromRgba(0xFF232433);

QHBoxLayout* frameRow(QWidget* frame)
{
    auto* row = new QHBoxLayout(frame);
    const int gap = roundPx(SizeAdapter::width(8));
    // No left margin: the first pane starts at the very edge, while the gap lies on the other
    // three sides and between panes.
    row->setContentsMargins(0, gap, gap, gap);
    row->setSpacing(gap);
    return row;
}

void paintFrame(QWidget* frame)
{
    QPainter painter(frame);
    painter.fillRect(frame->rect(), frameColor);
}

// A flat area in a colour that runs an action on a tap (none: it only swallows it).
class ColumnTapArea : public QWidget
{
public:
    ColumnTapArea(QColor color, std::function<void()> onTap) : m_color(color), m_onTap(std::move(onTap)) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_color); }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        // A press that slides off the area before the release runs nothing.
        if (m_onTap && rect().contains(event->position().toPoint())) {
            // The action may delete this widget and m_onTap with it; the copy stays alive until
            // the call returns.
            auto action = m_onTap;
            action();
        }
    }

private:
    QColor m_color;
    std::function<void()> m_onTap;
};

}  // namespace

MainPageLeftAndRightContainer::MainPageLeftAndRightContainer(QWidget* left, QWidget* right, QWidget* parent)
    : QWidget(parent)
{
    auto* row = frameRow(this);
    // Stretch factors share what the margins and gap leave: of 904 pixels, 280 go left and 624
    // right, unless a pane's size limits forbid it.
    row->addWidget(new CustomCardWidget(left, {.radius = 8}), 560);
    row->addWidget(new CustomCardWidget(right, {.radius = 8}), 1248);
}

void MainPageLeftAndRightContainer::paintEvent(QPaintEvent*)
{
    paintFrame(this);
}

CashierDividerContainer::CashierDividerContainer(QWidget* cart, QWidget* buttons, QWidget* goods, QWidget* parent)
    : QWidget(parent)
{
    auto* row = frameRow(this);
    // An empty widget stands in for a null pane, so the others keep their places and shares.
    row->addWidget(cart ? cart : new QWidget, 560);
    row->addWidget(buttons ? buttons : new QWidget, 168);
    row->addWidget(goods ? goods : new QWidget, 1088);
}

void CashierDividerContainer::paintEvent(QPaintEvent*)
{
    paintFrame(this);
}

HalfSizeDividerScreen::HalfSizeDividerScreen(QWidget* content, std::function<void()> onClose, QColor maskColor,
                                             QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_leftStrip = new ColumnTapArea(maskColor, onClose);
    m_leftStrip->setObjectName(QStringLiteral("leftStrip"));
    m_leftStrip->setFixedWidth(roundPx(SizeAdapter::width(112)));
    m_mask = new ColumnTapArea(maskColor, onClose);
    m_mask->setObjectName(QStringLiteral("mask"));
    m_rightStrip = new ColumnTapArea(maskColor, {});
    m_rightStrip->setObjectName(QStringLiteral("rightStrip"));
    m_rightStrip->setFixedWidth(roundPx(SizeAdapter::width(8)));

    // Shows the mask colour in the gaps above and below the card, but has no action: a tap there
    // does not close the page.
    auto* contentArea = new ColumnTapArea(maskColor, {});
    auto* column = new QVBoxLayout(contentArea);
    const int gap = roundPx(SizeAdapter::width(8));
    column->setContentsMargins(0, gap, 0, gap);
    column->addWidget(new CustomSimpleCardWidget(content, {.radius = 8, .borderColor = Qt::white}));

    row->addWidget(m_leftStrip);
    // At one pixel per unit, a width of 1936 less the strips of 112 and 8 leaves 1816, which is
    // 728 + 1088.
    row->addWidget(m_mask, 728);
    row->addWidget(contentArea, 1088);
    row->addWidget(m_rightStrip);
}
