#pragma once
// The account's shops and the shops that invite it. The cashier answers
// invitations, opens the shop creation page while the account owns no shop,
// and picks the shop to work in: the station is unbound from its shop (if
// any), bound to the picked one, the back end learns the current shop, the
// shift opens, the session keeps the shop and "/main" replaces every page.

#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

#include "framework/ui/base_widget.h"
#include "models/shop_model.h"
#include "routes/account/service/enter_shop_flow.h"

class ShopListPage : public BaseWidget
{
    Q_OBJECT
public:
    explicit ShopListPage(QWidget* parent = nullptr) : BaseWidget(parent) {}
    BaseWidgetState* getState() override;

    static constexpr int kRefuse = 1;
    static constexpr int kAccept = 2;
};

class ReleaseGate;

class _ShopListPageState : public BaseWidgetState
{
    Q_OBJECT
public:
    std::vector<ShopInfoModel> shopList;
    std::vector<InvitationInfoModel> invitationList;
    std::optional<ShopInfoModel> selectedShop;
    bool canCreateShop = false;

    void initState() override;
    QWidget* build() override;
    void onBuildFinish() override;
    // The lists are rebuilt once no finger is down on the page: the card a
    // press went to stays until its release, so a tap whose press came before
    // an answer opens the shop it pressed.
    void onRefreshState() override;

    void queryShopList();
    void queryInvitationInfo();
    void checkCanCreateShop();
    void requestInvitationOperation(int operation, std::optional<int64_t> shopId);

    // Entering a shop: each starts the one flow at its step.
    void onShopTapped(const ShopInfoModel& shop);
    void queryDeviceBindShopInfo();
    void unbindDeviceWithShop(int64_t boundShopId);
    void bindDeviceWithShop();
    void updateUserCurrentShopId(int64_t shopId);
    void createHandoverRecord(int64_t shopId);

    void openCreateShopPage();
    void onInvitationTapped(int operation, std::optional<int64_t> shopId);

private:
    QWidget* buildTitleRow();
    QWidget* buildSection(const QString& heading, const QList<QWidget*>& cards, const QString& name);
    QWidget* buildShopCard(const ShopInfoModel& shop, int index);
    QWidget* buildInvitationCard(const InvitationInfoModel& invitation, int index);
    void enterShop(EnterShopFlow::Step from, std::optional<int64_t> boundShopId = std::nullopt);
    // Asks in the kit's confirmation dialog with "str_cancel" and "str_queren";
    // true only for "str_queren".
    QCoro::Task<bool> confirm(const QString& question);

    ReleaseGate* m_fingerUp = nullptr;
};
