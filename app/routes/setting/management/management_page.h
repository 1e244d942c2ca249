#pragma once
// The settings hub's first page: the shop's management tiles. Its only tile,
// inventory management, makes the stock-in tab of the home page current; the
// hub keeps its state and its right pane meanwhile.

#include "routes/base/base_no_title_page.h"

#include <QPointer>

class GlobalController;

class ManagementPage : public BaseNoTitlePage
{
    Q_OBJECT
public:
    explicit ManagementPage(QWidget* parent = nullptr) : BaseNoTitlePage(parent) { setObjectName("ManagementPage"); }
    BaseWidgetState* getState() override;

    // The home page's tab of the stock-in page.
    static constexpr int kStockInTabIndex = 7;
};

class _ManagementPageState : public BaseNoTitlePageState
{
    Q_OBJECT
public:
    QPointer<GlobalController> _globalController;

    void initState() override;
    QWidget* buildContentWidget(QWidget* context) override;

    void openStockManagement();
};
