/*
 * Keeps the last cart and settlement messages from the event bus and draws them as a stack of
 * layers. The event handlers only store a message, mark its part as due and queue one call to
 * showMessages(), which redraws the due parts. buildContentWidget() makes fresh holders and fills
 * them from the same stored messages, so a message that came before the widgets existed is still
 * shown. Both page classes use one state class, whose `vertical` flag picks the sizes and leaves
 * out the welcome layer in portrait. The show methods draw into the widgets of the last build, so
 * that build has to come first.
 */
#include "routes/subscreen/pages/settle_info_page.h"

#include "enums/pay_way_codes.h"
#include "eventbus/event_bus_bean.h"
#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "routes/subscreen/settle_info_handler.h"
#include "routes/subscreen/widget/display_cart_view.h"
#include "routes/subscreen/widget/display_parts.h"
#include "routes/subscreen/widget/qr_code_view.h"
#include "widgets/asset_image.h"
#include "widgets/common_text.h"
#include "widgets/network_image_widget.h"

#include <QHBoxLayout>
#include <QLayoutItem>
#include <QMetaObject>
#include <QVBoxLayout>

namespace {

// Grounds for the captions under the merchant's two payment codes in buildMobilePayLayer().
const QColor kAliPayBlue(0xFF00AAEE);
const QColor kWechatGreen(0xFF46C01B);

// A see-through layer that holds one layer made anew by each message.
QWidget* layerHolder()
{
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return holder;
}

// Puts `layer` (none: nothing) in the holder in place of the one it held.
void refillHolder(QWidget* holder, QWidget* layer)
{
    QLayout* layout = holder->layout();
    // takeAt() hands the item over to the caller and returns null once the layout is empty, which
    // ends the loop.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            // The old layer stays a child of the holder until its delayed deletion, so it is
            // hidden now to keep it from being painted along with the new one.
            old->hide();
            // Not at once: a message may come while the old layer handles an event of its own.
            old->deleteLater();
        }
        // Deleting the layout item leaves its widget alone; that one goes through deleteLater()
        // above.
        delete item;
    }
    if (layer != nullptr) layout->addWidget(layer);
}

// The veil shows the same code to pay with.
bool sameVeil(const std::optional<SettleInfoMessage>& a, const std::optional<SettleInfoMessage>& b)
{
    // Two absent messages count as the same veil, one absent and one present as different.
    if (!a || !b) return !a && !b;
    // Only what decides the code is compared: a settlement with a new total but the same addresses
    // keeps the veil it has.
    return a->mobilePayType == b->mobilePayType && a->wtPayCodeImageUrl == b->wtPayCodeImageUrl &&
           a->merchantWechatPayCodeImageUrl == b->merchantWechatPayCodeImageUrl &&
           a->merchantAliPayCodeImageUrl == b->merchantAliPayCodeImageUrl;
}

// The message a page shows when it has none: the empty cart.
std::shared_ptr<const ShopCartOrderInfoMessage> cartOrEmpty(std::shared_ptr<const ShopCartOrderInfoMessage> cart)
{
    // One empty message serves all callers, so the pages can read through the pointer without
    // testing it for null.
    static const auto kEmpty = std::make_shared<const ShopCartOrderInfoMessage>();
    return cart ? std::move(cart) : kEmpty;
}

}  // namespace

BaseWidgetState* SettleInfoPage::getState()
{
    // Landscape starts without a message, which the state turns into the empty cart, so the
    // welcome layer is in front until a cart with content arrives.
    return new _SettleInfoPageState(false, nullptr);
}

VerticalSettleInfoPage::VerticalSettleInfoPage(std::optional<ShopCartOrderInfoMessage> shopCartOrderInfoMessage,
                                               QWidget* parent)
    : BaseNoTitlePage(parent)
{
    // Without a message m_initial stays null, and the state's constructor puts the empty cart in
    // its place.
    if (shopCartOrderInfoMessage)
        m_initial = std::make_shared<const ShopCartOrderInfoMessage>(std::move(*shopCartOrderInfoMessage));
}

VerticalSettleInfoPage::VerticalSettleInfoPage(std::shared_ptr<const ShopCartOrderInfoMessage> shopCartOrderInfoMessage,
                                               QWidget* parent)
    : BaseNoTitlePage(parent), m_initial(std::move(shopCartOrderInfoMessage))
{
}

BaseWidgetState* VerticalSettleInfoPage::getState()
{
    // The state takes its own share of the message, so it does not depend on the page's pointer
    // later.
    return new _SettleInfoPageState(true, m_initial);
}

_SettleInfoPageState::_SettleInfoPageState(bool vertical, std::shared_ptr<const ShopCartOrderInfoMessage> initial)
    : vertical(vertical), shopCartOrderInfoMessage(cartOrEmpty(std::move(initial)))
{
}

void _SettleInfoPageState::initState()
{
    BaseNoTitlePageState::initState();
    // The handlers draw nothing themselves. They capture `this`, so dispose() has to cancel both
    // subscriptions.
    m_cartSubscription = EventManager::on<ShopCartOrderChangedEvent>([this](const ShopCartOrderChangedEvent& event) {
        // Shared, not copied: nobody changes a message once it is posted.
        shopCartOrderInfoMessage = cartOrEmpty(event.message);
        m_cartDue = true;
        scheduleShow();
    });
    m_settleSubscription = EventManager::on<SettleInfoChangedEvent>([this](const SettleInfoChangedEvent& event) {
        settleInfoMessage = event.message;
        m_settleDue = true;
        scheduleShow();
    });
}

void _SettleInfoPageState::dispose()
{
    // Cancelled before the base class is disposed of, so that no event reaches a state that is
    // being taken down.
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
    return DisplayParts::fontSize(vertical, landscape);
}

void _SettleInfoPageState::scheduleShow()
{
    // The flag stays set until showMessages() runs: of three events in one turn, the first queues
    // the call and the other two only replace the stored messages.
    if (m_showDue) return;
    m_showDue = true;
    // Queued on this object, so the call runs after control returns to the event loop, and Qt
    // drops it if the state is destroyed first.
    QMetaObject::invokeMethod(this, &_SettleInfoPageState::showMessages, Qt::QueuedConnection);
}

void _SettleInfoPageState::showMessages()
{
    // Cleared before the early return and before drawing; left set, it would keep scheduleShow()
    // from ever queueing a call again.
    m_showDue = false;
    // A build on its way shows the kept messages itself.
    if (!mounted() || !m_cart || widget()->isRebuildPending()) return;
    // After the early return above the due marks stay set. They are cleared by showCart() and
    // showSettlement(), which the build calls as well.
    if (m_cartDue) showCart();
    if (m_settleDue) showSettlement();
}

QWidget* _SettleInfoPageState::buildContentWidget(QWidget*)
{
    // Layers are added from back to front: the settlement covers the cart, and the veil covers
    // both. All the layer fields must be set before the show calls at the end, which use them.
    auto* stack = new LayerStack;
    stack->setObjectName(QStringLiteral("settleInfoLayers"));
    m_welcome = vertical ? nullptr : buildWelcomeLayer();
    if (m_welcome) stack->addLayer(m_welcome);
    m_cart = new DisplayCartView(vertical);
    stack->addLayer(m_cart);
    m_settleHolder = layerHolder();
    stack->addLayer(m_settleHolder);
    m_mobileHolder = layerHolder();
    stack->addLayer(m_mobileHolder);
    // The new holder is empty. If the old veil were still remembered, showSettlement() would take
    // an unchanged code as already drawn and leave the holder blank.
    m_mobileShown.reset();
    showCart();
    showSettlement();
    return stack;
}

void _SettleInfoPageState::showCart()
{
    m_cartDue = false;
    const bool cartEmpty = SettleInfoHandler::checkShopCartOrderInfoEmpty(shopCartOrderInfoMessage.get());
    // Welcome and cart take turns. In portrait there is no welcome layer, so an empty cart leaves
    // both out of sight.
    if (m_welcome) m_welcome->setVisible(cartEmpty);
    // An empty cart lets go of its rows as well.
    m_cart->showCart(shopCartOrderInfoMessage);
    // Shown only after its rows are up to date, so the previous cart does not flash up.
    m_cart->setVisible(!cartEmpty);
}

void _SettleInfoPageState::showSettlement()
{
    m_settleDue = false;
    // An absent flag counts as false. buildSettleLayer() reads the message without testing it, so
    // it may be called only when this is true.
    const bool settleShown = settleInfoMessage && settleInfoMessage->isAdShowSettleView.value_or(false);
    refillHolder(m_settleHolder, settleShown ? buildSettleLayer() : nullptr);
    m_settleHolder->setVisible(settleShown);
    // Does not depend on the flag above: a message with a mobilePayType alone puts the veil
    // straight over the cart.
    const bool veilShown = settleInfoMessage && settleInfoMessage->mobilePayType;
    // Reduced to none when there is no veil. Going from a code to none therefore differs from
    // m_mobileShown and empties the holder, while none after none does no work.
    const std::optional<SettleInfoMessage> veil = veilShown ? settleInfoMessage : std::nullopt;
    // The code is drawn (or its pictures fetched) again only when it changed.
    if (!sameVeil(veil, m_mobileShown)) {
        refillHolder(m_mobileHolder, veilShown ? buildMobilePayLayer() : nullptr);
        m_mobileShown = veil;
    }
    m_mobileHolder->setVisible(veilShown);
}

QWidget* _SettleInfoPageState::buildWelcomeLayer()
{
    QWidget* layer = DisplayParts::panel(DisplayParts::kGround, QStringLiteral("welcomeLayer"));
    auto* column = new QVBoxLayout(layer);
    // Equal stretches above and below keep the two greetings in the middle at any height.
    column->addStretch(1);
    column->addWidget(
        DisplayParts::line(trKey(QStringLiteral("str_huanyingguanglin")), 44, Qt::white, {}, Qt::AlignHCenter, 600));
    column->addSpacing(DisplayParts::px(20));
    column->addWidget(
        DisplayParts::line(QStringLiteral("W E L C O M E"), 32, QColor(0xFFB0B3C0), {}, Qt::AlignHCenter));
    column->addStretch(1);
    return layer;
}

QWidget* _SettleInfoPageState::buildSettleLayer()
{
    // Needs a stored settlement message; showSettlement() makes sure of it before calling.
    const SettleInfoMessage& settle = *settleInfoMessage;
    QWidget* layer = DisplayParts::panel(Qt::white, QStringLiteral("settleLayer"));
    auto* column = new QVBoxLayout(layer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DisplayParts::px(20));
    column->addWidget(DisplayParts::memberStrip(vertical, settle.memberPhone, settle.point));

    // Caption and amount on one line upright; on the narrow landscape panel
    // the amount (up to 13 digits) has a line of its own under its caption.
    auto figure = [this](QVBoxLayout* into, const char* key, std::optional<double> amount, const QColor& color,
                         const QString& name) {
        // The two layout classes have no common pointer type for the conditional, so one branch is
        // cast to their base.
        QBoxLayout* row = vertical ? static_cast<QBoxLayout*>(new QHBoxLayout) : new QVBoxLayout;
        row->setSpacing(vertical ? DisplayParts::px(16) : 0);
        row->addWidget(DisplayParts::line(trKey(QString::fromLatin1(key)), fontSize(24), color));
        // Side by side, the stretch pushes the amount to the right edge; stacked, the amount's own
        // right alignment does that.
        if (vertical) row->addStretch(1);
        row->addWidget(DisplayParts::figure(SettleInfoHandler::formatAmount(amount), fontSize(28), color, name,
                                            Qt::AlignRight, 600));
        into->addLayout(row);
    };
    const int margin = DisplayParts::px(vertical ? 40 : 24);
    QWidget* highlighted = DisplayParts::panel(DisplayParts::kHighlight, QStringLiteral("settleHighlight"));
    auto* high = new QVBoxLayout(highlighted);
    high->setContentsMargins(margin, margin, margin, margin);
    high->setSpacing(DisplayParts::px(16));
    figure(high, "str_shoukuan2", settle.collection, Qt::white, QStringLiteral("collection"));
    figure(high, "str_zhaolin2", settle.change, Qt::white, QStringLiteral("change"));
    auto* highWrap = new QHBoxLayout;
    highWrap->setContentsMargins(margin, 0, margin, 0);
    highWrap->addWidget(highlighted);
    column->addLayout(highWrap);

    auto* plain = new QVBoxLayout;
    // Twice the margin lines these figures up with those in the highlighted panel, which is set in
    // by one margin and has another inside: 40 + 40 design units in portrait.
    plain->setContentsMargins(margin * 2, 0, margin * 2, 0);
    plain->setSpacing(DisplayParts::px(18));
    figure(plain, "str_yingshou", settle.totalAmount, DisplayParts::kText, QStringLiteral("totalAmount"));
    figure(plain, "str_youhuii", settle.preferential, DisplayParts::kText, QStringLiteral("preferential"));
    figure(plain, "str_shishouu", settle.paidAmount, DisplayParts::kHighlight, QStringLiteral("paidAmount"));
    column->addLayout(plain);
    // Takes up the spare height, so the pay way strip sits at the bottom.
    column->addStretch(1);

    QWidget* bottom = DisplayParts::panel(DisplayParts::kStrip, QStringLiteral("payWayStrip"));
    auto* strip = new QHBoxLayout(bottom);
    strip->setContentsMargins(margin, DisplayParts::px(16), margin, DisplayParts::px(16));
    strip->addStretch(1);
    const QString image = SettleInfoHandler::getSettlePayWayImage(settle.payType);
    // An unknown or absent pay type has no picture, and then the name is left out too. The strip
    // itself stays, held open by its minimum height.
    if (!image.isEmpty()) {
        const int side = DisplayParts::px(vertical ? 64 : 44);
        auto* picture = new AssetImageView(AssetImage::pixmap(image), QSizeF(side, side));
        picture->setObjectName(QStringLiteral("payWayImage"));
        picture->assetName = image;
        strip->addWidget(picture);
        strip->addWidget(DisplayParts::line(SettleInfoHandler::getSettlePayWayName(settle.payType), fontSize(24),
                                            DisplayParts::kText, QStringLiteral("payWayName")));
    }
    strip->addStretch(1);
    bottom->setMinimumHeight(DisplayParts::px(vertical ? 100 : 76));
    column->addWidget(bottom);
    return layer;
}

QWidget* _SettleInfoPageState::buildMobilePayLayer()
{
    const SettleInfoMessage& settle = *settleInfoMessage;
    // An alpha of 0xAA is 170 of 255, about two thirds opaque, so the layers underneath show
    // through darkened.
    QWidget* veil = DisplayParts::panel(QColor(0, 0, 0, 0xAA), QStringLiteral("mobilePayLayer"));
    auto* center = new QVBoxLayout(veil);
    center->addStretch(1);
    // A type without a row in the table gets no card, only the dark veil.
    if (const DisplayMobilePayRow* way = DisplayMobilePays::row(settle.mobilePayType)) {
        QWidget* card = DisplayParts::panel(Qt::white, QStringLiteral("mobilePayCard"));
        auto* column = new QVBoxLayout(card);
        const int margin = DisplayParts::px(vertical ? 40 : 24);
        column->setContentsMargins(margin, margin, margin, margin);
        column->setSpacing(DisplayParts::px(16));
        const int codeSide = DisplayParts::px(vertical ? 480 : 300);
        if (way->shows == DisplayMobilePay::customerCode) {
            // Multiplied before dividing, since 2 / 3 alone would be 0 in whole numbers: a side of
            // 480 gives 320, one of 300 gives 200.
            auto* picture = new AssetImageView(AssetImage::pixmap(QStringLiteral("images/icon_fukuanma.png")),
                                               QSizeF(codeSide * 2 / 3, codeSide * 2 / 3));
            picture->setObjectName(QStringLiteral("payCodePicture"));
            picture->assetName = QStringLiteral("images/icon_fukuanma.png");
            column->addWidget(picture, 0, Qt::AlignHCenter);
            column->addWidget(DisplayParts::line(trKey(QStringLiteral("str_qcsfkm")), fontSize(24), DisplayParts::kText,
                                                 QStringLiteral("mobilePayCaption"), Qt::AlignHCenter));
        } else if (way->shows == DisplayMobilePay::officialCode) {
            const QString link = DisplayParts::text(settle.wtPayCodeImageUrl);
            // Without a link only the caption is shown on the card.
            if (!link.isEmpty()) {
                auto* code = new QrCodeView(link);
                code->setFixedSize(codeSide, codeSide);
                column->addWidget(code, 0, Qt::AlignHCenter);
            }
            column->addWidget(DisplayParts::line(trKey(QStringLiteral("str_smzfdd")), fontSize(24), DisplayParts::kText,
                                                 QStringLiteral("mobilePayCaption"), Qt::AlignHCenter));
        } else {
            auto merchantCode = [&](const std::optional<std::string>& url, const char* key, const QColor& brand,
                                    const QString& name) {
                // An absent and an empty address are treated alike, so a merchant with one code
                // gets one box and no gap for the other.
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
                QWidget* caption = DisplayParts::panel(brand);
                auto* captionRow = new QHBoxLayout(caption);
                captionRow->addWidget(
                    DisplayParts::line(trKey(QString::fromLatin1(key)), fontSize(18), Qt::white, {}, Qt::AlignHCenter));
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
