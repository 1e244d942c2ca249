#pragma once
// The goods pane beside a cart: the bar of first-level categories with the
// search button, the panel of second-level categories, and the grid of the
// current category's goods, paged and kept per category. The root page of
// the nested stack `navigatorId` (4001 retail page, 7005 table cart); a tap
// puts the goods into that stack's cart, a long press shows its stock.

#include <QPointer>
#include <qcoro/qcorotask.h>

#include "routes/base/base_no_title_page.h"
#include "routes/cashier/common/goods/widget/goods_grid_widget.h"
#include "routes/cashier/common/goods/goods_list_controller.h"
#include "routes/cashier/common/goods/goods_pane_cart.h"
#include "widgets/smart_refresh_list_widget.h"

class QVBoxLayout;
class QStackedLayout;

class GoodsListPage : public BaseNoTitlePage
{
    Q_OBJECT
public:
    // The adder puts a tapped goods into the pane's cart; none: the retail cart.
    explicit GoodsListPage(int navigatorId, QWidget* parent = nullptr, GoodsPaneCart::Adder adder = {})
        : BaseNoTitlePage(parent), navigatorId(navigatorId), adder(std::move(adder))
    {
        setObjectName(QStringLiteral("GoodsListPage"));
    }
    BaseWidgetState* getState() override;

    const int navigatorId;
    const GoodsPaneCart::Adder adder;
    // The tiles show cost prices (the stock-in pane).
    bool isStockIn = false;
};

class _GoodsListPageState : public BaseNoTitlePageState
{
    Q_OBJECT
public:
    GoodsListController* controller = nullptr;

    void initState() override;
    void onBuildFinish() override;
    QWidget* buildContentWidget(QWidget* context) override;
    QColor customContentBackgroundColor() const override { return QColor(0xFFF2F3F7); }

    QCoro::Task<> onGoodsTap(GoodsBean goods);
    void onGoodsLongPress(const GoodsBean& goods);
    virtual void openSearch();
    virtual void openAiPage();
    // What a tapped goods goes into: the cart of the pane's stack. It needs
    // nothing of the page, which may be gone when a dialog answers.
    virtual GoodsPaneCart::Adder cartAdder() const;

    GoodsGridWidget* grid() const { return m_grid; }
    SmartRefreshListWidget* refreshList() const { return m_list; }

private:
    QWidget* buildCategoryBar();
    QWidget* buildSecondLevelPanel();
    QWidget* buildStateNotice();
    void showCategories();
    void showGoods();

    QPointer<QWidget> m_categoryHost;
    QPointer<QWidget> m_panelHost;
    QPointer<QWidget> m_notice;
    QPointer<GoodsGridWidget> m_grid;
    QPointer<SmartRefreshListWidget> m_list;
    int64_t m_shownCategory = -2;
    quint64 m_shownGeneration = 0;
};
