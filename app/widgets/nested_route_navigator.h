#pragma once
// A page stack of its own inside a pane, addressed by a fixed id (2001 user
// centre, 3001 settings hub, 4001 retail goods pane, 5001 payment pane, 6001
// orders, 7001 take-out, 7003 stock-in goods pane, 7004 table board, 7005
// table-cart goods pane, 7006 table-cart cart pane). Rebuilding the pane keeps
// the stack and its pages. A page pushed on it answers 1 (7004) or true
// (3001, 6001, 7001) when the page below must reload.
#include "framework/ui/navigator.h"

#include <functional>

class NestedRouteNavigator
{
public:
    // The stack registered under the id (made at the first request with the
    // root page, without transition); put it in the pane's layout.
    static Navigator* build(const std::function<QWidget*()>& rootPage, int id);
};
