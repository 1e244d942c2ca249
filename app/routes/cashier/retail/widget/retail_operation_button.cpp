#include "routes/cashier/retail/widget/retail_operation_button.h"

#include <QVBoxLayout>

#include "framework/size_adapter.h"
#include "routes/cashier/common/widget/cashier_common_widget.h"
#include "widgets/asset_image.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"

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
    QWidget* frame = CashierCommonWidget::withCountBadge(new CustomClickWidget(content, click), badge);
    frame->setObjectName(objectName);
    frame->setEnabled(enabled);
    return frame;
}
