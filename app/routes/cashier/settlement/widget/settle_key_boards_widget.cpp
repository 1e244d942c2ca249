#include "routes/cashier/settlement/widget/settle_key_boards_widget.h"

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "routes/cashier/settlement/settlement_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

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

QPushButton* settleKey(const QString& text, const QString& name, bool selected = false, double fontSize = 26)
{
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    // A key must not take the focus from the amount field it types into.
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    button->setStyleSheet(settleKeyStyle(selected, fontSize));
    return button;
}

QVBoxLayout* settleKeyColumn(QWidget* owner)
{
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(qRound(SizeAdapter::width(12)));
    return column;
}

QLabel* settleLabel(const QString& text, double size, QRgb color, bool medium = false)
{
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setPixelSize(qMax(1, qRound(SizeAdapter::textSize(size))));
    if (medium) font.setWeight(QFont::Medium);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(color));
    label->setPalette(palette);
    return label;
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
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        QFont font = this->font();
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
        const double arrow = SizeAdapter::width(12);
        QPainterPath path;
        path.addRoundedRect(QRectF(arrow, 0, width() - arrow, height()), 8, 8);
        QPolygonF tip;
        tip << QPointF(0, height() / 2.0) << QPointF(arrow + 1, height() / 2.0 - arrow)
            << QPointF(arrow + 1, height() / 2.0 + arrow);
        path.addPolygon(tip);
        path.setFillRule(Qt::WindingFill);
        painter.fillPath(path, QColor(40, 40, 48, 235));
    }
};

}  // namespace

// ---- quick cash notes -------------------------------------------------------------

SettleAmountKeyBoard::SettleAmountKeyBoard(std::function<void(int)> onKeyClick, QWidget* parent)
    : QWidget(parent), m_onKeyClick(std::move(onKeyClick))
{
    QVBoxLayout* column = settleKeyColumn(this);
    column->addWidget(buildKeyButton(100, QStringLiteral("¥100")));
    for (int value : {50, 20, 10}) column->addWidget(buildKeyButton(value, QString::number(value)));
}

QPushButton* SettleAmountKeyBoard::buildKeyButton(int value, const QString& text)
{
    QPushButton* button = settleKey(text, QStringLiteral("settleCashKey%1").arg(value));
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
    const std::array<Amount, 4> choices = moLingAmounts(amount);
    for (int index = 1; index <= 4; ++index)
        column->addWidget(buildKeyButton(index, choices[size_t(index - 1)], selectedIndex == index));
}

std::array<Amount, 4> SettleMoLingKeyBoard::moLingAmounts(const Amount& amount)
{
    const QString s = amount.toMoneyText();
    const qsizetype length = s.size();
    const QChar hundredths = s.at(length - 1);
    const QChar tenths = s.at(length - 2);
    const QChar units = length >= 4 ? s.at(length - 4) : QLatin1Char('0');
    const QChar tens = (amount >= Amount(10) && length >= 5) ? s.at(length - 5) : QLatin1Char('0');
    const QString cents = QString(tenths) + hundredths;
    return {Amount::fromText(QStringLiteral("0.0") + hundredths), Amount::fromText(QStringLiteral("0.") + cents),
            Amount::fromText(QString(units) + QLatin1Char('.') + cents),
            Amount::fromText(QString(tens) + units + QLatin1Char('.') + cents)};
}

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

QString SettleCommonWidget::moneyText(const std::optional<Amount>& amount)
{
    return QStringLiteral("¥") + amount.value_or(Amount()).toMoneyText();
}

QWidget* SettleCommonWidget::buildPaidAmount(const std::optional<Amount>& amount)
{
    QLabel* label = settleLabel(moneyText(amount), 56, 0xFFFF5A3C, true);
    label->setObjectName(QStringLiteral("settlePaidAmount"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QWidget* SettleCommonWidget::buildOrderTotalAmount(const std::optional<Amount>& amount, const QString& label)
{
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(settleLabel(label, 22, 0xFF666666));
    layout->addStretch(1);
    QLabel* value = settleLabel(moneyText(amount), 22, 0xFF999999);
    value->setObjectName(QStringLiteral("settleTotalAmount"));
    QFont font = value->font();
    font.setStrikeOut(true);
    value->setFont(font);
    layout->addWidget(value);
    return row;
}

QWidget* SettleCommonWidget::buildDiscountAmount(const std::optional<Amount>& amount, const QString& label,
                                                 std::function<void()> onTap)
{
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(settleLabel(label, 22, 0xFF666666));
    layout->addStretch(1);
    auto* tap = new TapArea(std::move(onTap));
    tap->setObjectName(QStringLiteral("settleDiscountAmount"));
    auto* tapLayout = new QHBoxLayout(tap);
    tapLayout->setContentsMargins(0, 0, 0, 0);
    tapLayout->setSpacing(qRound(SizeAdapter::width(8)));
    tapLayout->addWidget(settleLabel(moneyText(amount), 22, 0xFF222222));
    tapLayout->addWidget(new TipsMark());
    layout->addWidget(tap);
    return row;
}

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
    bubble->resize(wanted);
    return layer;
}
