#pragma once
// The settlement screen: every sale, member recharge and return of the till
// is settled here. It lies over the selling screen (which stays visible under
// a dimmed layer) with one card: the pay-mode menu with the two print
// switches, the payment pane (the amount page, or the page of the chosen
// mode) and the member column. It creates the settlement's controller and
// closes when the payment is done, when the cart's goods activities turned
// out to have changed, or on a tap beside the card (or Escape, wherever the
// focus lies, when such a tap would reach the screen).

#include <QPointer>

#include <optional>

#include "enums/settle_enum.h"
#include "framework/route_future.h"
#include "framework/rx.h"
#include "models/cashier_desk_model.h"
#include "models/order_model.h"
#include "routes/base/base_no_title_page.h"
#include "routes/cashier/settlement/settled_cart.h"

class SettlementController;
class SettleTextFieldController;

class SettlementMainPage : public BaseNoTitlePage
{
    Q_OBJECT
public:
    SettlementMainPage(SettleInfoParam settleInfoParam, std::optional<DeskModel> deskModel = std::nullopt,
                       SettledCart cart = {}, QWidget* parent = nullptr);
    BaseWidgetState* getState() override;

    // Opens the screen over the window's pages; completes when it has closed.
    // `cart`: the till's cart the sale is settled from, none without one.
    static RouteFuture open(SettleInfoParam settleInfoParam, std::optional<DeskModel> deskModel = std::nullopt,
                            SettledCart cart = {});

    const SettleInfoParam settleInfoParam;
    const std::optional<DeskModel> deskModel;
    const SettledCart cart;
};

class _SettlementMainPageState : public BaseNoTitlePageState
{
    Q_OBJECT
public:
    void initState() override;
    void onBuildFinish() override;
    void dispose() override;
    QWidget* buildContentWidget(QWidget* context) override;
    QColor customContentBackgroundColor() const override { return Qt::transparent; }

    // Validates a choice of the menu and applies it; false (with the rule's
    // message) when the mode may not be used for this settlement.
    bool setupPayMode(PaymentMode mode);
    void doQuery();
    void close();
    // Closes from the event loop, outside the notification that asks for it.
    void closeLater();

    QWidget* buildMenuWidget();
    QWidget* buildSettleInfo();
    QWidget* buildMemberInfo();

    QPointer<SettlementController> settlementController;
    SettleTextFieldController* memberLoginTextFieldController = nullptr;

private:
    void openSignBillPage();
    RxSubscription m_finishedWatch;
    RxSubscription m_activityWatch;
    bool m_closing = false;
};
