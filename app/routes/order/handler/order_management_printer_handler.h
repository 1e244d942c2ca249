#pragma once
// The reprint of an in-store order's ticket: the cashier chooses one receipt
// printer of the cashier point (none asked when there is only one), the ticket
// of the order's kind is filled from the order details alone and printed once
// on that printer through the print queue, also when the printer is disabled.
// Sales (1, 8, 9, 10) print the sale ticket, returns (2) the return ticket,
// recharges (3) the recharge ticket, sign bills (4) the sign-bill ticket.

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

#include "models/order_model.h"
#include "models/ticket_print_param.h"
#include "models/ticket_printer_configuration.h"

class OrderManagementPrinterHandler
{
public:
    // Asks the cashier for one of `names` under `title`; none when closed without a choice.
    using Chooser = std::function<QCoro::Task<std::optional<QString>>(QString title, QStringList names)>;

    explicit OrderManagementPrinterHandler(std::optional<OrderDetailBean> order) : m_order(std::move(order)) {}

    // The whole reprint; waits only for the printer choice.
    QCoro::Task<> printTicket(Chooser choose);
    // The first configuration named as the chosen entry; none when nothing was chosen.
    static QCoro::Task<std::optional<TicketPrinterConfiguration>> selectPrintConfiguration(
        std::vector<TicketPrinterConfiguration> configurations, Chooser choose);
    void dispatchPrint(const TicketPrinterConfiguration& configuration) const;

    // The ticket records of the order.
    TicketPrintParam offlineOrderTicket() const;
    RefundOrderTicketPrintParam refundOrderTicket() const;
    MemberRechargeTicketPrintParam memberRechargeTicket() const;
    TicketPrintParam signBillTicket() const;

private:
    std::vector<TicketPrintGoodsInfoBean> goodsLines(bool returned) const;
    void fillMember(TicketPrintParam& ticket, bool withBalances) const;

    std::optional<OrderDetailBean> m_order;
};
