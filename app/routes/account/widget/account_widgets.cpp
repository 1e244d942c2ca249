/*
 * Builds the small widgets and draws the icons the account pages share. Each call makes a fresh
 * object and nothing is kept between calls. The buttons fill in a CustomTextButtonWidget
 * description and turn it into a widget with build(), so every look must be set before that call.
 * Texts, backgrounds and the divider take their colours through the palette, the tag through a
 * style sheet. The icons are painted on a transparent pixmap in fractions of its side, so they
 * keep their proportions at any size.
 */
#include "routes/account/widget/account_widgets.h"

#include <QPainter>
#include <QPainterPath>

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/custom_text_button_widget.h"

namespace {

// The size is in design units and goes through designPx; the weight is cast straight to
// QFont::Weight, where 400 is Normal.
QFont fontOf(double size, int weight)
{
    QFont font;
    font.setPixelSize(designPx(size));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

}  // namespace

QWidget* AccountWidgets::pageBackground(QColor colour)
{
    auto* page = new QWidget();
    // A plain child widget leaves its background to its parent unless this is set, so without it
    // the palette colour below would not show.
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

namespace {

// The kit's text button in the accent, filled.
CustomTextButtonWidget accentButton(const QString& value, double width, double height, int textSize,
                                    std::function<void()> onPressed, double radius)
{
    // Colours are not set here: they stay at the kit's defaults, which outlinedButton replaces on
    // the returned description.
    CustomTextButtonWidget button;
    button.onPressed = std::move(onPressed);
    button.width = width;
    button.height = height;
    button.text = value;
    button.textSize = textSize;
    button.radius = radius;
    return button;
}

}  // namespace

QWidget* AccountWidgets::filledButton(const QString& value, double width, double height, int textSize,
                                      std::function<void()> onPressed, double radius)
{
    return accentButton(value, width, height, textSize, std::move(onPressed), radius).build();
}

QWidget* AccountWidgets::outlinedButton(const QString& value, double width, double height, int textSize,
                                        std::function<void()> onPressed, double radius)
{
    // Starts from the filled description and overrides only the colours and border, so size, text,
    // radius and callback are handled in one place.
    CustomTextButtonWidget button = accentButton(value, width, height, textSize, std::move(onPressed), radius);
    button.backgroundColor = Qt::white;
    button.textColor = QColor::fromRgba(kPrimary);
    button.borderColor = QColor::fromRgba(kPrimary);
    button.borderWidth = 1;
    button.pressedColor = QColor::fromRgba(kPressedLight);
    return button.build();
}

QWidget* AccountWidgets::backButton(std::function<void()> onPressed)
{
    CustomTextButtonWidget button;
    button.onPressed = std::move(onPressed);
    button.width = 110;
    button.height = 48;
    button.text = trKey(QStringLiteral("str_back"));
    button.textSize = 20;
    button.backgroundColor = Qt::white;
    button.textColor = QColor::fromRgba(kTextDark);
    button.borderColor = QColor::fromRgba(kTextGrey);
    button.borderWidth = 1;
    button.pressedColor = QColor::fromRgba(kPressedLight);
    button.radius = 5;
    return button.build();
}

QWidget* AccountWidgets::textButton(const QString& value, int textSize, QColor colour, std::function<void()> onTap)
{
    auto* label =
        CommonText::of(value, textSize, colour, {.maxLines = 1, .ellipsis = false, .textAlign = Qt::AlignCenter});
    auto* button = new CustomClickWidget(label, {.alignment = Qt::AlignCenter, .onTapCallback = std::move(onTap)});
    // The text sits in the inner label, so the clickable widget is given the same text as its
    // accessible name.
    button->setAccessibleName(value);
    // Fixed in both directions, so a layout does not stretch the tap area beyond the text.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

QLabel* AccountWidgets::outlinedTag(const QString& value, double fontSize, QColor colour)
{
    auto* tag = new QLabel(value);
    tag->setFont(fontOf(fontSize, 400));
    // The first arg() replaces both %1 markers, giving text and border the same colour; the radius
    // and side padding follow as %2 and %3. The border and the vertical padding stay at one
    // unscaled pixel.
    tag->setStyleSheet(
        QStringLiteral("QLabel { color: %1; border: 1px solid %1; border-radius: %2px; padding: 1px %3px; }")
            .arg(colour.name())
            .arg(designPx(6))
            .arg(designPx(8)));
    tag->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return tag;
}

QWidget* AccountWidgets::line()
{
    auto* divider = new QWidget();
    // One real pixel, not a design unit; the width is left to the layout.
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
    // A new pixmap's content is undefined, so it is cleared before painting to keep the corners
    // outside the rounded square transparent.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFFEEF3FE));
    painter.drawRoundedRect(QRectF(0, 0, s, s), s * 0.16, s * 0.16);
    // Awning: four scallops in two colours.
    const QColor blue(kPrimary);
    // At size 100 the awning spans x 16 to 84, so each of the four scallops is 17 wide, and its
    // straight part runs from y 22 to 38.
    const double top = s * 0.22, awning = s * 0.16, left = s * 0.16, width = s * 0.68;
    for (int i = 0; i < 4; ++i) {
        painter.setBrush(i % 2 == 0 ? blue : QColor(0xFF9DBBF9));
        QPainterPath path;
        const double x = left + i * width / 4;
        path.moveTo(x, top);
        path.lineTo(x + width / 4, top);
        path.lineTo(x + width / 4, top + awning);
        // The arc starts at the right end of the straight part and sweeps clockwise under it to
        // the left end. At size 100 its circle is centred on y 38 with radius 8.5, so the scallop
        // reaches down to 46.5.
        path.arcTo(QRectF(x, top + awning - width / 8, width / 4, width / 4), 0, -180);
        path.closeSubpath();
        painter.drawPath(path);
    }
    // Front with a door.
    painter.setBrush(QColor(0xFFFFFFFF));
    // The outline is 3% of the size but at least one pixel, so it stays visible on small icons: at
    // 20 it would be 0.6 and becomes 1.
    painter.setPen(QPen(blue, qMax(1.0, s * 0.03)));
    // The front begins at the scallops' lowest point, 46.5 at size 100, and ends at 82.5.
    painter.drawRect(QRectF(left + s * 0.03, top + awning + width / 8, width - s * 0.06, s * 0.36));
    painter.setBrush(blue);
    painter.setPen(Qt::NoPen);
    // The door starts 14% lower than the front and is 22% high, which together make the front's
    // 36%, so both end on the same bottom line.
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
    // The curve does not reach its control points: at size 100 they lie at y 55 while the
    // shoulders peak at y 65, leaving a gap below the head, which ends at 44.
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
    // Round caps close the corners where the separately drawn roof and wall lines meet. The stroke
    // is 8% of the size, at least one pixel.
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
    // Both strokes of the plus are 30% long and cross at 50%, 60% of the icon.
    painter.drawLine(QPointF(s * 0.35, s * 0.6), QPointF(s * 0.65, s * 0.6));
    return pixmap;
}
