/*
 * Builds the small widgets and texts the take-out screens are put together from, turning design
 * units into pixels through units() where it sizes things itself. The functions in TakeOutParts
 * keep no state and return new widgets for the caller to place. Two private classes draw and
 * arrange by hand: one paints the back arrow, the other sets out the title row again on each
 * resize.
 */
#include "routes/takeout/widget/take_out_page_parts.h"

#include "enums/take_out_codes.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "models/amount.h"
#include "widgets/beside_or_above.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/custom_text_button_widget.h"

namespace {

// A left-pointing chevron in the text colour.
class TakeOutBackArrow : public QWidget
{
public:
    explicit TakeOutBackArrow(int side) { setFixedSize(side, side); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The line is a twelfth of the width but at least 2 pixels: 48 gives 4, and anything under
        // 24 gives 2.
        QPen pen(QColor::fromRgba(TakeOutParts::kText), std::max(2.0, width() / 12.0));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        const double w = width();
        const double h = height();
        QPainterPath path;
        path.moveTo(w * 0.62, h * 0.2);
        path.lineTo(w * 0.32, h * 0.5);
        path.lineTo(w * 0.62, h * 0.8);
        painter.drawPath(path);
    }
};

// The title in the middle of the row, the sides at its ends; where a side is
// too wide the title moves aside rather than lying under it.
class TakeOutTitleRow : public QWidget
{
public:
    // Either side may be null but the title may not, as resizeEvent uses it unchecked. Taking this
    // row as parent makes it own the parts.
    TakeOutTitleRow(QWidget* left, QWidget* title, QWidget* right) : m_left(left), m_title(title), m_right(right)
    {
        setFixedHeight(TakeOutParts::units(80));
        for (QWidget* part : {m_left, m_title, m_right})
            if (part) part->setParent(this);
    }

protected:
    // No layout manages the parts, so a part whose size hint changes later is placed anew only at
    // the next resize.
    void resizeEvent(QResizeEvent*) override
    {
        const int inset = TakeOutParts::units(24);
        const int gap = TakeOutParts::units(12);
        const auto place = [this](QWidget* part, int x, int width) {
            // A part taller than the row is cut to the row's height; a lower one is centred from
            // top to bottom.
            const int h = std::min(height(), part->sizeHint().height());
            part->setGeometry(x, (height() - h) / 2, width, h);
        };
        int leftEnd = inset;
        int rightStart = width() - inset;
        if (m_left) {
            const int w = m_left->sizeHint().width();
            place(m_left, inset, w);
            leftEnd = inset + w + gap;
        }
        if (m_right) {
            const int w = m_right->sizeHint().width();
            rightStart = width() - inset - w;
            place(m_right, rightStart, w);
            rightStart -= gap;
        }
        // The title gets at most the room between the sides. At a width of 800 with insets of 24,
        // gaps of 12 and sides of 100 and 300, that room runs from 136 to 464, so a title of 200
        // keeps its width and one of 400 is cut to 328.
        const int titleWidth = std::min(m_title->sizeHint().width(), std::max(0, rightStart - leftEnd));
        const int centred = (width() - titleWidth) / 2;
        // With room from 136 to 464 in a width of 800, a title of 200 would be centred at 300 but
        // is held back to 264, so that it ends at 464. The inner max keeps the upper bound from
        // falling below the lower one, which std::clamp does not allow.
        place(m_title, std::clamp(centred, leftEnd, std::max(leftEnd, rightStart - titleWidth)), titleWidth);
    }

private:
    QWidget* m_left;
    QWidget* m_title;
    QWidget* m_right;
};

}  // namespace

namespace TakeOutParts {

QColor statusColor(std::optional<int64_t> status)
{
    switch (TakeOutStatuses::tone(status)) {
    case TakeOutStatusTone::pending: return QColor::fromRgba(kOrange);
    case TakeOutStatusTone::closed: return QColor::fromRgba(kRed);
    case TakeOutStatusTone::done: return QColor::fromRgba(kAccent);
    case TakeOutStatusTone::plain: break;
    }
    return QColor::fromRgba(kGrey);
}

QString money(std::optional<double> amount)
{
    return Amount::fromReal(amount.value_or(0.0)).toMoneyText();
}

int units(double length)
{
    return scaledPx(length);
}

QWidget* text(const QString& value, int size, QColor color, int weight, int maxLines, Qt::Alignment align)
{
    return CommonText::of(value, size, color,
                          CommonTextOptions{.fontWeight = weight, .maxLines = maxLines, .textAlign = align});
}

QWidget* button(const QString& caption, double width, double height, std::function<void()> onTap,
                const QString& objectName, bool filled)
{
    CustomTextButtonWidget look;
    look.text = caption;
    look.textSize = 22;
    look.textColor = filled ? QColor(Qt::white) : QColor::fromRgba(kAccent);
    look.backgroundColor = filled ? QColor::fromRgba(kAccent) : QColor(Qt::white);
    look.pressedColor = filled ? QColor(0xFF4F63FC) : QColor(0xFFE8ECFC);
    look.borderColor = QColor::fromRgba(kAccent);
    look.borderWidth = 1;
    look.radius = 4;
    // Wider than designed when the words need it (English).
    const double textWidth = boundingTextSize(caption, CommonTextStyle::setStyle(22, Qt::black)).width();
    // The measured text is in pixels and is divided back into design units, with 40 added around
    // it: 150 pixels at a factor of 1.5 are 100 units, so a width of 120 grows to 140.
    look.width = std::max(width, textWidth / SizeAdapter::widthFactor() + 40);
    look.height = height;
    look.onPressed = std::move(onTap);
    QWidget* widget = look.build();
    widget->setObjectName(objectName);
    return widget;
}

QWidget* backButton(std::function<void()> onTap, const QString& objectName)
{
    auto* row = new QWidget();
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(units(4));
    line->addWidget(new TakeOutBackArrow(units(32)), 0, Qt::AlignVCenter);
    line->addWidget(text(trKey(QStringLiteral("str_back")), 24, QColor::fromRgba(kText)), 0, Qt::AlignVCenter);
    CustomClickOptions options;
    options.height = 56;
    options.alignment = Qt::AlignCenter;
    options.onTapCallback = std::move(onTap);
    // Arrow and word sit in one click widget, so a tap on either calls onTap.
    auto* widget = new CustomClickWidget(row, options);
    widget->setObjectName(objectName);
    return widget;
}

QWidget* titleRow(QWidget* left, const QString& title, QWidget* right)
{
    auto* heading = text(title, 28, QColor::fromRgba(kText), 500, 1, Qt::AlignCenter);
    heading->setObjectName(QStringLiteral("takeOutTitle"));
    return new TakeOutTitleRow(left, heading, right);
}

QWidget* labelValue(const QString& label, const QString& value, QColor valueColor, const QString& objectName,
                    int maxLines)
{
    auto* shown = CommonText::of(value, 22, valueColor, CommonTextOptions{.maxLines = maxLines});
    // An empty name leaves the value's object name as CommonText made it.
    if (!objectName.isEmpty()) shown->setObjectName(objectName);
    // A Chinese value beside an English label sits on the label's baseline.
    return new LabelBesideValue(CommonText::of(label, 22, QColor::fromRgba(kGrey), CommonTextOptions{.maxLines = 1}),
                                shown, units(4));
}

}  // namespace TakeOutParts
