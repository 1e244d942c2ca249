#include "routes/account/widget/account_widgets.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"

namespace {

QFont fontOf(double size, int weight)
{
    QFont font;
    font.setPixelSize(designPx(size));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

QPushButton* styled(const QString& text, const QString& style, double fontSize, int weight = 400)
{
    auto* button = new QPushButton(text);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFont(fontOf(fontSize, weight));
    button->setStyleSheet(style);
    return button;
}

}  // namespace

QWidget* AccountWidgets::pageBackground(QColor colour)
{
    auto* page = new QWidget();
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, colour);
    page->setPalette(palette);
    return page;
}

QLabel* AccountWidgets::text(const QString& value, double fontSize, QColor colour, int weight)
{
    auto* label = new QLabel(value);
    label->setFont(fontOf(fontSize, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QPushButton* AccountWidgets::filledButton(const QString& value, double width, double height, double fontSize)
{
    auto* button = styled(value,
                          QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: %2px; }"
                                         "QPushButton:pressed { background: %3; }")
                              .arg(QColor::fromRgba(kPrimary).name())
                              .arg(designPx(8))
                              .arg(QColor::fromRgba(kPrimary).darker(120).name()),
                          fontSize, 500);
    button->setFixedSize(designPx(width), designPx(height));
    return button;
}

QPushButton* AccountWidgets::outlinedButton(const QString& value, double width, double height, double fontSize)
{
    auto* button = styled(value,
                          QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1; "
                                         "border-radius: %2px; } QPushButton:pressed { background: #EEF3FE; }")
                              .arg(QColor::fromRgba(kPrimary).name())
                              .arg(designPx(8)),
                          fontSize);
    button->setFixedSize(designPx(width), designPx(height));
    return button;
}

QPushButton* AccountWidgets::textButton(const QString& value, double fontSize, QColor colour)
{
    return styled(value,
                  QStringLiteral("QPushButton { background: transparent; color: %1; border: none; padding: 4px; }")
                      .arg(colour.name()),
                  fontSize);
}

QLabel* AccountWidgets::outlinedTag(const QString& value, double fontSize, QColor colour)
{
    auto* tag = new QLabel(value);
    tag->setFont(fontOf(fontSize, 400));
    tag->setStyleSheet(QStringLiteral("QLabel { color: %1; border: 1px solid %1; border-radius: %2px; padding: 1px %3px; }")
                           .arg(colour.name())
                           .arg(designPx(6))
                           .arg(designPx(8)));
    tag->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return tag;
}

QWidget* AccountWidgets::line()
{
    auto* divider = new QWidget();
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(kLine));
    divider->setPalette(palette);
    return divider;
}

QPixmap AccountWidgets::shopLogo(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFFEEF3FE));
    painter.drawRoundedRect(QRectF(0, 0, s, s), s * 0.16, s * 0.16);
    // Awning: four scallops in two colours.
    const QColor blue(kPrimary);
    const double top = s * 0.22, awning = s * 0.16, left = s * 0.16, width = s * 0.68;
    for (int i = 0; i < 4; ++i) {
        painter.setBrush(i % 2 == 0 ? blue : QColor(0xFF9DBBF9));
        QPainterPath path;
        const double x = left + i * width / 4;
        path.moveTo(x, top);
        path.lineTo(x + width / 4, top);
        path.lineTo(x + width / 4, top + awning);
        path.arcTo(QRectF(x, top + awning - width / 8, width / 4, width / 4), 0, -180);
        path.closeSubpath();
        painter.drawPath(path);
    }
    // Front with a door.
    painter.setBrush(QColor(0xFFFFFFFF));
    painter.setPen(QPen(blue, qMax(1.0, s * 0.03)));
    painter.drawRect(QRectF(left + s * 0.03, top + awning + width / 8, width - s * 0.06, s * 0.36));
    painter.setBrush(blue);
    painter.setPen(Qt::NoPen);
    painter.drawRect(QRectF(s * 0.43, top + awning + width / 8 + s * 0.14, s * 0.14, s * 0.22));
    return pixmap;
}

QPixmap AccountWidgets::userIcon(int size, QColor colour)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const double s = size;
    painter.drawEllipse(QRectF(s * 0.32, s * 0.08, s * 0.36, s * 0.36));
    QPainterPath body;
    body.moveTo(s * 0.12, s * 0.95);
    body.cubicTo(s * 0.12, s * 0.55, s * 0.88, s * 0.55, s * 0.88, s * 0.95);
    body.closeSubpath();
    painter.drawPath(body);
    return pixmap;
}

QPixmap AccountWidgets::createShopIcon(int size, QColor colour)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    painter.setPen(QPen(colour, qMax(1.0, s * 0.08), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // Roof and walls.
    painter.drawLine(QPointF(s * 0.1, s * 0.35), QPointF(s * 0.5, s * 0.1));
    painter.drawLine(QPointF(s * 0.5, s * 0.1), QPointF(s * 0.9, s * 0.35));
    painter.drawLine(QPointF(s * 0.2, s * 0.35), QPointF(s * 0.2, s * 0.9));
    painter.drawLine(QPointF(s * 0.2, s * 0.9), QPointF(s * 0.8, s * 0.9));
    painter.drawLine(QPointF(s * 0.8, s * 0.9), QPointF(s * 0.8, s * 0.35));
    // Plus.
    painter.drawLine(QPointF(s * 0.5, s * 0.45), QPointF(s * 0.5, s * 0.75));
    painter.drawLine(QPointF(s * 0.35, s * 0.6), QPointF(s * 0.65, s * 0.6));
    return pixmap;
}

// ---- dialogs ----------------------------------------------------------------

namespace {

QWidget* panel(double width)
{
    auto* box = new QWidget();
    box->setObjectName(QStringLiteral("accountDialogPanel"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#accountDialogPanel { background: white; border-radius: %1px; }").arg(designPx(12)));
    box->setFixedWidth(designPx(width));
    return box;
}

// A see-through layer that centres the panel.
QWidget* centred(QWidget* content)
{
    auto* layer = new QWidget();
    auto* layout = new QVBoxLayout(layer);
    layout->addStretch(1);
    layout->addWidget(content, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return layer;
}

}  // namespace

QCoro::Task<bool> AccountDialogs::confirm(QString message, QString cancelText, QString confirmText)
{
    auto* box = panel(560);
    box->setObjectName(QStringLiteral("accountDialogPanel"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(designPx(32), designPx(40), designPx(32), designPx(32));
    layout->setSpacing(designPx(36));
    auto* label = AccountWidgets::text(message, 28, QColor::fromRgba(AccountWidgets::kTextDark));
    label->setObjectName(QStringLiteral("confirmMessage"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // The panel's layout sizes by width hints alone; a wrapped message needs its full height.
    label->setMinimumHeight(label->heightForWidth(designPx(560) - designPx(32) * 2));
    layout->addWidget(label);
    auto* row = new QHBoxLayout();
    row->setSpacing(designPx(24));
    auto* cancel = AccountWidgets::outlinedButton(cancelText, 200, 64, 26);
    cancel->setObjectName(QStringLiteral("confirmCancelButton"));
    auto* ok = AccountWidgets::filledButton(confirmText, 200, 64, 26);
    ok->setObjectName(QStringLiteral("confirmOkButton"));
    row->addStretch(1);
    row->addWidget(cancel);
    row->addWidget(ok);
    row->addStretch(1);
    layout->addLayout(row);
    auto* layer = centred(box);
    layer->setObjectName(QStringLiteral("accountConfirmDialog"));
    QObject::connect(cancel, &QPushButton::clicked, layer, [] { Nav::back(QVariant(false)); });
    QObject::connect(ok, &QPushButton::clicked, layer, [] { Nav::back(QVariant(true)); });
    DialogOptions options;
    options.barrierDismissible = false;
    const RouteFuture closed = Nav::dialog(layer, options);
    const QVariant result = co_await closed;
    co_return result.isValid() && result.toBool();
}

QCoro::Task<std::optional<int>> AccountDialogs::chooseOne(QString title, QStringList items)
{
    auto* sheet = new QWidget();
    sheet->setObjectName(QStringLiteral("accountChoiceSheet"));
    sheet->setAttribute(Qt::WA_StyledBackground);
    sheet->setStyleSheet(QStringLiteral("#accountChoiceSheet { background: white; border-top-left-radius: %1px; "
                                        "border-top-right-radius: %1px; }")
                             .arg(designPx(12)));
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(designPx(32), designPx(20), designPx(32), designPx(20));
    layout->setSpacing(0);
    auto* header = new QHBoxLayout();
    auto* heading = AccountWidgets::text(title, 28, QColor::fromRgba(AccountWidgets::kTextDark), 500);
    header->addWidget(heading, 1);
    auto* close = AccountWidgets::textButton(trKey(QStringLiteral("str_cancel")), 24,
                                             QColor::fromRgba(AccountWidgets::kTextGrey));
    close->setObjectName(QStringLiteral("choiceCloseButton"));
    header->addWidget(close);
    layout->addLayout(header);
    layout->addSpacing(designPx(12));
    for (int index = 0; index < items.size(); ++index) {
        layout->addWidget(AccountWidgets::line());
        auto* item = AccountWidgets::textButton(items.at(index), 26, QColor::fromRgba(AccountWidgets::kTextDark));
        item->setObjectName(QStringLiteral("choiceItem%1").arg(index));
        item->setMinimumHeight(designPx(72));
        QObject::connect(item, &QPushButton::clicked, sheet, [index] { Nav::back(QVariant(index)); });
        layout->addWidget(item);
    }
    QObject::connect(close, &QPushButton::clicked, sheet, [] { Nav::back(); });

    RouteOptions options;
    options.opaque = false;
    options.barrierColor = QColor(0, 0, 0, 138);
    options.barrierDismissible = true;
    options.contentAlignment = Qt::AlignBottom;
    options.maxHeightShare = 0.8;
    options.transition = RouteTransition::none;
    const RouteFuture closed = Nav::to(sheet, std::nullopt, options);
    const QVariant result = co_await closed;
    if (!result.isValid()) co_return std::nullopt;
    co_return result.toInt();
}
