#include "routes/cashier/common/goods/widget/goods_item_builder.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QString>
#include <QVBoxLayout>

#include <algorithm>

#include "enums/goods_codes.h"
#include "framework/dependency_container.h"
#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "common/native_state_controller.h"
#include "models/amount.h"
#include "widgets/asset_image.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/network_image_widget.h"
#include "widgets/rounded_panel.h"
#include "widgets/text_fit.h"

namespace {

constexpr QRgb kTileText = 0xFF222222;
constexpr QRgb kTileGrey = 0xFF888888;
constexpr QRgb kTilePrice = 0xFFF04B4B;
constexpr QRgb kTileBlue = 0xFF6C7DFF;

// The mark of a combination: its picture, square, in its box.
class CombinedBadge : public QWidget
{
public:
    explicit CombinedBadge(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("combinedBadge"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_picture = AssetImage::pixmap(QStringLiteral("images/icon_zuheshangping.png"));
        resize(designPx(50), designPx(50));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const int side = std::min(width(), height());
        painter.drawPixmap(QRect(width() - side, height() - side, side, side), m_picture);
    }

private:
    QPixmap m_picture;
};

// An ordinary tile's content with a combination's badge at the bottom right
// of its texts. The badge takes no room of the texts: it stands beside the
// price where the price leaves it room (rising into the room the name and
// the parts leave free), else over the price's line where they leave room
// there, else on the picture's corner. A 13-digit price keeps its room as on
// an ordinary tile.
class BadgedTileContent : public QWidget
{
public:
    BadgedTileContent() : m_badge(new CombinedBadge(this)) {}
    // `above`: the texts over the price's line; `texts`: their column.
    void follow(QList<QWidget*> above, QLayout* texts, QWidget* price, QWidget* picture)
    {
        m_above = std::move(above);
        m_texts = texts;
        m_price = price;
        m_picture = picture;
        place();
    }

protected:
    bool event(QEvent* event) override
    {
        // The layout places the texts first; the badge follows them.
        const bool handled = QWidget::event(event);
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
            place();
        return handled;
    }

private:
    void place()
    {
        if (!m_texts || !m_price || !m_picture) return;
        const QRect column = m_texts->geometry();
        const int gap = designPx(4);
        int freeTop = column.top();
        for (QWidget* text : m_above)
            if (!text->isHidden()) freeTop = std::max(freeTop, text->geometry().bottom() + 1 + gap);
        const int full = designPx(50);
        const QRect price = m_price->geometry();
        // The price is as wide as its text, or as the column where it needs that.
        if (column.right() - price.right() >= full + gap) {
            const int side = std::clamp(column.bottom() + 1 - freeTop, 1, full);
            m_badge->setGeometry(column.right() + 1 - full, column.bottom() + 1 - side, full, side);
        } else if (const int over = price.top() - gap - freeTop; over >= price.height()) {
            const int side = std::min(over, full);
            m_badge->setGeometry(column.right() + 1 - full, price.top() - gap - side, full, side);
        } else {
            const QRect picture = m_picture->geometry();
            const int side = std::min(full, picture.height() / 2);
            m_badge->setGeometry(picture.right() + 1 - side, picture.bottom() + 1 - side, side, side);
        }
        m_badge->raise();
    }

    CombinedBadge* m_badge;
    QList<QWidget*> m_above;
    QPointer<QLayout> m_texts;
    QPointer<QWidget> m_price;
    QPointer<QWidget> m_picture;
};

}  // namespace

GoodsItemBuilder::GoodsItemBuilder(GoodsBean goodsBean, std::function<void()> onItemClick,
                                   std::function<void()> onItemLongClick, bool isStockIn, QWidget* parent)
    : QWidget(parent), m_goods(std::move(goodsBean)), m_isStockIn(isStockIn)
{
    setObjectName(QStringLiteral("goodsTile"));
    const bool ai = m_goods.isAiDerection.value_or(false);
    TapBoxLook look;
    look.radius = SizeAdapter::width(8);
    look.background = Qt::white;
    look.highlight = QColor(0xFFE9ECF5);
    auto* box = new TapBox(ai ? buildAi() : buildOrdinary(), look, std::move(onItemClick), std::move(onItemLongClick));
    box->setObjectName(QStringLiteral("goodsTileTap"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(box);
}

Amount GoodsItemBuilder::shownPrice() const
{
    if (m_isStockIn) return Amount::fromReal(m_goods.commodityCost.value_or(0));
    return m_goods.sellPrice.value_or(0);
}

QString GoodsItemBuilder::priceText() const
{
    if (m_goods.isAiDerection.value_or(false))
        return QStringLiteral("¥") + shownPrice().toShortestText() + QStringLiteral("/kg");
    return QStringLiteral("¥") + shownPrice().toMoneyText();
}

QString GoodsItemBuilder::totalText() const
{
    return m_total ? m_total->text() : QString();
}

int GoodsItemBuilder::leastHeight(int width)
{
    // A tile of a name that takes two lines at any width, in both scripts,
    // with a size: its layout tells the height its texts need.
    GoodsBean probe;
    probe.name = QString(QStringLiteral("国").repeated(40) + QStringLiteral("Ag")).toStdString();
    probe.spec = "国Ag";
    probe.type = GoodsType::ordinary;
    GoodsItemBuilder tile(std::move(probe), {}, {});
    const auto* box = tile.findChild<TapBox*>();
    if (!box || !box->child() || !box->child()->layout()) return 0;
    return box->child()->layout()->totalHeightForWidth(width);
}

GoodsGridWidget::Layout GoodsItemBuilder::gridLayout()
{
    GoodsGridWidget::Layout layout;
    layout.leastTileHeight = &GoodsItemBuilder::leastHeight;
    return layout;
}

QWidget* GoodsItemBuilder::buildOrdinary()
{
    const bool combined = GoodsTypes::combined(m_goods.type);
    auto* badged = combined ? new BadgedTileContent : nullptr;
    QWidget* content = badged ? badged : new QWidget;
    auto* row = new QHBoxLayout(content);
    const int pad = designPx(12);
    row->setContentsMargins(pad, pad, pad, pad);
    row->setSpacing(pad);
    NetworkImageWidget::Options picture;
    // 100 square: the texts beside it keep the room of a 13-digit price.
    picture.width = 100;
    picture.height = 100;
    picture.radius = 6;
    if (m_goods.resUrl) picture.url = QString::fromStdString(*m_goods.resUrl);
    auto* image = new NetworkImageWidget(picture);
    image->setObjectName(QStringLiteral("goodsPicture"));
    row->addWidget(image, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(designPx(4));
    auto* name = CommonText::of(QString::fromStdString(m_goods.name.value_or("")), 24, QColor::fromRgba(kTileText),
                                {.fontWeight = 500, .maxLines = 2});
    name->setObjectName(QStringLiteral("goodsName"));
    texts->addWidget(name);
    auto* spec = CommonText::of(QString::fromStdString(m_goods.spec.value_or("")), 20, QColor::fromRgba(kTileGrey),
                                {.maxLines = 1});
    spec->setObjectName(QStringLiteral("goodsSpec"));
    // Goods without a specification give its line to a long name.
    if (spec->text().isEmpty()) spec->hide();
    texts->addWidget(spec);
    texts->addStretch(1);
    auto* bottom = new QHBoxLayout;
    // A 13-digit price shows whole, a little smaller where it needs to.
    m_price = new FittingTextLabel(
        priceText(), CommonTextStyle::customStyle(24, {.textColor = QColor::fromRgba(kTilePrice), .fontWeight = 600}),
        1, Qt::AlignLeft, 0.75);
    m_price->setObjectName(QStringLiteral("goodsPrice"));
    // As wide as its text: what is left at its right may take a combination's badge.
    bottom->addWidget(m_price, 0, Qt::AlignBottom);
    bottom->addStretch(1);
    texts->addLayout(bottom);
    row->addLayout(texts, 1);
    if (badged) badged->follow({name, spec}, texts, m_price, image);
    return content;
}

QWidget* GoodsItemBuilder::buildAi()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The picture with the name on a band along its bottom.
    auto* pictureArea = new RoundedPanel(QColor(0xFFF0F1F5), designPx(6), false);
    auto* stack = new QGridLayout(pictureArea);
    stack->setContentsMargins(0, 0, 0, 0);
    NetworkImageWidget::Options picture;
    picture.width = 220;
    picture.height = 180;
    picture.radius = 6;
    picture.fit = NetworkImageWidget::Fit::cover;
    if (m_goods.resUrl) picture.url = QString::fromStdString(*m_goods.resUrl);
    auto* image = new NetworkImageWidget(picture);
    image->setObjectName(QStringLiteral("goodsPicture"));
    stack->addWidget(image, 0, 0, Qt::AlignCenter);
    auto* band = new RoundedPanel(QColor(0, 0, 0, 110), 0, false);
    auto* bandRow = new QHBoxLayout(band);
    bandRow->setContentsMargins(designPx(8), designPx(4), designPx(8), designPx(4));
    auto* name = CommonText::of(QString::fromStdString(m_goods.name.value_or("")), 22, Qt::white, {.maxLines = 1});
    name->setObjectName(QStringLiteral("goodsName"));
    bandRow->addWidget(name);
    stack->addWidget(band, 0, 0, Qt::AlignBottom);
    if (GoodsTypes::combined(m_goods.type)) {
        auto* badge = new CombinedBadge(pictureArea);
        badge->setFixedSize(designPx(50), designPx(50));
        stack->addWidget(badge, 0, 0, Qt::AlignTop | Qt::AlignRight);
    }
    column->addWidget(pictureArea, 1);

    m_price = CommonText::of(priceText(), 24, QColor::fromRgba(kTilePrice), {.fontWeight = 600, .maxLines = 1});
    m_price->setObjectName(QStringLiteral("goodsPrice"));
    column->addWidget(m_price);

    auto* bar = new RoundedPanel(QColor::fromRgba(kTileBlue), designPx(6), false);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(designPx(8), designPx(4), designPx(8), designPx(4));
    auto* barcode =
        CommonText::of(QString::fromStdString(m_goods.barcode.value_or("")), 18, Qt::white, {.maxLines = 1});
    barcode->setObjectName(QStringLiteral("goodsBarcode"));
    barRow->addWidget(barcode, 1);
    auto* totals = new QVBoxLayout;
    totals->setSpacing(0);
    totals->addWidget(
        CommonText::of(trKey(m_isStockIn ? QStringLiteral("str_xiaojitwo") : QStringLiteral("str_zongjia")), 16,
                       Qt::white, {.maxLines = 1, .textAlign = Qt::AlignRight}));
    m_total = CommonText::of(QString(), 20, Qt::white, {.fontWeight = 600, .maxLines = 1, .textAlign = Qt::AlignRight});
    m_total->setObjectName(QStringLiteral("goodsTotal"));
    totals->addWidget(m_total);
    barRow->addLayout(totals);
    column->addWidget(bar);

    showTotal();
    if (auto* state = Di::find<NativeStateController>()) m_weightWatch = state->weight.listen([this] { showTotal(); });
    return content;
}

void GoodsItemBuilder::showTotal()
{
    if (!m_total) return;
    const auto* state = Di::find<NativeStateController>();
    const double weight = state ? state->weight.peek() : 0.0;
    const Amount total = Amount::fromReal(weight) * shownPrice();
    m_total->setText(QStringLiteral("¥") + total.toMoneyText());
}
