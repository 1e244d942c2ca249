#include "common/page_source_controller.h"

PageSourceController::PageSourceController(Action notify, Action firstPage, Action nextPage,
                                           RefreshController* refreshController)
    : m_notify(std::move(notify))
    , m_firstPage(std::move(firstPage))
    , m_nextPage(std::move(nextPage))
    , m_refresh(refreshController)
{
}

void PageSourceController::run(Query query)
{
    if (query == Query::firstPage && m_firstPage) m_firstPage();
    if (query == Query::nextPage && m_nextPage) m_nextPage();
}

void PageSourceController::onRefresh()
{
    run(pullDown(m_refresh));
}

void PageSourceController::onLoadMore()
{
    run(pullUp(m_refresh));
}

void PageSourceController::onLoadSuccess(const PageModel& model)
{
    answered(model, m_refresh);
    if (m_notify) m_notify();
}

void PageSourceController::onLoadFailure()
{
    failed(m_refresh);
}

void PageSourceController::resetData()
{
    reset(m_refresh);
}

bool PageSourceController::onLoadSuccess(quint64 ticket, const PageModel& model, const TakeRows& takeRows)
{
    if (!isCurrentRequest(ticket)) return false;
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
