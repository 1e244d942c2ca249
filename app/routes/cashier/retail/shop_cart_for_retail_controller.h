#pragma once
// The cart of the retail checkout: the goods lines of the sale in progress
// (main lines, each holding its add-on lines), the shopping guide and the
// number plate. It keeps its lines priced while the till's member logs in,
// logs out or is replaced, asks the back end whether the promotions of its
// lines are still current, and tells its observers of every change once:
// `version` rises by one per operation, the lines' own cart names the lines
// that changed, and the cart goes to the customer display (message 901, built
// once per event-loop turn however many changes the turn made).
//
// The retail checkout page creates and registers it; the till's
// MemberController must be registered before. Every line is the cart's own
// record; lists handed out are copies.

#include <QString>
#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <string>
#include <vector>

#include "framework/common_loading_proxy.h"
#include "framework/controller.h"
#include "framework/rx.h"
#include "models/cashier_model.h"
#include "models/goods_model.h"
#include "models/order_model.h"
#include "models/shop_model.h"
#include "routes/cashier/common/cart/cart_display_text.h"
#include "routes/cashier/common/cart/shop_cart.h"
#include "routes/cashier/retail/service/shop_cart_check_service.h"
#include "models/amount.h"

class MemberController;
template <class T>
struct TaskOutcome;

class ShopCartForRetailController : public Controller
{
    Q_OBJECT
public:
    // Asks the cashier for the weight of weighed goods that came without one;
    // none when the cashier closed the dialog. Set by the page that owns the
    // weight dialog.
    using WeightAsker = std::function<QCoro::Task<std::optional<double>>(GoodsBean goods)>;

    explicit ShopCartForRetailController(QObject* parent = nullptr);
    ~ShopCartForRetailController() override;

    // The main lines, newest first.
    ShopCart::Lines goodsLines() const { return m_lines.lines(); }
    // The lines with their keys and their change events, for a page that
    // keeps a row per line.
    const ShopCart& lines() const { return m_lines; }

    // Raised by one per change of the cart; 1 right after clean.
    Rx<int> version{0};
    // Set by the retail page when the promotion check changed lines after the
    // settlement opened; the settlement screen resets it and closes.
    Rx<bool> activityChanged{false};
    std::optional<ShopSaleManBean> shoppingGuide;
    std::optional<CommonLoadingProxy> loadingProxy;
    Rx<QString> numberPlate;
    WeightAsker weightAsker;

    // ---- adding, removing -------------------------------------------------

    // Adds a priced copy of the goods; an unedited line of the same goods takes
    // its quantity instead. False when nothing was added (weight not given, or
    // a price, quantity or line amount that cannot be sold, told by a toast
    // naming the goods).
    QCoro::Task<bool> add(GoodsBean goods);
    // Adds a copy as a line of its own (a label price stays).
    QCoro::Task<bool> addScanCode(GoodsBean goods);
    // Adds restored lines (a picked-up parked order) as they are, without
    // member prices. False, with nothing added, when a line (or an add-on of
    // it) is one that adding refuses, told by a toast naming it.
    bool addBatch(std::vector<GoodsBean> lines);
    // Removes exactly this line (same local id; without one, same record);
    // false when it is not in the cart.
    bool removeOneById(const GoodsBean& line);
    // `notify` false leaves the update to the caller's next step.
    bool removeOneByLocalId(const std::optional<std::string>& localId, bool notify = true);
    // The main line with this local id, for an edit in place that ends with
    // update (the line is redrawn then); nullptr when none.
    GoodsBean* lineByLocalId(const std::optional<std::string>& localId);

    // ---- reading --------------------------------------------------------------

    bool isEmpty() const { return m_lines.empty(); }
    // The main lines in cart order, then the add-on lines of each main line.
    std::vector<GoodsBean> findSettleGoodsList() const;
    // Sum of sellPrice x number over main and add-on lines.
    Amount getPaidAmount() const;
    // The paid amount less the member's points deduction.
    Amount getOrderPaidAmount() const;
    // Pieces: a weighed main line counts 1, other lines their quantity.
    Amount getGoodsNumber() const;

    // The return of the cart's lines by goods, for the settlement: each line
    // gives back its amount to the cent and the refund is their sum. Or the
    // translation key of why there is none (no lines; a member logged in).
    struct GoodsReturn
    {
        std::optional<SettleInfoParam> param;
        QString refusalKey;
    };
    GoodsReturn returnGoods() const;

    // ---- notification -------------------------------------------------------

    // Empties the cart for the next sale.
    void clean();
    // Observers hear of the lines changed since the last update (version + 1)
    // and the cart goes to the customer display.
    void update();
    // The customer-display message of the cart as it stands.
    ShopCartOrderInfoMessage subScreenMessage() const;
    // Its text as sent (message 901): the text of each line is kept while the
    // line is unchanged, so a change of one line writes one line.
    std::string subScreenText() const;
    // Sends it without changing anything, at the end of this event-loop turn:
    // a burst of changes sends one message.
    void sendMessage2SubScreen() const;

    // ---- checks ---------------------------------------------------------------

    // Takes over changed promotions. None when no line qualifies (nothing sent,
    // no update), when the check failed (its message toasted) or the answer
    // holds no promotion; otherwise the lines it changed (copies).
    QCoro::Task<std::optional<std::vector<GoodsBean>>> queryGoodsActivityInfo();

    void showLoading() const;
    void hideLoading() const;

private:
    struct ActivityCheck
    {
        bool checked = false;  // a request was made (successful or not)
        bool failed = false;
        std::optional<std::vector<GoodsBean>> changed;
    };
    // Each awaited step goes on only while the cart is there.
    QCoro::Task<ActivityCheck> checkActivities(bool toastFailure);
    ActivityCheck takeActivityResults(ActivityCheck check, bool toastFailure,
                                      TaskOutcome<std::optional<PromotionCheckAnswer>> answer);
    QCoro::Task<bool> addCopy(GoodsBean copy, bool merge);
    bool insertLine(GoodsBean copy, bool merge);
    // Toasts why the line may not be sold and answers true; false when it may.
    static bool refuseLine(const GoodsBean& line);
    QCoro::Task<bool> settleQuantity(GoodsBean& copy);
    void onMemberChanged();
    QCoro::Task<> repriceForMember(bool memberLogin, quint64 generation);
    QCoro::Task<> finishRepricing(bool toasted);
    QCoro::Task<bool> applyMemberPrices(quint64 generation);
    bool takeMemberPrices(const std::unordered_set<std::string>& asked, quint64 generation,
                          TaskOutcome<MemberPriceCheckAnswer> answer);
    // The member prices of a log-out: list terms on every line but no-code ones.
    void cleanGoodsMemberDiscountInfo();
    bool memberLogin() const;
    // The main lines in cart order, then the add-on lines of each, where they are.
    std::vector<const GoodsBean*> settleLines() const;

    // The cart message without its lines, for subScreenText.
    ShopCartOrderInfoMessage subScreenHead() const;
    // The text of subScreenText in the display texts' buffer, valid until the next one.
    const std::string& writeSubScreenText() const;

    ShopCart m_lines;
    // After the lines: it lets go of them first.
    mutable CartDisplayTexts m_displayTexts;
    MemberController* m_member = nullptr;
    // The member the lines are priced for: login flag and member identity.
    bool m_pricedLogin = false;
    std::optional<std::string> m_pricedMember;
    quint64 m_memberGeneration = 0;
    bool m_cleaning = false;
    std::vector<RxSubscription> m_watches;
};
