#pragma once
// The goods search of a goods pane, opened over the catalogue in the same
// stack: the key typed on the on-screen keyboard, every key press searching
// at once, and the matching goods as tiles; a tap puts a goods into the
// stack's cart (a combined goods without its dialog), a long press shows its stock.

#include <QPointer>
#include <qcoro/qcorotask.h>

#include "routes/base/base_no_title_page.h"
#include "routes/cashier/common/goods/widget/goods_grid_widget.h"
#include "routes/cashier/common/goods/goods_pane_cart.h"
#include "routes/cashier/common/goods/goods_search_controller.h"
#include "widgets/smart_refresh_list_widget.h"

class GoodsSearchPage : public BaseNoTitlePage
{
    Q_OBJECT
public:
    // The adder puts a tapped goods into the pane's cart; none: the retail cart.
    explicit GoodsSearchPage(int navigatorId, QWidget* parent = nullptr, GoodsPaneCart::Adder adder = {})
        : BaseNoTitlePage(parent), navigatorId(navigatorId), adder(std::move(adder))
    {
        setObjectName(QStringLiteral("GoodsSearchPage"));
    }
    BaseWidgetState* getState() override;

    const int navigatorId;
    const GoodsPaneCart::Adder adder;
    // The tiles show cost prices (the stock-in pane).
    bool isStockIn = false;
};

class _GoodsSearchPageState : public BaseNoTitlePageState
{
    Q_OBJECT
public:
    GoodsSearchController* controller = nullptr;

    void initState() override;
    void onBuildFinish() override;
    QWidget* buildContentWidget(QWidget* context) override;
    QColor customContentBackgroundColor() const override { return QColor(0xFFF2F3F7); }

    QCoro::Task<> onGoodsTap(GoodsBean goods);
    void back();
    // What a tapped goods goes into: the cart of the pane's stack.
    virtual GoodsPaneCart::Adder cartAdder() const;

    GoodsGridWidget* grid() const { return m_grid; }
    SmartRefreshListWidget* refreshList() const { return m_list; }

private:
    void showGoods();
    void showKey();

    QPointer<QWidget> m_barHost;
    QPointer<QWidget> m_notice;
    QPointer<GoodsGridWidget> m_grid;
    QPointer<SmartRefreshListWidget> m_list;
    quint64 m_shownGeneration = 0;
    RxSubscription m_keyWatch;
};
