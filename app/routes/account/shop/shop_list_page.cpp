/*
 * Shows the account's invitations and shops as cards and leads from a tapped shop into the main
 * page. onBuildFinish starts two independent queries; each answer updates its own list and may ask
 * for a rebuild, which onRefreshState holds back while a press is down. Answering an invitation
 * loads both lists again, creating a shop only the shops. A tapped shop is kept in selectedShop,
 * confirmed by the cashier and handed to EnterShopFlow, so selectedShop must be set before the
 * methods at the end can do anything.
 */
#include "routes/account/shop/shop_list_page.h"

#include <qcoro/qcorotask.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/global.h"
#include "framework/route_future.h"
#include "framework/size_adapter.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/ui/release_gate.h"
#include "framework/request_step.h"
#include "framework/while_alive.h"
#include "http/http_answer.h"
#include "routes/account/login/login_page.h"
#include "routes/account/service/shop_binding_service.h"
#include "routes/account/shop/create_shop_page.h"
#include "routes/account/shop/shop_list_rules.h"
#include "routes/account/widget/account_widgets.h"
#include "utils/log_util.h"
#include "widgets/common_dialog_handler.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/network_image_widget.h"
#include "widgets/show_alert_dialog.h"

namespace {

// A card is 2.2 times as wide as it is high: at a width of 440 it becomes 200 high.
constexpr int kCardsPerRow = 4;
constexpr double kCardAspect = 2.2;

// An absent text becomes an empty one, so the cards can show it as it is and the role tag can be
// left out by a test for empty.
QString qtext(const JText& value)
{
    return value ? QString::fromStdString(*value) : QString();
}

// A card panel that keeps its width-to-height ratio and reports taps.
class CardFrame : public QWidget
{
public:
    explicit CardFrame(std::function<void()> onTap = {}) : m_onTap(std::move(onTap))
    {
        setAttribute(Qt::WA_StyledBackground);
        setObjectName(QStringLiteral("shopCardFrame"));
        // This rule matches only the name set one line above. The card builders rename the card,
        // after which outline has to supply a rule for the new name.
        setStyleSheet(QStringLiteral("#shopCardFrame { background: white; border-radius: %1px; }").arg(designPx(12)));
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // Makes a layout ask heightForWidth for the height that goes with the column's width.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        if (m_onTap) setCursor(Qt::PointingHandCursor);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return qRound(width / kCardAspect); }
    QSize sizeHint() const override { return {designPx(400), qRound(designPx(400) / kCardAspect)}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        const int wanted = heightForWidth(width());
        // Setting the height causes another resize event at the same width. By then the height
        // matches, so the comparison ends the round.
        if (height() != wanted) setFixedHeight(wanted);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Without an action, as on the invitation cards, only the buttons inside react. A release
        // outside the card does not count, so a press can be called off by dragging away.
        if (m_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) m_onTap();
        QWidget::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onTap;
};

// A card on the white page: white with a light outline.
void outline(QWidget* card)
{
    // The rule is tied to the card's object name, which keeps the outline off the widgets inside.
    // Call this after setObjectName; a later change of name would lose the outline.
    card->setStyleSheet(QStringLiteral("#%1 { background: white; border: 1px solid #E5E6EB; border-radius: %2px; }")
                            .arg(card->objectName())
                            .arg(designPx(12)));
}

QLabel* picture(const QPixmap& pixmap)
{
    auto* label = new QLabel();
    label->setPixmap(pixmap);
    // The fixed size keeps a row layout from stretching the label beyond its picture.
    label->setFixedSize(pixmap.size());
    return label;
}

// The open-a-shop button: our picture beside "str_kaidian" in the accent,
// outlined; as wide as both need in every language.
QWidget* shopListCreateButton(std::function<void()> onTap)
{
    const QColor accent = QColor::fromRgba(AccountWidgets::kPrimary);
    auto* content = new QWidget();
    // Lets the button's own background show behind the icon and the caption.
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(designPx(16), 0, designPx(16), 0);
    row->setSpacing(designPx(8));
    row->addWidget(picture(AccountWidgets::createShopIcon(designPx(30), accent)));
    auto* caption =
        CommonText::of(trKey(QStringLiteral("str_kaidian")), 26, accent, {.maxLines = 1, .ellipsis = false});
    caption->setObjectName(QStringLiteral("createShopCaption"));
    row->addWidget(caption);
    auto* button = new CustomClickWidget(content, {.height = 60,
                                                   .radius = 8,
                                                   .backgroundColor = QColor(Qt::white),
                                                   .highlightColor = QColor::fromRgba(AccountWidgets::kPressedLight),
                                                   .borderColor = accent,
                                                   .borderWidth = 1,
                                                   .alignment = Qt::AlignCenter,
                                                   .onTapCallback = std::move(onTap)});
    button->setAccessibleName(caption->text());
    // The caption is not shortened, so the button has to grow with it: a short word still gets 160
    // design units, a longer translation gets the width its content asks for.
    button->setMinimumWidth(std::max(designPx(160), content->sizeHint().width()));
    return button;
}

// The card's parts share its height by their stretch alone (two thirds and
// one third), whatever their contents ask for.
QWidget* thirdOfCard(QWidget* part)
{
    // Ignored takes the part's size hint out of the reckoning, so a long address cannot take
    // height from the foot of the card. The stretches of 2 and 1 given by the card builders then
    // divide the height.
    part->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    return part;
}

// A text of a card in the page's own sizes (design pixels).
TextStyle cardTextStyle(double size, QRgb colour, int weight)
{
    TextStyle style;
    // Scaled here, so callers pass plain design units.
    style.fontSize = designPx(size);
    style.color = QColor::fromRgba(colour);
    style.fontWeight = weight;
    return style;
}

// Logo, name and address: the upper part of both card kinds.
QWidget* cardHead(const QString& name, const QString& address, const QString& pictureUrl)
{
    auto* head = thirdOfCard(new QWidget());
    auto* row = new QHBoxLayout(head);
    row->setContentsMargins(designPx(20), designPx(12), designPx(20), designPx(8));
    row->setSpacing(designPx(16));
    NetworkImageWidget::Options logo;
    logo.width = 80;
    logo.height = 80;
    logo.radius = 8;
    logo.url = pictureUrl;
    auto* image = new NetworkImageWidget(logo);
    image->setObjectName(QStringLiteral("cardPicture"));
    row->addWidget(image, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(designPx(6));
    // The name on its line and the address on two, each ending in "…" where
    // the card is too narrow for it, never cut through a character.
    auto* title = new CommonTextLabel(name, cardTextStyle(26, AccountWidgets::kTextDark, 500), 1, true, Qt::AlignLeft);
    title->setObjectName(QStringLiteral("cardTitle"));
    auto* place =
        new CommonTextLabel(address, cardTextStyle(20, AccountWidgets::kTextGrey, 400), 2, true, Qt::AlignLeft);
    place->setObjectName(QStringLiteral("cardAddress"));
    // Equal stretches above and below keep the name and the address centred as a pair, also when
    // the address fills only one line.
    texts->addStretch(1);
    texts->addWidget(title);
    texts->addWidget(place);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    return head;
}

}  // namespace

BaseWidgetState* ShopListPage::getState()
{
    return new _ShopListPageState();
}

void _ShopListPageState::initState()
{
    // onRefreshState uses the gate without a null check, so it has to exist before the first
    // refresh is asked for.
    m_fingerUp = new ReleaseGate(widget(), this);
}

void _ShopListPageState::onRefreshState()
{
    // The shops and the invitations answer apart, and each answer rebuilds
    // the page: the second one may come while the cashier's finger is on a
    // card. The gate has already waited for the next turn, so the page is
    // rebuilt at once when no press is down.
    m_fingerUp->whenReleased(whileAlive(this, [](_ShopListPageState* self) {
        // The release may come some time after the request, when the page could already be off the
        // screen, so mounted() is asked at this point and not earlier.
        if (self->mounted()) self->widget()->rebuildNow();
    }));
}

QWidget* _ShopListPageState::build()
{
    auto* page = AccountWidgets::pageBackground(Qt::white);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTitleRow());

    auto* scroll = new QScrollArea();
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = AccountWidgets::pageBackground(Qt::white);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(designPx(40), designPx(10), designPx(40), designPx(40));
    column->setSpacing(designPx(24));

    // Without invitations the whole section is left out, heading included. The shop section below
    // is built even when the list is empty.
    if (!invitationList.empty()) {
        QList<QWidget*> cards;
        for (size_t i = 0; i < invitationList.size(); ++i) cards << buildInvitationCard(invitationList[i], int(i));
        column->addWidget(
            buildSection(trKey(QStringLiteral("str_yxmdyqnjr")), cards, QStringLiteral("invitationSection")));
    }
    QList<QWidget*> shopCards;
    for (size_t i = 0; i < shopList.size(); ++i) shopCards << buildShopCard(shopList[i], int(i));
    column->addWidget(buildSection(trKey(QStringLiteral("str_xzmdjr")), shopCards, QStringLiteral("shopSection")));
    column->addStretch(1);
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);
    return page;
}

QWidget* _ShopListPageState::buildTitleRow()
{
    auto* row = AccountWidgets::pageBackground(Qt::white);
    row->setFixedHeight(designPx(100));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(designPx(30), 0, designPx(40), 0);
    QWidget* back = AccountWidgets::backButton([] { Nav::back(); });
    back->setObjectName(QStringLiteral("shopListBackButton"));
    layout->addWidget(back, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    // Uses the result of the last checkCanCreateShop and does not work it out again, so a change
    // of shopList shows here only after that call and a rebuild.
    if (canCreateShop) {
        QWidget* create = shopListCreateButton(whileAlive(this, &_ShopListPageState::openCreateShopPage));
        create->setObjectName(QStringLiteral("createShopButton"));
        layout->addWidget(create, 0, Qt::AlignVCenter);
    }
    return row;
}

QWidget* _ShopListPageState::buildSection(const QString& heading, const QList<QWidget*>& cards, const QString& name)
{
    auto* section = new QWidget();
    section->setObjectName(name);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(designPx(16));
    layout->addWidget(AccountWidgets::text(heading, 28, QColor::fromRgba(AccountWidgets::kTextDark), 500));
    layout->addWidget(AccountWidgets::line());
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(designPx(24));
    grid->setVerticalSpacing(designPx(24));
    for (int column = 0; column < kCardsPerRow; ++column) grid->setColumnStretch(column, 1);
    // Cards fill the grid row by row: index 5 goes to row 1, column 1.
    for (int i = 0; i < cards.size(); ++i) grid->addWidget(cards.at(i), i / kCardsPerRow, i % kCardsPerRow);
    // Empty places of a short first row keep every card at a quarter of the width.
    for (int i = int(cards.size()); i < kCardsPerRow; ++i) {
        // Two cards leave columns 2 and 3 to be filled here. With four or more cards the first row
        // is complete and the loop does not run.
        auto* place = new QWidget();
        place->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        place->setFixedHeight(0);
        grid->addWidget(place, 0, i);
    }
    layout->addLayout(grid);
    return section;
}

QWidget* _ShopListPageState::buildShopCard(const ShopInfoModel& shop, int index)
{
    // The shop is captured by copy because shopList can be replaced while this card is still on
    // the screen, waiting for the gate to allow the rebuild.
    auto* card = new CardFrame(whileAlive(this, [shop](_ShopListPageState* self) { self->onShopTapped(shop); }));
    card->setObjectName(QStringLiteral("shopCard%1").arg(index));
    outline(card);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(cardHead(qtext(shop.short_name), qtext(shop.address), qtext(shop.logo_url)), 2);
    layout->addWidget(AccountWidgets::line());
    auto* footBox = thirdOfCard(new QWidget());
    auto* foot = new QHBoxLayout(footBox);
    foot->setContentsMargins(designPx(20), designPx(4), designPx(20), designPx(4));
    foot->setSpacing(designPx(10));
    foot->addWidget(picture(AccountWidgets::userIcon(designPx(26), QColor::fromRgba(AccountWidgets::kTextGrey))));
    foot->addWidget(AccountWidgets::text(qtext(shop.emp_name), 22, QColor::fromRgba(AccountWidgets::kTextDark)));
    foot->addStretch(1);
    // Without a role no tag is made, as it would show as an empty frame.
    if (!qtext(shop.roleName).isEmpty())
        foot->addWidget(
            AccountWidgets::outlinedTag(qtext(shop.roleName), 18, QColor::fromRgba(AccountWidgets::kPrimary)));
    layout->addWidget(footBox, 1);
    return card;
}

QWidget* _ShopListPageState::buildInvitationCard(const InvitationInfoModel& invitation, int index)
{
    // The card gets no tap action of its own; an invitation is answered only by the two buttons
    // below.
    auto* card = new CardFrame();
    card->setObjectName(QStringLiteral("invitationCard%1").arg(index));
    outline(card);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(cardHead(qtext(invitation.name), qtext(invitation.address), qtext(invitation.head_image_url)), 2);
    layout->addWidget(AccountWidgets::line());
    auto* footBox = thirdOfCard(new QWidget());
    auto* foot = new QHBoxLayout(footBox);
    foot->setContentsMargins(designPx(20), designPx(4), designPx(20), designPx(4));
    foot->setSpacing(designPx(10));
    foot->addWidget(picture(AccountWidgets::userIcon(designPx(26), QColor::fromRgba(AccountWidgets::kTextGrey))));
    foot->addWidget(AccountWidgets::text(qtext(invitation.emp_name), 22, QColor::fromRgba(AccountWidgets::kTextDark)));
    foot->addStretch(1);
    // The handlers keep a copy of the id and so do not depend on invitationList, which a new
    // answer may replace. An absent id is passed on as absent.
    const std::optional<int64_t> shopId = invitation.shop_id;
    QWidget* refuse = AccountWidgets::outlinedButton(QStringLiteral("拒绝"), 96, 40, 20,
                                                     whileAlive(this, [shopId](_ShopListPageState* self) {
                                                         self->onInvitationTapped(ShopListPage::kRefuse, shopId);
                                                     }));
    refuse->setObjectName(QStringLiteral("refuseButton"));
    QWidget* accept = AccountWidgets::filledButton(QStringLiteral("接受"), 96, 40, 20,
                                                   whileAlive(this, [shopId](_ShopListPageState* self) {
                                                       self->onInvitationTapped(ShopListPage::kAccept, shopId);
                                                   }));
    accept->setObjectName(QStringLiteral("acceptButton"));
    foot->addWidget(refuse);
    foot->addWidget(accept);
    layout->addWidget(footBox, 1);
    return card;
}

void _ShopListPageState::onBuildFinish()
{
    BaseWidgetState::onBuildFinish();
    // Neither query waits for the other, so the answers may come in either order. Each pairs its
    // own showLoading with a hideLoading.
    queryShopList();
    queryInvitationInfo();
}

void _ShopListPageState::queryShopList()
{
    showLoading();
    QCoro::connect(answerOf(ShopBindingService::queryShopList()), this, [this](const HttpAnswer& answer) {
        hideLoading();
        if (answer.error) {
            MLog::d(QStringLiteral("查询店铺列表失败 ") + answer.error->toString());
            // This code is an answer and not a failure to report, so no toast appears and the page
            // is rebuilt with the create button decided anew.
            if (answer.error->code == ShopBindingService::kNoShopCode) {
                // The account has no shop yet: it may open one.
                checkCanCreateShop();
                onRefreshState();
                return;
            }
            // Any other failure leaves the shown list and the create button as they were.
            ToastMan::show(answer.error->message);
            return;
        }
        try {
            shopList = ShopListRules::readShops(answer.data);
        } catch (const jsonmap::JsonTypeError& error) {
            MLog::d(QStringLiteral("店铺列表解析失败 ") + QString::fromUtf8(error.what()));
            // An answer of the wrong shape is treated as an empty list, and the steps below go on
            // with that.
            shopList.clear();
        }
        // Has to come before the rebuild, because buildTitleRow reads canCreateShop.
        checkCanCreateShop();
        onRefreshState();
    });
}

void _ShopListPageState::queryInvitationInfo()
{
    showLoading();
    QCoro::connect(answerOf(ShopBindingService::queryInvitations()), this, [this](const HttpAnswer& answer) {
        hideLoading();
        // No invitation shown and none now: the page stays as it is, and no
        // rebuild takes a card from under the cashier's finger.
        const bool noneShown = invitationList.empty();
        if (answer.error) {
            MLog::d(QStringLiteral("查询邀请失败 ") + answer.error->toString());
            if (answer.error->code == ShopBindingService::kNoInvitationCode) {
                invitationList.clear();
                // noneShown was taken before the list was cleared. Asked only now, the list would
                // be empty in every case and the old cards would stay on the screen.
                if (!noneShown) onRefreshState();
                return;
            }
            ToastMan::show(answer.error->message);
            return;
        }
        try {
            invitationList = ShopListRules::readInvitations(answer.data);
        } catch (const jsonmap::JsonTypeError& error) {
            MLog::d(QStringLiteral("邀请列表解析失败 ") + QString::fromUtf8(error.what()));
            invitationList.clear();
        }
        // The rebuild is skipped only when there was nothing before and there is nothing now.
        // Going from one invitation to none still rebuilds, which removes the answered card.
        if (!noneShown || !invitationList.empty()) onRefreshState();
    });
}

void _ShopListPageState::checkCanCreateShop()
{
    // Works on shopList as it stands, so it has to be called again after each change of the list.
    canCreateShop = ShopListRules::canCreateShop(shopList);
}

void _ShopListPageState::onInvitationTapped(int operation, std::optional<int64_t> shopId)
{
    // Accepting goes straight to the back end, while refusing needs a confirmation first. A
    // dismissed question sends nothing.
    if (operation != ShopListPage::kRefuse) {
        requestInvitationOperation(operation, shopId);
        return;
    }
    QCoro::connect(confirm(trKey(QStringLiteral("str_sfjjdpyq"))), this, [this, operation, shopId](bool confirmed) {
        if (confirmed) requestInvitationOperation(operation, shopId);
    });
}

void _ShopListPageState::requestInvitationOperation(int operation, std::optional<int64_t> shopId)
{
    // The service takes a yes or no, so every operation other than kRefuse is sent as accepting,
    // in line with onInvitationTapped.
    const bool accept = operation != ShopListPage::kRefuse;
    QCoro::connect(
        RequestStep::run(loadingProxy(), QStringLiteral("处理邀请 operation = ") + QString::number(operation),
                         ShopBindingService::answerInvitation(accept, shopId)),
        this, [this, accept](bool answered) {
            // If the step did not succeed, both lists stay as they are and the cashier can press a
            // button again.
            if (!answered) return;
            ToastMan::show(trKey(accept ? QStringLiteral("str_jieshouwanchen") : QStringLiteral("str_jujuewanchen")));
            // Accepting can add a shop and use up the invitation, so both lists are read again
            // instead of being changed here.
            queryShopList();
            queryInvitationInfo();
        });
}

void _ShopListPageState::openCreateShopPage()
{
    // Only a created shop changes the list; the invitations stay as they are.
    QCoro::connect(routeResult(Nav::to(new CreateShopPage())), this, [this](const QVariant& result) {
        // Only a valid true counts. Leaving the form by its back button gives no value and loads
        // nothing.
        if (result.isValid() && result.toBool()) queryShopList();
    });
}

// question is a reference, and the callers pass a temporary that is gone once their statement
// ends. A QCoro task runs at once up to its first wait, so question may be used only before the
// co_await.
QCoro::Task<bool> _ShopListPageState::confirm(const QString& question)
{
    auto* dialog =
        new ShowAlertDialog(question, {trKey(QStringLiteral("str_cancel")), trKey(QStringLiteral("str_queren"))});
    const RouteFuture closed = CommonDialogHandler::showCommonConfirmDialog(context(), dialog);
    const QVariant answer = co_await closed;
    // The answer is the button's position: 0 is cancel, 1 is confirm. A dialog closed without a
    // button gives an invalid value and counts as no, so the order of the two captions above must
    // stay.
    co_return answer.isValid() && answer.toInt() == 1;
}

void _ShopListPageState::onShopTapped(const ShopInfoModel& shop)
{
    // Stored before the question because enterShop reads it after the confirmation. If the cashier
    // declines, it stays set but starts nothing by itself.
    selectedShop = shop;
    MLog::d(QStringLiteral("选择店铺 shopId = ") + MLog::toLogText(shop.shop_id) + QStringLiteral(" ") +
            qtext(shop.short_name));
    QCoro::connect(confirm(trKey(QStringLiteral("str_qrjsbbddgdpmdxm"))), this, [this](bool confirmed) {
        if (confirmed) queryDeviceBindShopInfo();
    });
}

// Common way into EnterShopFlow for the methods below, which differ only in the step they start
// from. boundShopId names the shop the station is bound to now and is passed only for the unbind
// step; the shop to enter comes from selectedShop.
void _ShopListPageState::enterShop(EnterShopFlow::Step from, std::optional<int64_t> boundShopId)
{
    // Without a tapped shop there is nothing to enter, so the call ends without a message.
    if (!selectedShop) return;
    EnterShopFlow::Plan plan;
    plan.pickedShop = selectedShop;
    plan.from = from;
    plan.boundShopId = boundShopId;
    plan.loading = loadingProxy();
    QCoro::connect(EnterShopFlow::run(std::move(plan)), this, [](const EnterShopFlow::Outcome& outcome) {
        // Only a completed entry leaves for the main page. With any other result the list stays
        // open and a shop can be tapped again.
        if (outcome.result == EnterShopFlow::Result::entered) (void)Nav::offAllNamed(LoginPage::kMainRouteName);
    });
}

void _ShopListPageState::queryDeviceBindShopInfo()
{
    // The regular start after the confirmation: the flow first finds out which shop the station is
    // bound to.
    enterShop(EnterShopFlow::Step::lookUpBinding);
}

void _ShopListPageState::unbindDeviceWithShop(int64_t boundShopId)
{
    // The id given here is the shop to be released, which can differ from the selected one.
    enterShop(EnterShopFlow::Step::unbind, boundShopId);
}

void _ShopListPageState::bindDeviceWithShop()
{
    // Starts at binding, so the lookup and the unbinding are not asked for here.
    enterShop(EnterShopFlow::Step::bind);
}

void _ShopListPageState::updateUserCurrentShopId(int64_t)
{
    // The selected shop's id: the one the flow enters.
    enterShop(EnterShopFlow::Step::currentShop);
}

void _ShopListPageState::createHandoverRecord(int64_t)
{
    // The argument is ignored here too: the shift is opened for the shop in selectedShop.
    enterShop(EnterShopFlow::Step::shift);
}
