#pragma once
// Tab 3 of the home page: take-out orders.

#include "routes/common/widget/empty_tab_page.h"

class TakeOutOrderPage : public EmptyTabPage
{
    Q_OBJECT
public:
    explicit TakeOutOrderPage(QWidget* parent = nullptr) : EmptyTabPage(QColor(0xFF232433), parent) {}
};
