#pragma once
// The tickets of one take-out order: the take-out ticket with its kitchen
// ticket after acceptance, a make-up copy on a cashier printer the cashier
// picks, and the take-out refund ticket. Tickets go to the ticket services of
// receipt printing, which report printer faults themselves; this handler does
// not wait for the print job.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

#include "models/goods_model.h"
#include "models/take_out_model.h"
#include "models/ticket_print_param.h"
#include "models/ticket_printer_configuration.h"

// What a refund hands to its ticket: the amount refunded, the lines
// refunded, each with the quantity refunded, and the delivery fee refunded
// (all of it with a whole-order refund, nothing with a part).
struct TakeOutRefundTicketContent
{
    double refundAmount = 0.0;
    std::vector<TakeOutCommodityVOS> lines;
    double sendAmount = 0.0;
};

// What the ticket printing asks of the pages: the printer of a make-up copy.
// Installed at start (App::installHooks); with none installed no copy is made.
struct TakeOutPrintLinks
{
    // Shows the choice of one name among `names` under `title`; none when the
    // choice was dismissed.
    std::function<QCoro::Task<std::optional<QString>>(QString title, QStringList names)> choosePrinter;

    static constexpr const char* kInterfaceName = "TakeOutPrintLinks";
};

class TakeOutOrderPrintHandler
{
public:
    explicit TakeOutOrderPrintHandler(TakeOutOrderDetailModel order);

    // Without isMakeUp: the take-out ticket on the cashier printers and the
    // kitchen ticket on the kitchen printers. With isMakeUp: one copy of the
    // take-out ticket on `configuration`.
    void print(std::optional<bool> isMakeUp = std::nullopt,
               std::optional<TicketPrinterConfiguration> configuration = std::nullopt);
    // Lets the cashier pick a cashier printer and prints a make-up copy of the
    // ticket the order's status calls for. The task owns a copy of the order.
    QCoro::Task<> makeUpPrint();
    // The take-out refund ticket: with `configuration`, one copy on it, else on
    // every printer. `refund` is what a refund just made hands in; without it
    // (a make-up copy) the ticket shows the order's refunded amount and lines.
    void printRefundOrder(std::optional<TicketPrinterConfiguration> configuration = std::nullopt,
                          std::optional<TakeOutRefundTicketContent> refund = std::nullopt);

    // The printer choice; none when there is nothing to choose or it was dismissed.
    static QCoro::Task<std::optional<TicketPrinterConfiguration>> selectPrintConfiguration(
        std::vector<TicketPrinterConfiguration> configurations);

    // The add-on summary line of a goods line of the take-out and refund tickets.
    std::optional<TicketPrintGoodsInfoBean> getChargingsCommodity(const TakeOutCommodityVOS& line) const;
    static std::optional<TicketPrintGoodsInfoBean> getRelationInfo(const std::vector<ChargingRelationItem>& relations,
                                                                   const std::vector<TakeOutCommodityVOS>& allLines);
    // The add-on text of a kitchen line; none without relations or goods lines.
    static std::optional<QString> getRelationInfoForKitchen(
        const TakeOutCommodityVOS& line, const std::optional<std::vector<TakeOutCommodityVOS>>& allLines);

    // The tickets as they would be printed now; none for an order without lines.
    std::optional<TicketPrintParam> takeOutTicket();
    std::optional<KitchenTicketParam> kitchenTicket();
    RefundOrderTicketPrintParam refundTicket(const std::optional<TakeOutRefundTicketContent>& refund);

    TakeOutOrderDetailModel order;

private:
    static TicketPrintGoodsInfoBean ticketLine(const TakeOutCommodityVOS& line,
                                               const std::vector<TakeOutCommodityVOS>& allLines);
    TicketPrintGoodsInfoBean kitchenLine(const TakeOutCommodityVOS& line) const;
    static QCoro::Task<> makeUpPrintOf(TakeOutOrderDetailModel order);
};
