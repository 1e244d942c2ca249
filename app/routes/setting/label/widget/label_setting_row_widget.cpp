/*
 * Assembles a tappable settings row from a caption, a value and an arrow inside a click widget,
 * which carries the object name and has the caption as its accessible name. It comes back without
 * a parent, so the caller places it.
 */
#include "routes/setting/label/widget/label_setting_row_widget.h"

#include "framework/size_adapter.h"
#include "widgets/asset_image.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"

#include <QHBoxLayout>
#include <QWidget>

#include <cmath>

QWidget* labelSettingRow(const QString& caption, const QString& value, std::function<void()> onTap,
                         const QString& objectName)
{
    const QColor text(0xFF333333);
    auto* row = new QWidget();
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(scaledPx(24), 0, scaledPx(24), 0);
    line->setSpacing(scaledPx(16));
    auto* shownCaption = CommonText::of(caption, 26, text, {.maxLines = 1});
    TextStyle style;
    style.fontSize = SizeAdapter::textSize(26);
    // The measured text width is rounded up with 2 pixels to spare, for example 103.2 gives 106,
    // so the layout squeezes the value, which has the stretch, before it cuts the caption.
    shownCaption->setMinimumWidth(int(std::ceil(boundingTextSize(caption, style).width())) + 2);
    line->addWidget(shownCaption, 0, Qt::AlignVCenter);
    auto* shownValue = CommonText::of(value, 26, text, {.maxLines = 1, .textAlign = Qt::AlignRight});
    shownValue->setObjectName(QStringLiteral("settingValue"));
    line->addWidget(shownValue, 1, Qt::AlignVCenter);
    line->addWidget(new AssetImageView(AssetImage::pixmap(QStringLiteral("images/icon_right_arrow.png")),
                                       QSizeF(SizeAdapter::width(24), SizeAdapter::width(24))),
                    0, Qt::AlignVCenter);
    CustomClickOptions options;
    options.height = 88;
    options.onTapCallback = std::move(onTap);
    auto* tap = new CustomClickWidget(row, options);
    tap->setObjectName(objectName);
    tap->setAccessibleName(caption);
    return tap;
}
