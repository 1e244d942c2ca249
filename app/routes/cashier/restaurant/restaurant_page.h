#pragma once
// Tab 0 of the home page: the restaurant tables. Its whole content is the page
// stack 7004, the table board with the table cart screen pushed over it. The
// board is made the first time the tab is current (the home page makes the
// tab current when the shop works in restaurant mode), so that a shop without
// restaurant mode never asks for tables.

#include "routes/base/base_keep_alive_with_no_title_page.h"

#include <vector>

#include "framework/rx.h"

class RestaurantPage : public BaseKeepAliveWithNoTitlePage
{
    Q_OBJECT
public:
    explicit RestaurantPage(QWidget* parent = nullptr) : BaseKeepAliveWithNoTitlePage(parent)
    {
        setObjectName(QStringLiteral("RestaurantPage"));
    }
    BaseWidgetState* getState() override;

    static constexpr int kTabIndex = 0;
};

class _RestaurantPageState : public BaseKeepAliveWithNoTitlePageState
{
    Q_OBJECT
public:
    void initState() override;
    void dispose() override;
    QWidget* buildContentWidget() override;

    // The board exists (the tab has been current).
    bool boardMade() const { return m_boardMade; }

private:
    bool m_boardMade = false;
    std::vector<RxSubscription> m_watches;
};
