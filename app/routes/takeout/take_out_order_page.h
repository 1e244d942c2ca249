#pragma once
// Tab 3 of the home page: take-out orders. It owns the take-out poll, which
// runs from the home page's start whether the tab is shown or not.

#include "routes/common/widget/empty_tab_page.h"

class TakeOutNewOrderPullWorker;

class TakeOutOrderPage : public EmptyTabPage
{
    Q_OBJECT
public:
    explicit TakeOutOrderPage(QWidget* parent = nullptr);
    ~TakeOutOrderPage() override;

    TakeOutNewOrderPullWorker* const newOrderWorker;
};
