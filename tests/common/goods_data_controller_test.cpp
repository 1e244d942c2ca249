// Paging per goods category.
#include "common/goods_data_controller.h"
#include "common/refresh_controller.h"

#include <gtest/gtest.h>

namespace {

PageModel page(int rows, std::optional<int64_t> pages)
{
    PageModel model;
    model.pages = pages;
    model.list = std::vector<jsonmap::Json>(size_t(rows), jsonmap::Json::object());
    return model;
}

struct GoodsPane : ::testing::Test
{
    RefreshController refresh;
    int64_t current = 7;
    std::vector<std::pair<int64_t, int>> asked;  // category, page
    GoodsDataController goods{[] {}, [this] { ask(); }, [this] { ask(); }, &refresh};

    void ask() { asked.emplace_back(current, goods.getCurrentPage(current)); }
};

TEST_F(GoodsPane, CategoriesPageApart)
{
    EXPECT_EQ(goods.mPageSize, 20);
    goods.onRefresh(7);
    goods.onLoadSuccess(page(20, 3), 7);
    goods.onLoadMore(7);
    goods.onLoadSuccess(page(20, 3), 7);
    EXPECT_EQ(goods.getCurrentPage(7), 2);

    // A category never loaded: page 1, its last page, pull-up loads nothing.
    current = 9;
    EXPECT_EQ(goods.getCurrentPage(9), 1);
    EXPECT_TRUE(goods.isLastPage(9));
    goods.onLoadMore(9);
    EXPECT_EQ(refresh.footerState(), RefreshFooterState::noMore);
    EXPECT_EQ(goods.getCurrentPage(7), 2) << "the other category keeps its page";

    goods.onRefresh(9);
    goods.onLoadSuccess(page(20, std::nullopt), 9);
    EXPECT_EQ(goods.getTotalPage(9), 0) << "a missing page count is stored as 0";
    EXPECT_TRUE(goods.isLastPage(9));

    current = 7;
    goods.onLoadMore(7);
    goods.onLoadFailure(7);
    EXPECT_EQ(goods.getCurrentPage(7), 2);
    goods.onLoadMore(7);
    EXPECT_EQ(asked, (std::vector<std::pair<int64_t, int>>{{7, 1}, {7, 2}, {9, 1}, {7, 3}, {7, 3}}));
}

TEST_F(GoodsPane, LateAnswerOfACategoryIsDroppedAfterItsRefresh)
{
    goods.onRefresh(GoodsDataController::kNoCategory);
    const quint64 first = goods.requestTicket(-1);
    goods.onRefresh(-1);
    EXPECT_FALSE(goods.onLoadSuccess(first, page(20, 3), -1, nullptr));
    EXPECT_TRUE(goods.onLoadSuccess(goods.requestTicket(-1), page(20, 3), -1, nullptr));
    EXPECT_FALSE(goods.isLastPage(-1));
}

}  // namespace
