#pragma once
// The end of a paid sale (or return, or recharge) after the back end answered
// with the paid order. The payment handler runs it in a fixed order:
//   member points; voice; tickets and the cash drawer; the recharge notice;
//   the areas' carts emptied; the member logged out; the order list told;
//   the success dialog of the settlement screen, awaited; the screen closed.
// The steps that belong to other areas (voice, tickets, a cart, the order
// list) are registered here by those areas at start: this flow knows none of
// their classes, and a stage that nobody registered does nothing.

#include <QString>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "enums/common_enum.h"
#include "enums/settle_enum.h"
#include "framework/route_future.h"
#include "models/cashier_model.h"
#include "models/goods_model.h"
#include "models/member_model.h"
#include "models/order_model.h"
#include "models/shop_model.h"

// The figures of the success dialog that a payment shows.
using PaySuccessRecord =
    std::variant<CashPaySuccessDialogParam, StoredValuePaySuccessDialogParam, SignBillPaySuccessDialogParam,
                 MobilePaySuccessDialogParam, RefundSuccessDialogParam>;

// Shows a success dialog and completes when it has closed; the settlement
// screen gives its own to the settlement it opens.
using SuccessDialogPresenter = std::function<RouteFuture(const PaySuccessRecord&)>;

// What the registered steps learn of the paid settlement.
struct PaidSale
{
    SettleOrderInfoBean order;
    OrderType orderType = OrderType::cashier;
    IndustryMode industryMode = IndustryMode::retail;
    PaymentMode paymentMode = PaymentMode::cash;
    // A return (by goods or by order).
    bool refund = false;
    // The receipt switch of the settlement screen.
    bool printTicket = false;
    // The signer of a sign bill.
    std::optional<SignBillPersonBean> signer;
    // The member logged in at the till, its points already updated.
    std::optional<MemberInfoBean> member;
    // The settlement's own goods lines (the kitchen ticket's source).
    std::vector<GoodsBean> lines;
    // The delivery fee a take-out refund gave back (0 for part of the
    // order); none for anything but a take-out refund.
    std::optional<double> sendAmount;
    // The sentence to announce, if any.
    std::optional<QString> sentence;
};

// The stages of the flow that other areas fill, in the order they run.
enum class SaleStage { voice, ticket, cart, orders };

using SaleStep = std::function<void(const PaidSale&)>;

class SaleSteps
{
public:
    static constexpr const char* kInterfaceName = "SaleSteps";

    // Adds a step to a stage; the steps of one stage run in the order added.
    void add(SaleStage stage, QString name, SaleStep step);
    // Runs the steps of `stage`. A step that fails is logged and the others
    // still run: the payment has been made, and nothing after it may report
    // it as failed.
    void run(SaleStage stage, const PaidSale& sale) const;
    bool empty() const { return m_steps.empty(); }

    // The steps the main window installed at start as Installed<SaleSteps>;
    // before that none.
    static const SaleSteps& active();

private:
    struct Entry
    {
        SaleStage stage;
        QString name;
        SaleStep step;
    };
    std::vector<Entry> m_steps;
};

// Runs one step after payment; a failure is only logged.
void runPaidStep(const QString& name, const std::function<void()>& step);
