#include "routes/setting/ticket_printer/widget/printer_configuration_item_widget.h"

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "routes/setting/ticket_printer/common/common_handler.h"
#include "widgets/asset_image.h"
#include "widgets/common_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>
#include <cstdlib>

namespace {

// A drag shorter than this is a tap.
constexpr int kDragSlopPx = 8;

}  // namespace

PrinterConfigurationItemWidget::PrinterConfigurationItemWidget(const TicketPrinterConfiguration& configuration,
                                                               std::function<void()> onTap,
                                                               std::function<void()> onDelete, QWidget* parent)
    : QWidget(parent), m_onTap(std::move(onTap)), m_onDelete(std::move(onDelete))
{
    setObjectName(QStringLiteral("printerConfigurationItem"));
    const QString name = QString::fromStdString(configuration.name.value_or(""));
    setAccessibleName(name);
    setFixedHeight(scaledPx(88));
    setCursor(Qt::PointingHandCursor);

    m_action = new QWidget(this);
    m_action->setObjectName(QStringLiteral("printerDeleteAction"));
    m_action->setAttribute(Qt::WA_StyledBackground);
    m_action->setStyleSheet(QStringLiteral("#printerDeleteAction { background: #FF5B3C; }"));
    auto* actionLayout = new QHBoxLayout(m_action);
    actionLayout->setContentsMargins(0, 0, 0, 0);
    actionLayout->addWidget(CommonText::of(trKey(QStringLiteral("str_shanchu")), 24, Qt::white,
                                           CommonTextOptions{.maxLines = 1, .textAlign = Qt::AlignCenter}));

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("printerRowContent"));
    m_content->setAttribute(Qt::WA_StyledBackground);
    m_content->setStyleSheet(QStringLiteral("#printerRowContent { background: white; }"));
    m_content->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* line = new QHBoxLayout(m_content);
    const int inset = scaledPx(24);
    line->setContentsMargins(inset, 0, inset, 0);
    line->setSpacing(scaledPx(16));
    auto* icon = new AssetImageView(AssetImage::pixmap(QStringLiteral("images/icon_setting_ticket_print.png")),
                                    QSizeF(SizeAdapter::width(40), SizeAdapter::width(40)));
    line->addWidget(icon, 0, Qt::AlignVCenter);
    auto* nameText = CommonText::of(name, 26, QColor(0xFF333333), CommonTextOptions{.maxLines = 1});
    nameText->setObjectName(QStringLiteral("printerName"));
    line->addWidget(nameText, 0, Qt::AlignVCenter);
    if (configuration.status == PrinterConfigurationStatus::disable) {
        auto* badge = new QLabel(trKey(QStringLiteral("str_weiqiyong")));
        badge->setObjectName(QStringLiteral("printerDisabledBadge"));
        QFont font = badge->font();
        font.setPixelSize(std::max(1, scaledPx(18)));
        badge->setFont(font);
        badge->setStyleSheet(QStringLiteral("#printerDisabledBadge { color: #999999; background: #EDEFF2;"
                                            " border-radius: %1px; padding: %2px %3px; }")
                                 .arg(scaledPx(4)).arg(scaledPx(2)).arg(scaledPx(8)));
        line->addWidget(badge, 0, Qt::AlignVCenter);
    }
    line->addStretch(1);
    auto* type = CommonText::of(CommonHandler::formatConfigurationPrinterType(configuration), 24, QColor(0xFF999999),
                                CommonTextOptions{.maxLines = 1, .textAlign = Qt::AlignRight});
    type->setObjectName(QStringLiteral("printerType"));
    line->addWidget(type, 0, Qt::AlignVCenter);
    line->addWidget(new AssetImageView(AssetImage::pixmap(QStringLiteral("images/icon_right_arrow.png")),
                                       QSizeF(SizeAdapter::width(24), SizeAdapter::width(24))),
                    0, Qt::AlignVCenter);
}

int PrinterConfigurationItemWidget::actionWidth() const
{
    return scaledPx(140);
}

void PrinterConfigurationItemWidget::placeContent(int offset)
{
    m_offset = std::clamp(offset, 0, actionWidth());
    m_content->setGeometry(-m_offset, 0, width(), height());
}

void PrinterConfigurationItemWidget::resizeEvent(QResizeEvent*)
{
    m_action->setGeometry(width() - actionWidth(), 0, actionWidth(), height());
    placeContent(m_open ? actionWidth() : 0);
}

void PrinterConfigurationItemWidget::openAction()
{
    const bool wasOpen = m_open;
    m_open = true;
    placeContent(actionWidth());
    if (!wasOpen && onActionOpened) onActionOpened();
}

void PrinterConfigurationItemWidget::closeAction()
{
    m_open = false;
    placeContent(0);
}

void PrinterConfigurationItemWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    m_pressX = qRound(event->position().x());
    m_dragging = false;
}

void PrinterConfigurationItemWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) return;
    const int dx = qRound(event->position().x()) - m_pressX;
    if (!m_dragging && std::abs(dx) < kDragSlopPx) return;
    m_dragging = true;
    placeContent((m_open ? actionWidth() : 0) - dx);
}

void PrinterConfigurationItemWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    if (m_dragging) {
        m_dragging = false;
        // Past half the action's width it snaps open, else shut.
        if (m_offset > actionWidth() / 2) openAction();
        else closeAction();
        return;
    }
    if (!rect().contains(event->position().toPoint())) return;
    if (m_open) {
        if (event->position().x() >= width() - actionWidth()) {
            closeAction();
            if (m_onDelete) m_onDelete();
        } else {
            closeAction();
        }
        return;
    }
    if (m_onTap) m_onTap();
}
