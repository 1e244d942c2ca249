/*
 * Builds one row of the printer list on top of the sliding row. The constructor hands the base a
 * single delete action and the tap callback, then lays out one face widget and passes it to
 * setContent(). Name, status and type are read from the configuration during construction only, so
 * a later change of the configuration needs a new row.
 */
#include "routes/setting/ticket_printer/widget/printer_configuration_item_widget.h"

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "routes/setting/ticket_printer/common/common_handler.h"
#include "widgets/asset_image.h"
#include "widgets/common_text.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

// The delete action is the only one in the list and so has index 0, which deleteAction() relies
// on. The width callback ignores its index and gives 140 design units.
PrinterConfigurationItemWidget::PrinterConfigurationItemWidget(const TicketPrinterConfiguration& configuration,
                                                               std::function<void()> onTap,
                                                               std::function<void()> onDelete, QWidget* parent)
    : SlidableActionRow(
          {SlideAction{trKey(QStringLiteral("str_shanchu")), QColor(0xFFFF5B3C), std::move(onDelete),
                       QStringLiteral("printerDeleteAction")}},
          [](int) { return scaledPx(140); }, std::move(onTap), parent)
{
    setObjectName(QStringLiteral("printerConfigurationItem"));
    // A configuration without a name gives an empty text here, not a failure.
    const QString name = QString::fromStdString(configuration.name.value_or(""));
    setAccessibleName(name);
    setFixedHeight(scaledPx(88));

    auto* face = new QWidget();
    face->setObjectName(QStringLiteral("printerRowContent"));
    face->setAttribute(Qt::WA_StyledBackground);
    face->setStyleSheet(QStringLiteral("#printerRowContent { background: white; }"));
    auto* line = new QHBoxLayout(face);
    const int inset = scaledPx(24);
    line->setContentsMargins(inset, 0, inset, 0);
    line->setSpacing(scaledPx(16));
    auto* icon = new AssetImageView(AssetImage::pixmap(QStringLiteral("images/icon_setting_ticket_print.png")),
                                    QSizeF(SizeAdapter::width(40), SizeAdapter::width(40)));
    line->addWidget(icon, 0, Qt::AlignVCenter);
    auto* nameText = CommonText::of(name, 26, QColor(0xFF333333), CommonTextOptions{.maxLines = 1});
    nameText->setObjectName(QStringLiteral("printerName"));
    line->addWidget(nameText, 0, Qt::AlignVCenter);
    // Only the status `disable` adds the badge; otherwise the type text simply follows the name
    // and the stretch.
    if (configuration.status == PrinterConfigurationStatus::disable) {
        auto* badge = new QLabel(trKey(QStringLiteral("str_weiqiyong")));
        badge->setObjectName(QStringLiteral("printerDisabledBadge"));
        QFont font = badge->font();
        // Qt accepts only pixel sizes above zero, so a very small scale still yields 1.
        font.setPixelSize(std::max(1, scaledPx(18)));
        badge->setFont(font);
        badge->setStyleSheet(QStringLiteral("#printerDisabledBadge { color: #999999; background: #EDEFF2;"
                                            " border-radius: %1px; padding: %2px %3px; }")
                                 .arg(scaledPx(4))
                                 .arg(scaledPx(2))
                                 .arg(scaledPx(8)));
        line->addWidget(badge, 0, Qt::AlignVCenter);
    }
    // The stretch takes the spare width and so pushes the type and the arrow to the right edge,
    // whether or not the badge is there.
    line->addStretch(1);
    auto* type = CommonText::of(CommonHandler::formatConfigurationPrinterType(configuration), 24, QColor(0xFF999999),
                                CommonTextOptions{.maxLines = 1, .textAlign = Qt::AlignRight});
    type->setObjectName(QStringLiteral("printerType"));
    line->addWidget(type, 0, Qt::AlignVCenter);
    line->addWidget(new AssetImageView(AssetImage::pixmap(QStringLiteral("images/icon_right_arrow.png")),
                                       QSizeF(SizeAdapter::width(24), SizeAdapter::width(24))),
                    0, Qt::AlignVCenter);
    setContent(face);
}
