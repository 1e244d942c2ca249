#pragma once
// The texts of the ticket kinds, one call per kind, laid out for the paper
// width of the printer they are printed on. The ticket services take their
// texts from here; none means the kind has no text yet, and the print job then
// sends only the feed and the cut.

#include <QString>

#include <optional>

struct TicketPrinterConfiguration;
struct TicketPrintParam;
struct KitchenTicketParam;
struct RestandPrintParam;
struct RefundOrderTicketPrintParam;
struct MemberRechargeTicketPrintParam;
struct HandOverTicketPrintParam;

namespace TicketTexts {

std::optional<QString> saleTicket(const TicketPrinterConfiguration& printer, const TicketPrintParam& param);
std::optional<QString> restaurantFrontTicket(const TicketPrinterConfiguration& printer, const RestandPrintParam& param);
std::optional<QString> kitchenTicket(const TicketPrinterConfiguration& printer, const KitchenTicketParam& param);
std::optional<QString> takeOutTicket(const TicketPrinterConfiguration& printer, const TicketPrintParam& param);
std::optional<QString> refundTicket(const TicketPrinterConfiguration& printer, const RefundOrderTicketPrintParam& param);
std::optional<QString> takeOutRefundTicket(const TicketPrinterConfiguration& printer,
                                           const RefundOrderTicketPrintParam& param);
std::optional<QString> memberRechargeTicket(const TicketPrinterConfiguration& printer,
                                            const MemberRechargeTicketPrintParam& param);
std::optional<QString> handOverTicket(const TicketPrinterConfiguration& printer, const HandOverTicketPrintParam& param);

} // namespace TicketTexts
