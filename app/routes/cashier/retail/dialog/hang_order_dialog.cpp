#include "routes/cashier/retail/dialog/hang_order_dialog.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "common/global.h"
#include "framework/route_future.h"
#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "models/record_fields.h"
#include "routes/cashier/common/dialog/dialog_keys.h"
#include "routes/common/dialog/select_dialog_frame.h"
#include "routes/common/service/hang_order_service.h"
#include "models/amount.h"
#include "utils/date_format_util.h"
#include "widgets/common_dialog_handler.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/rounded_panel.h"
#include "widgets/show_alert_dialog.h"
#include "widgets/text_fit.h"

// The cards side by side, the current one in the middle and its neighbours
// scaled to 0.8 beside it, whole inside the carousel. A horizontal drag moves it.
class HangOrderCarousel : public QWidget
{
public:
    // The room a card of that width takes with a neighbour whole on each side.
    static int widthFor(int cardWidth) { return int(std::ceil(cardWidth * (1 + 2 * (kSideScale + kGap)))); }

    HangOrderCarousel(int cardWidth, std::function<void(int)> onMove)
        : m_cardWidth(cardWidth), m_onMove(std::move(onMove))
    {
    }

    void setCards(std::vector<QWidget*> cards, int current)
    {
        for (QWidget* old : m_cards) old->deleteLater();
        m_cards = std::move(cards);
        for (QWidget* card : m_cards) {
            card->setParent(this);
            card->show();
        }
        m_current = m_cards.empty() ? 0 : std::clamp(current, 0, int(m_cards.size()) - 1);
        place();
    }
    int current() const { return m_current; }
    const std::vector<QWidget*>& cards() const { return m_cards; }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }
    void mousePressEvent(QMouseEvent* event) override { m_pressX = qRound(event->position().x()); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const int dx = qRound(event->position().x()) - m_pressX;
        if (std::abs(dx) > width() / 10) m_onMove(dx < 0 ? 1 : -1);
    }

private:
    static constexpr double kSideScale = 0.8;
    // Between the current card and a neighbour, of a card's width.
    static constexpr double kGap = (1 - (1 + kSideScale) / 2);

    void place()
    {
        const int middle = width() / 2;
        for (int i = 0; i < int(m_cards.size()); ++i) {
            const int step = i - m_current;
            const double scale = step == 0 ? 1.0 : kSideScale;
            const int w = qRound(m_cardWidth * scale);
            const int h = qRound(height() * scale);
            // Centres a card's width apart: a gap between neighbours.
            const int centre = middle + step * m_cardWidth;
            m_cards[size_t(i)]->setGeometry(centre - w / 2, (height() - h) / 2, w, h);
            m_cards[size_t(i)]->setVisible(std::abs(step) <= 1);
        }
        if (m_current < int(m_cards.size())) m_cards[size_t(m_current)]->raise();
    }

    int m_cardWidth;
    std::function<void(int)> m_onMove;
    std::vector<QWidget*> m_cards;
    int m_current = 0;
    int m_pressX = 0;
};

namespace {

const QColor kCardText(0xFF333333);
const QColor kCardGrey(0xFF999999);

// A grey cross in a circle: the card's delete icon, our own drawing.
class HangOrderCross : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xFFE6E8EE));
        painter.drawEllipse(rect().adjusted(1, 1, -1, -1));
        painter.setPen(QPen(QColor(0xFF8A8DA0), qMax(1.5, width() / 14.0), Qt::SolidLine, Qt::RoundCap));
        const QRectF box = QRectF(rect()).adjusted(width() * 0.32, height() * 0.32, -width() * 0.32, -height() * 0.32);
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomLeft());
    }
};

const QColor kCardRed(0xFFF5222D);

// A stored real as an amount; none where the store holds no number (a
// damaged record: NaN or infinite).
std::optional<Amount> storedFigure(const JReal& value)
{
    const double real = value.value_or(0);
    if (!std::isfinite(real)) return std::nullopt;
    return Amount::fromReal(real);
}

std::optional<QString> priceFigure(const HangOrderGoodsInfo& line)
{
    const std::optional<Amount> price = storedFigure(line.commoditySalesPrice);
    return price ? std::optional(price->toMoneyText()) : std::nullopt;
}

std::optional<QString> quantityFigure(const HangOrderGoodsInfo& line)
{
    // A piece goods may hold 1.5 as well: cutting its decimals would show a
    // quantity that does not give the line's total.
    const std::optional<Amount> number = storedFigure(line.commodityNumber);
    return number ? std::optional(QStringLiteral("x") + number->roundedWeight().toShortestText()) : std::nullopt;
}

std::optional<QString> totalFigure(const HangOrderGoodsInfo& line)
{
    const std::optional<Amount> number = storedFigure(line.commodityNumber);
    const std::optional<Amount> price = storedFigure(line.commoditySalesPrice);
    if (!number || !price) return std::nullopt;
    return QStringLiteral("¥") + (*number * *price).toMoneyText();
}

// How small a card's heading or figure may get: a 13-digit order's card
// beside the current one is 0.8 of its size, its figures already smaller.
constexpr double kLeastShare = 0.5;

// A figure of a line, or in its place the unreadable mark in red, made
// smaller where a narrow column needs it so that it shows whole.
QWidget* figureText(const std::optional<QString>& figure, const QColor& color, Qt::Alignment align)
{
    auto* shown = new FittingTextLabel(figure.value_or(HangOrderDialog::unreadableText()),
                                       CommonTextStyle::customStyle(20, {.textColor = figure ? color : kCardRed}), 1,
                                       align, kLeastShare);
    if (!figure) shown->setObjectName(QStringLiteral("hangOrderUnreadableFigure"));
    return shown;
}

// A heading of the lines: two lines where its column needs them, and a
// little smaller where a word is wider than the column.
QWidget* headingText(const QString& text, Qt::Alignment align)
{
    return new FittingTextLabel(text, CommonTextStyle::customStyle(20, {.textColor = kCardGrey}), 2, align,
                                kLeastShare);
}

// The design width each column of the lines takes in `room`: the goods, the
// unit price, the quantity and the subtotal at 4 : 2 : 3 : 2; a figure column
// whose heading or widest figure needs more takes it from the goods column
// (whose lines hold no figure) down to that column's heading. Where that is
// still not enough, each heading keeps its room in two lines and the figures
// share the rest, smaller alike.
std::array<int, 4> columnWidths(double room, const std::array<QString, 4>& headings,
                                const std::array<QStringList, 4>& figures)
{
    QFont font;
    font.setPixelSize(20);
    const QFontMetricsF metrics(font);
    // A little over the text: the fonts drawn at the window's scale round
    // their glyphs' widths apart from these.
    const double slack = 6;
    std::array<double, 4> heading{};
    std::array<double, 4> figure{};
    std::array<double, 4> need{};
    for (size_t i = 0; i < 4; ++i) {
        // A Latin heading may take two lines between its words; a Chinese one keeps its line.
        const bool latin = std::none_of(headings[i].begin(), headings[i].end(),
                                        [](QChar c) { return c.script() == QChar::Script_Han; });
        heading[i] =
            (latin ? TextFit::narrowestWidth(font, headings[i], 2) : metrics.horizontalAdvance(headings[i])) + slack;
        for (const QString& text : figures[i]) figure[i] = std::max(figure[i], metrics.horizontalAdvance(text) + slack);
        need[i] = std::max(metrics.horizontalAdvance(headings[i]) + slack, figure[i]);
    }
    const std::array<double, 4> shares{4, 2, 3, 2};
    std::array<double, 4> width{};
    for (size_t i = 0; i < 4; ++i) width[i] = room * shares[i] / 11;
    double wanted = 0;
    for (size_t i = 1; i < 4; ++i) wanted += std::max(0.0, need[i] - width[i]);
    if (wanted > 0 && wanted <= width[0] - need[0]) {
        width[0] -= wanted;
        for (size_t i = 1; i < 4; ++i) width[i] = std::max(width[i], need[i]);
    } else if (wanted > 0) {
        // The figures' scale at which the columns fill the room.
        const auto total = [&](double scale) {
            double sum = 0;
            for (size_t i = 0; i < 4; ++i) sum += std::max(heading[i], figure[i] * scale);
            return sum;
        };
        double low = 0;
        double high = 1;
        for (int step = 0; step < 30; ++step) (total((low + high) / 2) > room ? high : low) = (low + high) / 2;
        const double headingsRoom = total(0);
        for (size_t i = 0; i < 4; ++i)
            width[i] = headingsRoom > room ? room * heading[i] / headingsRoom : std::max(heading[i], figure[i] * low);
    }
    std::array<int, 4> stretch{};
    for (size_t i = 0; i < 4; ++i) stretch[i] = std::max(1, int(std::lround(width[i])));
    return stretch;
}

}  // namespace

BaseCenterDialogState* HangOrderDialog::buildState()
{
    return new _HangOrderDialogState;
}

QCoro::Task<std::optional<HangOrderInfo>> HangOrderDialog::pick()
{
    const QVariant answer = co_await GetDialog::show(new HangOrderDialog());
    if (!answer.canConvert<HangOrderInfo>()) co_return std::nullopt;
    co_return answer.value<HangOrderInfo>();
}

QString HangOrderDialog::quantityText(const HangOrderGoodsInfo& line)
{
    return quantityFigure(line).value_or(unreadableText());
}

QString HangOrderDialog::totalText(const HangOrderGoodsInfo& line)
{
    return totalFigure(line).value_or(unreadableText());
}

QString HangOrderDialog::unreadableText()
{
    return trKey(QStringLiteral("str_wfdq"));
}

void _HangOrderDialogState::initState()
{
    QWidget* dialog = widget();
    DialogKeys::bind(dialog, QKeySequence(Qt::Key_Escape), whileAlive(this, [](auto* self) { self->closeDialog(); }));
    DialogKeys::bind(dialog, QKeySequence(Qt::Key_Left), whileAlive(this, [](auto* self) { self->move(-1); }));
    DialogKeys::bind(dialog, QKeySequence(Qt::Key_Right), whileAlive(this, [](auto* self) { self->move(1); }));
    DialogKeys::bind(dialog, QKeySequence(Qt::Key_Return),
                     whileAlive(this, [](auto* self) { self->pickUp(self->swiperIndex); }));
    DialogKeys::bind(dialog, QKeySequence(Qt::Key_Enter),
                     whileAlive(this, [](auto* self) { self->pickUp(self->swiperIndex); }));
    DialogKeys::bind(dialog, QKeySequence(Qt::Key_Delete),
                     whileAlive(this, [](auto* self) { self->deleteOrder(self->swiperIndex); }));
}

void _HangOrderDialogState::onBuildFinish()
{
    BaseCenterDialogState::onBuildFinish();
    widget()->setFocus();
    doQuery();
}

void _HangOrderDialogState::doQuery()
{
    std::vector<HangOrderInfo> found = HangOrderService().queryOrdersByUserId(Global::getUserId());
    orders.insert(orders.end(), found.begin(), found.end());
    std::stable_sort(orders.begin(), orders.end(), [](const HangOrderInfo& a, const HangOrderInfo& b) {
        return a.createTime.value_or(0) > b.createTime.value_or(0);
    });
    onRefreshState();
}

QWidget* _HangOrderDialogState::buildChildWidget()
{
    const int cardWidth = SelectDialogFrame::units(585);
    auto* carousel = new HangOrderCarousel(cardWidth, whileAlive(this, &_HangOrderDialogState::move));
    carousel->setObjectName(QStringLiteral("hangOrderCarousel"));
    carousel->setFixedSize(HangOrderCarousel::widthFor(cardWidth), SelectDialogFrame::units(900));
    std::vector<QWidget*> cards;
    for (int i = 0; i < int(orders.size()); ++i) cards.push_back(buildCard(i));
    if (swiperIndex >= int(orders.size())) swiperIndex = std::max(0, int(orders.size()) - 1);
    carousel->setCards(std::move(cards), swiperIndex);
    m_carousel = carousel;
    return carousel;
}

QWidget* _HangOrderDialogState::buildCard(int index)
{
    const HangOrderInfo& order = orders[size_t(index)];
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    const int pad = SelectDialogFrame::units(24);
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(SelectDialogFrame::units(12));

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(SelectDialogFrame::units(6));
    // A little smaller on a neighbour's card rather than cut.
    titles->addWidget(new FittingTextLabel(
        trKey(QStringLiteral("str_dingdanbianhao")) + QString::fromStdString(order.orderId.value_or("")),
        CommonTextStyle::customStyle(24, {.textColor = kCardText}), 1, Qt::AlignLeft, 0.7));
    titles->addWidget(new FittingTextLabel(
        trKey(QStringLiteral("str_chuangjianshijian")) +
            DateFormatUtil::formatDateTimeFromMilliseconds(order.createTime.value_or(0)).value_or(QString()),
        CommonTextStyle::customStyle(20, {.textColor = kCardGrey}), 1, Qt::AlignLeft, 0.7));
    header->addLayout(titles, 1);
    auto* cross = new HangOrderCross;
    cross->setFixedSize(SelectDialogFrame::units(44), SelectDialogFrame::units(44));
    CustomClickOptions closeOptions;
    closeOptions.width = 44;
    closeOptions.height = 44;
    closeOptions.radius = 22;
    closeOptions.onTapCallback = whileAlive(this, [index](auto* self) { self->deleteOrder(index); });
    auto* close = new CustomClickWidget(cross, closeOptions);
    close->setObjectName(QStringLiteral("deleteHangOrderButton"));
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);

    const std::array<QString, 4> headings{trKey(QStringLiteral("str_shangping")), trKey(QStringLiteral("str_danjia")),
                                          trKey(QStringLiteral("str_shuliangzhongliang")),
                                          trKey(QStringLiteral("str_xiaojitwo"))};
    const std::vector<HangOrderGoodsInfo> goods = order.detail.value_or(std::vector<HangOrderGoodsInfo>{});
    std::array<QStringList, 4> figureTexts;
    for (const HangOrderGoodsInfo& line : goods) {
        figureTexts[1] << priceFigure(line).value_or(HangOrderDialog::unreadableText());
        figureTexts[2] << quantityFigure(line).value_or(HangOrderDialog::unreadableText());
        figureTexts[3] << totalFigure(line).value_or(HangOrderDialog::unreadableText());
    }
    // The columns' room in design units: the card's, less its padding, the
    // lines' margins and the spacing between the columns.
    const std::array<int, 4> stretch = columnWidths(585 - 2 * 24 - 2 * 12 - 3 * 8, headings, figureTexts);
    // Each column by its share alone, whatever its cells ask for: the
    // headings and every line's figures keep the same columns.
    const auto columns = [stretch](QWidget* a, QWidget* b, QWidget* c, QWidget* d) {
        auto* row = new QHBoxLayout;
        row->setSpacing(SelectDialogFrame::units(8));
        const std::array<QWidget*, 4> cells{a, b, c, d};
        for (size_t i = 0; i < cells.size(); ++i) {
            QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            policy.setHeightForWidth(cells[i]->sizePolicy().hasHeightForWidth());
            cells[i]->setSizePolicy(policy);
            row->addWidget(cells[i], stretch[i]);
        }
        return row;
    };
    auto* titlesBar = new QWidget;
    titlesBar->setAutoFillBackground(true);
    QPalette grey = titlesBar->palette();
    grey.setColor(QPalette::Window, QColor(0xFFF3F4F7));
    titlesBar->setPalette(grey);
    auto* titleRow = columns(headingText(headings[0], Qt::AlignLeft), headingText(headings[1], Qt::AlignLeft),
                             headingText(headings[2], Qt::AlignHCenter), headingText(headings[3], Qt::AlignRight));
    titleRow->setContentsMargins(SelectDialogFrame::units(12), SelectDialogFrame::units(10),
                                 SelectDialogFrame::units(12), SelectDialogFrame::units(10));
    titlesBar->setLayout(titleRow);
    column->addWidget(titlesBar);

    auto* lines = new QWidget;
    auto* linesLayout = new QVBoxLayout(lines);
    linesLayout->setContentsMargins(SelectDialogFrame::units(12), 0, SelectDialogFrame::units(12), 0);
    linesLayout->setSpacing(SelectDialogFrame::units(14));
    for (const HangOrderGoodsInfo& line : goods) {
        auto* entry = new QVBoxLayout;
        entry->setSpacing(SelectDialogFrame::units(4));
        entry->addWidget(
            CommonText::of(QString::fromStdString(line.commodityName.value_or("")), 22, kCardText, {.maxLines = 2}));
        auto* figures = columns(new QWidget, figureText(priceFigure(line), kCardGrey, Qt::AlignLeft),
                                figureText(quantityFigure(line), kCardGrey, Qt::AlignHCenter),
                                figureText(totalFigure(line), kCardRed, Qt::AlignRight));
        entry->addLayout(figures);
        linesLayout->addLayout(entry);
    }
    linesLayout->addStretch(1);
    column->addWidget(SelectDialogFrame::scrollColumn(lines, QStringLiteral("hangOrderLines")), 1);

    auto* panel = new RoundedPanel(Qt::white, SizeAdapter::width(10), false);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(body);
    CustomClickOptions cardOptions;
    cardOptions.radius = 10;
    cardOptions.onTapCallback = whileAlive(this, [index](auto* self) { self->pickUp(index); });
    auto* card = new CustomClickWidget(panel, cardOptions);
    card->setObjectName(QStringLiteral("hangOrderCard"));
    return card;
}

void _HangOrderDialogState::move(int step)
{
    if (orders.empty()) return;
    const int next = std::clamp(swiperIndex + step, 0, int(orders.size()) - 1);
    if (next == swiperIndex) return;
    swiperIndex = next;
    onRefreshState();
}

void _HangOrderDialogState::pickUp(int index)
{
    if (index < 0 || index >= int(orders.size())) return;
    closeDialog(QVariant::fromValue(orders[size_t(index)]));
}

void _HangOrderDialogState::deleteOrder(int index)
{
    if (index < 0 || index >= int(orders.size())) return;
    const QString orderId = QString::fromStdString(orders[size_t(index)].orderId.value_or(""));
    auto* alert = new ShowAlertDialog(trKey(QStringLiteral("str_qrscdqgqddm")),
                                      {trKey(QStringLiteral("str_cancel")), trKey(QStringLiteral("str_queren"))});
    QCoro::connect(routeResult(CommonDialogHandler::showCommonConfirmDialog(widget(), alert)), this,
                   [this, orderId](const QVariant& answer) {
                       if (answer.toInt() == 1) removeOrder(orderId);
                   });
}

void _HangOrderDialogState::removeOrder(const QString& orderId)
{
    HangOrderService().deleteOrderById(orderId);
    const auto gone = std::find_if(orders.begin(), orders.end(), [&](const HangOrderInfo& order) {
        return QString::fromStdString(order.orderId.value_or("")) == orderId;
    });
    if (gone != orders.end()) orders.erase(gone);
    if (orders.empty()) {
        closeDialog();
        return;
    }
    onRefreshState();
}
