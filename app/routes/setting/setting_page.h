#pragma once
// Tab 5 of the home page: the settings hub.

#include "routes/main/widget/empty_tab_page.h"

class SettingPage : public EmptyTabPage
{
    Q_OBJECT
public:
    explicit SettingPage(QWidget* parent = nullptr) : EmptyTabPage(QColor(0xFF232433), parent) {}
};
