#pragma once
// Tab 2 of the home page: order management.

#include "routes/common/widget/empty_tab_page.h"

class OrderPage : public EmptyTabPage
{
    Q_OBJECT
public:
    explicit OrderPage(QWidget* parent = nullptr) : EmptyTabPage(QColor(0xFF232433), parent) {}
};
