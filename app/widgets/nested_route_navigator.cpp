/*
 * Passes the id and the root page maker to Nav::nested().
 */
#include "widgets/nested_route_navigator.h"

#include "framework/ui/nav.h"

Navigator* NestedRouteNavigator::build(const std::function<QWidget*()>& rootPage, int id)
{
    return Nav::nested(id, rootPage);
}
