#pragma once
// Paging of one list loaded from the back end page by page. The owning page
// sends the queries (page mCurPage, size 20) when the controller runs its
// first-page or next-page action, and hands every answer back:
//
//   void MyPageState::queryPage() {
//       const quint64 ticket = pager->requestTicket();
//       ... on success: pager->onLoadSuccess(ticket, page, [&](bool first) {
//                           if (first) rows.clear();
//                           append(page.items<Row>()); });
//       ... on failure: show the error, then pager->onLoadFailure(ticket);
//   }
#include "common/page_cursor.h"

class PageSourceController : public PageCursor
{
public:
    using Action = std::function<void()>;
    // Lets the page take the answer's rows: replace them on the first page,
    // append them on later pages.
    using TakeRows = std::function<void(bool isFirstPage)>;

    PageSourceController(Action notify, Action firstPage, Action nextPage, RefreshController* refreshController);

    RefreshController* refreshController() const { return m_actions.refresh; }

    // Pull-down, also for a page that wants to reload.
    void onRefresh();
    // Pull-up.
    void onLoadMore();
    // After the page took the rows of an answer.
    void onLoadSuccess(const PageModel& model);
    // After the page showed the failure of its query.
    void onLoadFailure();
    // Back to page 1 and footer idle, without loading.
    void resetData();

    // The same for an answer to the request of `ticket`: a stale one (a newer
    // pull of this list has started since) is dropped and false returned;
    // otherwise `takeRows` runs, then the answer is handled as above.
    bool onLoadSuccess(quint64 ticket, const PageModel& model, const TakeRows& takeRows);
    bool onLoadFailure(quint64 ticket);

private:
    PagingActions m_actions;
};
