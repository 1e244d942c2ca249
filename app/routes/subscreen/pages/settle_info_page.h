// The customer display's cart and settlement panel: `SettleInfoPage` beside
// the advertisements in landscape, `VerticalSettleInfoPage` laid over them in
// portrait. Both show the last cart (901) and settlement (902) message the
// display received, as four layers: welcome (landscape only), cart,
// settlement, and the veil with the code to pay with by phone.
//
// A message changes only what it changes: a cart message updates the cart
// layer in place (the rows of lines that did not change are kept), a
// settlement message makes the settlement layer anew and the veil only when
// the code to pay with changed. The messages that come in one turn of the
// event loop (a display that was busy reads them all at once) are taken
// together: the newest of each kind is shown, the ones before it are dropped.
#ifndef ZARVEK_SETTLE_INFO_PAGE_H
#define ZARVEK_SETTLE_INFO_PAGE_H

#include "eventbus/event_bus.h"
#include "models/cashier_model.h"
#include "routes/base/base_no_title_page.h"

#include <QPointer>

#include <memory>
#include <optional>

class DisplayCartView;

class SettleInfoPage : public BaseNoTitlePage
{
    Q_OBJECT
public:
    explicit SettleInfoPage(QWidget* parent = nullptr) : BaseNoTitlePage(parent) {}
    BaseWidgetState* getState() override;
};

class VerticalSettleInfoPage : public BaseNoTitlePage
{
    Q_OBJECT
public:
    explicit VerticalSettleInfoPage(std::optional<ShopCartOrderInfoMessage> shopCartOrderInfoMessage = std::nullopt,
                                    QWidget* parent = nullptr);
    // The cart message received last, shared with whoever holds it.
    explicit VerticalSettleInfoPage(std::shared_ptr<const ShopCartOrderInfoMessage> shopCartOrderInfoMessage,
                                    QWidget* parent = nullptr);
    BaseWidgetState* getState() override;

private:
    std::shared_ptr<const ShopCartOrderInfoMessage> m_initial;
};

class _SettleInfoPageState : public BaseNoTitlePageState
{
    Q_OBJECT
public:
    // `initial` none: the empty cart.
    _SettleInfoPageState(bool vertical, std::shared_ptr<const ShopCartOrderInfoMessage> initial);

    void initState() override;
    void dispose() override;
    QWidget* buildContentWidget(QWidget* context) override;
    QColor customContentBackgroundColor() const override;

    const bool vertical;
    // The last cart message, as received: shared with the reader and the
    // other pages, never changed. Never none.
    std::shared_ptr<const ShopCartOrderInfoMessage> shopCartOrderInfoMessage;
    std::optional<SettleInfoMessage> settleInfoMessage;

private:
    // Shows the kept messages at the end of this turn, once however many came.
    void scheduleShow();
    void showMessages();
    void showCart();
    void showSettlement();
    QWidget* buildWelcomeLayer();
    QWidget* buildSettleLayer();
    QWidget* buildMobilePayLayer();
    // Design units, larger in portrait.
    int fontSize(int landscape) const;

    EventSubscription m_cartSubscription;
    EventSubscription m_settleSubscription;
    QPointer<QWidget> m_welcome;
    QPointer<DisplayCartView> m_cart;
    // Each holds its layer, made anew by a settlement message.
    QPointer<QWidget> m_settleHolder;
    QPointer<QWidget> m_mobileHolder;
    bool m_showDue = false;
    bool m_cartDue = false;
    bool m_settleDue = false;
    // What the veil was made for: its code to pay with.
    std::optional<SettleInfoMessage> m_mobileShown;
};

#endif
