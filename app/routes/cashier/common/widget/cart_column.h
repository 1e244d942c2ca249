#pragma once
// The cart column of a till, shared by the retail checkout, the table cart
// screen and stock-in: a dark column with the header (the till's own left
// part, the scanner field at its right), the logged-in member, and a white
// card with the cart's lines above a dashed rule and the summary below it.
// Each till gives its cart's lines, its summary texts and its actions; the
// column only lays them out. Sizes are design units.
//
// CartScanner is the scanner field with its focus keeper; CartLineRows keeps
// a row per line of a ShopCart in a CartRowList and follows the cart's changes.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "framework/rx.h"
#include "routes/cashier/common/cart/shop_cart.h"

class BaseWidgetState;
class ScanOrder;
class ClockTimer;
class CartRowList;
class CommonTextLabel;
class GlobalController;
class QScrollArea;
class QVBoxLayout;
class QWidget;
class TextFieldController;

namespace CartColumn {

// The column: `header` on top, then `member` (none: left out), then `body`
// taking the rest.
QWidget* column(const QString& objectName, QWidget* header, QWidget* member, QWidget* body);

// The header row: `left` takes the room the scanner field leaves.
QWidget* header(QWidget* left, QWidget* scannerField);

// The white card: `head` (none: left out), the lines taking the room, a
// dashed rule, and the summary.
QWidget* card(QWidget* lines, QWidget* summary, QWidget* head = nullptr);

// A text of the summary, one line.
struct SummaryText
{
    QString objectName;
    int size = 22;
    QColor color;
    Qt::Alignment align = Qt::AlignLeft;
    std::optional<int> weight;
    int maxLines = 1;
    // An amount: it takes the width of its text first, the others of its row the rest.
    bool whole = false;
};

// The summary under the lines, 124 high at least: rows of texts, each text
// of a row as wide as it needs where the row holds them all, else the
// amounts first, then the shorter texts, the longest giving way. The labels
// made, in the order given, go to `made`.
QWidget* summary(const QString& objectName, const std::vector<std::vector<SummaryText>>& rows,
                 std::vector<QPointer<CommonTextLabel>>& made);

// Empties a slot of a till's columns (what follows the cart: a button, the
// batches) and puts `widget` in it; without the slot the widget is deleted.
void refillSlot(QVBoxLayout* slot, QWidget* widget);

// A label set to the text it already shows would be measured and laid out
// again for nothing.
void setTextIfChanged(CommonTextLabel* label, const QString& text);

}  // namespace CartColumn

// The scanner field of a till and its focus keeper. The field takes the
// keyboard focus when the till's tab becomes current and, every second, gets
// it back, but never while a dialog, a page, an editor or the loading overlay
// lies over the till's page, nor while another input of the page has the
// focus (ScannerFocusRule); the loading overlay's end is a turn of it too.
// Enter hands the code typed or scanned to `onCode`
// and empties the field.
class CartScanner : public QObject
{
    Q_OBJECT
public:
    static constexpr int kFocusKeeperMs = 1000;

    struct Options
    {
        // The home page's tabs, and the one of the till.
        QPointer<GlobalController> tabs;
        int tabIndex = 0;
        // Whether the till counts as current without the tabs.
        bool currentWithoutTabs = true;
        std::function<void(const QString& code)> onCode;
        // Told when the till's tab becomes current or stops being so.
        std::function<void(bool current)> onTabChanged;
    };

    // The look of the field: 0 wide fits the hint (220 to 320).
    struct Look
    {
        double width = 0;
        double textSize = 24;
        double hintSize = 18;
    };

    // Bound to `page`, whose child it is; the keeper starts at once.
    CartScanner(BaseWidgetState* page, Options options);
    ~CartScanner() override;

    TextFieldController* fieldController() const { return m_controller; }
    // The order of the codes the field submitted: each scan takes its turn
    // when submitted, and its answer is taken in that order. The codes typed
    // during a wait are all handed to the field when it ends (looked up side
    // by side), each under a hold of the loading overlay of its own.
    ScanOrder* order() const { return m_order; }
    QWidget* buildField(const QString& objectName, Look look);
    QWidget* buildField(const QString& objectName) { return buildField(objectName, Look()); }

    bool isCurrentTab() const;
    // Nothing lies over the page and no other input of the page has the focus.
    bool mayTakeFocus() const;
    // One turn of the focus keeper.
    void keepFocus();
    // The page came back (`takeFocus`: the field takes the focus at once) or went under another.
    void resume(bool takeFocus);
    void pause();
    // The page goes away: the keeper and the tab watch end.
    void stop();

private:
    void onEnter();
    void scheduleKeeper();

    QPointer<BaseWidgetState> m_page;
    Options m_options;
    TextFieldController* m_controller = nullptr;
    ScanOrder* m_order = nullptr;
    std::unique_ptr<ClockTimer> m_keeper;
    std::vector<RxSubscription> m_watches;
};

// A row per line of a ShopCart in a CartRowList inside a scroll area; the
// rows follow the cart's changes, a changed line getting a new row where it
// now stands. A row is made from its line only when the list needs its
// widget (in or near the view).
class CartLineRows
{
public:
    using MakeRow = std::function<QWidget*(const GoodsBean& line)>;

    CartLineRows(const ShopCart& cart, MakeRow makeRow);

    // The scroll area with the (empty) list; call once per build.
    QScrollArea* build(const QString& objectName);
    // Every row anew.
    void fill();
    void apply(const ShopCartChange& change);

    CartRowList* rowList() const;
    QScrollArea* scrollArea() const;
    // Called before the rows are all made anew.
    std::function<void()> beforeFill;

private:
    void insert(std::size_t index, CartLineKey key);
    void dropKey(CartLineKey key);

    QPointer<const ShopCart> m_cart;
    MakeRow m_makeRow;
    QPointer<CartRowList> m_list;
    QPointer<QScrollArea> m_scroll;
    // The list's rows ask for their widgets while these rows are there.
    std::shared_ptr<const int> m_alive = std::make_shared<const int>(0);
};
