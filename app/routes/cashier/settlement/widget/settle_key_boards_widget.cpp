/*
 * Builds the settlement's key columns, shrinking amount labels, captioned amounts and discount
 * bubble. A key pad makes its keys in its constructor and passes a press to the callback it was
 * given, so what the value means is left to the owner. The amount pieces nest: a shrinking label
 * reports the least width it can do with, and the captioned pair compares that with its own width
 * to choose between one row and two. Labels must be fully styled before their first resize,
 * because the full-size font is remembered then.
 */
#include "routes/cashier/settlement/widget/settle_key_boards_widget.h"

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "routes/cashier/settlement/settlement_controller.h"
#include "widgets/text_fit.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtMath>

namespace {

// Sizes are design units scaled to the screen. The font is held at 1 px or more, since a small
// scale could round it to 0, which is no valid font size. A selected key has no pressed look of
// its own.
QString settleKeyStyle(bool selected, double fontSize)
{
    const int radius = qRound(SizeAdapter::width(8));
    const int font = qMax(1, qRound(SizeAdapter::textSize(fontSize)));
    return selected ? QStringLiteral("QPushButton{background:#6C7DFF;color:white;border:none;border-radius:%1px;"
                                     "font-size:%2px;}")
                          .arg(radius)
                          .arg(font)
                    : QStringLiteral("QPushButton{background:#F5F6FA;color:#222222;border:1px solid #E0E0E0;"
                                     "border-radius:%1px;font-size:%2px;}QPushButton:pressed{background:#E3E6F5;}")
                          .arg(radius)
                          .arg(font);
}

// Returns a key without a parent; the column it is added to gives it one. The object name
// identifies the key independently of its translated or formatted text.
QPushButton* settleKey(const QString& text, const QString& name, bool selected = false, double fontSize = 26)
{
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    // A key must not take the focus from the amount field it types into.
    button->setFocusPolicy(Qt::NoFocus);
    // A push button keeps a fixed height by default; expanding both ways lets the keys of a column
    // share its whole height.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    button->setStyleSheet(settleKeyStyle(selected, fontSize));
    return button;
}

// Constructing the layout with `owner` installs it there, so widgets added to the column become
// children of `owner`.
QVBoxLayout* settleKeyColumn(QWidget* owner)
{
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(qRound(SizeAdapter::width(12)));
    return column;
}

// Styles an existing label and returns the same pointer, so that a SettleFittingLabel can be
// passed through as well. Call it before the label is first resized: SettleFittingLabel remembers
// its full-size font at that moment and measures from it afterwards.
QLabel* settleLabel(QLabel* label, double size, QRgb color, bool medium = false)
{
    QFont font = label->font();
    font.setPixelSize(qMax(1, qRound(SizeAdapter::textSize(size))));
    if (medium) font.setWeight(QFont::Medium);
    label->setFont(font);
    QPalette palette = label->palette();
    // The colour goes into the palette, not a style sheet, so it stays independent of the font,
    // which a fitting label replaces later.
    palette.setColor(QPalette::WindowText, QColor::fromRgba(color));
    label->setPalette(palette);
    return label;
}

QLabel* settleLabel(const QString& text, double size, QRgb color, bool medium = false)
{
    return settleLabel(new QLabel(text), size, color, medium);
}

// Our own hint mark: a small ring with an "i".
class TipsMark : public QWidget
{
public:
    TipsMark()
    {
        const int side = qRound(SizeAdapter::width(24));
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = QColor::fromRgba(0xFF6C7DFF);
        painter.setPen(QPen(accent, 1.5));
        // The ring is drawn one pixel inside the widget, because half of the 1.5 px pen lies
        // outside the outline and would be cut at the edge.
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        QFont font = this->font();
        // The letter takes two thirds of the height: 16 px in a 24 px mark.
        font.setPixelSize(qMax(1, height() * 2 / 3));
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("i"));
    }
};

// A widget that runs an action on a tap.
class TapArea : public QWidget
{
public:
    explicit TapArea(std::function<void()> onTap) : m_onTap(std::move(onTap)) {}

protected:
    // Acts on the press, not the release, and accepts the event so that it does not travel on to
    // the parent. Children that ignore mouse presses, such as plain labels, let their taps arrive
    // here too.
    void mousePressEvent(QMouseEvent* event) override
    {
        event->accept();
        if (m_onTap) m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// The bubble of the discount detail, pointing to the left.
class DetailBubble : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The left strip of this width belongs to the arrow; the rounded body starts to the right
        // of it. The bubble's content therefore needs a left margin wider than the arrow.
        const double arrow = SizeAdapter::width(12);
        QPainterPath path;
        path.addRoundedRect(QRectF(arrow, 0, width() - arrow, height()), 8, 8);
        QPolygonF tip;
        // The tip touches the left edge at half height, and its base reaches one pixel into the
        // body so that no seam shows between the two shapes.
        tip << QPointF(0, height() / 2.0) << QPointF(arrow + 1, height() / 2.0 - arrow)
            << QPointF(arrow + 1, height() / 2.0 + arrow);
        path.addPolygon(tip);
        // With the default odd-even rule the strip where arrow and body overlap would be left
        // unpainted; the winding rule fills it.
        path.setFillRule(Qt::WindingFill);
        painter.fillPath(path, QColor(40, 40, 48, 235));
    }
};

}  // namespace

// ---- quick cash notes -------------------------------------------------------------

SettleAmountKeyBoard::SettleAmountKeyBoard(std::function<void(int)> onKeyClick, QWidget* parent)
    : QWidget(parent), m_onKeyClick(std::move(onKeyClick))
{
    // The keys stand from the largest note down. The 100 is added apart from the loop because its
    // text carries the currency sign while the others show the bare number.
    QVBoxLayout* column = settleKeyColumn(this);
    column->addWidget(buildKeyButton(100, QStringLiteral("¥100")));
    for (int value : {50, 20, 10}) column->addWidget(buildKeyButton(value, QString::number(value)));
}

QPushButton* SettleAmountKeyBoard::buildKeyButton(int value, const QString& text)
{
    QPushButton* button = settleKey(text, QStringLiteral("settleCashKey%1").arg(value));
    // The callback is looked up at the click, and an empty one makes the key do nothing. The value
    // travels in the lambda, so the text on the key never has to be parsed.
    connect(button, &QPushButton::clicked, this, [this, value] {
        if (m_onKeyClick) m_onKeyClick(value);
    });
    return button;
}

// ---- quick discounts ----------------------------------------------------------------

SettleDiscountKeyBoard::SettleDiscountKeyBoard(std::function<void(int)> onKeyClick, QWidget* parent)
    : QWidget(parent), m_onKeyClick(std::move(onKeyClick))
{
    QVBoxLayout* column = settleKeyColumn(this);
    for (int value : {90, 80, 70, 60}) column->addWidget(buildKeyButton(value));
}

// The percentage is reported as the whole number shown: the key "90%" gives 90. Turning it into a
// discount is up to the receiver.
QPushButton* SettleDiscountKeyBoard::buildKeyButton(int value)
{
    QPushButton* button =
        settleKey(QString::number(value) + QLatin1Char('%'), QStringLiteral("settleDiscountKey%1").arg(value));
    connect(button, &QPushButton::clicked, this, [this, value] {
        if (m_onKeyClick) m_onKeyClick(value);
    });
    return button;
}

// ---- wipe-off -------------------------------------------------------------------------

SettleMoLingKeyBoard::SettleMoLingKeyBoard(const Amount& amount, std::optional<int> selectedIndex,
                                           std::function<void(int, const Amount&)> onItemClick, QWidget* parent)
    : QWidget(parent), m_onItemClick(std::move(onItemClick))
{
    QVBoxLayout* column = settleKeyColumn(this);
    // The choices are worked out once, from the amount given here; a changed amount needs a new
    // key board.
    const std::array<Amount, 4> choices = moLingAmounts(amount);
    // Indexes count from 1, both in the callback and in `selectedIndex`, hence the `index - 1`
    // into the array. An empty `selectedIndex` equals no index, so no key is highlighted.
    for (int index = 1; index <= 4; ++index)
        column->addWidget(buildKeyButton(index, choices[size_t(index - 1)], selectedIndex == index));
}

// Picks digits by their distance from the end of the money text. For 123.45 they are 5, 4, 3 and
// 2, which gives 0.05, 0.45, 3.45 and 23.45. For 7.30 there is no tens digit, so a 0 stands in and
// the fourth text, "07.30", repeats the third amount. The positions hold just as long as
// toMoneyText() ends in a point and two decimals.
std::array<Amount, 4> SettleMoLingKeyBoard::moLingAmounts(const Amount& amount)
{
    const QString s = amount.toMoneyText();
    const qsizetype length = s.size();
    const QChar hundredths = s.at(length - 1);
    const QChar tenths = s.at(length - 2);
    const QChar units = length >= 4 ? s.at(length - 4) : QLatin1Char('0');
    // Length alone is not enough: "-5.00" also has five characters, and its minus sign would be
    // taken for the tens digit.
    const QChar tens = (amount >= Amount(10) && length >= 5) ? s.at(length - 5) : QLatin1Char('0');
    const QString cents = QString(tenths) + hundredths;
    return {Amount::fromText(QStringLiteral("0.0") + hundredths), Amount::fromText(QStringLiteral("0.") + cents),
            Amount::fromText(QString(units) + QLatin1Char('.') + cents),
            Amount::fromText(QString(tens) + units + QLatin1Char('.') + cents)};
}

// Shows the caption over the amount, which is why the font is 20 instead of the usual 26. The
// lambda keeps its own copy of `wipeOff`, as the reference does not outlive this call.
QPushButton* SettleMoLingKeyBoard::buildKeyButton(int index, const Amount& wipeOff, bool selected)
{
    QPushButton* button =
        settleKey(trKey(QStringLiteral("str_mo")).trimmed() + QLatin1Char('\n') + wipeOff.toMoneyText(),
                  QStringLiteral("settleMoLingKey%1").arg(index), selected, 20);
    connect(button, &QPushButton::clicked, this, [this, index, wipeOff] {
        if (m_onItemClick) m_onItemClick(index, wipeOff);
    });
    return button;
}

// ---- display pieces -------------------------------------------------------------------

QSize SettleFittingLabel::sizeHint() const
{
    // Before the first resize there is no remembered font and the current one is still full size.
    // The width is measured with the full-size font; the height comes from QLabel and so follows
    // the font in use.
    const QFontMetrics metrics(m_base.value_or(font()));
    return QSize(metrics.horizontalAdvance(text()) + 2, QLabel::sizeHint().height());
}

// The width at the smallest allowed font, rounded up: a hint of 200 with a share of 0.75 gives
// 150. SettleCaptionedAmount relies on it to decide when to stack.
QSize SettleFittingLabel::minimumSizeHint() const
{
    const QSize whole = sizeHint();
    return QSize(qCeil(whole.width() * m_minimumShare), whole.height());
}

void SettleFittingLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // Kept from the first resize on. Fitting always starts from this font, not from the last
    // fitted one, so the text grows back when the label widens. A font set on the label later
    // would not replace it.
    if (!m_base) m_base = font();
    const QFont fitted = TextFit::fitted(*m_base, text(), width(), m_minimumShare);
    // Setting an equal font is skipped, since a font change makes the label ask for a new layout.
    if (fitted != font()) setFont(fitted);
}

SettleCaptionedAmount::SettleCaptionedAmount(QLabel* caption, QWidget* value, int padding, int stackedPadding)
    : m_caption(caption), m_value(value), m_padding(padding), m_stackedPadding(stackedPadding)
{
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    // The layout's own minimum is that of the current direction; the width this widget can shrink
    // to is the one given by minimumSizeHint().
    m_layout->setSizeConstraint(QLayout::SetNoConstraint);
    m_layout->setSpacing(qRound(SizeAdapter::width(12)));
    m_layout->addWidget(caption);
    m_layout->addWidget(value, 1);
    arrange(false);
}

// The wider of the two parts decides, not their sum: a caption of 90 and a value needing 150 ask
// for 150 plus the padding, though side by side they would need 252 with a gap of 12. The height
// follows the arrangement in force.
QSize SettleCaptionedAmount::minimumSizeHint() const
{
    const int inner = qMax(m_caption->sizeHint().width(), m_value->minimumSizeHint().width());
    return QSize(inner + 2 * m_padding, m_layout->minimumSize().height());
}

bool SettleCaptionedAmount::stacked() const
{
    return m_layout->direction() == QBoxLayout::TopToBottom;
}

void SettleCaptionedAmount::resizeEvent(QResizeEvent* event)
{
    const int inner = width() - 2 * m_padding;
    // The value counts with its shrunken width, so shrinking is tried before stacking. With 90 for
    // the caption, 12 for the gap and 150 for the value, an inner width of 260 keeps one row and
    // 240 stacks.
    arrange(m_caption->sizeHint().width() + m_layout->spacing() + m_value->minimumSizeHint().width() > inner);
    QWidget::resizeEvent(event);
}

void SettleCaptionedAmount::arrange(bool stacked)
{
    // Nothing to do when the direction is unchanged. The margin test lets the constructor's call
    // through, when the direction already matches but the margins are still the style's.
    if (stacked == this->stacked() && m_layout->contentsMargins().left() == m_padding) return;
    const int vertical = stacked ? m_stackedPadding : 0;
    m_layout->setContentsMargins(m_padding, vertical, m_padding, vertical);
    m_layout->setSpacing(stacked ? qRound(SizeAdapter::width(4)) : qRound(SizeAdapter::width(12)));
    m_layout->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // The two arrangements differ in height, so the surrounding layout has to ask for the size
    // hints again.
    updateGeometry();
}

// A missing amount is shown as a default Amount, so the labels never stay blank.
QString SettleCommonWidget::moneyText(const std::optional<Amount>& amount)
{
    return QStringLiteral("¥") + amount.value_or(Amount()).toMoneyText();
}

QWidget* SettleCommonWidget::buildPaidAmount(const std::optional<Amount>& amount)
{
    // A long amount gets smaller rather than widen its card over the fields beside it.
    QLabel* label = settleLabel(new SettleFittingLabel(moneyText(amount), 0.5), 56, 0xFFFF5A3C, true);
    label->setObjectName(QStringLiteral("settlePaidAmount"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QWidget* SettleCommonWidget::buildOrderTotalAmount(const std::optional<Amount>& amount, const QString& label)
{
    QLabel* value = settleLabel(new SettleFittingLabel(moneyText(amount), 0.75), 22, 0xFF999999);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setObjectName(QStringLiteral("settleTotalAmount"));
    // The line through the text is added before the first resize, so the remembered full-size font
    // has it and fitting keeps it.
    QFont font = value->font();
    font.setStrikeOut(true);
    value->setFont(font);
    return new SettleCaptionedAmount(settleLabel(label, 22, 0xFF666666), value);
}

QWidget* SettleCommonWidget::buildDiscountAmount(const std::optional<Amount>& amount, const QString& label,
                                                 std::function<void()> onTap)
{
    // The tap area is itself the value of the captioned pair. Its least width comes from its
    // layout, the shrunken label plus the mark, so stacking takes the mark into account. The
    // caption lies outside and does not react to taps.
    auto* tap = new TapArea(std::move(onTap));
    tap->setObjectName(QStringLiteral("settleDiscountAmount"));
    auto* tapLayout = new QHBoxLayout(tap);
    tapLayout->setContentsMargins(0, 0, 0, 0);
    tapLayout->setSpacing(qRound(SizeAdapter::width(8)));
    QLabel* value = settleLabel(new SettleFittingLabel(moneyText(amount), 0.75), 22, 0xFF222222);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tapLayout->addWidget(value, 1);
    tapLayout->addWidget(new TipsMark());
    return new SettleCaptionedAmount(settleLabel(label, 22, 0xFF666666), tap);
}

// The amounts are read from `controller` once, so it must not be null, and the bubble does not
// follow later changes. The layer is returned without a parent and owns the bubble. A press on the
// bubble is not handled there and passes to the layer, so it closes the detail as well.
QWidget* SettleCommonWidget::discountAmountDetailInfo(std::function<void()> onClose, SettlementController* controller)
{
    auto* layer = new TapArea(std::move(onClose));
    layer->setObjectName(QStringLiteral("settleDiscountDetail"));
    auto* bubble = new DetailBubble();
    bubble->setParent(layer);
    bubble->setGeometry(405, 155, qRound(SizeAdapter::width(300)), qRound(SizeAdapter::width(100)));
    auto* grid = new QHBoxLayout(bubble);
    grid->setContentsMargins(qRound(SizeAdapter::width(24)), 4, 8, 4);
    auto pair = [](const char* first, const std::optional<Amount>& a, const char* second,
                   const std::optional<Amount>& b) {
        auto* column = new QWidget();
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(
            settleLabel(trKey(QLatin1String(first)) + a.value_or(Amount()).toMoneyText(), 16, 0xFFFFFFFF));
        layout->addWidget(
            settleLabel(trKey(QLatin1String(second)) + b.value_or(Amount()).toMoneyText(), 16, 0xFFFFFFFF));
        return column;
    };
    grid->addWidget(pair("str_zhekoujinem", controller->discountAmount, "str_jianmianjinem", controller->reduceAmount));
    grid->addWidget(
        pair("str_jifendikoum", controller->pointDeductionAmount, "str_molinjinem", controller->wipeZeroAmount));
    // At least the design size; wider when the language's labels need it.
    const QSize wanted = bubble->sizeHint().expandedTo(bubble->size());
    // Width and height are taken separately: a hint of 340 by 80 against a design size of 300 by
    // 100 gives 340 by 100.
    bubble->resize(wanted);
    return layer;
}
