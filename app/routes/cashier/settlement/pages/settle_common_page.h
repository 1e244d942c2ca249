#pragma once
// The amount page of the settlement screen: shows the settlement's amounts,
// takes the cash received, a whole-order reduction or discount percentage and
// a wipe-off of small change, and confirms. The amounts live in the
// SettlementController; the page turns what the cashier types into its input
// amounts and shows what it computes.
//
// Confirming hands the order request to the payment of the current mode (or
// starts the refund of a return) through the starters given by the screen;
// the confirm key stays disabled until that payment has answered, so a
// settlement cannot be confirmed twice.
#include "enums/settle_enum.h"
#include "framework/common_loading_proxy.h"
#include "framework/rx.h"
#include "models/order_model.h"
#include "models/amount.h"
#include "routes/base/base_no_title_page.h"
#include "common/number_key_board_controller.h"

#include <qcoro/qcorotask.h>

#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class MemberController;
class SettlementController;
class SettleTextFieldController;

// How the screen pays: the handler of a pay mode given the request, and the refund.
struct SettleOrderStarters
{
    std::function<QCoro::Task<void>(PaymentMode mode, SettleMakeOrderParam request, CommonLoadingProxy loading)> pay;
    std::function<QCoro::Task<void>(CommonLoadingProxy loading)> refund;
};

class SettleCommonPage : public BaseNoTitlePage
{
    Q_OBJECT
public:
    // `memberLoginField`: the screen's member login field (may be null).
    SettleCommonPage(SettleTextFieldController* memberLoginField, SettleOrderStarters starters,
                     QWidget* parent = nullptr);
    BaseWidgetState* getState() override;

    SettleTextFieldController* memberLoginField;
    SettleOrderStarters starters;
};

class _SettleCommonPageState : public BaseNoTitlePageState
{
    Q_OBJECT
public:
    void initState() override;
    QWidget* buildContentWidget(QWidget* context) override;
    void dispose() override;

    void onOkButtonClick();
    QCoro::Task<void> createOrder();
    SettleTextFieldController* findFocusController() const;
    void resetMoLing();
    static QWidget* buildAmountWidget(const std::optional<Amount>& amount, const QString& label);

    MemberController* memberController = nullptr;
    // Goes with the screen's route, which may end before this page is deleted.
    QPointer<SettlementController> settlementController;
    bool isRefund = false;
    CommonLoadingProxy loadingProxy;

    SettleTextFieldController* collectionTextFieldController = nullptr;
    SettleTextFieldController* storedValueTextFieldController = nullptr;
    SettleTextFieldController* reduceTextFieldController = nullptr;
    SettleTextFieldController* discountTextFieldController = nullptr;

    NumberKeyBoardController numberKeyBoardController;
    Rx<int> keyBoardVersion{0};
    Rx<bool> discountFocused{false};
    std::optional<int> selectedMoLingIndex;
    bool isEditingReduce = false;
    bool isEditingDiscount = false;
    Rx<bool> showDiscountDetail{false};
    // From the first confirm until the payment answered.
    Rx<bool> confirming{false};

private:
    SettleCommonPage* page() const;
    void followField(SettleTextFieldController* field);
    void followFocusedField();
    void keepFocusOnKeys(SettleTextFieldController* field);
    void onDiscountChanged();
    void onReduceChanged();
    void cutLastCharacter(SettleTextFieldController* field, const char* message);
    void setQuickText(SettleTextFieldController* field, const QString& text);
    QWidget* buildAmountArea();
    QWidget* buildKeyArea();
    QWidget* buildField(SettleTextFieldController* field, const char* title, bool enable, const QString& suffix = {},
                        const QString& hint = {});

    std::vector<RxSubscription> m_watches;
    RxSubscription m_detailWatch;
    QPointer<QWidget> m_detail;
    QPointer<QWidget> m_keyArea;
    QPointer<SettleTextFieldController> m_keysField;
    QMetaObject::Connection m_keysFieldGone;
};
