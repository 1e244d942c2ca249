/*
 * Loads the category tree, then goods page by page for the chosen category, and keeps one list per
 * category in mPageSourceController.goodsMap. Taps change the choice in goodsCategoryHandler first
 * and then call switchGoodsList, which shows a cached list or asks for page 1. A query carries its
 * ticket and category along to takeGoodsPage, where the paging controller accepts or turns down
 * the answer. Emptying or replacing a list bumps that category's generation, and the pane learns
 * of changes through categoriesChanged and goodsChanged.
 */
#include "routes/cashier/common/goods/goods_list_controller.h"

#include "eventbus/event_bus_bean.h"
#include "framework/dependency_container.h"
#include "framework/toast_man.h"
#include "routes/member/member_controller.h"
#include "routes/common/service/goods_list_service.h"
#include "common/native_state_controller.h"

// Members are initialised in the order the class declares them, so refreshController must stay
// declared ahead of mPageSourceController, which receives it here. Two of the callbacks run the
// same query; the page it asks for comes from the paging state, not from an argument.
GoodsListController::GoodsListController(int navigatorId, CommonLoadingProxy loading, QObject* parent)
    : QObject(parent), navigatorId(navigatorId), refreshController(new RefreshController(this)),
      mPageSourceController([this] { emit goodsChanged(); }, [this] { doQueryGoodsBeans(false); },
                            [this] { doQueryGoodsBeans(false); }, refreshController),
      m_loading(std::move(loading))
{
    m_member = Di::find<MemberController>();
    m_nativeState = Di::find<NativeStateController>();
    if (m_member) m_memberWatch = m_member->listeners.listen([this] { onMemberChanged(); });
    m_refreshEvent = EventManager::on<RetailModeRefreshGoodsListEvent>(
        [this](const RetailModeRefreshGoodsListEvent& event) { onRefreshEvent(event); });
}

GoodsListController::~GoodsListController() = default;

const std::vector<GoodsBean>* GoodsListController::currentGoods() const
{
    // find leaves the map as it is, where operator[] would add an empty list for a category merely
    // looked at. The returned pointer leads into goodsMap and must not be kept across a reload,
    // since onMemberChanged and onRefreshEvent clear the map.
    const auto it = mPageSourceController.goodsMap.find(findCurrentCategoryId());
    return it == mPageSourceController.goodsMap.end() ? nullptr : &it->second;
}

quint64 GoodsListController::listGeneration(int64_t categoryId) const
{
    const auto it = m_generations.find(categoryId);
    return it == m_generations.end() ? 0 : it->second;
}

bool GoodsListController::currentLoadFailed() const
{
    const int64_t category = findCurrentCategoryId();
    const auto failed = m_failed.find(category);
    // The mark alone is not enough: if page 1 fails while older rows are still cached, the rows
    // stay on show and this returns false.
    if (failed == m_failed.end() || !failed->second) return false;
    const std::vector<GoodsBean>* goods = currentGoods();
    return !goods || goods->empty();
}

bool GoodsListController::showsAiBar() const
{
    return m_nativeState && navigatorId != kTableCartNavigatorId && m_nativeState->aiRecognitionOn.value() &&
           m_nativeState->aiSwitchFlag.value();
}

void GoodsListController::doQueryGoodsCategory()
{
    m_categoriesFailed = false;
    m_loading.showLoading();
    QCoro::connect(goodsAnswerOf(GoodsListService::queryCategories()), this,
                   [this](GoodsAnswer<std::vector<GoodsCategoryBean>> answer) { takeCategories(std::move(answer)); });
}

void GoodsListController::takeCategories(GoodsAnswer<std::vector<GoodsCategoryBean>> answer)
{
    // Hidden before the failure is looked at, so both outcomes take down the overlay that
    // doQueryGoodsCategory put up.
    m_loading.hideLoading();
    if (answer.failure) {
        ToastMan::show(*answer.failure);
        m_categoriesFailed = true;
        emit categoriesChanged();
        return;
    }
    goodsCategoryHandler.clear();
    goodsCategoryHandler.allBeans = std::move(answer.value);
    goodsCategoryHandler.filter();
    emit categoriesChanged();
    // The query reads the current category from the handler, so this has to follow clear, the new
    // beans and filter.
    refreshGoodsBeans(true);
}

void GoodsListController::refreshGoodsBeans(bool withLoading)
{
    // The query asks for whatever page the paging state holds, so the reset must come first.
    mPageSourceController.resetData(findCurrentCategoryId());
    doQueryGoodsBeans(withLoading);
}

void GoodsListController::doQueryGoodsBeans(bool withLoading)
{
    // The request's category decides where its answer goes, whatever is shown then.
    const int64_t category = findCurrentCategoryId();
    const quint64 ticket = mPageSourceController.requestTicket(category);
    const TillMemberState member = m_member ? m_member->tillState() : TillMemberState{};
    // The last two arguments are the category and the search key. Here the key is left out;
    // GoodsSearchController leaves out the category instead.
    GoodsQueryParam param =
        GoodsListService::pageQuery(member, mPageSourceController.getCurrentPage(category), category, std::nullopt);
    if (withLoading) m_loading.showLoading();
    QCoro::connect(goodsAnswerOf(GoodsListService::queryGoodsPage(std::move(param))), this,
                   [this, ticket, category, withLoading](const GoodsAnswer<PageModel>& answer) {
                       // Done before the ticket is judged, so an outdated answer still takes down
                       // the overlay its own request showed.
                       if (withLoading) m_loading.hideLoading();
                       takeGoodsPage(ticket, category, answer);
                   });
}

void GoodsListController::takeGoodsPage(quint64 ticket, int64_t category, const GoodsAnswer<PageModel>& answer)
{
    const PageModel& page = answer.value;
    if (answer.failure) {
        ToastMan::show(*answer.failure);
        // Read before onLoadFailure, so that it describes the request that failed and not the
        // state after that call.
        const bool firstPage = mPageSourceController.isFirstPage(category);
        if (mPageSourceController.onLoadFailure(ticket, category)) {
            // A failed later page leaves the mark alone, because the rows loaded before it can
            // still be shown.
            if (firstPage) m_failed[category] = true;
            syncFooter(category);
            emit goodsChanged();
        }
        return;
    }
    // The callback captures locals by reference, so it must be run before onLoadSuccess returns
    // and never be stored.
    const bool taken = mPageSourceController.onLoadSuccess(ticket, page, category, [&](bool isFirstPage) {
        // operator[] creates the entry on purpose: a category that answered with no rows is then
        // cached as an empty list.
        std::vector<GoodsBean>& goods = mPageSourceController.goodsMap[category];
        // Page 1 replaces, later pages append. With 20 rows cached, a second page of 20 gives 40
        // rows and the same generation, while a new page 1 of 20 gives 20 rows and the next
        // generation.
        if (isFirstPage) {
            goods.clear();
            bumpGeneration(category);
        }
        std::vector<GoodsBean> rows = page.items<GoodsBean>();
        goods.insert(goods.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
        m_failed.erase(category);
    });
    if (taken) syncFooter(category);
}

void GoodsListController::syncFooter(int64_t answered)
{
    // The grid's footer is shared by all categories: an answer for one that
    // is no longer shown must not leave its state on the shown one.
    const int64_t shown = findCurrentCategoryId();
    // An answer for the shown category needs no correction. If category 5 answers while 8 is
    // shown, the footer is set again from the rows and last-page state of 8.
    if (answered == shown) return;
    const std::vector<GoodsBean>* goods = currentGoods();
    if (goods && !goods->empty() && !mPageSourceController.isLastPage(shown))
        refreshController->resetFooter();
    else
        refreshController->finishLoadNoMore();
}

// An empty cached list counts as not loaded, so switching to such a category asks again. The
// signal also goes out right after the request starts, so the pane can leave the previous
// category's goods without waiting.
void GoodsListController::switchGoodsList()
{
    const int64_t category = findCurrentCategoryId();
    const std::vector<GoodsBean>* goods = currentGoods();
    if (goods && !goods->empty()) {
        if (mPageSourceController.isLastPage(category))
            refreshController->finishLoadNoMore();
        else
            refreshController->resetFooter();
        emit goodsChanged();
        return;
    }
    refreshGoodsBeans(false);
    emit goodsChanged();
}

void GoodsListController::onOneLevelTap(int index)
{
    if (index < 0 || index >= goodsCategoryHandler.getOneLevelCount()) return;
    const GoodsCategoryBean tapped = goodsCategoryHandler.oneLevelBeans[std::size_t(index)];
    const bool changed = !goodsCategoryHandler.curOneLevelBean || tapped.id != goodsCategoryHandler.curOneLevelBean->id;
    goodsCategoryHandler.curOneLevelBean = tapped;
    // The second-level choice belongs to the old parent. It is dropped before switchGoodsList,
    // which would otherwise work with a category of the wrong branch.
    if (changed) goodsCategoryHandler.curSecondLevelBean.reset();
    goodsCategoryHandler.updateChildBeans();
    if (changed) {
        switchGoodsList();
        showSecondLevel.reset();
    }
    // None is read as true and then flipped. The tap that changes the category therefore ends on
    // false, a second tap on the same category gives true and opens the panel, and a third closes
    // it.
    if (goodsCategoryHandler.getSecondLevelCount() > 0) showSecondLevel = !showSecondLevel.value_or(true);
    emit categoriesChanged();
}

void GoodsListController::onSecondLevelTap(int index)
{
    if (index < 0 || index >= goodsCategoryHandler.getSecondLevelCount()) return;
    const GoodsCategoryBean tapped = goodsCategoryHandler.secondLevelBeans[std::size_t(index)];
    const bool changed =
        !goodsCategoryHandler.curSecondLevelBean || tapped.id != goodsCategoryHandler.curSecondLevelBean->id;
    // Set before switchGoodsList, which reads the current category from the handler. Tapping the
    // chosen entry again reloads nothing and just closes the panel.
    goodsCategoryHandler.curSecondLevelBean = tapped;
    if (changed) switchGoodsList();
    showSecondLevel = false;
    emit categoriesChanged();
}

void GoodsListController::closeSecondLevel()
{
    showSecondLevel = false;
    emit categoriesChanged();
}

void GoodsListController::onRefresh()
{
    mPageSourceController.onRefresh(findCurrentCategoryId());
}

void GoodsListController::onLoadMore()
{
    mPageSourceController.onLoadMore(findCurrentCategoryId());
}

void GoodsListController::onRefreshEvent(const RetailModeRefreshGoodsListEvent& event)
{
    if (!event.categoryId) {
        for (auto& [category, goods] : mPageSourceController.goodsMap) {
            goods.clear();
            bumpGeneration(category);
        }
        mPageSourceController.goodsMap.clear();
    } else {
        mPageSourceController.goodsMap[*event.categoryId].clear();
        bumpGeneration(*event.categoryId);
        // A category that is not on show is not queried now; its emptied list makes
        // switchGoodsList load it when it is next chosen.
        if (*event.categoryId != findCurrentCategoryId()) {
            emit goodsChanged();
            return;
        }
    }
    // As a pull-down of the grid.
    refreshController->beginRefresh();
    onRefresh();
    emit goodsChanged();
}

void GoodsListController::onMemberChanged()
{
    // Every price shown must come from a query with the new member state.
    for (auto& [category, goods] : mPageSourceController.goodsMap) {
        bumpGeneration(category);
        mPageSourceController.resetData(category);
    }
    // Cleared after the loop, which needs the keys to reset the paging of the cached categories.
    // The current one is queried at once, the others when they are switched to.
    mPageSourceController.goodsMap.clear();
    refreshGoodsBeans(true);
    emit goodsChanged();
}
