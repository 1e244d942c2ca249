#pragma once
// Tab 0 of the home page: the restaurant table board.

#include "routes/common/widget/empty_tab_page.h"

class RestaurantPage : public EmptyTabPage
{
    Q_OBJECT
public:
    explicit RestaurantPage(QWidget* parent = nullptr) : EmptyTabPage(QColor(0xFFEDEFF2), parent) {}
};
