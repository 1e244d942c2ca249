#pragma once
// The paging rules of one pull-to-refresh list: which page is shown or being
// loaded, how many pages the back end reported, and what each pull and each
// answer does to the list's refresh state. PageSourceController keeps one
// cursor per list, GoodsDataController one per goods category.
//
// Every pull starts a new request and gets a new ticket. The page takes the
// ticket when it sends its query and hands it back with the answer: an answer
// or failure whose ticket is no longer the newest of its list is dropped, so
// a slow old answer never lands over the rows of a newer pull.
#include "models/common_bean.h"

#include <QtGlobal>

#include <functional>

class RefreshController;

class PageCursor
{
public:
    static constexpr int kPageSize = 20;

    int mPageSize = kPageSize;
    // The page being shown or loaded, from 1.
    int mCurPage = 1;
    // Pages reported by the last first-page answer; 0 when not known.
    int mTotalPage = 0;

    bool isFirstPage() const { return mCurPage == 1; }
    // Also true while the page count is unknown, so nothing is pulled up then.
    bool isLastPage() const { return mCurPage == mTotalPage || mTotalPage == 0; }

    // The ticket of the newest request of this list.
    quint64 requestTicket() const { return m_ticket; }
    bool isCurrentRequest(quint64 ticket) const { return ticket == m_ticket; }
    // A pull has started a query whose answer has not come yet.
    bool isLoading() const { return m_loading; }
    // For a page that sends a query of its own, not through a pull: makes
    // older answers stale and answers the new ticket.
    quint64 startRequest();

    enum class Query { none, firstPage, nextPage };

    // Pull-down: back to page 1; the footer shows no more data while it loads.
    Query pullDown(RefreshController* refresh);
    // Pull-up: the next page unless this is the last one or a pull is loading.
    Query pullUp(RefreshController* refresh);
    // The answer of the current request, after the page took its rows.
    void answered(const PageModel& model, RefreshController* refresh);
    void failed(RefreshController* refresh);
    // Back to page 1, footer idle, nothing loaded, the list's place at its
    // top; open requests become stale.
    void reset(RefreshController* refresh);

private:
    quint64 m_ticket = 0;
    bool m_loading = false;
};

// What the owning page gives a paging controller: rebuild its list, query the
// first page, query the next page; and the list's refresh state.
struct PagingActions
{
    std::function<void()> notify;
    std::function<void()> firstPage;
    std::function<void()> nextPage;
    RefreshController* refresh = nullptr;

    void run(PageCursor::Query query) const
    {
        if (query == PageCursor::Query::firstPage && firstPage) firstPage();
        if (query == PageCursor::Query::nextPage && nextPage) nextPage();
    }
};
