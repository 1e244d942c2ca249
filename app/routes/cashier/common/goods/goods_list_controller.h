#pragma once
// The state of one goods catalogue (the goods pane of the retail page, stack
// 4001, or of the table cart, stack 7005): the category tree, the goods of
// each category loaded page by page and kept per category, the second-level
// panel, and the reloads on a member change and on
// RetailModeRefreshGoodsListEvent. The pane draws from it and forwards taps.
//
// Every answer is filed under the category it was asked for, and only while
// it answers that category's newest request: a category switched away from
// keeps filling its own cache, a pull made since drops an older answer.

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "common/goods_data_controller.h"
#include "common/refresh_controller.h"
#include "eventbus/event_bus.h"
#include "framework/common_loading_proxy.h"
#include "framework/rx.h"
#include "routes/cashier/common/goods/goods_category_handler.h"

class MemberController;
class NativeStateController;
struct GoodsCategoryBean;
struct PageModel;
struct RetailModeRefreshGoodsListEvent;
template <class T>
struct GoodsAnswer;

class GoodsListController : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRetailNavigatorId = 4001;
    static constexpr int kTableCartNavigatorId = 7005;

    explicit GoodsListController(int navigatorId, CommonLoadingProxy loading = {}, QObject* parent = nullptr);
    ~GoodsListController() override;

    const int navigatorId;
    GoodsCategoryHandler goodsCategoryHandler;
    RefreshController* refreshController;
    GoodsDataController mPageSourceController;
    // The second-level panel: open only while true; none until a first tap.
    std::optional<bool> showSecondLevel;

    int64_t findCurrentCategoryId() const { return goodsCategoryHandler.currentCategoryId(); }
    // The cached goods of the current category; nullptr while none are cached.
    const std::vector<GoodsBean>* currentGoods() const;
    // Raised whenever a category's cached list is emptied or replaced, so a
    // grid knows to drop what it shows rather than add to it.
    quint64 listGeneration(int64_t categoryId) const;
    // The categories failed to load (the pane offers a retry).
    bool categoriesFailed() const { return m_categoriesFailed; }
    // The current category's first page failed and nothing of it is cached.
    bool currentLoadFailed() const;
    // The hint that opens the AI page is shown (retail pane, AI offered and on).
    bool showsAiBar() const;

    // After the pane's first frame: the categories, then page 1 of the first one.
    // Answers are taken only while the controller is there.
    void doQueryGoodsCategory();
    // The current category from page 1.
    void refreshGoodsBeans(bool withLoading);
    // The current page of the current category.
    void doQueryGoodsBeans(bool withLoading);

    // Taps of the pane.
    void onOneLevelTap(int index);
    void onSecondLevelTap(int index);
    void closeSecondLevel();
    // Pull-down and pull-up of the grid.
    void onRefresh();
    void onLoadMore();

    void onRefreshEvent(const RetailModeRefreshGoodsListEvent& event);

signals:
    // The categories, the choice or the panel changed.
    void categoriesChanged();
    // The goods shown (or their footer) may have changed.
    void goodsChanged();

private:
    // Shows the cached list of the current category or loads its first page.
    void switchGoodsList();
    void onMemberChanged();
    void syncFooter(int64_t answeredCategory);
    void takeCategories(GoodsAnswer<std::vector<GoodsCategoryBean>> answer);
    void takeGoodsPage(quint64 ticket, int64_t category, const GoodsAnswer<PageModel>& answer);
    void bumpGeneration(int64_t categoryId) { ++m_generations[categoryId]; }

    MemberController* m_member = nullptr;
    NativeStateController* m_nativeState = nullptr;
    CommonLoadingProxy m_loading;
    bool m_categoriesFailed = false;
    std::map<int64_t, bool> m_failed;
    std::map<int64_t, quint64> m_generations;
    RxSubscription m_memberWatch;
    EventSubscription m_refreshEvent;
};
