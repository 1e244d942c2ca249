#pragma once
// The table cart screen: the order of one open table, or of the tables of a
// merge or a linked group, pushed over the table board (stack 7004). Three
// panes: the cart pane (the table's name or the table switcher's chip, the
// diners count, the scanner field, and the stack 7006 with the member label,
// the dish batches and the totals; the diners keypad and the table switcher
// slide in over it), the operation column, and the goods pane (stack 7005),
// whose goods go into this cart.
//
// Every way out pops 7004 with 1, so that the board reloads. Buttons that
// reach the back end or open the table selector act once while their step
// is under way. The scanner field takes the focus while tab 0 is current and
// nothing lies over the page (the rule of the retail checkout).

#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

#include "framework/rx.h"
#include "models/cashier_desk_model.h"
#include "routes/cashier/common/goods/goods_pane_cart.h"
#include "routes/cashier/common/service/scan_code_query_commodity_service.h"
#include "routes/base/base_keep_alive_with_no_title_page.h"
#include "routes/cashier/common/widget/cart_column.h"

class CommonTextLabel;
class DeskCartForRetailController;
class GlobalController;
class MemberController;
class QVBoxLayout;
class SlidableRowGroup;
class TextFieldController;

class DeskShopCarPage : public BaseKeepAliveWithNoTitlePage
{
    Q_OBJECT
public:
    explicit DeskShopCarPage(QWidget* parent = nullptr) : BaseKeepAliveWithNoTitlePage(parent)
    {
        setObjectName(QStringLiteral("DeskShopCarPage"));
    }
    BaseWidgetState* getState() override;

    static constexpr int kTabIndex = 0;
    static constexpr int kCartPaneNavigatorId = 7006;
    static constexpr int kGoodsPaneNavigatorId = 7005;
    static constexpr int kFocusKeeperMs = CartScanner::kFocusKeeperMs;
};

class _DeskShopCarPageState : public BaseKeepAliveWithNoTitlePageState
{
    Q_OBJECT
public:
    DeskCartForRetailController* shopCartController = nullptr;
    QPointer<GlobalController> globalController;
    QPointer<MemberController> memberController;
    CartScanner* scanner = nullptr;
    // The scanner field's controller.
    TextFieldController* scannerController = nullptr;
    SlidableRowGroup* rowGroup = nullptr;
    // The dialogs of a scan in place of the installed ones (tests).
    std::optional<ScanCodeDialogs> scanDialogs;

    void initState() override;
    void onBuildFinish() override;
    void onResume() override;
    void onPause() override;
    void dispose() override;
    QWidget* buildContentWidget() override;
    QColor customContentBackgroundColor() const override { return QColor(0xFF232433); }

    // ---- the operation column ----------------------------------------------------

    void leave();
    void toggleBatchMode();
    void deleteSelected();
    void returnSelected();
    void cancelOrder();
    void transferTable();
    void mergeTables();
    void linkOrCancelLink();
    void cancelDeskMearge();
    void chooseSalesperson();
    void preBill();
    void openMember();
    void placeOrder();
    void settle();
    // Whether the link and merge buttons are disabled for the current table.
    static bool getLianTaiDisbale(const DeskModel& table);
    static bool geBinTaiDisbale(const DeskModel& table);

    // ---- the cart pane ---------------------------------------------------------

    void showInputDinerPop();
    void onDinersConfirmed(const QString& entry);
    void toggleTableSwitcher();
    // Pops what lies over the cart pane (keypad or switcher).
    void closeCartPaneOverlay();
    void queryGoodsByBarcode(const QString& code);

    // Redraws what follows the cart: the batches, the totals, the column.
    void refreshFromCart();
    void refreshHeader();

    // A step that must not run twice at once is under way.
    bool isStepOut() const { return m_stepOut; }

private:
    QWidget* buildCartPane();
    QWidget* buildHeader();
    QWidget* buildCartList();
    QWidget* buildOperationColumn();
    void fillHeader();
    void fillBatches();
    void fillTotals();
    // Above the dishes when they did not load: why, and a tap to load them again.
    QWidget* buildReloadOffer();
    void fillOperations();
    QWidget* operationButton(const QString& textKey, const QString& icon, const QString& disabledIcon, bool disabled,
                             void (_DeskShopCarPageState::*action)(), const QString& name,
                             std::optional<QColor> background = std::nullopt);
    // Opens the table selector after the unsaved dishes were saved; `reload`: a 1 reloads the order.
    void openSelector(const QString& titleKey, int operateType, bool reload);
    bool beginStep();
    void endStep() { m_stepOut = false; }
    // This table cart as its goods pane and goods page see it.
    GoodsPaneCart::Adder paneAdder() const;
    GoodsPaneCart::Lines cartLines() const;

    std::vector<RxSubscription> m_watches;
    bool m_stepOut = false;
    QPointer<QVBoxLayout> m_headerSlot;
    QPointer<QVBoxLayout> m_batchSlot;
    QPointer<QVBoxLayout> m_operationSlot;
    QPointer<CommonTextLabel> m_countText;
    QPointer<CommonTextLabel> m_sumText;
    QPointer<CommonTextLabel> m_discountText;
};
