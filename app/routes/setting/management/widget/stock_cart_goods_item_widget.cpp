/*
 * Shows one stock cart line as a snapshot: the constructor takes the line, turns it into texts
 * through the static helpers and lays them out in two rows, with remarks and add-ons below when
 * there are some. Later changes to the cart's line do not reach it. The height depends on the
 * width through heightForWidth, which sizeHint uses too, and paintEvent draws the rule and the
 * chevron in space the layout leaves free.
 */
#include "routes/setting/management/widget/stock_cart_goods_item_widget.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "routes/cashier/common/handler/goods_common_handler.h"
#include "models/amount.h"
#include "widgets/common_text.h"

namespace {

const QColor kStockRowText(0xFF333333);
const QColor kStockRowGrey(0xFF999999);
const QColor kStockRowAmount(0xFFF5222D);
const QColor kStockRowRule(0xFFEEEEEE);
constexpr int kStockRowMinHeight = 108;
// The right margin, in design units, kept free for the chevron: its tip lies 18 from the edge and
// its arms reach 6 further left, so it takes up to 24 of the 40.
constexpr int kStockRowArrowSpace = 40;

CommonTextLabel* stockRowText(const QString& text, int size, const QColor& color, const QString& name,
                              Qt::Alignment align = Qt::AlignLeft, int lines = 1, bool struck = false)
{
    auto* label = CommonText::of(text, size, color, {.maxLines = lines, .textAlign = align});
    label->setObjectName(name);
    if (struck) {
        QFont font = label->font();
        font.setStrikeOut(true);
        label->setFont(font);
    }
    return label;
}

}  // namespace

StockCartGoodsItemWidget::StockCartGoodsItemWidget(GoodsBean line, QWidget* parent)
    : QWidget(parent), m_line(std::move(line))
{
    setObjectName(QStringLiteral("stockCartRow"));
    // Fixed vertically with height for width: the list asks heightForWidth for the height instead
    // of stretching rows over free space.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(scaledPx(20), scaledPx(14), scaledPx(kStockRowArrowSpace), scaledPx(14));
    column->setSpacing(scaledPx(8));

    auto* first = new QHBoxLayout;
    first->setSpacing(scaledPx(12));
    // The stretch of 1 gives the name all the width that the quantity does not need.
    first->addWidget(stockRowText(titleText(m_line), 24, kStockRowText, QStringLiteral("rowName")), 1);
    first->addWidget(
        stockRowText(quantityText(m_line), 24, kStockRowText, QStringLiteral("rowQuantity"), Qt::AlignRight));
    column->addLayout(first);

    auto* second = new QHBoxLayout;
    const bool struck = costStruck(m_line);
    second->addWidget(stockRowText(costText(m_line), 20, struck ? kStockRowGrey : kStockRowText,
                                   QStringLiteral("rowCost"), Qt::AlignLeft, 1, struck),
                      1);
    second->addWidget(
        stockRowText(amountText(m_line), 22, kStockRowAmount, QStringLiteral("rowAmount"), Qt::AlignRight));
    column->addLayout(second);

    const std::optional<std::string> remarks = GoodsCommonHandler::getGoodsRemarksInfo(m_line);
    // Empty remarks get no label at all, which would otherwise leave a blank row and its spacing.
    if (remarks && !remarks->empty())
        column->addWidget(stockRowText(trKey(QStringLiteral("str_beizhum")) + QString::fromStdString(*remarks), 20,
                                       kStockRowGrey, QStringLiteral("rowRemarks"), Qt::AlignLeft, 2));
    if (m_line.chargings && !m_line.chargings->empty())
        column->addWidget(stockRowText(
            trKey(QStringLiteral("str_jialiao")) +
                GoodsCommonHandler::formatChargingRelationGoodsString(m_line.chargings).value_or(QString()),
            20, kStockRowGrey, QStringLiteral("rowAddOns"), Qt::AlignLeft, 2));
}

QString StockCartGoodsItemWidget::titleText(const GoodsBean& line)
{
    return QString::fromStdString(line.name.value_or("")) + QStringLiteral("  ") +
           QString::fromStdString(line.spec.value_or(""));
}

QString StockCartGoodsItemWidget::quantityText(const GoodsBean& line)
{
    // An absent number shows as 0, just as the cart's total quantity counts it.
    return QStringLiteral("x") + line.number.value_or(0).roundedWeight().toShortestText();
}

QString StockCartGoodsItemWidget::costText(const GoodsBean& line)
{
    return QStringLiteral("¥") + GoodsCommonHandler::amountOf(line.commodityCost).toMoneyText();
}

QString StockCartGoodsItemWidget::amountText(const GoodsBean& line)
{
    // The add-ons named in the row are not part of this amount: cost 2.5 and number 3 give 7.5,
    // whatever the add-ons cost.
    return QStringLiteral("¥") +
           (GoodsCommonHandler::amountOf(line.commodityCost) * line.number.value_or(0)).toMoneyText();
}

bool StockCartGoodsItemWidget::costStruck(const GoodsBean& line)
{
    // Decided by the selling price, though the struck text is the cost. Absent prices count as 0,
    // so two absent ones are equal, while a price of 5 without an original one counts as changed.
    return line.sellPrice.value_or(0) != line.originalSellPrice.value_or(0);
}

QSize StockCartGoodsItemWidget::sizeHint() const
{
    // A row without a width yet is measured at 560 units, the cart pane's share of the page.
    return QSize(layout()->sizeHint().width(), heightForWidth(width() > 0 ? width() : scaledPx(560)));
}

int StockCartGoodsItemWidget::heightForWidth(int width) const
{
    const int content =
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : layout()->sizeHint().height();
    // The extra pixel is the one paintEvent fills with the rule, so the rule stays clear of the
    // content. At scale 1 a content height of 90 gives 108, and one of 130 gives 131.
    return qMax(scaledPx(kStockRowMinHeight), content + 1);
}

void StockCartGoodsItemWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The rule under the row, and a grey chevron pointing right.
    painter.fillRect(QRect(scaledPx(20), height() - 1, width() - scaledPx(20), 1), kStockRowRule);
    const double size = scaledPx(12);
    const QPointF tip(width() - scaledPx(18), height() / 2.0);
    // The pen is a fifth of the size, 2.4 for 12, but at least 1.5, so the chevron does not fade
    // on small scales.
    painter.setPen(QPen(kStockRowGrey, qMax(1.5, size / 5), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({tip + QPointF(-size / 2, -size), tip, tip + QPointF(-size / 2, size)}));
}
