#include "routes/cashier/retail/widget/retail_operation_button.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

#include "framework/size_adapter.h"
#include "routes/cashier/common/widget/cashier_common_widget.h"
#include "widgets/asset_image.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"

namespace {

// The red count: a pill at the button's top right corner.
class RetailButtonBadge : public QWidget
{
public:
    RetailButtonBadge(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
    {
        setObjectName(QStringLiteral("operationButtonBadge"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont badgeFont = font();
        badgeFont.setPixelSize(scaledPx(18));
        setFont(badgeFont);
        const int side = scaledPx(30);
        setFixedSize(std::max(side, scaledPx(14) + fontMetrics().horizontalAdvance(m_text)), side);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xFFF5222D));
        painter.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

// Keeps the badge at the top right corner of the button.
class RetailButtonFrame : public QWidget
{
public:
    explicit RetailButtonFrame(QWidget* button)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(button);
    }
    RetailButtonBadge* badge = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (!badge) return;
        badge->move(width() - badge->width(), 0);
        badge->raise();
    }
};

} // namespace

QWidget* RetailOperationButton::build(const QString& icon, const QString& text, std::function<void()> onTap, bool enabled,
                                      const QString& objectName, int badge)
{
    const QColor textColor = enabled ? QColor(Qt::white) : QColor::fromRgba(0x66FFFFFF);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(scaledPx(6), scaledPx(8), scaledPx(6), scaledPx(8));
    column->setSpacing(scaledPx(4));
    const QPixmap picture = enabled ? AssetImage::pixmap(icon) : AssetImage::pixmap(icon, textColor);
    auto* image = new AssetImageView(picture, QSizeF(SizeAdapter::width(28), SizeAdapter::width(28)));
    image->assetName = icon;
    column->addWidget(image, 0, Qt::AlignHCenter);
    CommonTextOptions options;
    options.maxLines = 2;
    options.textAlign = Qt::AlignHCenter;
    column->addWidget(CommonText::of(text, 20, textColor, options));

    CustomClickOptions click;
    click.height = 88;
    click.radius = 6;
    click.backgroundColor = CashierCommonWidget::kButtonColor;
    if (enabled) click.onTapCallback = std::move(onTap);
    auto* frame = new RetailButtonFrame(new CustomClickWidget(content, click));
    frame->setObjectName(objectName);
    frame->setEnabled(enabled);
    if (badge != 0) frame->badge = new RetailButtonBadge(QString::number(badge), frame);
    return frame;
}
