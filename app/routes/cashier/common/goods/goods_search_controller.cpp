/*
 * Keeps one list of goods for a typed key and fills it from two kinds of request.
 * doSearchGoodsBeans serves typing and is held to one request at a time by isSearching;
 * doQueryGoodsBeans serves pulls, further pages and member changes. Both take a ticket and end in
 * takeAnswer, which replaces or extends goodsBeans through takeGoods.
 */
#include "routes/cashier/common/goods/goods_search_controller.h"

#include "framework/dependency_container.h"
#include "framework/toast_man.h"
#include "routes/member/member_controller.h"
#include "routes/common/service/goods_list_service.h"

GoodsSearchController::GoodsSearchController(CommonLoadingProxy loading, QObject* parent)
    : QObject(parent), refreshController(new RefreshController(this)),
      mPageSourceController([this] { emit goodsChanged(); }, [this] { doQueryGoodsBeans(false); },
                            [this] { doQueryGoodsBeans(false); }, refreshController),
      m_loading(std::move(loading))
{
    m_member = Di::find<MemberController>();
    if (m_member) m_memberWatch = m_member->listeners.listen([this] { refreshGoodsBeans(); });
}

GoodsSearchController::~GoodsSearchController() = default;

void GoodsSearchController::onBuildFinish()
{
    // No request is out yet; reporting a failure without a ticket just settles the paging state.
    // m_failed is not touched, so loadFailed stays false and no retry is offered.
    mPageSourceController.onLoadFailure();
    emit goodsChanged();
}

void GoodsSearchController::refreshGoodsBeans()
{
    mPageSourceController.resetData();
    doQueryGoodsBeans(true);
}

void GoodsSearchController::takeGoods(std::vector<GoodsBean> goods, bool replace)
{
    if (replace) {
        goodsBeans.clear();
        ++m_generation;
    }
    goodsBeans.insert(goodsBeans.end(), std::make_move_iterator(goods.begin()), std::make_move_iterator(goods.end()));
    m_failed = false;
}

void GoodsSearchController::clearGoods()
{
    goodsBeans.clear();
    ++m_generation;
}

void GoodsSearchController::doQueryGoodsBeans(bool withLoading)
{
    const quint64 ticket = mPageSourceController.requestTicket();
    const QString key = searchKey.peek();
    // An empty key is replaced by kNoKey here, whereas doSearchGoodsBeans empties the list and
    // sends nothing.
    GoodsQueryParam param = GoodsListService::pageQuery(
        m_member ? m_member->tillState() : TillMemberState{}, mPageSourceController.mCurPage, std::nullopt,
        key.isEmpty() ? std::string(GoodsListService::kNoKey) : key.toStdString());
    if (withLoading) m_loading.showLoading();
    QCoro::connect(goodsAnswerOf(GoodsListService::queryGoodsPage(std::move(param))), this,
                   [this, ticket, withLoading](const GoodsAnswer<PageModel>& answer) {
                       if (withLoading) m_loading.hideLoading();
                       takeAnswer(ticket, answer);
                   });
}

void GoodsSearchController::takeAnswer(quint64 ticket, const GoodsAnswer<PageModel>& answer)
{
    if (answer.failure) {
        ToastMan::show(*answer.failure);
        const bool firstPage = mPageSourceController.isFirstPage();
        if (mPageSourceController.onLoadFailure(ticket)) {
            // A later page that fails sets this to false, as the rows before it remain.
            m_failed = firstPage;
            emit goodsChanged();
        }
        return;
    }
    mPageSourceController.onLoadSuccess(
        ticket, answer.value, [&](bool isFirstPage) { takeGoods(answer.value.items<GoodsBean>(), isFirstPage); });
}

void GoodsSearchController::inputKey(const QString& text)
{
    searchKey.set(searchKey.peek() + text);
    doSearchGoodsBeans();
}

void GoodsSearchController::deleteKey()
{
    searchKey.set(QString());
    doSearchGoodsBeans();
}

void GoodsSearchController::doSearchGoodsBeans()
{
    // A key typed during a search is not lost, because searchKey already holds it. With "a" on its
    // way, typing b and c returns here twice; the answer then finds "abc" instead of "a" and
    // starts one search for "abc".
    if (isSearching) return;
    const QString key = searchKey.peek();
    if (key.isEmpty()) {
        mPageSourceController.resetData();
        clearGoods();
        m_failed = false;
        emit goodsChanged();
        return;
    }
    isSearching = true;
    mPageSourceController.resetData();
    const quint64 ticket = mPageSourceController.requestTicket();
    GoodsQueryParam param =
        GoodsListService::pageQuery(m_member ? m_member->tillState() : TillMemberState{},
                                    mPageSourceController.mCurPage, std::nullopt, key.toStdString());
    QCoro::connect(goodsAnswerOf(GoodsListService::queryGoodsPage(std::move(param))), this,
                   [this, ticket, key](const GoodsAnswer<PageModel>& answer) {
                       takeAnswer(ticket, answer);
                       // Must be cleared before the call below, which would otherwise return at
                       // its first check and leave the latest key unsearched.
                       isSearching = false;
                       // Keys typed meanwhile: one more search with the key as it stands now.
                       if (searchKey.peek() != key) doSearchGoodsBeans();
                   });
}

void GoodsSearchController::onRefresh()
{
    mPageSourceController.onRefresh();
}

void GoodsSearchController::onLoadMore()
{
    mPageSourceController.onLoadMore();
}
