/*
 * Answers each ticket kind with nullopt and reads neither the printer nor the ticket data, which
 * is why the parameters have no names.
 */
#include "routes/setting/ticket_printer/template/ticket_texts.h"

// The ticket layouts are not written yet; until they are, every kind has no text.

namespace TicketTexts {

// nullopt is not the same as an empty QString: a caller has to test for a value before using the
// text.
std::optional<QString> saleTicket(const TicketPrinterConfiguration&, const TicketPrintParam&) { return std::nullopt; }
std::optional<QString> restaurantFrontTicket(const TicketPrinterConfiguration&, const RestandPrintParam&)
{
    return std::nullopt;
}
std::optional<QString> kitchenTicket(const TicketPrinterConfiguration&, const KitchenTicketParam&) { return std::nullopt; }
std::optional<QString> takeOutTicket(const TicketPrinterConfiguration&, const TicketPrintParam&) { return std::nullopt; }
// Takes the same parameter type as takeOutRefundTicket, so the caller picks the kind by the
// function it calls, not by the data.
std::optional<QString> refundTicket(const TicketPrinterConfiguration&, const RefundOrderTicketPrintParam&)
{
    return std::nullopt;
}
std::optional<QString> takeOutRefundTicket(const TicketPrinterConfiguration&, const RefundOrderTicketPrintParam&)
{
    return std::nullopt;
}
std::optional<QString> memberRechargeTicket(const TicketPrinterConfiguration&, const MemberRechargeTicketPrintParam&)
{
    return std::nullopt;
}
std::optional<QString> handOverTicket(const TicketPrinterConfiguration&, const HandOverTicketPrintParam&)
{
    return std::nullopt;
}

} // namespace TicketTexts
