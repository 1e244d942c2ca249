/*
 * Builds and lays out one swipeable cart row and keeps the rows of a cart from standing open
 * together. The constructor turns the goods line into a tree of labels once, and place() positions
 * that tree and the delete button whenever the row is resized, opened or closed. Mouse events go
 * to the row itself, because its content lets them through; press, move and release share
 * m_pressed, m_dragged and m_pressX to tell a swipe from a tap. A row opens through setOpen(),
 * which reports to the shared group, and the group then closes the row it had recorded before.
 */
#include "routes/cashier/retail/widget/shop_cart_goods_item_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "routes/cashier/common/handler/goods_common_handler.h"
#include "models/amount.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"

namespace {

// QColor built from a QRgb ignores the alpha byte and is opaque, so a translucent colour here
// would need QColor::fromRgba.
const QColor kRowText(0xFF333333);
const QColor kRowGrey(0xFF999999);
const QColor kRowRed(0xFFF5222D);
const QColor kRowLine(0xFFEEEEEE);

// The grey chevron at the right edge: our own drawing.
class RowArrow : public QWidget
{
public:
    RowArrow() { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The stroke grows with the arrow but stays at least 1.5 wide: at 24 by 24 it is about
        // 2.7, and the points are (9.1, 4.8), (16.3, 12) and (9.1, 19.2).
        painter.setPen(QPen(kRowGrey, qMax(1.5, width() / 9.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const double w = width(), h = height();
        QPolygonF chevron;
        chevron << QPointF(w * 0.38, h / 2 - w * 0.3) << QPointF(w * 0.68, h / 2) << QPointF(w * 0.38, h / 2 + w * 0.3);
        painter.drawPolyline(chevron);
    }
};

// The list price struck through in grey.
QLabel* struckPrice(const QString& text)
{
    auto* label = new QLabel(text);
    QFont font = label->font();
    // QFont refuses a pixel size of 0, which a very small scale could round to.
    font.setPixelSize(qMax(1, qRound(SizeAdapter::textSize(18))));
    font.setStrikeOut(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kRowGrey);
    label->setPalette(palette);
    label->setObjectName(QStringLiteral("rowListPrice"));
    return label;
}

// The figures of a line under its name: the discount, the price (with the
// struck list price, when it differs) and the line total. On one line where
// they fit, sharing it 5 : 4 : 3; where they do not (13-digit amounts), the
// price and the total keep the line and the discount and the list price go
// under them. No figure is cut.
class CartLineFigures : public QWidget
{
public:
    // Takes the parts over as children. Only listPrice may be null: place() uses the other three
    // unchecked.
    CartLineFigures(QWidget* discount, QWidget* price, QWidget* listPrice, QWidget* amount)
        : m_discount(discount), m_price(price), m_listPrice(listPrice), m_amount(amount)
    {
        for (QWidget* part : {discount, price, listPrice, amount})
            if (part) part->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QSize sizeHint() const override
    {
        // The width at which place() just keeps everything on one line.
        return QSize(oneLineWidth(), tallest({m_discount, m_price, m_listPrice, m_amount}));
    }
    QSize minimumSizeHint() const override
    {
        // The narrowest width at which both lines of the two-line form still fit, price with total
        // and discount with list price. With hints of 200 + 220 and 180 + 190 and a gap of 8 that
        // is 428.
        return QSize(std::max(hint(m_price) + hint(m_amount), hint(m_discount) + hint(m_listPrice)) + gap(),
                     tallest({m_discount, m_price, m_listPrice, m_amount}));
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // This test must stay the same as the one in place(); otherwise the row would get the
        // height of one arrangement and be laid out in the other.
        if (oneLineWidth() <= width) return tallest({m_discount, m_price, m_listPrice, m_amount});
        return tallest({m_price, m_amount}) + gap() + tallest({m_discount, m_listPrice});
    }

protected:
    // The parts are placed on a resize only, which is enough while their texts stay as they were
    // built.
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    static int hint(const QWidget* part) { return part ? part->sizeHint().width() : 0; }
    static int tallest(std::initializer_list<const QWidget*> parts)
    {
        int height = 0;
        for (const QWidget* part : parts)
            if (part) height = std::max(height, part->sizeHint().height());
        return height;
    }
    // Serves both as the space between parts on a line and as the space between the two lines.
    static int gap() { return scaledPx(8); }
    int pricesWidth() const { return hint(m_price) + (m_listPrice ? scaledPx(6) + hint(m_listPrice) : 0); }
    // The list price counts as part of the price's share, so there are three parts and two gaps:
    // 150 + 200 + 120 with gaps of 8 makes 486.
    int oneLineWidth() const { return hint(m_discount) + pricesWidth() + hint(m_amount) + 2 * gap(); }

    void place()
    {
        const int w = width();
        if (oneLineWidth() <= w) {
            // Each takes its share or its text's width; the room of the
            // others pays for a text wider than its share.
            const int free = w - 2 * gap();
            const int least[3] = {hint(m_discount), pricesWidth(), hint(m_amount)};
            const int shares[3] = {5, 4, 3};
            int widths[3];
            // Starting at minus the free width, excess ends as the amount by which the three
            // widths together overrun it. It can also end slightly below zero, as the division by
            // 12 rounds down.
            int excess = -free;
            for (int part = 0; part < 3; ++part) {
                widths[part] = std::max(least[part], free * shares[part] / 12);
                excess += widths[part];
            }
            // Takes the overrun from parts wider than their text, the discount first. With 600
            // free the shares are 250, 200 and 150; if the prices need 260 and the discount only
            // 100, the excess is 60 and the widths become 190, 260 and 150. The excess always
            // reaches zero, because the test above proved that the three texts fit.
            for (int part = 0; part < 3 && excess > 0; ++part) {
                const int given = std::min(excess, widths[part] - least[part]);
                widths[part] -= given;
                excess -= given;
            }
            const int h = height();
            m_discount->setGeometry(0, 0, widths[0], h);
            const int pricesX = widths[0] + gap();
            if (m_listPrice) {
                m_price->setGeometry(pricesX, 0, hint(m_price), h);
                m_listPrice->setGeometry(pricesX + hint(m_price) + scaledPx(6), 0, hint(m_listPrice), h);
            } else {
                m_price->setGeometry(pricesX, 0, widths[1], h);
            }
            const int amountX = pricesX + widths[1] + gap();
            // The total takes what is left up to the right edge, including the pixels lost to
            // rounding.
            m_amount->setGeometry(amountX, 0, w - amountX, h);
            return;
        }
        // Two-line form: the total and the list price keep their full text width at the right, and
        // the price and the discount get the rest. The second line has the height left under the
        // first, so 60 high with a first line of 26 and a gap of 8 leaves 26; the clamps keep
        // sizes from going negative in a very small widget.
        const int first = tallest({m_price, m_amount});
        const int second = std::max(0, height() - first - gap());
        m_price->setGeometry(0, 0, std::max(0, w - hint(m_amount) - gap()), first);
        m_amount->setGeometry(w - hint(m_amount), 0, hint(m_amount), first);
        const int listWidth = hint(m_listPrice);
        m_discount->setGeometry(0, first + gap(), std::max(0, w - listWidth - gap()), second);
        if (m_listPrice) m_listPrice->setGeometry(w - listWidth, first + gap(), listWidth, second);
    }

    QWidget* m_discount;
    QWidget* m_price;
    QWidget* m_listPrice;
    QWidget* m_amount;
};

// The label has no parent yet, so the caller must put it in a layout or a parent widget. The name
// becomes its object name, by which it can be found in the widget tree.
CommonTextLabel* rowText(const QString& text, int size, const QColor& color, const QString& name,
                         Qt::Alignment align = Qt::AlignLeft, int maxLines = 1)
{
    CommonTextOptions options;
    options.maxLines = maxLines;
    options.textAlign = align;
    auto* label = CommonText::of(text, size, color, options);
    label->setObjectName(name);
    return label;
}

}  // namespace

// Called by a row that has already marked itself open. Closing the earlier row does not call back
// here, as setOpen() reports openings only. m_open is a QPointer, so a destroyed row reads as
// null.
void SlidableRowGroup::opened(ShopCartGoodsItemWidget* row)
{
    if (m_open && m_open != row) m_open->setOpen(false);
    m_open = row;
}

void SlidableRowGroup::closeAll()
{
    // The recorded row may have closed itself in the meantime; setOpen(false) then returns at
    // once.
    if (m_open) m_open->setOpen(false);
    m_open = nullptr;
}

ShopCartGoodsItemWidget::ShopCartGoodsItemWidget(GoodsBean line, std::function<void()> onTap,
                                                 std::function<void(const GoodsBean& line)> onDelete,
                                                 SlidableRowGroup* group, QWidget* parent)
    : ShopCartGoodsItemWidget(std::move(line), std::move(onTap), std::move(onDelete), group, RowLook(), parent)
{
}

ShopCartGoodsItemWidget::ShopCartGoodsItemWidget(GoodsBean line, std::function<void()> onTap,
                                                 std::function<void(const GoodsBean& line)> onDelete,
                                                 SlidableRowGroup* group, RowLook look, QWidget* parent)
    : QWidget(parent), m_line(std::move(line)), m_look(std::move(look)), m_onTap(std::move(onTap)),
      m_onDelete(std::move(onDelete)), m_group(group)
{
    setObjectName(QStringLiteral("cartLineRow"));
    setAttribute(Qt::WA_StyledBackground, false);

    CustomClickOptions deleteOptions;
    deleteOptions.backgroundColor = kRowRed;
    // Capturing this is fine for the button's lifetime, as the button is a child of the row.
    deleteOptions.onTapCallback = [this] { deleteLine(); };
    const QString buttonText = m_look.deleteText.isEmpty() ? trKey(QStringLiteral("str_shanchu")) : m_look.deleteText;
    auto* deleteText = CommonText::of(buttonText, 24, Qt::white, {.maxLines = 1, .textAlign = Qt::AlignCenter});
    m_deleteButton = new CustomClickWidget(deleteText, deleteOptions, this);
    m_deleteButton->setObjectName(QStringLiteral("rowDeleteButton"));
    m_deleteButton->hide();

    // Both the button and the content must exist before place() runs at the end, since it uses
    // them unchecked.
    m_content = buildContent();
    m_content->setParent(this);
    // Covers the children of the content too, so a press on a label or on the leading widget
    // arrives at the row. That is why mouseReleaseEvent() has to find out by position whether the
    // leading widget was hit.
    m_content->setAttribute(Qt::WA_TransparentForMouseEvents);
    // As high as its width needs (a wrapped name, figures on two lines); a
    // fixed policy would hold a layout's row to its one-line height.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    place();
}

QSize ShopCartGoodsItemWidget::sizeHint() const
{
    const QSize content = m_content->sizeHint();
    // The extra pixel is the separator line at the bottom, which place() keeps free of content.
    return QSize(content.width(), qMax(scaledPx(108), content.height() + 1));
}

QSize ShopCartGoodsItemWidget::minimumSizeHint() const
{
    return QSize(m_content->minimumSizeHint().width(), sizeHint().height());
}

int ShopCartGoodsItemWidget::heightForWidth(int width) const
{
    // The content keeps the full row width even when it is shifted aside, so opening a row does
    // not change its height.
    const int content =
        m_content->hasHeightForWidth() ? m_content->heightForWidth(width) : m_content->sizeHint().height();
    return qMax(scaledPx(108), content + 1);
}

QString ShopCartGoodsItemWidget::quantityText(const GoodsBean& line)
{
    // A missing quantity counts as 0.
    return QStringLiteral("x") + line.number.value_or(0).roundedWeight().toShortestText();
}

QString ShopCartGoodsItemWidget::discountText(const GoodsBean& line)
{
    // The reduction for the whole line, not for one piece: list price 12, price 10 and quantity 3
    // give 6. A price above the list price gives a negative figure.
    const Amount discount = (line.originalSellPrice.value_or(0) - line.sellPrice.value_or(0)) * line.number.value_or(0);
    return discount.toMoneyText();
}

QString ShopCartGoodsItemWidget::amountText(const GoodsBean& line)
{
    return QStringLiteral("¥") + (line.sellPrice.value_or(0) * line.number.value_or(0)).toMoneyText();
}

QWidget* ShopCartGoodsItemWidget::buildContent()
{
    auto* content = new QWidget;
    auto* outer = new QHBoxLayout(content);
    outer->setContentsMargins(scaledPx(20), scaledPx(14), scaledPx(8), scaledPx(14));
    outer->setSpacing(scaledPx(8));
    auto* column = new QVBoxLayout;
    column->setSpacing(scaledPx(8));
    outer->addLayout(column, 1);

    QString title = QString::fromStdString(m_line.name.value_or(""));
    if (m_line.spec && !m_line.spec->empty()) title += QStringLiteral("  ") + QString::fromStdString(*m_line.spec);
    auto* first = new QHBoxLayout;
    first->setSpacing(scaledPx(12));
    // The layout makes the leading widget a child of the content, while m_look keeps a plain
    // pointer to it for the hit test. It must therefore live as long as the row.
    if (m_look.leading) first->addWidget(m_look.leading, 0, Qt::AlignVCenter);
    // A long name with its size wraps to a second line rather than lose its end.
    first->addWidget(rowText(title, 24, kRowText, QStringLiteral("rowName"), Qt::AlignLeft, 2), 1);
    // The count gives way to nothing: the name wraps first.
    auto* quantity = rowText(quantityText(m_line), 24, kRowText, QStringLiteral("rowQuantity"), Qt::AlignRight);
    QSizePolicy whole = quantity->sizePolicy();
    // With the Minimum policy the layout may widen the label but not shrink it below its size
    // hint.
    whole.setHorizontalPolicy(QSizePolicy::Minimum);
    quantity->setSizePolicy(whole);
    first->addWidget(quantity, 0, Qt::AlignTop);
    column->addLayout(first);

    // Missing prices count as 0, as in the static text methods, so the labels and the struck price
    // test work from the same values.
    const Amount sell = m_line.sellPrice.value_or(0);
    const Amount list = m_line.originalSellPrice.value_or(0);
    column->addWidget(
        new CartLineFigures(rowText(trKey(QStringLiteral("str_zhekou")) + discountText(m_line), 20, kRowGrey,
                                    QStringLiteral("rowDiscount")),
                            rowText(QStringLiteral("¥") + sell.toMoneyText(), 20, kRowText, QStringLiteral("rowPrice")),
                            sell != list ? struckPrice(QStringLiteral("¥") + list.toMoneyText()) : nullptr,
                            rowText(amountText(m_line), 22, kRowRed, QStringLiteral("rowAmount"), Qt::AlignRight)));

    if (m_line.chargings && !m_line.chargings->empty()) {
        const QString addOns =
            GoodsCommonHandler::formatChargingRelationGoodsString(m_line.chargings).value_or(QString());
        auto* label = CommonText::of(QStringLiteral("加料：") + addOns, 20, kRowGrey, {.maxLines = 2});
        label->setObjectName(QStringLiteral("rowAddOns"));
        column->addWidget(label);
    }
    // Remarks and add-ons get a label only when there is something to show, so a plain line stays
    // at its lower height.
    const std::optional<std::string> remarks = GoodsCommonHandler::getGoodsRemarksInfo(m_line);
    if (remarks && !remarks->empty()) {
        auto* label = CommonText::of(trKey(QStringLiteral("str_beizhum")) + QString::fromStdString(*remarks), 20,
                                     kRowGrey, {.maxLines = 2});
        label->setObjectName(QStringLiteral("rowRemarks"));
        column->addWidget(label);
    }

    auto* arrow = new RowArrow;
    arrow->setFixedSize(scaledPx(24), scaledPx(24));
    outer->addWidget(arrow, 0, Qt::AlignVCenter);
    return content;
}

void ShopCartGoodsItemWidget::place()
{
    // The button takes the fifth of the width that the shifted content uncovers. In a row 500 wide
    // the open content runs from -100 to 400 and the button from 400 to 500, so they meet without
    // overlapping.
    const int buttonWidth = width() / 5;
    const int shift = m_open ? buttonWidth : 0;
    m_content->setGeometry(-shift, 0, width(), height() - 1);
    m_deleteButton->setGeometry(width() - buttonWidth, 0, buttonWidth, height() - 1);
    m_deleteButton->setVisible(m_open);
    update();
}

void ShopCartGoodsItemWidget::setOpen(bool open)
{
    // Only opening is barred; closing passes whatever canSlide says.
    if (open && !m_look.canSlide) return;
    if (m_open == open) return;
    m_open = open;
    // Only an opening is reported, so closing a row leaves it recorded in the group until another
    // opens or closeAll() runs.
    if (open && m_group) m_group->opened(this);
    place();
}

void ShopCartGoodsItemWidget::setSelected(bool selected)
{
    if (m_selected == selected) return;
    m_selected = selected;
    update();
}

void ShopCartGoodsItemWidget::deleteLine()
{
    // The row is closed before the action runs, so the callback finds isOpen() false. On a row
    // that was not open this does nothing, which lets callers use deleteLine() without a swipe.
    setOpen(false);
    if (m_onDelete) m_onDelete(m_line);
}

void ShopCartGoodsItemWidget::tapRow()
{
    if (m_onTap) m_onTap();
}

void ShopCartGoodsItemWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    m_pressed = true;
    m_dragged = false;
    // The position is kept in the row's own coordinates, which do not move when the content
    // shifts.
    m_pressX = qRound(event->position().x());
    event->accept();
}

void ShopCartGoodsItemWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed) return;
    // Measured from the press, not from the last move, so one drag can open the row and close it
    // again. With a threshold of 30 and a press at 300, reaching 269 opens and 331 closes, while
    // exactly 30 either way does nothing.
    const int dx = qRound(event->position().x()) - m_pressX;
    if (dx < -scaledPx(30)) {
        // Set even when canSlide keeps the row shut, so a swipe on such a row does not end as a
        // tap.
        m_dragged = true;
        setOpen(true);
    } else if (dx > scaledPx(30)) {
        m_dragged = true;
        setOpen(false);
    }
    event->accept();
}

void ShopCartGoodsItemWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed) return;
    m_pressed = false;
    event->accept();
    // The swipe has already opened or closed the row during the move.
    if (m_dragged) return;
    // A tap on an open row closes it; elsewhere it edits the line.
    if (m_open) {
        setOpen(false);
        return;
    }
    // Another row left open is closed, but this tap still goes on to its own action.
    if (m_group) m_group->closeAll();
    if (m_look.leading && m_look.onLeadingTap) {
        // The row is closed here, so the content is not shifted and the mapped rectangle is where
        // the widget is seen. The margin of 8 makes a small target easier to hit: 32 by 32 becomes
        // 48 by 48.
        const QRect leading(m_look.leading->mapTo(this, QPoint(0, 0)), m_look.leading->size());
        if (leading.adjusted(-scaledPx(8), -scaledPx(8), scaledPx(8), scaledPx(8))
                .contains(event->position().toPoint())) {
            m_look.onLeadingTap();
            return;
        }
    }
    tapRow();
}

void ShopCartGoodsItemWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void ShopCartGoodsItemWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_selected ? QColor(0xFFEEF1FF) : QColor(Qt::white));
    if (m_selected) painter.fillRect(QRect(0, 0, scaledPx(6), height() - 1), QColor(0xFF6C7DFF));
    // Drawn last, over the bottom pixel row, so the separator also shows on a selected row.
    painter.fillRect(QRect(0, height() - 1, width(), 1), kRowLine);
}
