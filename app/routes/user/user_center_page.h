#pragma once
// Tab 6 of the home page: the user centre.

#include "routes/main/widget/empty_tab_page.h"

class UserCenterPage : public EmptyTabPage
{
    Q_OBJECT
public:
    explicit UserCenterPage(QWidget* parent = nullptr) : EmptyTabPage(QColor(0xFF232433), parent) {}
};
