#include "routes/cashier/retail/dialog/hang_order_dialog.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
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

// The cards side by side: each half as wide as the carousel, the current one
// in the middle, the others scaled to 0.8. A horizontal drag moves it.
class HangOrderCarousel : public QWidget
{
public:
    explicit HangOrderCarousel(std::function<void(int)> onMove) : m_onMove(std::move(onMove)) {}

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
    void place()
    {
        const int cardWidth = width() / 2;
        const int middle = (width() - cardWidth) / 2;
        for (int i = 0; i < int(m_cards.size()); ++i) {
            const double scale = i == m_current ? 1.0 : 0.8;
            const int w = qRound(cardWidth * scale);
            const int h = qRound(height() * scale);
            const int x = middle + (i - m_current) * cardWidth + (cardWidth - w) / 2;
            m_cards[size_t(i)]->setGeometry(x, (height() - h) / 2, w, h);
            m_cards[size_t(i)]->setVisible(std::abs(i - m_current) <= 1);
        }
        if (m_current < int(m_cards.size())) m_cards[size_t(m_current)]->raise();
    }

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

CommonTextLabel* cardText(const QString& text, int size, const QColor& color, Qt::Alignment align = Qt::AlignLeft)
{
    return CommonText::of(text, size, color, {.maxLines = 1, .textAlign = align});
}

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

// A figure of a line, or in its place the unreadable mark in red, made
// smaller where a narrow column needs it so that it shows whole.
QWidget* figureText(const std::optional<QString>& figure, const QColor& color, Qt::Alignment align)
{
    if (figure) return cardText(*figure, 20, color, align);
    auto* mark = new FittingTextLabel(HangOrderDialog::unreadableText(),
                                      CommonTextStyle::customStyle(20, {.textColor = kCardRed}), 1, align);
    mark->setObjectName(QStringLiteral("hangOrderUnreadableFigure"));
    return mark;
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
    auto* carousel = new HangOrderCarousel(whileAlive(this, &_HangOrderDialogState::move));
    carousel->setObjectName(QStringLiteral("hangOrderCarousel"));
    carousel->setFixedSize(SelectDialogFrame::units(1170), SelectDialogFrame::units(900));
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
    titles->addWidget(
        cardText(trKey(QStringLiteral("str_dingdanbianhao")) + QString::fromStdString(order.orderId.value_or("")), 24,
                 kCardText));
    titles->addWidget(
        cardText(trKey(QStringLiteral("str_chuangjianshijian")) +
                     DateFormatUtil::formatDateTimeFromMilliseconds(order.createTime.value_or(0)).value_or(QString()),
                 20, kCardGrey));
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

    const auto columns = [](QWidget* a, QWidget* b, QWidget* c, QWidget* d) {
        auto* row = new QHBoxLayout;
        row->setSpacing(SelectDialogFrame::units(8));
        row->addWidget(a, 4);
        row->addWidget(b, 2);
        row->addWidget(c, 3);
        row->addWidget(d, 2);
        return row;
    };
    auto* titlesBar = new QWidget;
    titlesBar->setAutoFillBackground(true);
    QPalette grey = titlesBar->palette();
    grey.setColor(QPalette::Window, QColor(0xFFF3F4F7));
    titlesBar->setPalette(grey);
    auto* titleRow = columns(cardText(trKey(QStringLiteral("str_shangping")), 20, kCardGrey),
                             cardText(trKey(QStringLiteral("str_danjia")), 20, kCardGrey),
                             cardText(trKey(QStringLiteral("str_shuliangzhongliang")), 20, kCardGrey, Qt::AlignHCenter),
                             cardText(trKey(QStringLiteral("str_xiaojitwo")), 20, kCardGrey, Qt::AlignRight));
    titleRow->setContentsMargins(SelectDialogFrame::units(12), SelectDialogFrame::units(10),
                                 SelectDialogFrame::units(12), SelectDialogFrame::units(10));
    titlesBar->setLayout(titleRow);
    column->addWidget(titlesBar);

    auto* lines = new QWidget;
    auto* linesLayout = new QVBoxLayout(lines);
    linesLayout->setContentsMargins(SelectDialogFrame::units(12), 0, SelectDialogFrame::units(12), 0);
    linesLayout->setSpacing(SelectDialogFrame::units(14));
    for (const HangOrderGoodsInfo& line : order.detail.value_or(std::vector<HangOrderGoodsInfo>{})) {
        auto* entry = new QVBoxLayout;
        entry->setSpacing(SelectDialogFrame::units(4));
        entry->addWidget(cardText(QString::fromStdString(line.commodityName.value_or("")), 22, kCardText));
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
