#include "widgets/tab_bar_item.h"

#include "framework/size_adapter.h"
#include "widgets/asset_image.h"
#include "widgets/common_space.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/red_dot_widget.h"
#include "widgets/text_fit.h"

#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QSpacerItem>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Picture, a gap of 10 and the label, centred. A gap that gives way closes
// where the entry is lower than designed, rather than the label.
QWidget* column(const QString& picture, CommonTextLabel* text, bool gapGivesWay = false)
{
    auto* box = new QWidget;
    box->setAttribute(Qt::WA_TranslucentBackground);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(box);
    const int side = roundPx(SizeAdapter::width(4));
    layout->setContentsMargins(side, 0, side, 0);
    layout->setSpacing(0);
    layout->addStretch(1);
    auto* image =
        new AssetImageView(AssetImage::pixmap(picture), QSizeF(SizeAdapter::width(30), SizeAdapter::width(30)));
    image->assetName = picture;
    layout->addWidget(image, 0, Qt::AlignHCenter);
    if (gapGivesWay)
        layout->addSpacerItem(
            new QSpacerItem(0, roundPx(SizeAdapter::width(10)), QSizePolicy::Minimum, QSizePolicy::Preferred));
    else
        layout->addWidget(CommonSpace::ofHeight(10));
    text->setObjectName(QStringLiteral("label"));
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return box;
}

// A chevron that tells of more entries above or below the ones in sight.
class SettleMoreArrow : public QWidget
{
public:
    SettleMoreArrow(bool up, QWidget* parent) : QWidget(parent), m_up(up)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(QColor(255, 255, 255, 200), std::max(1.5, height() / 7.0));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        const double w = height() * 0.9;
        const double x = width() / 2.0;
        const double top = height() * 0.3;
        const double bottom = height() * 0.7;
        QPainterPath path;
        path.moveTo(x - w / 2, m_up ? bottom : top);
        path.lineTo(x, m_up ? top : bottom);
        path.lineTo(x + w / 2, m_up ? bottom : top);
        painter.drawPath(path);
    }

private:
    bool m_up;
};

// The height of the band each arrow takes above and below the entries.
int settleArrowHeight()
{
    return roundPx(SizeAdapter::width(10));
}

}  // namespace

TabBarItem::TabBarItem(QString selectedImage, QString image, QString label, bool selected, std::function<void()> onTap,
                       bool visible, bool redDot, QWidget* parent)
    : QWidget(parent), m_selected(selected), m_visible(visible), m_redDot(redDot), m_onTap(onTap)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(label);
    setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
    setProperty("redDot", visible && redDot);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!visible) {
        // Takes no space and cannot be tapped.
        setFixedSize(0, 0);
        hide();
        return;
    }
    const QColor color = QColor::fromRgba(selected ? 0xFF6C7DFF : 0xFF7C7C7C);
    auto* text = new CommonTextLabel(label, CommonTextStyle::setStyle(16, color), 1, true, Qt::AlignHCenter);
    auto* tapBox = new CustomClickWidget(column(selected ? selectedImage : image, text),
                                         {.height = 120, .onTapCallback = std::move(onTap)});
    layout->addWidget(tapBox);
    m_label = tapBox->findChild<CommonTextLabel*>(QStringLiteral("label"));
    if (m_label) m_labelFont = m_label->font();
    if (redDot) {
        m_dot = new RedDotWidget;
        m_dot->setParent(tapBox);
        const int size = roundPx(SizeAdapter::width(10));
        m_dot->setFixedSize(size, size);
        m_dot->setObjectName(QStringLiteral("redDot"));
        m_dot->show();
        m_dot->raise();
    }
    setFixedHeight(roundPx(SizeAdapter::width(120)));
}

void TabBarItem::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitLabel();
    // 22 from the top and 22 from the right.
    if (m_dot) m_dot->move(width() - roundPx(SizeAdapter::width(22)) - m_dot->width(), roundPx(SizeAdapter::width(22)));
}

void TabBarItem::fitLabel()
{
    if (!m_label) return;
    // A label longer than the column is wide (English) is drawn smaller, not cut.
    const int room = width() - roundPx(SizeAdapter::width(8));
    if (room <= 0) return;
    const QFont fitted = TextFit::fitted(m_labelFont, m_label->text(), room, 0.5);
    if (fitted == m_label->font()) return;
    m_label->setFont(fitted);
    m_label->updateGeometry();
}

void TabBarItem::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_visible && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap) {
        m_onTap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

SettleTabBarItem::SettleTabBarItem(QString selectedImage, QString image, QString label, bool selected,
                                   std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_selected(selected)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A long label (English) wraps to a second line and, where a word is still
    // wider than the column, is drawn smaller.
    auto* text = new FittingTextLabel(label, CommonTextStyle::setStyle(16, Qt::white), 2, Qt::AlignHCenter, 0.6);
    m_label = text;
    // As high as the entry: the column sets that.
    layout->addWidget(
        new CustomClickWidget(column(selected ? selectedImage : image, text, true),
                              {.backgroundColor = selected ? QColor::fromRgba(0xFF6C7DFF) : QColor(Qt::transparent),
                               .onTapCallback = std::move(onTap)}));
    setFixedHeight(designedHeight());
}

int SettleTabBarItem::designedHeight()
{
    return roundPx(SizeAdapter::width(100));
}

int SettleTabBarItem::leastHeight(int width) const
{
    // The picture and the label as column() lays them out, with a little of
    // the gap between them and a pixel or two above and below.
    const int side = roundPx(SizeAdapter::width(4));
    const int label = m_label ? m_label->heightForWidth(std::max(1, width - 2 * side)) : 0;
    return roundPx(SizeAdapter::width(30)) + label + 4 * roundPx(SizeAdapter::width(2));
}

SettleTabBarColumn::SettleTabBarColumn(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Narrow as it is, the column scrolls by drags only; its arrows tell of more.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    m_rows = new QWidget;
    auto* layout = new QVBoxLayout(m_rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch(1);
    setWidget(m_rows);
    // The menu's own colour shows through (setWidget fills the widget's background).
    m_rows->setAutoFillBackground(false);
    m_up = new SettleMoreArrow(true, this);
    m_up->setObjectName(QStringLiteral("settleModesMoreAbove"));
    m_down = new SettleMoreArrow(false, this);
    m_down->setObjectName(QStringLiteral("settleModesMoreBelow"));
    m_up->hide();
    m_down->hide();
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &SettleTabBarColumn::showArrows);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &SettleTabBarColumn::showArrows);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

void SettleTabBarColumn::addItem(SettleTabBarItem* item)
{
    auto* layout = static_cast<QVBoxLayout*>(m_rows->layout());
    layout->insertWidget(layout->count() - 1, item);
    m_items.append(item);
    placeItems();
}

QSize SettleTabBarColumn::sizeHint() const
{
    return QSize(QScrollArea::sizeHint().width(), int(m_items.size()) * SettleTabBarItem::designedHeight());
}

QSize SettleTabBarColumn::minimumSizeHint() const
{
    // One entry at the least, with its arrows; the rest scroll.
    return QSize(0, leastItemHeight(width()) + 2 * settleArrowHeight());
}

int SettleTabBarColumn::leastItemHeight(int width) const
{
    int least = 0;
    for (const SettleTabBarItem* item : m_items) least = std::max(least, item->leastHeight(width));
    return least;
}

void SettleTabBarColumn::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    placeItems();
}

void SettleTabBarColumn::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    placeItems();
}

void SettleTabBarColumn::placeItems()
{
    if (m_items.isEmpty()) return;
    const int count = int(m_items.size());
    const int least = leastItemHeight(width());
    const int designed = std::max(SettleTabBarItem::designedHeight(), least);
    m_scrolls = count * least > height();
    int height = std::clamp(this->height() / count, least, designed);
    int above = 0;
    int below = 0;
    if (m_scrolls) {
        // As many whole entries as the room between the arrows holds, sharing
        // it out; what is left over widens the arrows' bands, so that the
        // entries in sight at either end are whole.
        const int arrows = settleArrowHeight();
        const int room = std::max(least, this->height() - 2 * arrows);
        const int shown = std::max(1, room / least);
        height = room / shown;
        above = arrows + (room - shown * height) / 2;
        below = std::max(0, this->height() - above - shown * height);
    }
    setViewportMargins(0, above, 0, below);
    m_up->setGeometry(0, 0, width(), above);
    m_down->setGeometry(0, this->height() - below, width(), below);
    m_itemHeight = height;
    for (SettleTabBarItem* item : m_items) item->setFixedHeight(height);
    // Scrolling, the entries are all there is to scroll: the end of the
    // column shows its last entry whole.
    if (m_scrolls) {
        m_rows->setFixedHeight(count * height);
    } else {
        m_rows->setMinimumHeight(0);
        m_rows->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    showArrows();
    // The chosen mode in sight once the entries have their places.
    if (m_scrolls)
        for (SettleTabBarItem* item : m_items)
            if (item->isSelected())
                QMetaObject::invokeMethod(
                    this,
                    [this, chosen = QPointer<SettleTabBarItem>(item)] {
                        if (chosen) ensureWidgetVisible(chosen, 0, 0);
                    },
                    Qt::QueuedConnection);
}

void SettleTabBarColumn::showArrows()
{
    const QScrollBar* bar = verticalScrollBar();
    m_up->setVisible(m_scrolls && bar->value() > bar->minimum());
    m_down->setVisible(m_scrolls && bar->value() < bar->maximum());
}
