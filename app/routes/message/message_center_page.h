#pragma once
// Tab 4 of the home page: the message centre.

#include "routes/main/widget/empty_tab_page.h"

class MessageCenterPage : public EmptyTabPage
{
    Q_OBJECT
public:
    explicit MessageCenterPage(QWidget* parent = nullptr) : EmptyTabPage(QColor(0xFF232433), parent) {}
};
