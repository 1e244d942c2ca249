/*
 * Builds a menu row in two steps: the caller fills the layout from line() with its own widgets,
 * then wrap() closes it with the arrow and puts the row in a tap box.
 */
#include "widgets/menu_row.h"

#include "framework/size_adapter.h"
#include "widgets/asset_image.h"
#include "widgets/custom_click_widget.h"

#include <QHBoxLayout>

QHBoxLayout* MenuRow::line(QWidget* row)
{
    auto* line = new QHBoxLayout(row);
    const int inset = designPx(20);
    line->setContentsMargins(inset, 0, inset, 0);
    line->setSpacing(designPx(16));
    return line;
}

QWidget* MenuRow::wrap(QWidget* row, QHBoxLayout* line, const QString& label, bool selected,
                       std::function<void()> onTap, const QString& objectName)
{
    auto* arrow = new AssetImageView(AssetImage::pixmap(QStringLiteral("images/icon_right_arrow.png")),
                                     QSizeF(SizeAdapter::width(24), SizeAdapter::width(24)));
    // Appended last, so the caller's widgets must be in the line before wrap() is called.
    line->addWidget(arrow, 0, Qt::AlignVCenter);

    CustomClickOptions options;
    options.height = 80;
    options.radius = 6;
    // Selection changes only the colour and the accessible description; the tap action is passed
    // on either way.
    options.backgroundColor = selected ? QColor::fromRgba(kSelectedColor) : QColor(Qt::white);
    options.onTapCallback = std::move(onTap);
    auto* tap = new CustomClickWidget(row, options);
    tap->setObjectName(objectName);
    tap->setAccessibleName(label);
    tap->setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
    return tap;
}
