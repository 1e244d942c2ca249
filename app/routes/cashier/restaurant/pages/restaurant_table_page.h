#pragma once
// The table board, the root page of the restaurant stack 7004: the shop's
// areas as tabs, the state tabs, and a paged grid of table tiles (pull down
// to reload, pull up for the next page). A free tile opens its table after a
// confirmation; any other tile goes on to its table's order (a merge or a
// linked group with all its tables); the corner button cancels an opened
// table or turns a checked-out one. Opening or going on fills the table cart
// and pushes the table cart screen over the board.
//
// The board creates the one table cart for every restaurant screen. While a
// table request (open, cancel, turn, the tables of a merge or group) is out,
// taps on tiles do nothing, so that no table is opened or cancelled twice.

#include <QPointer>

#include <memory>
#include <vector>

#include "common/page_source_controller.h"
#include "models/cashier_desk_model.h"
#include "routes/base/base_keep_alive_with_no_title_page.h"

class DeskCartForRetailController;
class RefreshController;
class SmartRefreshListWidget;

class RestaurantTablePage : public BaseKeepAliveWithNoTitlePage
{
    Q_OBJECT
public:
    explicit RestaurantTablePage(QWidget* parent = nullptr) : BaseKeepAliveWithNoTitlePage(parent)
    {
        setObjectName(QStringLiteral("RestaurantTablePage"));
    }
    BaseWidgetState* getState() override;

    static constexpr int kNavigatorId = 7004;
    static constexpr int kTilesPerRow = 6;
    static constexpr double kTileRatio = 1.217;
};

class _RestaurantTablePageState : public BaseKeepAliveWithNoTitlePageState
{
    Q_OBJECT
public:
    DeskCartForRetailController* shopCartController = nullptr;
    std::vector<DeskCategoryModel> mCategoryList;
    std::vector<DeskModel> mDeskList;
    int mTableStatus = 0;
    RefreshController* refreshController = nullptr;
    std::unique_ptr<PageSourceController> mPageSourceController;

    void initState() override;
    void onBuildFinish() override;
    void dispose() override;
    QWidget* buildContentWidget() override;
    QColor customContentBackgroundColor() const override { return QColor(0xFFEDEFF2); }

    void queryTableCategoryList();
    void onRefreshDeskList(bool showLoading);
    void doQueryTableList(bool showLoading);
    const DeskCategoryModel* findSelectedCategory() const;
    void cancelSelectedCategory();
    void onAreaTapped(int index);
    void onTableStatusTabChanged(int status);

    void onTileTapped(const DeskModel& table);
    void onCornerTapped(const DeskModel& table);
    void setupDeskGetOrder(const DeskModel& table);
    void mergeDeskGetOrder(const DeskModel& table);
    void relationDeskGetOrder(const DeskModel& table);
    void deleteDeskOrder(const DeskModel& table);
    void requestCleanDesk(const DeskModel& table);
    void openTable(const DeskModel& table);
    // Puts the tables into the cart (the first one current) and pushes the table cart screen.
    void showOderFood(std::vector<DeskModel> tables);

    // A table request is out (taps on tiles wait for it).
    bool isTableRequestOut() const { return m_tableRequestOut; }
    // The last area request failed: a pull-down asks again.
    bool areasFailed() const { return m_areasFailed; }

private:
    QWidget* buildAreaTabs();
    QWidget* buildStatusTabs();
    QWidget* buildGrid();
    QWidget* buildTile(const DeskModel& table, int index);
    // Runs `request` with the board's table requests held; `done` gets its outcome.
    bool beginTableRequest();
    void endTableRequest() { m_tableRequestOut = false; }

    bool m_tableRequestOut = false;
    bool m_areasFailed = false;
    bool m_areasAnswered = false;
    QPointer<SmartRefreshListWidget> m_list;
};
