#include "routes/subscreen/pages/settle_info_page.h"

#include "eventbus/event_bus_bean.h"
#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "routes/subscreen/settle_info_handler.h"
#include "routes/subscreen/widget/qr_code_view.h"
#include "utils/string_util.h"
#include "widgets/asset_image.h"
#include "widgets/common_text.h"
#include "widgets/text_fit.h"
#include "widgets/network_image_widget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QColor kDisplayGround(0xFF313440);
const QColor kDisplayText(0xFF333333);
const QColor kDisplayGreyText(0xFF999999);
const QColor kDisplayHighlight(0xFF6C7DFF);
const QColor kAliPayBlue(0xFF00AAEE);
const QColor kWechatGreen(0xFF46C01B);

QWidget* subScreenPanel(const QColor& color, const QString& name = {})
{
    auto* widget = new QWidget;
    if (!name.isEmpty()) widget->setObjectName(name);
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    return widget;
}

CommonTextLabel* subScreenLine(const QString& text, int size, const QColor& color, const QString& name = {},
                               Qt::Alignment align = Qt::AlignLeft, int weight = 400, int maxLines = 1)
{
    CommonTextOptions options;
    options.maxLines = maxLines;
    options.textAlign = align;
    options.fontWeight = weight;
    CommonTextLabel* label = CommonText::of(text, size, color, options);
    if (!name.isEmpty()) label->setObjectName(name);
    return label;
}

// A figure of one line that shows whole: a little smaller where its column is narrow.
CommonTextLabel* subScreenFigure(const QString& text, int size, const QColor& color, const QString& name,
                                 Qt::Alignment align = Qt::AlignRight, int weight = 400)
{
    auto* label = new FittingTextLabel(
        text, CommonTextStyle::customStyle(size, {.textColor = color, .fontWeight = weight}), 1, align, 0.7);
    label->setObjectName(name);
    return label;
}

// The landscape goods list's three figure columns (unit price, quantity,
// subtotal), under the name's line in the heading and in each row: a name
// of two lines and 13-digit amounts each take the panel's whole width.
QHBoxLayout* figureColumns(QWidget* first, QWidget* second, QWidget* third)
{
    auto* columns = new QHBoxLayout;
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(qRound(SizeAdapter::width(8)));
    columns->addWidget(first, 1);
    columns->addWidget(second, 1);
    columns->addWidget(third, 1);
    return columns;
}

int subScreenPx(double design)
{
    return qRound(SizeAdapter::width(design));
}

QString subScreenText(const std::optional<std::string>& value)
{
    return value ? QString::fromStdString(*value) : QString();
}

}  // namespace

BaseWidgetState* SettleInfoPage::getState()
{
    return new _SettleInfoPageState(false, ShopCartOrderInfoMessage{});
}

BaseWidgetState* VerticalSettleInfoPage::getState()
{
    return new _SettleInfoPageState(true, m_initial.value_or(ShopCartOrderInfoMessage{}));
}

void _SettleInfoPageState::initState()
{
    BaseNoTitlePageState::initState();
    m_cartSubscription = EventManager::on<ShopCartOrderChangedEvent>([this](const ShopCartOrderChangedEvent& event) {
        shopCartOrderInfoMessage = event.message;
        onRefreshState();
    });
    m_settleSubscription = EventManager::on<SettleInfoChangedEvent>([this](const SettleInfoChangedEvent& event) {
        settleInfoMessage = event.message;
        onRefreshState();
    });
}

void _SettleInfoPageState::dispose()
{
    m_cartSubscription.cancel();
    m_settleSubscription.cancel();
    BaseNoTitlePageState::dispose();
}

QColor _SettleInfoPageState::customContentBackgroundColor() const
{
    return Qt::white;
}

int _SettleInfoPageState::fontSize(int landscape) const
{
    return vertical ? landscape * 3 / 2 : landscape;
}

QWidget* _SettleInfoPageState::buildContentWidget(QWidget*)
{
    auto* stack = new LayerStack;
    stack->setObjectName(QStringLiteral("settleInfoLayers"));
    const bool cartEmpty = SettleInfoHandler::checkShopCartOrderInfoEmpty(shopCartOrderInfoMessage);
    if (!vertical && cartEmpty) stack->addLayer(buildWelcomeLayer());
    if (!cartEmpty) stack->addLayer(buildCartLayer());
    if (settleInfoMessage && settleInfoMessage->isAdShowSettleView.value_or(false)) stack->addLayer(buildSettleLayer());
    if (settleInfoMessage && settleInfoMessage->mobilePayType) stack->addLayer(buildMobilePayLayer());
    return stack;
}

QWidget* _SettleInfoPageState::buildWelcomeLayer()
{
    QWidget* layer = subScreenPanel(kDisplayGround, QStringLiteral("welcomeLayer"));
    auto* column = new QVBoxLayout(layer);
    column->addStretch(1);
    column->addWidget(
        subScreenLine(trKey(QStringLiteral("str_huanyingguanglin")), 44, Qt::white, {}, Qt::AlignHCenter, 600));
    column->addSpacing(subScreenPx(20));
    column->addWidget(subScreenLine(QStringLiteral("W E L C O M E"), 32, QColor(0xFFB0B3C0), {}, Qt::AlignHCenter));
    column->addStretch(1);
    return layer;
}

QWidget* _SettleInfoPageState::buildMemberStrip(const std::optional<std::string>& phone, std::optional<double> point)
{
    QWidget* strip = subScreenPanel(QColor(0xFFF5F6FA), QStringLiteral("memberStrip"));
    auto* row = new QHBoxLayout(strip);
    const int margin = subScreenPx(vertical ? 30 : 20);
    row->setContentsMargins(margin, margin, margin, margin);
    row->setSpacing(subScreenPx(16));
    const int logo = vertical ? 110 : 72;
    auto* logoView = new AssetImageView(AssetImage::pixmap(QStringLiteral("images/icon_ad_logo.png")),
                                        QSizeF(subScreenPx(logo), subScreenPx(logo)));
    logoView->assetName = QStringLiteral("images/icon_ad_logo.png");
    row->addWidget(logoView);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(subScreenPx(6));
    if (!phone || phone->empty()) {
        texts->addWidget(subScreenLine(trKey(QStringLiteral("str_huanyingguanglin")), fontSize(26), kDisplayText,
                                       QStringLiteral("memberWelcome"), Qt::AlignLeft, 600));
        texts->addWidget(subScreenLine(QStringLiteral("W E L C O M E"), fontSize(18), kDisplayGreyText));
    } else {
        texts->addWidget(subScreenLine(StringUtil::formatPhoneNumber(QString::fromStdString(*phone)), fontSize(26),
                                       kDisplayText, QStringLiteral("memberPhone"), Qt::AlignLeft, 600));
        texts->addWidget(subScreenLine(QStringLiteral("剩余积分：") + QString::number(qRound64(point.value_or(0))),
                                       fontSize(18), kDisplayGreyText, QStringLiteral("memberPoint")));
    }
    row->addLayout(texts, 1);
    return strip;
}

QWidget* _SettleInfoPageState::buildGoodsRow(const SettleOrderGoodsInfo& goods)
{
    const QString name = subScreenText(goods.name);
    const QString count = SettleInfoHandler::formatCount(goods);
    if (!vertical) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("goodsRow"));
        auto* layout = new QVBoxLayout(row);
        layout->setContentsMargins(subScreenPx(20), subScreenPx(10), subScreenPx(20), subScreenPx(10));
        layout->setSpacing(subScreenPx(4));
        layout->addWidget(subScreenLine(name, 18, kDisplayText, QStringLiteral("goodsName"), Qt::AlignLeft, 400, 2));
        layout->addLayout(figureColumns(subScreenFigure(SettleInfoHandler::formatAmount(goods.price).mid(1), 18,
                                                        kDisplayText, QStringLiteral("goodsPrice")),
                                        subScreenFigure(count, 18, kDisplayText, QStringLiteral("goodsCount")),
                                        subScreenFigure(SettleInfoHandler::formatAmount(goods.totalPrice).mid(1), 18,
                                                        kDisplayText, QStringLiteral("goodsTotal"))));
        return row;
    }
    QWidget* card = subScreenPanel(Qt::white, QStringLiteral("goodsRow"));
    auto* layout = new QHBoxLayout(card);
    layout->setContentsMargins(subScreenPx(24), subScreenPx(16), subScreenPx(24), subScreenPx(16));
    layout->setSpacing(subScreenPx(20));
    NetworkImageWidget::Options picture;
    picture.width = 120;
    picture.height = 120;
    picture.radius = 8;
    if (goods.imageUrl && !goods.imageUrl->empty()) picture.url = QString::fromStdString(*goods.imageUrl);
    auto* image = new NetworkImageWidget(picture);
    image->setObjectName(QStringLiteral("goodsImage"));
    layout->addWidget(image);
    auto* middle = new QVBoxLayout;
    middle->addWidget(
        subScreenLine(name, fontSize(20), kDisplayText, QStringLiteral("goodsName"), Qt::AlignLeft, 500, 2));
    auto* figures = new QHBoxLayout;
    figures->addWidget(subScreenLine(SettleInfoHandler::formatAmount(goods.price), fontSize(18), kDisplayGreyText,
                                     QStringLiteral("goodsPrice")));
    figures->addWidget(
        subScreenLine(QStringLiteral("x") + count, fontSize(18), kDisplayGreyText, QStringLiteral("goodsCount")));
    figures->addStretch(1);
    middle->addLayout(figures);
    layout->addLayout(middle, 1);
    layout->addWidget(subScreenLine(SettleInfoHandler::formatAmount(goods.totalPrice), fontSize(22), kDisplayText,
                                    QStringLiteral("goodsTotal"), Qt::AlignRight, 600));
    return card;
}

QWidget* _SettleInfoPageState::buildCartLayer()
{
    const ShopCartOrderInfoMessage& cart = shopCartOrderInfoMessage;
    QWidget* layer = subScreenPanel(vertical ? QColor(0xFFF0F1F5) : Qt::white, QStringLiteral("cartLayer"));
    auto* column = new QVBoxLayout(layer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildMemberStrip(cart.memberPhone, cart.point));
    if (!vertical) {
        auto* heading = new QWidget;
        heading->setObjectName(QStringLiteral("goodsHeading"));
        auto* lines = new QVBoxLayout(heading);
        lines->setContentsMargins(subScreenPx(20), subScreenPx(12), subScreenPx(20), subScreenPx(12));
        lines->setSpacing(subScreenPx(4));
        lines->addWidget(subScreenLine(trKey(QStringLiteral("str_shangpinmingchen")), 18, kDisplayGreyText));
        lines->addLayout(
            figureColumns(subScreenFigure(trKey(QStringLiteral("str_danjia")), 18, kDisplayGreyText, QString()),
                          subScreenFigure(trKey(QStringLiteral("str_shuliang")), 18, kDisplayGreyText, QString()),
                          subScreenFigure(trKey(QStringLiteral("str_xiaojitwo")), 18, kDisplayGreyText, QString())));
        column->addWidget(heading);
    }
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("goodsList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(vertical ? subScreenPx(24) : 0, 0, vertical ? subScreenPx(24) : 0, 0);
    rows->setSpacing(vertical ? subScreenPx(16) : 0);
    for (const SettleOrderGoodsInfo& goods : cart.commodities.value_or(std::vector<SettleOrderGoodsInfo>{}))
        rows->addWidget(buildGoodsRow(goods));
    rows->addStretch(1);
    scroll->setWidget(list);
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    QWidget* totalBar = subScreenPanel(QColor(0xFFF5F6FA), QStringLiteral("totalBar"));
    auto* total = new QHBoxLayout(totalBar);
    total->setContentsMargins(subScreenPx(20), subScreenPx(14), subScreenPx(20), subScreenPx(14));
    total->addStretch(1);
    total->addWidget(subScreenLine(trKey(QStringLiteral("str_hejim")), fontSize(22), kDisplayText));
    total->addWidget(subScreenLine(SettleInfoHandler::formatAmount(cart.totalAmount), fontSize(28), kDisplayHighlight,
                                   QStringLiteral("totalAmount"), Qt::AlignLeft, 600));
    column->addWidget(totalBar);

    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("cartFooter"));
    // The table and the number plate on one line, the shopping guide's name on the next.
    auto* facts = new QGridLayout(footer);
    facts->setContentsMargins(subScreenPx(20), subScreenPx(10), subScreenPx(20), subScreenPx(14));
    facts->setVerticalSpacing(subScreenPx(4));
    facts->addWidget(subScreenLine(trKey(QStringLiteral("str_zhuohao")) + subScreenText(cart.deskNumber), fontSize(16),
                                   kDisplayGreyText, QStringLiteral("deskNumber")),
                     0, 0);
    facts->addWidget(subScreenLine(trKey(QStringLiteral("str_haomapaim")) + subScreenText(cart.cardNumber),
                                   fontSize(16), kDisplayGreyText, QStringLiteral("cardNumber")),
                     0, 1);
    facts->addWidget(subScreenLine(trKey(QStringLiteral("str_daogouyuanm")) + subScreenText(cart.waiterName),
                                   fontSize(16), kDisplayGreyText, QStringLiteral("waiterName")),
                     1, 0, 1, 2);
    column->addWidget(footer);
    return layer;
}

QWidget* _SettleInfoPageState::buildSettleLayer()
{
    const SettleInfoMessage& settle = *settleInfoMessage;
    QWidget* layer = subScreenPanel(Qt::white, QStringLiteral("settleLayer"));
    auto* column = new QVBoxLayout(layer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(subScreenPx(20));
    column->addWidget(buildMemberStrip(settle.memberPhone, settle.point));

    // Caption and amount on one line upright; on the narrow landscape panel
    // the amount (up to 13 digits) has a line of its own under its caption.
    auto figure = [this](QVBoxLayout* into, const char* key, std::optional<double> amount, const QColor& color,
                         const QString& name) {
        QBoxLayout* row = vertical ? static_cast<QBoxLayout*>(new QHBoxLayout) : new QVBoxLayout;
        row->setSpacing(vertical ? subScreenPx(16) : 0);
        row->addWidget(subScreenLine(trKey(QString::fromLatin1(key)), fontSize(24), color));
        if (vertical) row->addStretch(1);
        row->addWidget(
            subScreenFigure(SettleInfoHandler::formatAmount(amount), fontSize(28), color, name, Qt::AlignRight, 600));
        into->addLayout(row);
    };
    const int margin = subScreenPx(vertical ? 40 : 24);
    QWidget* highlighted = subScreenPanel(kDisplayHighlight, QStringLiteral("settleHighlight"));
    auto* high = new QVBoxLayout(highlighted);
    high->setContentsMargins(margin, margin, margin, margin);
    high->setSpacing(subScreenPx(16));
    figure(high, "str_shoukuan2", settle.collection, Qt::white, QStringLiteral("collection"));
    figure(high, "str_zhaolin2", settle.change, Qt::white, QStringLiteral("change"));
    auto* highWrap = new QHBoxLayout;
    highWrap->setContentsMargins(margin, 0, margin, 0);
    highWrap->addWidget(highlighted);
    column->addLayout(highWrap);

    auto* plain = new QVBoxLayout;
    plain->setContentsMargins(margin * 2, 0, margin * 2, 0);
    plain->setSpacing(subScreenPx(18));
    figure(plain, "str_yingshou", settle.totalAmount, kDisplayText, QStringLiteral("totalAmount"));
    figure(plain, "str_youhuii", settle.preferential, kDisplayText, QStringLiteral("preferential"));
    figure(plain, "str_shishouu", settle.paidAmount, kDisplayHighlight, QStringLiteral("paidAmount"));
    column->addLayout(plain);
    column->addStretch(1);

    QWidget* bottom = subScreenPanel(QColor(0xFFF5F6FA), QStringLiteral("payWayStrip"));
    auto* strip = new QHBoxLayout(bottom);
    strip->setContentsMargins(margin, subScreenPx(16), margin, subScreenPx(16));
    strip->addStretch(1);
    const QString image = SettleInfoHandler::getSettlePayWayImage(settle.payType);
    if (!image.isEmpty()) {
        const int side = subScreenPx(vertical ? 64 : 44);
        auto* picture = new AssetImageView(AssetImage::pixmap(image), QSizeF(side, side));
        picture->setObjectName(QStringLiteral("payWayImage"));
        picture->assetName = image;
        strip->addWidget(picture);
        strip->addWidget(subScreenLine(SettleInfoHandler::getSettlePayWayName(settle.payType), fontSize(24),
                                       kDisplayText, QStringLiteral("payWayName")));
    }
    strip->addStretch(1);
    bottom->setMinimumHeight(subScreenPx(vertical ? 100 : 76));
    column->addWidget(bottom);
    return layer;
}

QWidget* _SettleInfoPageState::buildMobilePayLayer()
{
    const SettleInfoMessage& settle = *settleInfoMessage;
    QWidget* veil = subScreenPanel(QColor(0, 0, 0, 0xAA), QStringLiteral("mobilePayLayer"));
    auto* center = new QVBoxLayout(veil);
    center->addStretch(1);
    const int type = static_cast<int>(*settle.mobilePayType);
    if (type >= 1 && type <= 3) {
        QWidget* card = subScreenPanel(Qt::white, QStringLiteral("mobilePayCard"));
        auto* column = new QVBoxLayout(card);
        const int margin = subScreenPx(vertical ? 40 : 24);
        column->setContentsMargins(margin, margin, margin, margin);
        column->setSpacing(subScreenPx(16));
        const int codeSide = subScreenPx(vertical ? 480 : 300);
        if (type == 1) {
            auto* picture = new AssetImageView(AssetImage::pixmap(QStringLiteral("images/icon_fukuanma.png")),
                                               QSizeF(codeSide * 2 / 3, codeSide * 2 / 3));
            picture->setObjectName(QStringLiteral("payCodePicture"));
            picture->assetName = QStringLiteral("images/icon_fukuanma.png");
            column->addWidget(picture, 0, Qt::AlignHCenter);
            column->addWidget(subScreenLine(trKey(QStringLiteral("str_qcsfkm")), fontSize(24), kDisplayText,
                                            QStringLiteral("mobilePayCaption"), Qt::AlignHCenter));
        } else if (type == 2) {
            const QString link = subScreenText(settle.wtPayCodeImageUrl);
            if (!link.isEmpty()) {
                auto* code = new QrCodeView(link);
                code->setFixedSize(codeSide, codeSide);
                column->addWidget(code, 0, Qt::AlignHCenter);
            }
            column->addWidget(subScreenLine(trKey(QStringLiteral("str_smzfdd")), fontSize(24), kDisplayText,
                                            QStringLiteral("mobilePayCaption"), Qt::AlignHCenter));
        } else {
            auto merchantCode = [&](const std::optional<std::string>& url, const char* key, const QColor& brand,
                                    const QString& name) {
                if (!url || url->empty()) return;
                auto* box = new QWidget;
                box->setObjectName(name);
                auto* boxColumn = new QVBoxLayout(box);
                boxColumn->setContentsMargins(0, 0, 0, 0);
                boxColumn->setSpacing(0);
                NetworkImageWidget::Options options;
                options.width = vertical ? 420 : 230;
                options.height = options.width;
                options.url = QString::fromStdString(*url);
                options.fit = NetworkImageWidget::Fit::contain;
                boxColumn->addWidget(new NetworkImageWidget(options), 0, Qt::AlignHCenter);
                QWidget* caption = subScreenPanel(brand);
                auto* captionRow = new QHBoxLayout(caption);
                captionRow->addWidget(
                    subScreenLine(trKey(QString::fromLatin1(key)), fontSize(18), Qt::white, {}, Qt::AlignHCenter));
                boxColumn->addWidget(caption);
                column->addWidget(box);
            };
            merchantCode(settle.merchantAliPayCodeImageUrl, "str_qyzfbsmfk", kAliPayBlue, QStringLiteral("aliPayCode"));
            merchantCode(settle.merchantWechatPayCodeImageUrl, "str_qywxsmfk", kWechatGreen,
                         QStringLiteral("wechatPayCode"));
        }
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(card);
        row->addStretch(1);
        center->addLayout(row);
    }
    center->addStretch(1);
    return veil;
}
