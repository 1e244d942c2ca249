// A paged list loaded from the local back end page by page through the
// paging controller, as a list page does it.
#include "common/backend_fixture.h"
#include "common/page_source_controller.h"
#include "common/refresh_controller.h"

#include <future>
#include <mutex>

namespace {

// The list page: sends page mCurPage with size 20 and hands every answer back
// with the ticket of its request.
class ListPage
{
public:
    ListPage() : pager([this] { ++notified; }, [this] { query(); }, [this] { query(); }, &refresh) {}

    void query() { run(pager.requestTicket(), pager.mCurPage); }

    RefreshController refresh;
    PageSourceController pager;
    std::vector<int64_t> rows;
    int notified = 0;
    int failures = 0;
    int finished = 0;

private:
    QCoro::Task<> run(quint64 ticket, int page)
    {
        const jsonmap::Json params = {{"page", page}, {"size", pager.mPageSize}};
        try {
            const PageModel model = co_await HttpManager::instance().getAsync<PageModel>(
                QString(), QStringLiteral("api/test/rows"), params);
            pager.onLoadSuccess(ticket, model, [&](bool first) {
                if (first) rows.clear();
                for (const auto& item : model.list.value_or(std::vector<jsonmap::Json>{}))
                    rows.push_back(item.at("id").get<int64_t>());
            });
        } catch (const HttpError&) {
            ++failures;
            pager.onLoadFailure(ticket);
        }
        ++finished;
    }
};

// Rows 1..45 in pages of 20: three pages.
nlohmann::json rowsPage(int page, int size = 20, int total = 45)
{
    nlohmann::json list = nlohmann::json::array();
    for (int id = (page - 1) * size + 1; id <= std::min(total, page * size); ++id) list.push_back({{"id", id}});
    return {{"total", total}, {"pages", (total + size - 1) / size}, {"list", list}};
}

class PagingBackend : public KitBackendTest
{
protected:
    bool settle(ListPage& page, int finished)
    {
        return waitUntil([&] { return page.finished >= finished; });
    }
};

TEST_F(PagingBackend, ThreePagesWithAFailedSecondPageAskedAgain)
{
    auto failSecondOnce = std::make_shared<std::atomic<bool>>(true);
    server.on("GET", "api/test/rows", [failSecondOnce](const RecordedRequest& request) {
        const int page = std::stoi(request.queryValue("page"));
        if (page == 2 && failSecondOnce->exchange(false)) return ScriptedAnswer::envelope(500, nullptr, "busy");
        return ScriptedAnswer::ok(rowsPage(page));
    });
    ListPage page;
    page.pager.onRefresh();
    ASSERT_TRUE(settle(page, 1));
    EXPECT_EQ(page.rows.size(), 20u);
    EXPECT_EQ(page.refresh.footerState(), RefreshFooterState::idle);

    page.pager.onLoadMore();
    ASSERT_TRUE(settle(page, 2));
    EXPECT_EQ(page.failures, 1);
    EXPECT_EQ(page.refresh.footerState(), RefreshFooterState::failed);
    EXPECT_EQ(page.rows.size(), 20u) << "the rows shown stay";

    page.pager.onLoadMore();
    ASSERT_TRUE(settle(page, 3));
    page.pager.onLoadMore();
    ASSERT_TRUE(settle(page, 4));
    EXPECT_EQ(page.rows.size(), 45u);
    EXPECT_EQ(page.rows.back(), 45);
    EXPECT_EQ(page.refresh.footerState(), RefreshFooterState::noMore);
    page.pager.onLoadMore();
    waitForAnswers();

    std::vector<std::string> asked;
    for (const auto& r : server.requests()) {
        asked.push_back(r.queryValue("page"));
        EXPECT_EQ(r.queryValue("size"), "20");
    }
    EXPECT_EQ(asked, (std::vector<std::string>{"1", "2", "2", "3"}));
}

TEST_F(PagingBackend, LateSecondPageIsDroppedAfterAPullDown)
{
    // Page 2 is held back until the test lets it go.
    auto gate = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = gate->get_future().share();
    // Never leave the server's handler waiting, whatever the test's outcome.
    struct Release
    {
        std::shared_ptr<std::promise<void>> gate;
        bool done = false;
        void operator()()
        {
            if (!done) gate->set_value();
            done = true;
        }
        ~Release() { (*this)(); }
    } release{gate};
    auto generation = std::make_shared<std::atomic<int>>(0);
    server.on("GET", "api/test/rows", [released, generation](const RecordedRequest& request) {
        const int page = std::stoi(request.queryValue("page"));
        if (page == 2) released.wait();
        // After the pull-down the list holds other rows: ids from 100.
        nlohmann::json answer = rowsPage(page);
        if (page == 1 && generation->fetch_add(1) > 0)
            for (auto& row : answer["list"]) row["id"] = row["id"].get<int>() + 100;
        return ScriptedAnswer::ok(answer);
    });
    ListPage page;
    page.pager.onRefresh();
    ASSERT_TRUE(settle(page, 1));
    page.pager.onLoadMore();  // page 2 hangs
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 2; }));
    page.pager.onRefresh();  // the cashier pulls down meanwhile
    ASSERT_TRUE(settle(page, 2));
    EXPECT_EQ(page.rows.front(), 101);

    release();
    ASSERT_TRUE(settle(page, 3));
    EXPECT_EQ(page.rows.size(), 20u) << "the late page 2 was not appended to the new rows";
    EXPECT_EQ(page.rows.back(), 120);
    EXPECT_EQ(page.pager.mCurPage, 1);
    EXPECT_EQ(page.refresh.footerState(), RefreshFooterState::idle);
}

}  // namespace
