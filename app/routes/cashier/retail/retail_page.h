#pragma once
// Tab 1 of the home page: the retail checkout, the start page.

#include "routes/main/widget/empty_tab_page.h"

class RetailPage : public EmptyTabPage
{
    Q_OBJECT
public:
    explicit RetailPage(QWidget* parent = nullptr) : EmptyTabPage(QColor(0xFF232433), parent) {}
};
