/*
 * Turns pulls and answers into changes of page number, ticket and footer for one list. A pull
 * moves mCurPage before its query is sent, and answered or failed then keeps that page or steps
 * back, so each must follow its own pull. The refresh state may be null; the paging goes on
 * without it.
 */
#include "common/page_cursor.h"

#include "common/refresh_controller.h"

#include <limits>

namespace {
int pageCount(const std::optional<int64_t>& pages)
{
    if (!pages || *pages <= 0) return 0;
    // The clamp comes before the cast, which could otherwise turn 4294967297 into 1.
    return int(std::min<int64_t>(*pages, std::numeric_limits<int>::max()));
}
}  // namespace

quint64 PageCursor::startRequest()
{
    return ++m_ticket;
}

PageCursor::Query PageCursor::pullDown(RefreshController* refresh)
{
    mCurPage = 1;
    if (refresh) refresh->finishLoadNoMore();
    // A pull-down is taken even while another pull is loading; the new ticket makes that older
    // answer stale.
    startRequest();
    m_loading = true;
    return Query::firstPage;
}

PageCursor::Query PageCursor::pullUp(RefreshController* refresh)
{
    if (m_loading) return Query::none;
    if (isLastPage()) {
        if (refresh) refresh->finishLoadNoMore();
        return Query::none;
    }
    ++mCurPage;
    startRequest();
    m_loading = true;
    return Query::nextPage;
}

void PageCursor::answered(const PageModel& model, RefreshController* refresh)
{
    m_loading = false;
    const bool hasRows = model.list && !model.list->empty();
    if (isFirstPage()) {
        if (hasRows) {
            // A missing page count is stored as 0: the list then ends here.
            mTotalPage = pageCount(model.pages);
            if (!isLastPage()) {
                if (refresh) {
                    refresh->finishRefresh(true);
                    refresh->resetNoData();
                }
                return;
            }
        }
        if (refresh) {
            refresh->finishRefresh(true);
            refresh->finishLoadNoMore();
        }
        return;
    }
    if (!hasRows) {
        // The empty page is given back: when page 4 brings no rows, mCurPage returns to 3, the
        // last page that had some.
        --mCurPage;
        if (refresh) refresh->finishLoadNoMore();
        return;
    }
    if (refresh) {
        if (isLastPage())
            refresh->finishLoadNoMore();
        else
            refresh->finishLoad(true);
    }
}

void PageCursor::failed(RefreshController* refresh)
{
    m_loading = false;
    if (isFirstPage()) {
        if (refresh) {
            refresh->finishRefresh(false);
            refresh->finishLoadNoMore();
        }
        return;
    }
    if (refresh) refresh->finishLoad(false);
    --mCurPage;
}

void PageCursor::reset(RefreshController* refresh)
{
    mCurPage = 1;
    startRequest();
    // Answers to open requests are now stale and may never reach answered or failed, so the flag
    // is cleared here; left set, it would block pullUp.
    m_loading = false;
    if (!refresh) return;
    refresh->resetFooter();
    // A new query: its list starts at the top.
    refresh->scrollOffset = 0;
    refresh->heldRow.reset();
}
