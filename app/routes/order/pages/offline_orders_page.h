#pragma once
// The order list of the order tab: the shop's in-store orders page by page,
// filtered by type and a date range (the last seven days at first) or found by
// order number. A tap on a row shows its details in the right pane (stack
// 6001). The list reloads its first page whenever the order counter changes
// (after every payment and refund), also while the tab is hidden; a list
// scrolled down keeps the rows in view where they stood on screen, and the
// new order comes in above them. An answer
// that comes after a newer query was sent is dropped; an answer without a
// page is a failed load.

#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "common/page_source_controller.h"
#include "framework/rx.h"
#include "models/order_model.h"
#include "routes/base/base_no_title_page.h"
#include "widgets/drop_down_filter_widget.h"

class OfflineOrderController;
class RefreshController;
class SmartRefreshListWidget;
class TextEditingController;

class OfflineOrdersPage : public BaseNoTitlePage
{
    Q_OBJECT
public:
    explicit OfflineOrdersPage(QWidget* parent = nullptr) : BaseNoTitlePage(parent)
    {
        setObjectName(QStringLiteral("OfflineOrdersPage"));
    }
    BaseWidgetState* getState() override;

    static constexpr int kDetailsNavigatorId = 6001;
};

class _OfflineOrdersPageState : public BaseNoTitlePageState
{
    Q_OBJECT
public:
    void initState() override;
    void onBuildFinish() override;
    void dispose() override;
    QWidget* buildContentWidget(QWidget* context) override;
    QColor customContentBackgroundColor() const override { return Qt::white; }

    void refreshDataSource(bool showOverlay);
    void doQuery(bool showOverlay);
    // The query of the current page, type, dates and search.
    QueryOfflineOrdersParam queryParam() const;
    int64_t formatOrderType() const;
    void initPageSourceController();
    void showDateRangePicker();
    // The picker's choice: new chips and a reload.
    void onDateRangeChosen(const QDate& start, const QDate& end);
    void selectType(int index);
    void search();
    void clearSearch();
    void openOrder(const OfflineOrderSimpleBean& row);

    QWidget* buildTitle();
    QWidget* buildSearchView();
    QWidget* buildScreenView();
    QWidget* buildDropDownView();
    QList<QWidget*> buildOrderTypeWidget();
    QWidget* buildOrderListWidget();
    QWidget* buildOrderItem(const OfflineOrderSimpleBean& row);

    std::unique_ptr<PageSourceController> mPageSourceController;
    RefreshController* refreshController = nullptr;
    std::vector<OfflineOrderSimpleBean> orders;
    TextEditingController* searchController = nullptr;
    DropDownFilterController dropDownController;
    QStringList typeNames;
    Rx<int> selectedType{0};
    Rx<bool> dropDownOpen{false};
    std::optional<QString> searchText;
    QString startDate;
    QString endDate;
    std::optional<int64_t> selectedOrderId;

private:
    // The type selector's arrow follows the panel without a rebuild, which would close it.
    void showArrow();
    QPointer<QWidget> m_arrow;
    QPointer<SmartRefreshListWidget> m_list;
    QPointer<OfflineOrderController> m_counter;
    RxSubscription m_counterWatch;
};
