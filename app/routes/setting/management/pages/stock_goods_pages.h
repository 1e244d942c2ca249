#pragma once
// The goods pane of the stock-in page, the nested stack 7003: the catalogue
// by category (its first page), the search on the on-screen keyboard and the
// AI recognition page, each the selling pane's page showing cost prices and
// putting a tapped goods into the stock cart. The catalogue's search button
// opens the stock search, its AI strip the stock AI page.

#include "routes/cashier/common/goods/pages/ai_main_page_android.h"
#include "routes/cashier/common/goods/pages/goods_list_page.h"
#include "routes/cashier/common/goods/pages/goods_search_page.h"

class StockGoodsListPage : public GoodsListPage
{
    Q_OBJECT
public:
    static constexpr int kNavigatorId = 7003;

    explicit StockGoodsListPage(QWidget* parent = nullptr);
    BaseWidgetState* getState() override;
};

class _StockGoodsListPageState : public _GoodsListPageState
{
    Q_OBJECT
public:
    void openSearch() override;
    // Marks the stock AI page requested and slides it up over the catalogue.
    void openAiPage() override;
    GoodsPaneCart::Adder cartAdder() const override;
};

class StockGoodsSearchPage : public GoodsSearchPage
{
    Q_OBJECT
public:
    explicit StockGoodsSearchPage(QWidget* parent = nullptr);
    BaseWidgetState* getState() override;
};

class _StockGoodsSearchPageState : public _GoodsSearchPageState
{
    Q_OBJECT
public:
    GoodsPaneCart::Adder cartAdder() const override;
};

// Reached only through the native channel: its callbacks bring the
// recognised goods and the weights.
class StockAiPageAndroid : public AiMainPageAndroid
{
    Q_OBJECT
public:
    explicit StockAiPageAndroid(QWidget* parent = nullptr);

    // Slides the page up over the stock goods pane in 500 ms.
    static void open();
};
