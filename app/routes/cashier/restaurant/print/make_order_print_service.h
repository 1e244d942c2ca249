#pragma once
// The tickets of a table order: for one table the ticket, kitchen and front
// ticket records of the kind the table's handleType names (TicketKind: a
// first order, added or returned dishes, a cancelled order, a table transfer,
// a pre-bill), handed to the print job of the ticket printers: the till
// printers print the front ticket, the kitchen printers the kitchen ticket.
// A first order, added and returned dishes print the table's makeOrderGoods,
// the others its sent dishes;
// a table with nothing to print prints nothing. A pre-bill is for the guest
// only: it has no kitchen ticket. Stateless; the job is not awaited.

#include <QString>

#include <optional>
#include <vector>

#include "models/cashier_desk_model.h"
#include "models/desk_order_type.h"
#include "models/goods_model.h"
#include "models/ticket_print_param.h"
#include "models/amount.h"

class MakeOrderPrintService
{
public:
    struct Tickets
    {
        TicketPrintParam ticket;
        // None for a pre-bill: the kitchen prints nothing.
        std::optional<KitchenTicketParam> kitchen;
        RestandPrintParam front;
    };

    // Every table of the list but a linked group's own entry, in order.
    static void deskMakeOrderPrint(const std::vector<DeskModel>& desks, const QString& reason);
    // One table; `newDesk`: where a transfer (kind 5) went.
    static void singleDeskMakeOrderPrint(const DeskModel& desk, const QString& reason,
                                         const std::optional<DeskModel>& newDesk = std::nullopt);
    // The three records of one table; none when it has nothing to print.
    static std::optional<Tickets> tickets(const DeskModel& desk, const QString& reason,
                                          const std::optional<DeskModel>& newDesk = std::nullopt);

    static KitchenTicketParam creatkitchenParam(const std::vector<GoodsBean>& dishes, const TicketPrintParam& ticket,
                                                int64_t kind, const QString& reason);
    static RestandPrintParam creatRestandParam(const std::vector<GoodsBean>& dishes, const TicketPrintParam& ticket,
                                               int64_t kind, const QString& reason);
    // The sent dishes of a table (not returned), with the id and time of its last sent batch.
    static DeskOrderType getOrder(const DeskModel& desk);
    // List price (total) and sell price (paid) x quantity over the dishes and
    // their add-on lines; returned dishes count nothing.
    static Amount getTotalAmount(const std::vector<GoodsBean>& dishes);
    static Amount getPaidAmount(const std::vector<GoodsBean>& dishes);
};
