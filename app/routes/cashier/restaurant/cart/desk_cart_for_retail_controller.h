#pragma once
// The table order cart: the tables of the order open on the station (one
// table; a linked group, headed by the group's own entry; or the tables of a
// merge), each with its dish batches as the back end keeps them in
// pre-orders, and the dishes added here and not yet saved. Every restaurant
// screen works on this one instance, which the table board creates and
// registers; it lives as long as the home page.
//
// Each table's dishes are that table's own cart (DeskTableCart over a
// ShopCart), so a page keeps a row per dish and redraws the dishes named by
// the table cart's changes. update() hands those changes out, recounts, raises
// `version` and sends the cart to the customer display (its cart message,
// `SubScreenMessageCode::shopCartOrderChanged`, at most once per event-loop
// turn).
//
// Writing the order: save (the sent and unsent dishes of each table
// concerned), order (send to the kitchen, then the table is ordered), leave,
// delete and return dishes, cancel the table's order, hand it to the
// settlement and close it after payment. Save, order and cancel act once
// while their request is out; a second call meanwhile does nothing and
// answers false. A failed request keeps every dish as it was and shows its
// message. A step that closes the table cart screen emits closeScreen(1);
// the screen pops itself (the board reloads its tables).
//
// The dialogs, the settlement screen and the ticket printers are reached
// through DeskCartLinks. The till's member re-prices every dish of the order,
// sent or not, and their add-on lines, only while the table cart screen is
// open (screenOpened .. screenClosed), and once more for the member's log-out
// when it closes; the save keeps each dish in its batch. Add-on lines of a
// dish added or edited while she is logged in take her prices as well, under
// the overlay; a dish whose prices come after she left (or another member
// came) is priced for whoever is logged in when it lands, and nothing saves or
// leaves the screen while they are asked.

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/common_loading_proxy.h"
#include "framework/controller.h"
#include "framework/rx.h"
#include "models/cashier_desk_model.h"
#include "models/cashier_model.h"
#include "models/desk_order_model.h"
#include "models/goods_model.h"
#include "models/make_desk_order_param.h"
#include "models/shop_model.h"
#include "routes/cashier/restaurant/cart/desk_cart_base_service.h"
#include "routes/cashier/restaurant/cart/desk_table_cart.h"
#include "models/amount.h"
#include "routes/cashier/common/cart/cart_display_text.h"
#include "routes/cashier/retail/service/shop_cart_check_service.h"

class MemberController;
template <class T>
struct TaskOutcome;

// What ordering did: the dishes were saved as sent (their tickets then
// print), and the tables were marked ordered.
struct DeskOrderSubmission
{
    bool saved = false;
    bool statusChanged = false;
};

// What cancelling did: the pre-orders were deleted (the cancel ticket then
// prints), and the table was freed. `refundReason`: the reason typed; none
// when the reason dialog was closed.
struct DeskOrderCancellation
{
    bool isSuccess = false;
    bool statusChanged = false;
    std::optional<QString> refundReason;
};

class DeskCartForRetailController : public Controller, public DeskCartBaseService
{
    Q_OBJECT
public:
    explicit DeskCartForRetailController(QObject* parent = nullptr);
    ~DeskCartForRetailController() override;

    // ---- the tables ----------------------------------------------------------

    // The tables of the order, in order; a linked group's own entry first.
    std::size_t deskCount() const { return m_tables.size(); }
    DeskTableCart* table(std::size_t index) const;
    DeskTableCart* currentTable() const { return table(std::size_t(curDeskIndex.peek())); }
    // Copies of the table records with their batches (orderTypeList filled).
    std::vector<DeskModel> deskModels() const;
    // Opens these tables: they replace the order's tables, the first is current.
    void setDeskModels(std::vector<DeskModel> desks);
    // Adds the tables of a merge after those already there.
    void appendDeskModels(std::vector<DeskModel> desks);
    // The current table with its batches; an empty table when there is none.
    DeskModel getCurDesk() const;

    Rx<int> curDeskIndex{0};
    // True while the table switcher or the diners keypad covers the dish list.
    Rx<bool> isShowDeskGride{false};
    Rx<QString> numberPlate;
    std::optional<ShopSaleManBean> saleManBean;
    // The overlay of the table cart screen; none while it is closed.
    std::optional<CommonLoadingProxy> loadingProxy;
    bool isBatchMode = false;
    // Listeners hear of every update.
    RxNotifier listeners;

    // Recounted by every update.
    Amount goodsNumber;
    int selectedSentCount = 0;
    int selectedUnsentCount = 0;
    int unsentCount = 0;
    int sentCount = 0;

    // ---- the table cart screen ----------------------------------------------

    // The table cart screen opened with its overlay: member changes re-price and save.
    void screenOpened(CommonLoadingProxy proxy);
    // It closed: its overlay is let go, batch mode ends and the till's member
    // is logged out (its log-out re-prices and saves the table once more).
    void screenClosed();
    bool isScreenOpen() const { return m_screenOpen; }

    // ---- loading, adding, selecting ----------------------------------------

    // Loads the order of `desk` (the current table when none) from the back
    // end into the batches of the tables; false (told by a toast) on failure.
    // With a member logged in, what arrives is then re-priced for her.
    QCoro::Task<bool> getDeskOrder(std::optional<DeskModel> desk = std::nullopt);
    // Gives each table of the order the batches of its own pre-orders.
    void orderGroupRelation(const std::vector<DeskOrderModel>& preOrders);

    // Adds a priced copy of the goods as a new dish of the current table;
    // false when nothing was added (no weight given, or no table open).
    QCoro::Task<bool> add(GoodsBean goods);
    // The same for goods whose price a scanned label fixed (its list price stays).
    QCoro::Task<bool> addScanCode(GoodsBean goods);
    // Puts a dish into the current table's unsent batch; false (toasted) when
    // no table is open or the dish may not be sold (its price or quantity).
    bool addGoodsToOrderList(GoodsBean dish);
    // Replaces the dish with the same local id, wherever it is; a dish that
    // may not be sold (its price or quantity) is refused, told by a toast.
    void updateOneBylocalId(const GoodsBean& dish);

    // Ticks one dish: in the current table's batch `index` (dish `dishIndex`,
    // oldest first); in the group view, in table `index`, found by the dish's
    // state and local id.
    void selectGoods(std::size_t index, std::size_t dishIndex, const GoodsBean& dish, bool flag);
    // Ticks a whole batch of the current table (onTable false) or table `index`.
    void selectAll(std::size_t index, bool flag, bool onTable);
    void setExpand(std::size_t index, bool flag, bool onTable);

    // Tells the back end the table's status and diners; false (toasted) on failure.
    QCoro::Task<bool> editeDinerPep(DeskModel desk);

    // ---- reading --------------------------------------------------------------

    void update();
    // Dishes: a weighed dish counts 1, and so does every dish of a table other
    // than the first; the others their quantity. Also recounts the four counts.
    Amount getGoodsNumber();
    Amount getTotalAmount() const;
    Amount getPaidAmount() const;
    Amount getDiscountAmount() const;
    Amount getOrderPaidAmount() const;
    // The dishes to settle (copies): not returned, not checked out.
    std::vector<GoodsBean> findSettleGoodsList() const;
    // The linked group's own dishes as each table of the group gets them
    // (copies): one portion of a plain dish, the weight shared out by the
    // number of tables; empty unless the first table is the group's own.
    std::vector<GoodsBean> getRelationDeskGoods() const;

    // Takes over changed promotions of the dishes. None when nothing was asked
    // or the check failed (toasted); else the dishes it changed.
    QCoro::Task<std::optional<std::vector<GoodsBean>>> queryGoodsActivityInfo(std::vector<GoodsBean> dishes);
    // The dish with its add-on lines at the logged-in member's prices, as the
    // member price check answers for them; as it was without a member, without
    // add-ons, or when the check failed (toasted). When the member changed
    // while they were asked, the whole dish is priced for whoever is logged in
    // now: the list prices when no one is, else her prices asked again.
    QCoro::Task<GoodsBean> addOnsAtMemberPrices(GoodsBean dish);
    // True while the add-on prices of a dish not yet placed are asked.
    bool isPricingDish() const { return m_dishesPricing > 0; }

    // The customer-display message of the order as it stands.
    ShopCartOrderInfoMessage subScreenMessage() const;
    // Its text as sent (the cart message): the text of each dish is kept while the
    // dish is unchanged, so a change of one dish writes one dish.
    std::string subScreenText() const;
    void sendMessage2SubScreen() const;

    void showLoading() const;
    void hideLoading() const;

    // ---- writing the order -----------------------------------------------------

    // One pre-order of `desk` (a record with its batches): kind 1 orders every
    // unsent dish with the sent ones (and marks what is newly sent on the
    // table: makeOrderGoods, and its `handleType` the first order's or the
    // added dishes' ticket, `TicketKind`); kind 2 saves the dishes in the state
    // `isDelete` names (sent or unsent, `DeskDishState`). `addGoods` follow the
    // table's own.
    MakeDeskOrderParam createMakeOrderParams(DeskModel& desk, int kind, int64_t isDelete,
                                             const std::vector<GoodsBean>& addGoods = {}) const;
    // Saves the pre-orders; with `isBack` closes the screen after success,
    // with `isRefreshOrder` reloads the current table's order after it.
    QCoro::Task<bool> makeDeskOrder(std::vector<MakeDeskOrderParam> params, bool isBack, bool isRefreshOrder);
    // Saves the sent and unsent dishes of the order as `desks` hold them.
    QCoro::Task<bool> makeUnOrder(std::vector<DeskModel> desks, bool isBack = false, bool isRefreshOrder = true);
    // Sends the unsent dishes to the kitchen: saved, then the tickets print,
    // then the tables become ordered (`DeskStatus::ordered`), then the screen closes. An
    // order without a dish sends nothing and says so.
    QCoro::Task<DeskOrderSubmission> commitOrder();
    // PATCH of the status of the current table (or of every table of its group).
    QCoro::Task<bool> editeDeskStaut(bool showOverlay, int64_t status);
    // Saves never-saved dishes first; with `isBack` then closes the screen.
    // When that save fails, leaving asks whether to stay or to leave without
    // the unsaved dishes (named); true when the screen closes.
    QCoro::Task<bool> goBackCheck(bool isBack = false);
    // Prints the bill for the guests of the current table (of every table of
    // a linked group's own entry): till tickets only. False when refused.
    bool preBill();
    // False after the order of the tables failed to load, until a load
    // succeeds: nothing is saved, ordered, cancelled, settled or moved meanwhile.
    bool dishesLoaded() const { return !m_loadFailed; }
    // Tells why and answers true when the dishes did not load.
    bool refuseUnloaded() const;
    bool isCanRomoveOrder() const;
    // Deletes an unsent dish, or returns a sent one with a reason.
    QCoro::Task<bool> removeGoods(GoodsBean dish);
    // 1: returns every selected dish with a reason; 2: deletes the selected unsent dishes.
    QCoro::Task<bool> removeAllGoods(int kind);
    // Cancels the current table's order with a reason: deleted, the cancel
    // ticket printed, the table freed, the screen closed.
    QCoro::Task<DeskOrderCancellation> deleteDeskOrder();
    // Opens the settlement for the dishes and checks their promotions again;
    // a dish that may not be sold stops it, named by a toast.
    QCoro::Task<> orderPay(std::vector<GoodsBean> dishes);
    // After payment: no table is open any more, and the screen closes.
    void paySuccess();

    bool isSubmitting() const { return m_submitting; }
    // Tells why and answers true while the prices of a dish not yet placed are
    // asked: a save or a leave then would go without it.
    bool refusePricingDish() const;
    // The names of the dishes of the order never saved.
    QStringList unsavedDishNames() const;

signals:
    // The table cart screen is to close with this result.
    void closeScreen(int result);

private:
    class Submission;

    QCoro::Task<bool> addCopy(GoodsBean copy);
    QCoro::Task<bool> placeCopy(GoodsBean copy);
    // Toasts why the dish may not be sold; false when it may.
    static bool refuseDish(const GoodsBean& dish);
    // `emptyClears`: the load follows this station's own save, so an empty
    // answer means the tables hold nothing now (not that nothing was found).
    QCoro::Task<bool> loadDeskOrder(std::optional<DeskModel> desk, bool emptyClears);
    bool takeDeskOrder(std::optional<DeskModel> desk, bool emptyClears,
                       TaskOutcome<std::vector<DeskOrderModel>> answer);
    // The indices of the tables whose dishes make up the order.
    std::vector<std::size_t> orderTables() const;
    bool currentIsGroup() const;
    // The pre-orders that save `desks` (the current one, or the whole group).
    std::vector<MakeDeskOrderParam> unOrderParams(std::vector<DeskModel>& desks) const;
    // The save alone, under the overlay; the overlay stays up when `keepOverlay`.
    QCoro::Task<bool> saveStep(std::vector<MakeDeskOrderParam> params, bool keepOverlay);
    QCoro::Task<bool> afterSave(bool saved, bool isBack, bool isRefreshOrder);
    QCoro::Task<bool> askLeaveUnsaved();
    QCoro::Task<DeskOrderSubmission> orderAfterSave(bool saved, std::vector<DeskModel> desks);
    QCoro::Task<bool> returnDishes(std::vector<DeskModel> desks, QString reason);
    QCoro::Task<bool> returnAfterSave(bool saved, std::vector<DeskModel> desks, QString reason);
    QCoro::Task<DeskOrderCancellation> cancelAfterReason(std::optional<QString> reason);
    QCoro::Task<DeskOrderCancellation> cancelAfterDelete(TaskOutcome<void> deleted, QString reason);
    jsonmap::Json statusBody(int64_t status) const;
    // Marks the dishes returned in the live tables as `desks` (saved) hold them.
    void takeReturnedDishes(const std::vector<DeskModel>& desks);

    // Whom the dishes are being priced for, and on which tables.
    struct MemberPricing
    {
        bool login = false;
        std::optional<int64_t> member;
        std::uint64_t tables = 0;
    };
    MemberPricing pricingNow() const;
    // The member and the tables are still those `asked` was started for.
    bool stillPricing(const MemberPricing& asked) const;
    void onMemberChanged();
    QCoro::Task<> repriceForMember(bool login);
    // Starts the re-pricing that waited for a save, on the next turn.
    void repriceLater();
    // The overlay shown for a dish's add-on prices goes once no other step holds it.
    void endDishPricing();
    // False when the answer came for a member or tables no longer here: nothing changed.
    QCoro::Task<bool> applyMemberPrices(MemberPricing asked);
    // Her answer on the dishes still there: false when it came for a member or
    // tables no longer here; a failure or what was not taken told once.
    bool takeMemberPrices(const MemberPricing& asked, TaskOutcome<MemberPriceCheckAnswer> answer);
    void cleanGoodsMemberDiscountInfo();
    bool memberLogin() const;
    std::vector<GoodsBean> checkGoodsActivityInfo(const PromotionCheckAnswer& answer);
    // Every dish of the order to settle, in place.
    template <class F>
    void editSettledDishes(F&& change);
    // Each settled dish with its cart and key, in the order of the settle list.
    template <class F>
    void forEachSettleDish(F&& visit) const;
    // The message without its dishes, its total over them.
    ShopCartOrderInfoMessage subScreenHead() const;
    // The text of subScreenText in the display texts' buffer, valid until the next one.
    const std::string& writeSubScreenText() const;

    std::vector<std::unique_ptr<DeskTableCart>> m_tables;
    // After the tables: it lets go of their carts first.
    mutable CartDisplayTexts m_displayTexts;
    MemberController* m_member = nullptr;
    bool m_pricedLogin = false;
    bool m_screenOpen = false;
    bool m_repriceOnLogout = false;
    bool m_submitting = false;
    // The member re-pricings running, and the dishes whose add-on prices are asked.
    int m_repricing = 0;
    int m_dishesPricing = 0;
    // A re-pricing found a step saving, or the dishes read back since it
    // priced them: it runs again once no step saves.
    bool m_repriceAfterSave = false;
    // Counts the reads of the order that replaced the dishes held.
    std::uint64_t m_loadsTaken = 0;
    bool m_loadFailed = false;
    // Counts the screen's openings and closings and each new set of tables: an
    // answer asked for before belongs to tables no longer on screen.
    std::uint64_t m_tablesHeld = 0;
    // Ordered since the batches were read: they still show the dishes sent as unsent.
    bool m_orderedSinceLoad = false;
    std::vector<RxSubscription> m_watches;
};
