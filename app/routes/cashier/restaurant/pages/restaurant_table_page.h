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

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

#include "models/cashier_desk_model.h"
#include "routes/base/base_keep_alive_with_no_title_page.h"

class DeskCartForRetailController;
class DeskTableList;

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
    // The areas and the chosen area's tables, page by page.
    DeskTableList* tableList = nullptr;
    // The state filter: 0 every state, 1 to 4 one state.
    int mTableStatus = 0;

    void initState() override;
    void onBuildFinish() override;
    QWidget* buildContentWidget() override;
    QColor customContentBackgroundColor() const override { return QColor(0xFFEDEFF2); }

    void onRefreshDeskList(bool showLoading);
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

private:
    QWidget* buildAreaTabs();
    QWidget* buildStatusTabs();
    QWidget* buildGrid();
    QWidget* buildTile(const DeskModel& table, int index);
    // The question about the table, then `step` (its failure shown), then `done`;
    // tiles take no taps from the question until the answer.
    void confirmTableStep(const QString& titleKey, const QString& messageKey, const DeskModel& table,
                          std::function<QCoro::Task<>(DeskModel table)> step,
                          std::function<void(_RestaurantTablePageState* self, const DeskModel& table)> done);
    // The tables of a merge or a group, under the overlay, then the cart screen.
    void loadTablesThenOrder(const DeskModel& tapped, QCoro::Task<std::vector<DeskModel>> loading);
    // The tapped table's merge or group is not to be found: said, and the board reloaded.
    void tablesNotFound(const DeskModel& table);
    bool beginTableRequest();
    void endTableRequest() { m_tableRequestOut = false; }

    bool m_tableRequestOut = false;
};
