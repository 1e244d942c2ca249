/*
 * Picks the ticket service that fits a paid sale or a table order and starts its print job without
 * holding up the caller. Started jobs all pass through startAndReport into one coroutine, which
 * owns the service and shows a toast once the printers have been tried.
 */
#include "routes/setting/ticket_printer/service/sale_ticket_printing.h"

#include "enums/settle_enum.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "routes/cashier/settlement/handler/settle_ticket_params.h"
#include "routes/setting/ticket_printer/service/ticket_printer_service.h"
#include "routes/setting/ticket_printer/service/ticket_template_configuration_service.h"

#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace {

// Runs the ticket job and names the printers that did not print: the sale
// stands, but the cashier has to know that the customer got no receipt.
QCoro::Task<> printSaleAndReport(std::shared_ptr<const BaseTicketPrinterService> service, PrintOptions options)
{
    // printJob is a member coroutine and does not keep its object alive; the shared pointer in
    // this coroutine's frame does so until the job ends.
    auto job = service->printJob(std::move(options));
    const PrintJobResult result = co_await std::move(job);
    QStringList failed;
    // A skipped printer, such as a disabled one, is not served and therefore is not named.
    for (const PrinterPrintOutcome& printer : result.printers)
        if (printer.served() && !printer.complete()) failed << printer.name;
    if (!failed.isEmpty()) ToastMan::show(trArgs(QStringLiteral("str_xpwndy"), {failed.join(QStringLiteral(", "))}));
}

}  // namespace

void SaleTicketPrinting::startTicketJob(std::shared_ptr<const BaseTicketPrinterService> service)
{
    SaleTicketPrinting::startAndReport(std::move(service), PrintOptions{});
}

void SaleTicketPrinting::printTableTickets(TicketPrintParam ticket, std::optional<KitchenTicketParam> kitchen,
                                           RestandPrintParam front)
{
    auto service = std::make_shared<OrderTicketPrinterService>(std::move(ticket), std::move(kitchen), std::move(front));
    // The second flag selects the front ticket for the till printers. The ordinary ticket data
    // still decides whether the drawer opens, and without kitchen data the kitchen printers get 0
    // copies and are skipped.
    startAndReport(std::move(service), PrintOptions{false, true, std::nullopt});
}

void SaleTicketPrinting::startAndReport(std::shared_ptr<const BaseTicketPrinterService> service,
                                        const PrintOptions& options)
{
    // Not awaited: the caller goes on while the printers work.
    [[maybe_unused]] auto job = printSaleAndReport(std::move(service), options);
}

void SaleTicketPrinting::print(const PaidSale& sale, const TicketTemplateConfigurationService* templates)
{
    if (!sale.printTicket) return;
    TicketAdTexts ads;
    if (templates) {
        ads.header = templates->getTopAdText().toStdString();
        ads.footer = templates->getBottomAdText().toStdString();
    }
    // The payment mode's row decides about the drawer; the recharge and sale tickets carry the
    // answer, while the refund parameters are built without it.
    const bool openBox = paymentModeRow(sale.paymentMode).opensDrawer;
    switch (sale.orderType) {
    case OrderType::memberRecharge:
        startTicketJob(std::make_shared<MemberRechargeOrderTicketPrinterService>(
            SettleTicketParams::recharge(sale.order, openBox, ads)));
        return;
    case OrderType::refundByGoods:
    case OrderType::refundByOrder:
        startTicketJob(std::make_shared<RefundOrderTicketPrinterService>(
            SettleTicketParams::refund(sale.order, sale.sendAmount, ads)));
        return;
    default: {
        const bool signBill = sale.paymentMode == PaymentMode::signBill;
        // Points into `sale`, so it is good only during this call.
        const MemberInfoBean* member = sale.member ? &*sale.member : nullptr;
        const TicketPrintParam receipt =
            SettleTicketParams::sale(sale.order, signBill ? sale.signer : std::nullopt, member, openBox, ads);
        // The kitchen part writes its merge data into the lines it reads.
        std::vector<GoodsBean> lines = sale.lines;
        // The kitchen data is derived from the finished receipt, so the receipt has to be built
        // first.
        startTicketJob(
            std::make_shared<OrderTicketPrinterService>(receipt, SettleTicketParams::kitchen(receipt, lines)));
        return;
    }
    }
}
