/*
 * Each move starts a back-end call and hands its answer to a continuation that changes the cart,
 * bound to the cart by continueWhileAlive. The request is built from the table that is current at
 * the start, while the continuations of transfer and merge look the current table up again, as it
 * may have changed during the wait.
 */
#include "routes/cashier/restaurant/service/desk_move_flow.h"

#include <utility>

#include "enums/desk_order_codes.h"
#include "enums/ticket_kind_codes.h"
#include "framework/while_alive.h"
#include "routes/cashier/restaurant/cart/desk_cart_for_retail_controller.h"
#include "routes/cashier/restaurant/print/make_order_print_service.h"
#include "routes/cashier/restaurant/service/restaurant_table_service.h"

namespace {

// The cart holds `tables`, the first one current.
void holdTables(DeskCartForRetailController* cart, std::vector<DeskModel> tables)
{
    cart->setDeskModels(std::move(tables));
}

// Links the tables, then reads the group back under the overlay.
QCoro::Task<std::optional<std::vector<DeskModel>>> linkAndReadGroup(DeskModel current, std::vector<DeskModel> picked,
                                                                    CommonLoadingProxy loading)
{
    // The group is worked out from the relation fields of the tables, so they are read only once
    // the link has been saved.
    auto joining = RestaurantTableService::joinTables(current, std::move(picked), RestaurantTableService::kStatusLink);
    co_await std::move(joining);
    // The overlay covers the read alone; a link that fails leaves before this line, with nothing
    // to hide.
    loading.showLoading();
    try {
        auto reading = RestaurantTableService::rebuiltLinkedGroup(current.id);
        std::optional<std::vector<DeskModel>> group = co_await std::move(reading);
        loading.hideLoading();
        co_return group;
    } catch (...) {
        loading.hideLoading();
        throw;
    }
}

}  // namespace

QCoro::Task<> DeskMoveFlow::transfer(DeskCartForRetailController* cart, DeskModel picked)
{
    auto moving = RestaurantTableService::transfer(cart->getCurDesk(), picked);
    auto step = continueWhileAlive(cart, std::move(moving), [picked](DeskCartForRetailController* held) mutable {
        if (DeskTableCart* left = held->currentTable()) {
            // Set before the snapshot, since the handle type chooses which tickets are printed.
            left->desk.handleType = TicketKind::tableTransfer;
            // Printed with the table left and the new one before the cart changes.
            MakeOrderPrintService::singleDeskMakeOrderPrint(left->snapshot(), QString(), picked);
            // The guests move with the order: the new table's later saves and
            // status changes carry their number, not its seats.
            picked.status = left->desk.status;
            picked.dinersNum = left->desk.dinersNum;
        }
        // Comes last: it replaces the cart's tables, so `left` must not be used after it.
        holdTables(held, {std::move(picked)});
    });
    co_await std::move(step);
}

QCoro::Task<> DeskMoveFlow::merge(DeskCartForRetailController* cart, std::vector<DeskModel> picked)
{
    // Marked before the lambda copies the list, so that the tables appended to the cart carry the
    // mark. The request takes only their ids.
    for (DeskModel& table : picked) table.isRelation = DeskRelation::mergedAway;
    auto joining = RestaurantTableService::joinTables(cart->getCurDesk(), picked, RestaurantTableService::kStatusMerge);
    auto step = continueWhileAlive(cart, std::move(joining), [picked](DeskCartForRetailController* held) mutable {
        if (DeskTableCart* host = held->currentTable()) host->desk.isRelation = DeskRelation::mergeHost;
        held->appendDeskModels(std::move(picked));
        // The host's isRelation is a plain field written in place, so the index is refreshed by
        // hand to make its listeners look again.
        held->curDeskIndex.refresh();
    });
    co_await std::move(step);
}

QCoro::Task<bool> DeskMoveFlow::link(DeskCartForRetailController* cart, std::vector<DeskModel> picked,
                                     CommonLoadingProxy loading)
{
    auto linking = linkAndReadGroup(cart->getCurDesk(), std::move(picked), std::move(loading));
    auto step = continueWhileAlive(cart, std::move(linking),
                                   [](DeskCartForRetailController* held, std::optional<std::vector<DeskModel>> group) {
                                       // An empty optional means that the read found no table at
                                       // all. A group that is there has at least its own entry, so
                                       // the cart is never given an empty list here.
                                       if (!group) return false;
                                       holdTables(held, std::move(*group));
                                       return true;
                                   });
    co_return co_await std::move(step);
}
