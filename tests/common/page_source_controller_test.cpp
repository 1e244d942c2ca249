// Paging rules of one list: pulls, answers, failures and stale answers.
#include "common/page_source_controller.h"
#include "common/refresh_controller.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

PageModel sourcePage(int rows, std::optional<int64_t> pages)
{
    PageModel model;
    model.pages = pages;
    model.total = rows;
    model.list = std::vector<jsonmap::Json>(size_t(rows), jsonmap::Json::object());
    return model;
}

// A page that records the queries the controller asks for.
struct ListFixture : ::testing::Test
{
    RefreshController refresh;
    std::vector<int> queried;  // page numbers asked, in order
    std::vector<quint64> tickets;
    int notified = 0;
    PageSourceController pager{[this] { ++notified; }, [this] { ask(); }, [this] { ask(); }, &refresh};

    void ask()
    {
        queried.push_back(pager.mCurPage);
        tickets.push_back(pager.requestTicket());
    }
};

TEST_F(ListFixture, StartsOnPageOneWithSizeTwentyAndPullsUpNothingBeforeAnAnswer)
{
    EXPECT_EQ(pager.mPageSize, 20);
    EXPECT_EQ(pager.mCurPage, 1);
    EXPECT_EQ(pager.mTotalPage, 0);
    EXPECT_TRUE(pager.isLastPage());
    pager.onLoadMore();
    EXPECT_TRUE(queried.empty());
    EXPECT_EQ(refresh.footerState(), RefreshFooterState::noMore);
}

TEST_F(ListFixture, ThreePagesThenNoMore)
{
    pager.onRefresh();
    EXPECT_EQ(refresh.footerState(), RefreshFooterState::noMore) << "no pull-up while the first page loads";
    pager.onLoadSuccess(sourcePage(20, 3));
    EXPECT_EQ(refresh.headerState(), RefreshHeaderState::completed);
    EXPECT_EQ(refresh.footerState(), RefreshFooterState::idle);
    pager.onLoadMore();
    pager.onLoadSuccess(sourcePage(20, 3));
    EXPECT_EQ(refresh.footerState(), RefreshFooterState::idle);
    pager.onLoadMore();
    pager.onLoadSuccess(sourcePage(5, 3));
    EXPECT_EQ(refresh.footerState(), RefreshFooterState::noMore);
    pager.onLoadMore();
    EXPECT_EQ(queried, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(notified, 3);

    // Pulling down starts again at page 1.
    pager.onRefresh();
    EXPECT_EQ(queried.back(), 1);
}

TEST_F(ListFixture, FirstPageEndings)
{
    struct Case
    {
        int rows;
        std::optional<int64_t> pages;
        RefreshFooterState footer;
    };
    for (const Case& c : {Case{20, 1, RefreshFooterState::noMore}, Case{0, 3, RefreshFooterState::noMore},
                          Case{20, std::nullopt, RefreshFooterState::noMore}, Case{20, 2, RefreshFooterState::idle}}) {
        pager.onRefresh();
        pager.onLoadSuccess(sourcePage(c.rows, c.pages));
        EXPECT_EQ(refresh.headerState(), RefreshHeaderState::completed);
        EXPECT_EQ(refresh.footerState(), c.footer) << c.rows << " rows of " << c.pages.value_or(-1) << " pages";
    }
}

TEST_F(ListFixture, EmptyLaterPageStepsBack)
{
    pager.onRefresh();
    pager.onLoadSuccess(sourcePage(20, 4));
    pager.onLoadMore();
    pager.onLoadSuccess(sourcePage(0, 4));
    EXPECT_EQ(pager.mCurPage, 1);
    EXPECT_EQ(refresh.footerState(), RefreshFooterState::noMore);
}

TEST_F(ListFixture, FailedSecondPageIsAskedAgain)
{
    pager.onRefresh();
    pager.onLoadSuccess(sourcePage(20, 3));
    pager.onLoadMore();
    pager.onLoadFailure();
    EXPECT_EQ(pager.mCurPage, 1);
    EXPECT_EQ(refresh.footerState(), RefreshFooterState::failed);
    pager.onLoadMore();
    EXPECT_EQ(queried, (std::vector<int>{1, 2, 2}));
}

TEST_F(ListFixture, FailedFirstPage)
{
    pager.onRefresh();
    pager.onLoadFailure();
    EXPECT_EQ(refresh.headerState(), RefreshHeaderState::failed);
    EXPECT_EQ(refresh.footerState(), RefreshFooterState::noMore);
    EXPECT_EQ(pager.mCurPage, 1);
}

TEST_F(ListFixture, ResetDataGoesBackToPageOneWithoutLoading)
{
    pager.onRefresh();
    pager.onLoadSuccess(sourcePage(20, 1));
    pager.resetData();
    EXPECT_EQ(pager.mCurPage, 1);
    EXPECT_EQ(refresh.footerState(), RefreshFooterState::idle);
    EXPECT_EQ(queried.size(), 1u);
}

TEST_F(ListFixture, AnswerOfAnOlderRequestIsDropped)
{
    pager.onRefresh();
    ASSERT_TRUE(pager.onLoadSuccess(tickets.back(), sourcePage(20, 3), nullptr));
    pager.onLoadMore();  // page 2 is on its way...
    const quint64 pageTwo = tickets.back();
    pager.onRefresh();  // ...when the cashier pulls down
    const quint64 fresh = tickets.back();

    int taken = 0;
    EXPECT_FALSE(pager.onLoadSuccess(pageTwo, sourcePage(20, 3), [&](bool) { ++taken; }));
    EXPECT_FALSE(pager.onLoadFailure(pageTwo));
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(pager.mCurPage, 1) << "the late page 2 neither moved nor stepped back the page";

    bool first = false;
    EXPECT_TRUE(pager.onLoadSuccess(fresh, sourcePage(20, 3), [&](bool isFirst) { first = isFirst; }));
    EXPECT_TRUE(first);
}

TEST_F(ListFixture, PullUpWhileANextPageLoadsAsksNothingMore)
{
    pager.onRefresh();
    pager.onLoadSuccess(sourcePage(20, 5));
    pager.onLoadMore();
    pager.onLoadMore();
    EXPECT_EQ(queried, (std::vector<int>{1, 2}));
}

}  // namespace
