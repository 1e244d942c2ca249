#pragma once
// Printing a ticket: the ticket service of its kind holds the ticket's records
// and runs the print job, which goes through the station's receipt printers one
// after the other. On each printer it sends, in one conversation on the USB
// transport: ESC @; the drawer pulse when the ticket asks for it and the printer
// is linked to the drawer; then per copy the ticket text in GBK, four line feeds
// and the cut. A till printer gets the ticket, a kitchen printer the kitchen
// ticket; copies come from the printer's configuration. A whole job is one turn
// on the transport, so jobs and drawer openings never interleave.

#include "models/ticket_print_param.h"
#include "models/ticket_printer_configuration.h"

#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <qcoro/qcorotask.h>
#include <vector>

class BaseAdapter;

struct PrintOptions
{
    // A reprint: one copy on `makeUpPrintConfiguration` only, even when that
    // printer is disabled or its count for the kind is 0.
    bool isMakeUp = false;
    // A table order: till printers get the restaurant front ticket.
    bool isRestaurant = false;
    std::optional<TicketPrinterConfiguration> makeUpPrintConfiguration = std::nullopt;
};

// What one printer of a job got.
struct PrinterPrintOutcome
{
    QString printer;  // name and USB ids
    QString name;     // the name the shop gave the printer
    QString skipped;  // why the printer was passed over; empty when it was served
    bool connected = false;
    bool drawerWanted = false;
    bool drawerOpened = false;  // the pulse reached the printer
    int copiesWanted = 0;
    int copiesPrinted = 0;  // copies whose text, feed and cut all reached the printer

    bool served() const { return skipped.isEmpty(); }
    bool complete() const { return connected && copiesPrinted == copiesWanted && drawerOpened == drawerWanted; }
};

struct PrintJobResult
{
    std::vector<PrinterPrintOutcome> printers;

    // Every printer that was served got everything it was sent.
    bool allDelivered() const;
};

class BaseTicketPrinterService
{
public:
    virtual ~BaseTicketPrinterService() = default;

    // Copies of the kitchen ticket on a kitchen printer.
    virtual int getKitChenPrintCount(const TicketPrinterConfiguration& configuration) const;
    // Copies of the ticket on a till printer.
    virtual int getPrintCount(const TicketPrinterConfiguration& configuration) const = 0;
    virtual std::optional<QString> createKitChenTicketTemplate(const TicketPrinterConfiguration& configuration) const;
    virtual std::optional<QString> createTemplate(const TicketPrinterConfiguration& configuration) const = 0;
    // The restaurant front ticket of a table order; only the order service has one.
    virtual std::optional<QString> createRestandTemplate(const TicketPrinterConfiguration& configuration) const;
    virtual bool needOpenBox() const = 0;

    // Starts the job and returns at once; the job runs on the event loop with a
    // copy of this service, so the caller need not keep it.
    void print(PrintOptions options = {}) const;
    // The job itself, for callers that want to know how it went. This service
    // must live until the job ends.
    QCoro::Task<PrintJobResult> printJob(PrintOptions options = {}) const;

    // The number of copies `member` of the printer's count bean asks for; 0 when absent.
    static int countOf(const TicketPrinterConfiguration& configuration, JInt TicketPrintCountBean::*member);

protected:
    virtual std::unique_ptr<BaseTicketPrinterService> clone() const = 0;
};

// Sale receipts, and the kitchen and front tickets of table orders.
class OrderTicketPrinterService : public BaseTicketPrinterService
{
public:
    explicit OrderTicketPrinterService(TicketPrintParam printParam,
                                       std::optional<KitchenTicketParam> kitchenParam = std::nullopt,
                                       std::optional<RestandPrintParam> restandParam = std::nullopt);

    int getKitChenPrintCount(const TicketPrinterConfiguration& configuration) const override;
    int getPrintCount(const TicketPrinterConfiguration& configuration) const override;
    std::optional<QString> createKitChenTicketTemplate(const TicketPrinterConfiguration& configuration) const override;
    std::optional<QString> createTemplate(const TicketPrinterConfiguration& configuration) const override;
    std::optional<QString> createRestandTemplate(const TicketPrinterConfiguration& configuration) const override;
    bool needOpenBox() const override;

    const TicketPrintParam printParam;
    const std::optional<KitchenTicketParam> kitchenParam;
    const std::optional<RestandPrintParam> restandParam;

protected:
    std::unique_ptr<BaseTicketPrinterService> clone() const override;
};

// Take-out order tickets; they never open the drawer.
class TakeOutOrderTicketPrinterService : public BaseTicketPrinterService
{
public:
    explicit TakeOutOrderTicketPrinterService(TicketPrintParam printParam,
                                              std::optional<KitchenTicketParam> kitchenParam = std::nullopt);

    int getKitChenPrintCount(const TicketPrinterConfiguration& configuration) const override;
    int getPrintCount(const TicketPrinterConfiguration& configuration) const override;
    std::optional<QString> createKitChenTicketTemplate(const TicketPrinterConfiguration& configuration) const override;
    std::optional<QString> createTemplate(const TicketPrinterConfiguration& configuration) const override;
    bool needOpenBox() const override { return false; }

    const TicketPrintParam printParam;
    const std::optional<KitchenTicketParam> kitchenParam;

protected:
    std::unique_ptr<BaseTicketPrinterService> clone() const override;
};

// A ticket service over the one record of its ticket.
template <class Self, class Param>
class SingleTicketPrinterService : public BaseTicketPrinterService
{
public:
    explicit SingleTicketPrinterService(Param printParam) : printParam(std::move(printParam)) {}

    const Param printParam;

protected:
    std::unique_ptr<BaseTicketPrinterService> clone() const override
    {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
};

// Refund receipts, of take-out orders too.
class RefundOrderTicketPrinterService
    : public SingleTicketPrinterService<RefundOrderTicketPrinterService, RefundOrderTicketPrintParam>
{
public:
    using SingleTicketPrinterService::SingleTicketPrinterService;
    int getPrintCount(const TicketPrinterConfiguration& configuration) const override;
    std::optional<QString> createTemplate(const TicketPrinterConfiguration& configuration) const override;
    bool needOpenBox() const override;
};

class MemberRechargeOrderTicketPrinterService
    : public SingleTicketPrinterService<MemberRechargeOrderTicketPrinterService, MemberRechargeTicketPrintParam>
{
public:
    using SingleTicketPrinterService::SingleTicketPrinterService;
    int getPrintCount(const TicketPrinterConfiguration& configuration) const override;
    std::optional<QString> createTemplate(const TicketPrinterConfiguration& configuration) const override;
    bool needOpenBox() const override;
};

// The shift hand-over ticket; it always opens the drawer, for counting the cash.
class HanOverTicketPrinterService
    : public SingleTicketPrinterService<HanOverTicketPrinterService, HandOverTicketPrintParam>
{
public:
    using SingleTicketPrinterService::SingleTicketPrinterService;
    int getPrintCount(const TicketPrinterConfiguration& configuration) const override;
    std::optional<QString> createTemplate(const TicketPrinterConfiguration& configuration) const override;
    bool needOpenBox() const override { return true; }
};

// Opens the cash drawer without a ticket, through every enabled printer.
class OpenMoneyBoxService
{
public:
    // Toasts when no printer is set up or none is linked to the drawer;
    // otherwise starts the opening and returns at once.
    static void open();
    // The opening itself (the toasts included).
    static QCoro::Task<PrintJobResult> openJob();
    // At least one enabled printer is linked to the drawer.
    static bool isRelationMoneyBox(const std::vector<TicketPrinterConfiguration>& configurations);
};
