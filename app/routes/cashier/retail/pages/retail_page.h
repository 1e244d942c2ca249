#pragma once
// Tab 1 of the home page: the retail checkout, the start page of the till.
// Three panes side by side (560 : 168 : 1088): the cart column (shop and
// cashier, the logged-in member, the cart lines, the totals, and the scanner
// field over its top right corner), the button column with the cashier's
// operations ending in the collect-payment button, and the goods pane, the
// nested page stack 4001.
//
// The page creates the retail cart and registers it for the whole run. The
// scanner field takes the keyboard focus while tab 1 is current; a focus
// keeper gives it back every second, but never while a dialog, a page, an
// editor or the loading overlay lies over the page, nor while another input of
// the page (the goods search) has the focus.
//
// Keys (the whole page works without a mouse): digits and Enter go to the
// scanner field; F1 no-code goods, F2 return, F3 clear, F4 number plate, F5
// park or pick up, F6 shopping guide, F7 member, F12 collect payment; Up and
// Down choose a cart line, F8 edits it and Delete removes it.

#include <QPointer>

#include <memory>
#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

#include "framework/rx.h"
#include "models/goods_model.h"
#include "routes/cashier/common/cart/shop_cart.h"
#include "routes/cashier/common/widget/cart_column.h"
#include "routes/cashier/retail/widget/shop_cart_goods_item_widget.h"
#include "routes/base/base_keep_alive_with_no_title_page.h"

class GlobalController;
class MemberController;
class NativeStateController;
class QShortcut;
class QVBoxLayout;
class CommonTextLabel;
class ShopCartForRetailController;
class TextFieldController;

class RetailPage : public BaseKeepAliveWithNoTitlePage
{
    Q_OBJECT
public:
    explicit RetailPage(QWidget* parent = nullptr) : BaseKeepAliveWithNoTitlePage(parent)
    {
        setObjectName(QStringLiteral("RetailPage"));
    }
    BaseWidgetState* getState() override;

    static constexpr int kTabIndex = 1;
    static constexpr int kGoodsPaneNavigatorId = 4001;
    static constexpr int kFocusKeeperMs = CartScanner::kFocusKeeperMs;
};

class _RetailPageState : public BaseKeepAliveWithNoTitlePageState
{
    Q_OBJECT
public:
    ShopCartForRetailController* shopCartController = nullptr;
    NativeStateController* nativeStateController = nullptr;
    QPointer<GlobalController> globalController;
    QPointer<MemberController> memberController;
    CartScanner* scanner = nullptr;
    // The scanner field's controller.
    TextFieldController* scannerController = nullptr;
    SlidableRowGroup* rowGroup = nullptr;
    // The cart line chosen with the arrow keys (index into the cart's lines), -1 for none.
    int selectedRow = -1;

    void initState() override;
    void onResume() override;
    void dispose() override;
    QWidget* buildContentWidget() override;
    QColor customContentBackgroundColor() const override { return QColor(0xFF232433); }

    // ---- the scanner and its focus -------------------------------------------

    void queryGoodsByBarcode(const QString& code);
    // Nothing lies over the page and no other input of the page has the focus.
    bool mayTakeScannerFocus() const;
    bool isCurrentTab() const;

    // ---- the buttons ----------------------------------------------------------

    void addNoCodeGoods();
    void returnGoods();
    void clearGoods();
    void editNumberPlate();
    void hangOrPickUpOrder();
    void chooseShoppingGuide();
    void openMember();
    QCoro::Task<> collectPayment();
    bool numberPlateButtonShown() const;

    // ---- the cart lines -------------------------------------------------------

    void editLine(GoodsBean line);
    void deleteLine(const GoodsBean& line);
    void moveSelection(int step);
    const GoodsBean* selectedLine() const;

    // Redraws the lines, the totals and the park button from the cart.
    void refreshCart();
    // Redraws the rows of the lines that changed.
    void applyRowChanges(const ShopCartChange& change);
    // Redraws the totals, the park button and the chosen row.
    void refreshTotals();

private:
    QWidget* buildCartColumn();
    QWidget* buildButtonColumn();
    QWidget* buildTotals();
    QWidget* buildParkButton(int parkedOrders);
    ShopCartGoodsItemWidget* makeRow(const GoodsBean& line);
    void markSelectedRow();
    void fillTotals();
    void fillParkButton();
    void installShortcuts(QWidget* page);

    std::vector<RxSubscription> m_watches;
    // A row per cart line.
    std::unique_ptr<CartLineRows> m_lines;
    QPointer<ShopCartGoodsItemWidget> m_selectedRowWidget;
    QPointer<CommonTextLabel> m_guideText;
    QPointer<CommonTextLabel> m_plateText;
    QPointer<CommonTextLabel> m_countText;
    QPointer<CommonTextLabel> m_sumText;
    QPointer<QVBoxLayout> m_parkSlot;
    // What the park and number plate buttons show: made anew when it changes.
    struct ParkLook
    {
        bool emptyCart = false;
        int parkedOrders = 0;
        bool plateShown = false;
        bool operator==(const ParkLook&) const = default;
    };
    std::optional<ParkLook> m_parkLook;
    QPointer<QVBoxLayout> m_plateSlot;
    bool m_shortcutsInstalled = false;
    std::vector<QPointer<QShortcut>> m_shortcuts;
};
