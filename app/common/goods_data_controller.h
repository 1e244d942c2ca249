#pragma once
// Paging of a goods pane: one paged list per goods category (key -1 for a
// category without id), with the goods loaded so far of each. The rules are
// those of PageSourceController, per category; a category never loaded counts
// as being on its last page, so pulling it up loads nothing.
#include "common/page_cursor.h"
#include "models/goods_model.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class GoodsDataController
{
public:
    using Action = std::function<void()>;
    using TakeRows = std::function<void(bool isFirstPage)>;

    static constexpr int64_t kNoCategory = -1;
    int mPageSize = PageCursor::kPageSize;

    // Goods per category, filled and cleared by the owning page.
    std::map<int64_t, std::vector<GoodsBean>> goodsMap;

    GoodsDataController(Action notify, Action firstPage, Action nextPage, RefreshController* refreshController);

    RefreshController* refreshController() const { return m_actions.refresh; }

    void onRefresh(int64_t categoryId);
    void onLoadMore(int64_t categoryId);
    void onLoadSuccess(const PageModel& model, int64_t categoryId);
    void onLoadFailure(int64_t categoryId);
    bool isFirstPage(int64_t categoryId) const;
    bool isLastPage(int64_t categoryId) const;
    void resetData(int64_t categoryId);
    // The category's page; 1 for a category never loaded.
    int getCurrentPage(int64_t categoryId) const;
    // The category's page count; 0 when not known.
    int getTotalPage(int64_t categoryId) const;

    // Stale-answer guard, per category (see PageSourceController).
    quint64 requestTicket(int64_t categoryId) const;
    quint64 startRequest(int64_t categoryId) { return m_cursors[categoryId].startRequest(); }
    bool onLoadSuccess(quint64 ticket, const PageModel& model, int64_t categoryId, const TakeRows& takeRows);
    bool onLoadFailure(quint64 ticket, int64_t categoryId);

private:
    const PageCursor& cursor(int64_t categoryId) const;

    std::map<int64_t, PageCursor> m_cursors;
    PagingActions m_actions;
};
