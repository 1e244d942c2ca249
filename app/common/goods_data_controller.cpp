/*
 * Keeps one PageCursor per goods category and lets it decide what a pull leads to. onRefresh() and
 * onLoadMore() pass the cursor's decision to m_actions, which holds the owner's load callbacks;
 * the owner reports the outcome through onLoadSuccess() or onLoadFailure(). The overloads with a
 * ticket first check that the answer still belongs to the category's current request. All
 * categories share one RefreshController.
 */
#include "common/goods_data_controller.h"
#include "common/refresh_controller.h"

GoodsDataController::GoodsDataController(Action notify, Action firstPage, Action nextPage,
                                         RefreshController* refreshController)
    : m_actions{std::move(notify), std::move(firstPage), std::move(nextPage), refreshController}
{
}

const PageCursor& GoodsDataController::cursor(int64_t categoryId) const
{
    // Looking up an unknown category must not add it to the map, so a shared blank cursor is
    // returned; being static, it outlives the returned reference.
    static const PageCursor neverLoaded;
    const auto it = m_cursors.find(categoryId);
    return it == m_cursors.end() ? neverLoaded : it->second;
}

void GoodsDataController::onRefresh(int64_t categoryId)
{
    // The index operator creates the cursor when the category is refreshed for the first time.
    m_actions.run(m_cursors[categoryId].pullDown(m_actions.refresh));
}

void GoodsDataController::onLoadMore(int64_t categoryId)
{
    const auto it = m_cursors.find(categoryId);
    if (it == m_cursors.end()) {
        // Never loaded: its last page, nothing to pull up.
        PageCursor neverLoaded;
        // Called for its effect on the refresh control alone: the decision is dropped, so no load
        // starts, and the category stays out of the map.
        neverLoaded.pullUp(m_actions.refresh);
        return;
    }
    m_actions.run(it->second.pullUp(m_actions.refresh));
}

void GoodsDataController::onLoadSuccess(const PageModel& model, int64_t categoryId)
{
    m_cursors[categoryId].answered(model, m_actions.refresh);
    // Comes after the cursor has taken the answer, so that a listener reads the new page numbers.
    if (m_actions.notify) m_actions.notify();
}

void GoodsDataController::onLoadFailure(int64_t categoryId)
{
    m_cursors[categoryId].failed(m_actions.refresh);
}

bool GoodsDataController::isFirstPage(int64_t categoryId) const
{
    return cursor(categoryId).isFirstPage();
}

bool GoodsDataController::isLastPage(int64_t categoryId) const
{
    return cursor(categoryId).isLastPage();
}

void GoodsDataController::resetData(int64_t categoryId)
{
    m_cursors[categoryId].reset(m_actions.refresh);
}

int GoodsDataController::getCurrentPage(int64_t categoryId) const
{
    return cursor(categoryId).mCurPage;
}

int GoodsDataController::getTotalPage(int64_t categoryId) const
{
    return cursor(categoryId).mTotalPage;
}

quint64 GoodsDataController::requestTicket(int64_t categoryId) const
{
    return cursor(categoryId).requestTicket();
}

bool GoodsDataController::onLoadSuccess(quint64 ticket, const PageModel& model, int64_t categoryId,
                                        const TakeRows& takeRows)
{
    // An answer with ticket 3 while the cursor stands at 4 is dropped here: rows, cursor and
    // refresh control stay as they are.
    if (cursor(categoryId).requestTicket() != ticket) return false;
    // The rows are handed over before the cursor takes the answer, so the flag describes the page
    // that was asked for, and the rows are in place when notify runs.
    if (takeRows) takeRows(isFirstPage(categoryId));
    onLoadSuccess(model, categoryId);
    return true;
}

bool GoodsDataController::onLoadFailure(quint64 ticket, int64_t categoryId)
{
    if (cursor(categoryId).requestTicket() != ticket) return false;
    onLoadFailure(categoryId);
    return true;
}
