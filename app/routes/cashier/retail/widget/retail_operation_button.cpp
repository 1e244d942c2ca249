/*
 * Builds one button of the column as a tappable frame around a picture with its label below. The
 * overload with a badge calls the one with a Look, passing a default Look, and wraps the result in
 * the count badge. The other does the real work: it measures the label first, because text size,
 * padding and spacing all follow from whether it fits on one line.
 */
#include "routes/cashier/retail/widget/retail_operation_button.h"

#include <QFont>
#include <QFontMetricsF>
#include <QVBoxLayout>

#include "framework/size_adapter.h"
#include "routes/cashier/common/widget/cashier_common_widget.h"
#include "widgets/asset_image.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"

QWidget* RetailOperationButton::build(const QString& icon, const QString& text, std::function<void()> onTap,
                                      bool enabled, const QString& objectName, int badge)
{
    QWidget* frame =
        CashierCommonWidget::withCountBadge(build(icon, text, std::move(onTap), enabled, objectName, Look()), badge);
    // The inner button already has this name and state; setting them again gives them to whichever
    // widget the caller receives.
    frame->setObjectName(objectName);
    frame->setEnabled(enabled);
    return frame;
}

QWidget* RetailOperationButton::build(const QString& icon, const QString& text, std::function<void()> onTap,
                                      bool enabled, const QString& objectName, const Look& look)
{
    const QColor textColor = enabled ? QColor(Qt::white) : QColor::fromRgba(0x66FFFFFF);
    // A label too long for one line (English, say) takes two smaller lines and
    // less padding, so that both lines fit the 88-high button under the icon.
    constexpr double kTextSize = 20;
    constexpr double kTwoLineTextSize = 17;
    // 168 - 24 - 12 = 132 before scaling. The 2 * 6 must stay equal to the left and right content
    // margins below, or the measurement no longer matches the room the label has.
    constexpr double kTextWidth = 168 - 2 * 12 - 2 * 6;  // the column less its gaps and the button's padding
    QFont font;
    // QFont takes only pixel sizes above 0, so a very small scale is held at 1.
    font.setPixelSize(qMax(1, qRound(SizeAdapter::textSize(kTextSize))));
    const bool twoLines = QFontMetricsF(font).horizontalAdvance(text) > SizeAdapter::width(kTextWidth);
    const int padding = scaledPx(twoLines ? 4 : 8);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(scaledPx(6), padding, scaledPx(6), padding);
    column->setSpacing(scaledPx(twoLines ? 2 : 4));
    // A disabled button shows its own disabled picture untinted; without one, the normal icon is
    // tinted in the faint text colour.
    const bool ownDisabledIcon = !enabled && !look.disabledIcon.isEmpty();
    const QString shownIcon = ownDisabledIcon ? look.disabledIcon : icon;
    const QPixmap picture =
        enabled || ownDisabledIcon ? AssetImage::pixmap(shownIcon) : AssetImage::pixmap(icon, textColor);
    // A lower button keeps its two lines by a smaller picture.
    const double iconSide = look.height < 88 ? 24 : 28;
    auto* image = new AssetImageView(picture, QSizeF(SizeAdapter::width(iconSide), SizeAdapter::width(iconSide)));
    image->assetName = shownIcon;
    column->addWidget(image, 0, Qt::AlignHCenter);
    CommonTextOptions options;
    options.maxLines = 2;
    options.textAlign = Qt::AlignHCenter;
    column->addWidget(CommonText::of(text, twoLines ? kTwoLineTextSize : kTextSize, textColor, options));

    CustomClickOptions click;
    click.height = look.height;
    click.radius = 6;
    // The Look's background counts only while enabled; a disabled button falls back to the common
    // colour.
    click.backgroundColor =
        enabled ? look.background.value_or(CashierCommonWidget::kButtonColor) : CashierCommonWidget::kButtonColor;
    if (enabled) click.onTapCallback = std::move(onTap);
    QWidget* frame = new CustomClickWidget(content, click);
    frame->setObjectName(objectName);
    frame->setEnabled(enabled);
    return frame;
}
