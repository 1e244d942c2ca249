#include "widgets/tab_bar_item.h"

#include "framework/size_adapter.h"
#include "widgets/asset_image.h"
#include "widgets/common_space.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/red_dot_widget.h"
#include "widgets/text_fit.h"

#include <QMouseEvent>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Picture, a gap of 10 and the label, centred.
QWidget* column(const QString& picture, CommonTextLabel* text)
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
    layout->addWidget(CommonSpace::ofHeight(10));
    text->setObjectName(QStringLiteral("label"));
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return box;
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
    layout->addWidget(
        new CustomClickWidget(column(selected ? selectedImage : image, text),
                              {.height = 100,
                               .backgroundColor = selected ? QColor::fromRgba(0xFF6C7DFF) : QColor(Qt::transparent),
                               .onTapCallback = std::move(onTap)}));
    setFixedHeight(roundPx(SizeAdapter::width(100)));
}
