/*
 * Puts off building the nested navigator that holds the tables until the home page's tab index
 * first equals this page's. initState settles it from the current index or leaves a listener to
 * set m_boardMade later, and buildContentWidget reads that flag, giving an empty widget until
 * then.
 */
#include "routes/cashier/restaurant/restaurant_page.h"

#include <QVBoxLayout>

#include "framework/dependency_container.h"
#include "framework/while_alive.h"
#include "routes/cashier/restaurant/pages/restaurant_table_page.h"
#include "routes/common/global_controller.h"
#include "widgets/nested_route_navigator.h"

BaseWidgetState* RestaurantPage::getState()
{
    return new _RestaurantPageState;
}

void _RestaurantPageState::initState()
{
    BaseKeepAliveWithNoTitlePageState::initState();
    auto* global = Di::find<GlobalController>();
    // With no GlobalController there is no tab index to wait for, so the board is made at once.
    m_boardMade = !global || global->currentMenuTabIndex.peek() == RestaurantPage::kTabIndex;
    if (m_boardMade || !global) return;
    m_watches.push_back(
        global->currentMenuTabIndex.listenValue(whileAlive(this, [](_RestaurantPageState* self, int index) {
            if (index != RestaurantPage::kTabIndex || self->m_boardMade || !self->mounted()) return;
            // Set before the refresh, because the content built for it reads this flag.
            self->m_boardMade = true;
            self->onRefreshState();
        })));
}

void _RestaurantPageState::dispose()
{
    m_watches.clear();
    BaseKeepAliveWithNoTitlePageState::dispose();
}

QWidget* _RestaurantPageState::buildContentWidget()
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_boardMade)
        layout->addWidget(
            NestedRouteNavigator::build([] { return new RestaurantTablePage(); }, RestaurantTablePage::kNavigatorId));
    return content;
}
