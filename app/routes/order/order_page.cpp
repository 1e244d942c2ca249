/*
 * Sets the order list beside a nested navigator that starts with the empty view; the list is
 * reused when the content is built again.
 */
#include "routes/order/order_page.h"

#include "routes/order/pages/offline_orders_page.h"
#include "routes/order/widget/order_ui_parts.h"
#include "widgets/main_page_left_and_right_container.h"
#include "widgets/nested_route_navigator.h"

BaseWidgetState* OrderPage::getState()
{
    return new _OrderPageState();
}

QWidget* _OrderPageState::buildEmptyView()
{
    return OrderUi::emptyView();
}

QWidget* _OrderPageState::buildContentWidget()
{
    auto* details = NestedRouteNavigator::build(&_OrderPageState::buildEmptyView, OrderPage::kNavigatorId);
    // The QPointer also turns null when the list was destroyed, and a new one is made then.
    if (!m_list) m_list = new OfflineOrdersPage();
    return new MainPageLeftAndRightContainer(m_list, details);
}
