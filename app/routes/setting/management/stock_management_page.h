#pragma once
// Tab 7 of the home page: stock-in; the settings hub's management page makes
// it current. Three panes side by side (560 : 168 : 1088): the stock cart
// (shop and cashier, the logged-in member, the scanner field over its top
// right corner, the lines and their summary), the button column (cancel
// stock-in, the hidden AI switch, stock in) and the goods pane, the nested
// page stack 7003 of the stock goods pages.
//
// The page creates the stock cart and registers it. The scanner field takes
// the keyboard focus while tab 7 is current; a focus keeper gives it back
// every second, but never while a dialog, a page or the loading overlay lies
// over the page (a quantity being typed stays in its dialog), nor while
// another input of the page has the focus.

#include <QPointer>

#include <memory>
#include <vector>

#include "framework/rx.h"
#include "models/goods_model.h"
#include "routes/base/base_keep_alive_with_no_title_page.h"
#include "routes/cashier/common/cart/shop_cart.h"
#include "routes/cashier/common/widget/cart_column.h"

class CommonTextLabel;
class GlobalController;
class MemberController;
class NativeStateController;
class StockCartForRetailController;
class TextFieldController;

class StockManagementPage : public BaseKeepAliveWithNoTitlePage
{
    Q_OBJECT
public:
    explicit StockManagementPage(QWidget* parent = nullptr) : BaseKeepAliveWithNoTitlePage(parent)
    {
        setObjectName(QStringLiteral("StockManagementPage"));
    }
    BaseWidgetState* getState() override;

    static constexpr int kTabIndex = 7;
    static constexpr int kGoodsPaneNavigatorId = 7003;
    static constexpr int kFocusKeeperMs = CartScanner::kFocusKeeperMs;
};

class _StockManagementPageState : public BaseKeepAliveWithNoTitlePageState
{
    Q_OBJECT
public:
    StockCartForRetailController* stockCartController = nullptr;
    NativeStateController* nativeStateController = nullptr;
    QPointer<GlobalController> globalController;
    QPointer<MemberController> memberController;
    CartScanner* scanner = nullptr;
    // The scanner field's controller.
    TextFieldController* scannerController = nullptr;

    void initState() override;
    void onResume() override;
    void onPause() override;
    void dispose() override;
    QWidget* buildContentWidget() override;
    QColor customContentBackgroundColor() const override { return QColor(0xFF232433); }

    // ---- the scanner and its focus -------------------------------------------

    void queryGoodsByBarcode(const QString& code);

    // ---- the buttons ----------------------------------------------------------

    // Asks, then empties the stock cart.
    void cancelStockIn();
    void wareHouse();
    // The AI switch (kept hidden): on starts the recogniser and opens the AI
    // page when it was requested; off closes it.
    void onAiSwitchChanged(bool on);

    // ---- drawing from the cart --------------------------------------------------

    void refreshCart();
    void applyRowChanges(const ShopCartChange& change);
    void fillSummary();

private:
    QWidget* buildLeftShopCartWidget();
    QWidget* buildShopCartBottomInfo();
    QWidget* buildOperationButtonGroup();
    QWidget* buildAiSwitchPanel();

    std::vector<RxSubscription> m_watches;
    // A row per line of the stock cart.
    std::unique_ptr<CartLineRows> m_lines;
    QPointer<CommonTextLabel> m_countText;
    QPointer<CommonTextLabel> m_amountText;
    QPointer<CommonTextLabel> m_numberText;
};
