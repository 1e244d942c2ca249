#pragma once
// The table selector's three moves, each one flow from the back end's answer
// to the rearranged table cart:
//   transfer  the current table's order goes to the picked table; the transfer
//             tickets print for the table left; the cart then holds the new table;
//   merge     the picked tables join the current one, which hosts the merge;
//             the cart holds its tables and then the picked ones;
//   link      the picked tables and the current one become a linked group; the
//             cart is rebuilt as the group (its own entry first) from every
//             table of the shop.
// A failure of the back end reaches the caller (HttpError) with the cart as it
// was. Each step acts on the cart as it is when the answer arrives.

#include <qcoro/qcorotask.h>

#include <vector>

#include "framework/common_loading_proxy.h"
#include "models/cashier_desk_model.h"

class DeskCartForRetailController;

class DeskMoveFlow
{
public:
    static QCoro::Task<> transfer(DeskCartForRetailController* cart, DeskModel picked);
    static QCoro::Task<> merge(DeskCartForRetailController* cart, std::vector<DeskModel> picked);
    // False when the shop answered no table after the link: the cart stays as it was.
    static QCoro::Task<bool> link(DeskCartForRetailController* cart, std::vector<DeskModel> picked,
                                  CommonLoadingProxy loading);
};
