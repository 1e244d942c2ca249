#pragma once
// The take-out order list, the left pane of the take-out tab: the shop's
// take-out orders page by page (pull down to reload, pull up for more),
// filtered by status and by a date range or searched by order number. An
// order the poll recorded and the cashier has not opened yet shows a red dot.
// A tap on an order opens its details in the right pane. The list reloads
// by itself whenever the poll or the details post RefreshTakeOutOrderListEvent;
// a list scrolled down keeps the rows in view where they stand on screen, and
// new orders come in above them.

#include <QList>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "common/page_source_controller.h"
#include "eventbus/event_bus.h"
#include "framework/rx.h"
#include "models/common_bean.h"
#include "models/take_out_model.h"
#include "routes/base/base_no_title_page.h"
#include "routes/takeout/datasource/take_out_order_type_datasource.h"
#include "widgets/drop_down_filter_widget.h"

class FocusNode;
class Obx;
class RefreshController;
class SmartRefreshListWidget;
class TextEditingController;

class TakeOutOrderListPage : public BaseNoTitlePage
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;
    static constexpr int kDaysShown = 365;

    explicit TakeOutOrderListPage(QWidget* parent = nullptr) : BaseNoTitlePage(parent)
    {
        setObjectName("TakeOutOrderListPage");
    }
    BaseWidgetState* getState() override;

protected:
    void showEvent(QShowEvent* event) override;
};

class _TakeOutOrderListPageState : public BaseNoTitlePageState
{
    Q_OBJECT
public:
    void initState() override;
    void onBuildFinish() override;
    void dispose() override;
    QWidget* buildContentWidget(QWidget* context) override;
    QColor customContentBackgroundColor() const override { return Qt::transparent; }
    bool isSafeAreaTop() const override { return false; }

    void initPageSourceController();
    // The first load, once the list is on screen: the tab is made hidden with
    // the home page, and a shop without take-out never shows it.
    void loadWhenShown();
    void refreshDataSource(bool withOverlay);
    void doQuery(bool withOverlay);
    // An answer of the list query, taken once no press is down on the list.
    void takeAnswer(quint64 ticket, bool failed, const PageModel& page, const std::vector<TakeOutOrderModel>& rows);
    void showDateRangePicker();
    QWidget* buildOrderItem(int index);

    // The query of the current page as the filters stand.
    QueryTakeOutOrdersParam queryParam() const;
    // The search button, the field's clear button, a status entry, a row.
    void onSearch();
    void onClearSearch();
    void onStatusChosen(int64_t code);
    void onOrderTapped(int index);
    // Whether the row shows the red dot of an order not opened yet.
    static bool isUnread(const TakeOutOrderModel& order);

    std::vector<TakeOutOrderModel> orders;
    RefreshController* refreshController = nullptr;
    std::unique_ptr<PageSourceController> mPageSourceController;
    std::vector<TakeOutOrderStatus> statusEntries;
    Rx<int64_t> chosenStatus{0};
    Rx<bool> isDropDownOpen{false};
    QString startDate;
    QString endDate;
    std::optional<QString> keyword;
    std::optional<int64_t> chosenOrderId;
    TextEditingController* searchController = nullptr;
    FocusNode* searchFocus = nullptr;
    TakeOutOrderTypeDatasource orderTypeDatasource;
    EventSubscription subscription;
    DropDownFilterController dropDownController;
    // Tells the rows to redraw.
    RxNotifier rowsChanged;

private:
    QWidget* buildSearchRow();
    QWidget* buildFilterRow();
    QWidget* buildListArea();
    QWidget* buildRows();
    QList<QWidget*> buildStatusEntries();

    // Made once: the list keeps its scroll place and the drop-down its state
    // while the page's other parts are redrawn.
    QPointer<QWidget> m_listArea;
    QPointer<SmartRefreshListWidget> m_list;
    QPointer<Obx> m_rows;
    bool m_firstLoadDone = false;
};
