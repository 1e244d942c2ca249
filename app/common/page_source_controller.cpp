/*
 * Joins the cursor's rules to the owning page's actions. A pull first settles page number and
 * ticket and only then runs the query action, so the action can read both. The overloads with a
 * ticket filter out stale answers and pass the others to the plain ones.
 */
#include "common/page_source_controller.h"
#include "common/refresh_controller.h"

PageSourceController::PageSourceController(Action notify, Action firstPage, Action nextPage,
                                           RefreshController* refreshController)
    : m_actions{std::move(notify), std::move(firstPage), std::move(nextPage), refreshController}
{
}

void PageSourceController::onRefresh()
{
    m_actions.run(pullDown(m_actions.refresh));
}

void PageSourceController::onLoadMore()
{
    m_actions.run(pullUp(m_actions.refresh));
}

void PageSourceController::onLoadSuccess(const PageModel& model)
{
    answered(model, m_actions.refresh);
    if (m_actions.notify) m_actions.notify();
}

void PageSourceController::onLoadFailure()
{
    failed(m_actions.refresh);
}

void PageSourceController::resetData()
{
    reset(m_actions.refresh);
}

bool PageSourceController::onLoadSuccess(quint64 ticket, const PageModel& model, const TakeRows& takeRows)
{
    if (!isCurrentRequest(ticket)) return false;
    // Must run before the cursor handles the answer: an empty page 2 sets mCurPage back to 1, and
    // takeRows would then be told to replace the rows.
    if (takeRows) takeRows(isFirstPage());
    onLoadSuccess(model);
    return true;
}

bool PageSourceController::onLoadFailure(quint64 ticket)
{
    if (!isCurrentRequest(ticket)) return false;
    onLoadFailure();
    return true;
}
