#pragma once
// What the table order cart reaches that lives above it or draws: the weight
// and reason dialogs, the settlement screen and the ticket printers. The main
// window installs them at start as Installed<DeskCartLinks>; a link not set
// answers as if the cashier had closed its dialog, and prints nothing.

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "models/cashier_desk_model.h"
#include "models/goods_model.h"
#include "models/order_model.h"
#include "models/ticket_print_param.h"
#include "routes/cashier/settlement/handler/settle_ticket_params.h"

struct DeskCartLinks
{
    static constexpr const char* kInterfaceName = "DeskCartLinks";

    // The weight of weighed goods that came without one; none when closed.
    std::function<QCoro::Task<std::optional<double>>(GoodsBean goods)> askWeight;
    // The reason typed in the reason dialog; none when it was closed without.
    std::function<QCoro::Task<std::optional<QString>>(QString title, QString buttonText, QString hint)> askReason;
    // After a failed save: true when the cashier leaves the table without
    // these unsaved dishes, false when he stays.
    std::function<QCoro::Task<bool>(QStringList dishNames)> askLeaveUnsaved;
    // Opens the settlement screen over the current screen; not awaited.
    std::function<void(SettleInfoParam param, DeskModel desk)> openSettlement;
    // Starts the print job of a table ticket: the front ticket on the till
    // printers, the kitchen ticket on the kitchen printers. Not awaited.
    std::function<void(TicketPrintParam ticket, std::optional<KitchenTicketParam> kitchen, RestandPrintParam front)>
        printTickets;
    // The advertising lines of the shop's ticket template.
    std::function<TicketAdTexts()> adTexts;

    // The installed links; before installation a set with every entry off.
    static const DeskCartLinks& active();
};
