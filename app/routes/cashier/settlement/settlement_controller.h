#pragma once
// One settlement while the settlement screen is open: its amounts (total, line
// discount, whole-order reduction, wipe-off, points deduction, amount to pay,
// cash received, change), the chosen pay mode and the flags through which the
// payment pages and handlers talk to the screen. It builds the order request
// and the settlement message to the customer display.
//
// Amounts are exact decimals and are not rounded here: the screen shows them
// with two decimals, the order request sends them as computed. An amount that
// was never set counts as 0 wherever it enters a computation.
//
// The screen creates it with the till's cart it follows and the member
// controller, runs init and registers it; the amount page, the member area and
// the payment handlers find it by type. It shows nothing itself: it returns
// why a step is refused, and the screen shows it.

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <optional>
#include <vector>

#include "enums/settle_enum.h"
#include "framework/controller.h"
#include "framework/rx.h"
#include "models/cashier_desk_model.h"
#include "models/cashier_model.h"
#include "models/order_model.h"
#include "routes/cashier/settlement/handler/sale_completion.h"
#include "routes/cashier/settlement/settled_cart.h"
#include "models/amount.h"

class MemberController;
class MobilePayConfigurationService;

class SettlementController : public Controller
{
    Q_OBJECT
public:
    // The optional arguments of sendMessage2SubScreen.
    struct SubScreenArgs
    {
        std::optional<bool> showSettleInfo;
        std::optional<int64_t> mobilePayType;
        std::optional<std::string> wtPayCodeImageUrl;
        std::optional<std::string> merchantWechatPayCodeImageUrl;
        std::optional<std::string> merchantAliPayCodeImageUrl;
    };

    // The order request could not be built (a recharge without its data).
    class OrderParamsError : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    // `cart`: the till's cart a sale follows while the screen is open;
    // `member`: the member logged in on the till (points, stored value); none
    // for a settlement without members.
    SettlementController(std::optional<DeskModel> deskModel, SettleInfoParam settleInfoParam, SettledCart cart = {},
                         MemberController* member = nullptr, QObject* parent = nullptr);
    ~SettlementController() override;

    SettleInfoParam settleInfoParam;
    std::optional<DeskModel> deskModel;
    const SettledCart cart;
    const QPointer<MemberController> memberController;
    MobilePayConfigurationService* mobilePayConfigurationService = nullptr;
    bool isRefund = false;

    Rx<PaymentMode> paymentMode{PaymentMode::cash};
    PaymentMode paymentModeValue() const { return paymentMode.peek(); }

    std::optional<Amount> totalAmount;
    std::optional<Amount> discountAmount;
    std::optional<Amount> pointDeductionAmount;
    std::optional<Amount> reduceAmount;
    std::optional<Amount> wipeZeroAmount;
    std::optional<Amount> totalDiscountAmount;
    std::optional<Amount> paidAmount;
    std::optional<Amount> collectionAmount;
    std::optional<Amount> changeAmount;

    std::optional<QString> numberPlate;
    // The signer chosen on the sign-bill page; kept while the screen is open.
    std::optional<SignBillPersonBean> signBillPerson;

    // Raised by every recomputation that the screen should show.
    Rx<int> dataVersion{0};
    // Set by a payment handler after success; closes the screen.
    Rx<bool> settleFinished{false};
    // False while a card or mobile payment page is open: no member log-in or log-out.
    Rx<bool> memberChangeEnabled{true};

    // Shows the success dialog of a payment; given by the screen that opened
    // the settlement. None: no dialog.
    SuccessDialogPresenter successPresenter;

    // Registered by the amount page; run when the cart changes under the open screen.
    std::function<void()> resetMoLingCallback;
    std::function<void()> resetDiscountCallback;

    // ---- set-up -------------------------------------------------------------

    // The text of why there is nothing to settle (no goods); none when the
    // settlement is set up.
    [[nodiscard]] std::optional<QString> init();
    // Recomputes the dependent amounts; `needUpdate` false leaves dataVersion as it is.
    void updateSettlementInfo(bool needUpdate = true);
    // The mode the screen opens in: a return's by the way its order was paid;
    // else the one used last when payModeRefusal lets it be chosen now, else cash.
    void initPaymentMode();
    // Applies a mode the screen's menu accepted.
    void setupPaymentMode(PaymentMode mode);
    // Why the cashier may not switch to `mode` now (its text); none when she
    // may. The one rule of which modes a settlement offers.
    std::optional<QString> payModeRefusal(PaymentMode mode) const;

    // The settlement as it stands, for a payment that completes later (mobile,
    // card): the steps after payment read the copy, whatever the screen does
    // meanwhile. The copy follows no cart and never speaks to the customer
    // display: its paid figures go to the display through this screen while
    // the screen is open.
    std::unique_ptr<SettlementController> snapshot();

    // ---- amounts (change nothing) -------------------------------------------

    Amount computeTotalAmount() const;
    Amount computeDiscountAmount() const;
    // Total less line discount less points: the base of the whole-order
    // discount percentage and the limit of the reduction.
    Amount computeBeforeWholeOrderReduceAndDiscount() const;
    Amount computePaidAmount() const;
    Amount computeTotalDiscountAmount() const;
    Amount computeCashChangeAmount() const;

    // ---- pay modes and switches ---------------------------------------------

    bool checkCardPayOk() const;
    bool canUseMobilePay() const;
    static bool enablePrintTicketSwitch();
    static bool enablePrintLabelSwitch();
    static void updatePrintTicketSwitch(bool on);
    static void updatePrintLabelSwitch(bool on);
    static int64_t getPayWay(std::optional<PaymentMode> mode) { return SettleCodes::payWay(mode); }

    // ---- order request --------------------------------------------------------

    // The translation key of the reason why the settlement may not be paid
    // now; none when it may.
    std::optional<QString> settleRefusal() const;
    // The order request of a sale or a recharge. Sets the goods lines'
    // discount types. Throws OrderParamsError for a recharge without its data
    // and for a times-card purchase.
    SettleMakeOrderParam createOrderParams();
    // Spreads the whole-order deductions over the order lines: each line's
    // share in proportion to its amount, floored to whole currency units, the
    // last line of two or more taking the remainder (a single line keeps its
    // amount less the floored deduction); the last line goes below 0 when
    // its rest is more than it holds.
    static void computeGoodsActualReceiptsTotalAmount(SettleMakeOrderParam& request, const Amount& pointDeduction,
                                                      const Amount& reduce, const Amount& wipeZero);

    // ---- member area ------------------------------------------------------------

    // The translation key of why a member may not log in here with the typed
    // text (a return, a recharge, a payment page open, no text); none when he may.
    std::optional<QString> memberLoginRefusal(const QString& text) const;
    // The same for logging the member out.
    std::optional<QString> memberLogoutRefusal() const;

    // ---- customer display -----------------------------------------------------

    SettleInfoMessage settleInfoMessage(const SubScreenArgs& args = {}) const;
    // Sends the settlement message (902) without waiting for it; nothing once
    // the settlement is paid or its panel is gone.
    void sendMessage2SubScreen(const SubScreenArgs& args = {}) const;
    // The payment went through: the display shows the paid figures (no pay
    // code) until the screen closes, and the till's cart, emptied for the
    // next customer, is no longer settled. Called on a snapshot, it freezes
    // the screen it was taken from with the snapshot's figures.
    void settlementPaid();
    // The screen is closing: the display's settlement panel goes, once, and
    // this settlement sends nothing more.
    void hideFromSubScreen();

    void onClose() override;

private:
    const std::vector<GoodsBean>& goodsLines() const;
    void onCartChanged();
    // The display keeps `figures` until the screen closes; nothing more is sent.
    void freezeSubScreen(const SettleInfoMessage& figures);
    void dispatchToSubScreen(const SettleInfoMessage& message) const;

    RxSubscription m_cartWorker;
    // The screen a snapshot was taken from; none for the screen's own settlement.
    QPointer<SettlementController> m_screen;
    bool m_paid = false;
    bool m_subScreenHidden = false;
};
