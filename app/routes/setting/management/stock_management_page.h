#pragma once
// Tab 7 of the home page: stock-in; the settings hub's management page makes it current.

#include "routes/common/widget/empty_tab_page.h"

class StockManagementPage : public EmptyTabPage
{
    Q_OBJECT
public:
    explicit StockManagementPage(QWidget* parent = nullptr) : EmptyTabPage(QColor(0xFF232433), parent) {}
};
