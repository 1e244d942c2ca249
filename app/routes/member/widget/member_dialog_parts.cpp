/*
 * Builds the widgets that the member dialogs are put together from, with sizes given in design
 * units and turned into pixels by units(). The pictures are widgets that repaint themselves from
 * fractions of their own size, so a header, a band and a small icon share one class that picks its
 * drawing by a kind string. Buttons wrap a label or picture in a CustomClickWidget, whose options
 * take design units while the child widgets take pixels. cornerPanel lays corner widgets over a
 * dialog's content, and open() hands a finished dialog to Nav.
 */
#include "routes/member/widget/member_dialog_parts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "widgets/asset_image.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"

namespace MemberDialogParts {

// Rounds the scaled length to the nearest whole pixel: 10.5 becomes 11, and a length that scales
// below 0.5 becomes 0. The result is in pixels, so passing it through units() again would scale it
// twice.
int units(double designLength)
{
    return int(std::lround(SizeAdapter::width(designLength)));
}

namespace {

// Our own drawings of the member dialogs' pictures, painted at any size.
class MemberPicture : public QWidget
{
public:
    // The size is in pixels, so callers convert design lengths with units() first.
    MemberPicture(QString kind, QSize size) : m_kind(std::move(kind)) { setFixedSize(size); }

protected:
    // The two wide pictures use the full rectangle and return early; the icon kinds share the
    // square set up after them.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        const QColor accent = QColor::fromRgba(kAccent);
        if (m_kind == QLatin1String("header")) {
            // A member card leaning on a stack of coins.
            const double w = r.width(), h = r.height();
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xFF, 0xE8, 0xDC));
            p.drawEllipse(QRectF(w * 0.12, h * 0.1, w * 0.76, h * 0.84));
            QPainterPath card;
            card.addRoundedRect(QRectF(w * 0.24, h * 0.28, w * 0.44, h * 0.46), h * 0.06, h * 0.06);
            p.setBrush(accent);
            p.drawPath(card);
            p.setBrush(QColor(255, 255, 255, 200));
            p.drawRect(QRectF(w * 0.24, h * 0.38, w * 0.44, h * 0.07));
            p.drawEllipse(QRectF(w * 0.29, h * 0.52, h * 0.14, h * 0.14));
            // The coins go from the bottom up, each 0.12 of the height tall and 0.08 above the
            // last, so tops lie at 0.6, 0.52 and 0.44 and each new coin covers the upper third of
            // the one before.
            for (int i = 0; i < 3; ++i) {
                p.setBrush(i % 2 ? QColor(0xFF, 0xC1, 0x3B) : QColor(0xFF, 0xD4, 0x66));
                p.drawEllipse(QRectF(w * 0.6, h * (0.6 - i * 0.08), w * 0.2, h * 0.12));
            }
            return;
        }
        if (m_kind == QLatin1String("band")) {
            QLinearGradient gradient(r.topLeft(), r.bottomRight());
            gradient.setColorAt(0, QColor(0xFF, 0xF1, 0xE9));
            gradient.setColorAt(1, QColor(0xFF, 0xDC, 0xC8));
            p.fillRect(r, gradient);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 90));
            // Both circles reach past the widget, which clips them: this one spans -0.5 to 0.9 of
            // the height, the next 0.5 to 1.7.
            p.drawEllipse(QPointF(r.width() * 0.85, r.height() * 0.2), r.height() * 0.7, r.height() * 0.7);
            p.drawEllipse(QPointF(r.width() * 0.1, r.height() * 1.1), r.height() * 0.6, r.height() * 0.6);
            return;
        }
        // Icons are drawn in the largest centred square, so an oblong widget does not distort
        // them: 30 by 20 gives s = 20 and a box starting at x = 5, y = 0.
        const double s = std::min(r.width(), r.height());
        const QRectF box((r.width() - s) / 2, (r.height() - s) / 2, s, s);
        p.setPen(Qt::NoPen);
        if (m_kind == QLatin1String("wallet")) {
            p.setBrush(accent);
            p.drawRoundedRect(box.adjusted(s * 0.08, s * 0.2, -s * 0.08, -s * 0.12), s * 0.12, s * 0.12);
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(box.left() + s * 0.62, box.top() + s * 0.45, s * 0.16, s * 0.16));
        } else if (m_kind == QLatin1String("integral") || m_kind == QLatin1String("level")) {
            p.setBrush(m_kind == QLatin1String("level") ? QColor(0xFF, 0xC1, 0x3B) : accent);
            QPolygonF star;
            // Ten corners, 36 degrees apart, alternate between the outer radius (even i) and the
            // inner one (odd i). The first, at 90 degrees, is the upper tip; the sine is
            // subtracted because y grows downwards in a widget.
            for (int i = 0; i < 10; ++i) {
                const double radius = (i % 2 ? 0.22 : 0.48) * s;
                const double angle = M_PI / 2 + i * M_PI / 5;
                star << QPointF(box.center().x() + radius * std::cos(angle),
                                box.center().y() - radius * std::sin(angle));
            }
            p.drawPolygon(star);
        } else if (m_kind == QLatin1String("card")) {
            p.setBrush(QColor::fromRgba(kGrey));
            p.drawRoundedRect(box.adjusted(s * 0.05, s * 0.22, -s * 0.05, -s * 0.22), s * 0.08, s * 0.08);
        } else {
            // Gender marks: a blue circle with an arrow, a pink one with a cross.
            const bool man = m_kind == QLatin1String("man");
            p.setBrush(man ? QColor(0x4C, 0x9A, 0xFF) : QColor(0xFF, 0x6B, 0x9A));
            p.drawEllipse(box);
            QPen pen(Qt::white, s * 0.09);
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            // The man's ring sits lower, from 0.36 to 0.70 of the square, leaving room for the
            // arrow at the upper right; the woman's, from 0.20 to 0.54, leaves room for the stem
            // down to 0.82.
            const QRectF ring(box.left() + s * 0.28, box.top() + s * (man ? 0.36 : 0.2), s * 0.34, s * 0.34);
            p.drawEllipse(ring);
            if (man) {
                p.drawLine(QPointF(ring.right() - s * 0.03, ring.top() + s * 0.03),
                           QPointF(box.left() + s * 0.76, box.top() + s * 0.24));
            } else {
                p.drawLine(QPointF(ring.center().x(), ring.bottom()), QPointF(ring.center().x(), box.top() + s * 0.82));
                p.drawLine(QPointF(ring.center().x() - s * 0.1, box.top() + s * 0.72),
                           QPointF(ring.center().x() + s * 0.1, box.top() + s * 0.72));
            }
        }
    }

private:
    QString m_kind;
};

// A back arrow drawn in the text colour.
class BackArrow : public QWidget
{
public:
    explicit BackArrow(int size) { setFixedSize(size, size); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(QColor::fromRgba(kText), width() * 0.1);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        // The constructor makes the widget square, so the width serves for both axes.
        const double w = width();
        p.drawPolyline(QPolygonF({QPointF(w * 0.62, w * 0.2), QPointF(w * 0.32, w * 0.5), QPointF(w * 0.62, w * 0.8)}));
    }
};

// The common body of outlinedButton and filledButton: filled gives white words on the accent
// colour, otherwise accent words on white, with the same border for both.
QWidget* button(const QString& label, double width, double height, std::function<void()> onTap,
                const QString& objectName, bool filled)
{
    auto* caption = text(label, 24, filled ? 0xFFFFFFFF : kAccent, 400, Qt::AlignCenter);
    // The caption sits centred in a box that fills the button, cut only when it does not fit.
    // A little slack: the painted text can come out a few pixels wider than measured.
    caption->setMinimumWidth(caption->sizeHint().width() + units(8));
    auto* box = new QWidget();
    auto* boxLayout = new QHBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addWidget(caption, 0, Qt::AlignCenter);
    CustomClickOptions options;
    // Wider than designed when the words need it (English).
    options.width = std::max(width, (caption->sizeHint().width() + units(32)) / SizeAdapter::widthFactor());
    options.height = height;
    options.radius = 4;
    options.backgroundColor = filled ? QColor::fromRgba(kAccent) : QColor(Qt::white);
    options.borderColor = QColor::fromRgba(kAccent);
    options.borderWidth = 1;
    options.onTapCallback = std::move(onTap);
    auto* widget = new CustomClickWidget(box, options);
    widget->setObjectName(objectName);
    return widget;
}

}  // namespace

CommonTextLabel* text(const QString& value, int fontSize, QRgb color, int weight, Qt::Alignment align)
{
    CommonTextOptions options;
    options.maxLines = 1;
    options.textAlign = align;
    options.fontWeight = weight;
    return CommonText::of(value, fontSize, QColor::fromRgba(color), options);
}

QWidget* closeButton(std::function<void()> onTap)
{
    const QString name = QStringLiteral("images/icon_dialog_orange_close.png");
    auto* view = new AssetImageView(AssetImage::pixmap(name), QSizeF(units(48), units(56)));
    view->assetName = name;
    CustomClickOptions options;
    // The picture above takes pixels and the click area design units, so the same 48 by 56 appears
    // in both forms; change them together.
    options.width = 48;
    options.height = 56;
    options.alignment = Qt::AlignCenter;
    options.onTapCallback = std::move(onTap);
    auto* widget = new CustomClickWidget(view, options);
    widget->setObjectName(QStringLiteral("memberCloseButton"));
    return widget;
}

QWidget* backButton(std::function<void()> onTap)
{
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(units(4));
    layout->addWidget(new BackArrow(units(32)));
    layout->addWidget(text(trKey(QStringLiteral("str_back")), 24));
    CustomClickOptions options;
    options.height = 48;
    options.alignment = Qt::AlignCenter;
    options.onTapCallback = std::move(onTap);
    auto* widget = new CustomClickWidget(row, options);
    widget->setObjectName(QStringLiteral("memberBackButton"));
    return widget;
}

QWidget* outlinedButton(const QString& label, double width, double height, std::function<void()> onTap,
                        const QString& objectName)
{
    return button(label, width, height, std::move(onTap), objectName, false);
}

QWidget* filledButton(const QString& label, double width, double height, std::function<void()> onTap,
                      const QString& objectName)
{
    return button(label, width, height, std::move(onTap), objectName, true);
}

// The size is fixed, so content laid out inside cannot make the panel grow.
QWidget* panel(double width, double height, const QString& objectName)
{
    auto* widget = new QWidget();
    widget->setObjectName(objectName);
    widget->setFixedSize(units(width), units(height));
    return widget;
}

// The layouts make the panel the parent of the content and of the corner widgets, so it deletes
// them with itself. A null corner is simply left out.
QWidget* cornerPanel(QWidget* content, QWidget* topLeft, QWidget* topRight, double width, double height,
                     const QString& objectName)
{
    auto* widget = panel(width, height, objectName);
    auto* grid = new QGridLayout(widget);
    grid->setContentsMargins(0, 0, 0, 0);
    // Content and corners share one grid cell, so they overlap instead of following each other.
    // The corners are added second and therefore lie on top; added first, they would be covered by
    // the content.
    grid->addWidget(content, 0, 0);
    auto* corners = new QWidget();
    corners->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    auto* row = new QHBoxLayout(corners);
    row->setContentsMargins(units(24), units(24), units(24), 0);
    if (topLeft) row->addWidget(topLeft, 0, Qt::AlignTop);
    // The stretch pushes topRight to the right edge even when there is no topLeft.
    row->addStretch(1);
    if (topRight) row->addWidget(topRight, 0, Qt::AlignTop);
    // Aligned to the top, the strip is only as high as its buttons and margin, so the content
    // below it still gets the mouse.
    grid->addWidget(corners, 0, 0, Qt::AlignTop);
    return widget;
}

RouteFuture open(QWidget* dialog, bool transparentBarrier)
{
    DialogOptions options;
    options.transition = RouteTransition::zoom;
    options.curve = QEasingCurve::Linear;
    // The colour is touched only for a transparent barrier; otherwise the default of DialogOptions
    // stays.
    if (transparentBarrier) options.barrierColor = Qt::transparent;
    return Nav::dialog(dialog, options);
}

QWidget* headerPicture(double width, double height)
{
    return new MemberPicture(QStringLiteral("header"), QSize(units(width), units(height)));
}

// The height comes first here, unlike in headerPicture, because the width has a default. Swapped
// arguments would still compile.
QWidget* headerBand(double height, double width)
{
    auto* band = new MemberPicture(QStringLiteral("band"), QSize(units(width), units(height)));
    return band;
}

// The kind also goes into the object name, so the "wallet" icon can be found as "icon_wallet".
QWidget* icon(const QString& kind, double size)
{
    auto* widget = new MemberPicture(kind, QSize(units(size), units(size)));
    widget->setObjectName(QStringLiteral("icon_") + kind);
    return widget;
}

}  // namespace MemberDialogParts
