#pragma once
// What the member dialogs reach outside their area, installed by the main
// window at start as Installed<MemberLinks>: the settlement screen that a
// stored-value recharge is paid on. And what a screen that opens the member dialogs hands them: the
// paid amount of its own cart, the limit of a points deduction.

#include <functional>

#include "framework/route_future.h"
#include "models/order_model.h"
#include "models/amount.h"

struct MemberLinks
{
    static constexpr const char* kInterfaceName = "MemberLinks";

    // Opens the settlement screen for the parameter; completes when it has closed.
    std::function<RouteFuture(SettleInfoParam param)> openSettlement;

    // The installed links; before installation a set with every entry off.
    static const MemberLinks& active();
};

struct MemberCartContext
{
    // The paid amount of the opener's cart; none: nothing may be deducted.
    std::function<Amount()> paidAmount;
};
