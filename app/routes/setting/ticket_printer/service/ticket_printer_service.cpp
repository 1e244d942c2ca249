/*
 * Runs print jobs: it gathers the printers, waits for the USB turn, and then serves them one after
 * another, recording one outcome for each. printJob asks the concrete service for copy counts,
 * ticket texts and the drawer wish, while converse carries out the transfers and fills in the
 * outcome. OpenMoneyBoxService uses the same conversation with zero copies to open the drawer
 * alone. The turn is held across the whole printer loop, so the tickets of two jobs do not
 * interleave.
 */
#include "routes/setting/ticket_printer/service/ticket_printer_service.h"

#include "framework/toast_man.h"
#include "framework/translations.h"
#include "routes/setting/ticket_printer/printer/esc_pos_cmd.h"
#include "routes/setting/ticket_printer/printer/printer.h"
#include "routes/setting/ticket_printer/service/printer_configuration_handler.h"
#include "routes/setting/ticket_printer/template/print_templates.h"
#include "routes/setting/ticket_printer/usb/usb_adapter.h"
#include "utils/gbk_codec.h"
#include "utils/log_util.h"

namespace {

const QString kNoPrinterLog = QStringLiteral("小票打印机配置列表为空，无法打印小票 》》》");

// The transport of the printer's type; only USB has one.
BaseAdapter* transportFor(const TicketPrinterConfiguration& configuration)
{
    // Any other type, and also an absent one, gives null, which the callers turn into a skipped
    // outcome.
    if (configuration.printerType == PrinterType::usb) return UsbAdapter::_getInstance();
    MLog::d(Printer::describe(configuration) + QStringLiteral(" skipped: no transport for printer type ") +
            (configuration.printerType ? enumText(*configuration.printerType) : QStringLiteral("null")));
    return nullptr;
}

// One conversation with one printer: connect, reset, the drawer pulse when
// wanted, `copies` times the text, the feed and the cut, disconnect. The
// caller holds the transport's turn. Between transfers the event loop runs.
QCoro::Task<> converse(BaseAdapter& transport, const TicketPrinterConfiguration& configuration, QByteArray text,
                       int copies, PrinterPrintOutcome& outcome)
{
    // The transport, configuration and outcome are references, so the caller has to await this
    // coroutine and keep all three alive until it ends. Only the text is owned by the frame.
    Printer printer(transport, configuration);
    outcome.connected = printer.connect();
    MLog::d(outcome.printer + QStringLiteral(" connect ") +
            (outcome.connected ? QStringLiteral("true") : QStringLiteral("false")));
    if (!outcome.connected) {
        // A failed connect is also closed with a disconnect; copiesPrinted is left untouched.
        printer.disconnect();
        co_return;
    }
    printer.reset();
    // A write is an ordinary call that occupies the thread until it returns. Yielding after each
    // transfer keeps the rest of the application responsive during a long job.
    co_await YieldToEventLoop{};
    if (outcome.drawerWanted) {
        outcome.drawerOpened = printer.openMoneyBox();
        co_await YieldToEventLoop{};
    }
    const QByteArray feed = EscPosCmd::bytes(EscPosCmd::CMD_FEED_BEFORE_CUT);
    // With 0 copies nothing is written here, which is how the drawer job gets by with an empty
    // text.
    for (int i = 0; i < copies; ++i) {
        bool delivered = printer.write(text);
        co_await YieldToEventLoop{};
        // Feed and cut are attempted even when an earlier transfer of the copy failed, because
        // each call stands to the left of &&. A copy counts only if all three were taken: with 2
        // copies wanted and the first cut refused, copiesPrinted ends at 1.
        delivered = printer.write(feed) && delivered;
        co_await YieldToEventLoop{};
        delivered = printer.cutPaper() && delivered;
        co_await YieldToEventLoop{};
        if (delivered) ++outcome.copiesPrinted;
    }
    printer.disconnect();
}

void logOutcome(const PrinterPrintOutcome& o)
{
    // A skipped printer has no copies or drawer result worth logging, only its reason.
    if (!o.served()) {
        MLog::d(o.printer + QStringLiteral(" skipped: ") + o.skipped);
        return;
    }
    MLog::d(QStringLiteral("%1 %2: %3 of %4 copies, drawer %5")
                .arg(o.printer, o.complete() ? QStringLiteral("printed") : QStringLiteral("FAILED"))
                .arg(o.copiesPrinted)
                .arg(o.copiesWanted)
                .arg(!o.drawerWanted  ? QStringLiteral("not asked")
                     : o.drawerOpened ? QStringLiteral("opened")
                                      : QStringLiteral("not opened")));
}

QCoro::Task<> runDetached(std::shared_ptr<const BaseTicketPrinterService> service, PrintOptions options)
{
    // The task is dropped by its starter, so nobody would receive an exception from it; it is
    // caught and logged here. The shared pointer parameter keeps the service alive for as long as
    // the job runs.
    try {
        co_await service->printJob(std::move(options));
    } catch (const std::exception& e) {
        MLog::d(QStringLiteral("print job failed: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> runDetachedOpening()
{
    // Like the ticket job, this one has no awaiting caller, so a failure can only be logged.
    try {
        co_await OpenMoneyBoxService::openJob();
    } catch (const std::exception& e) {
        MLog::d(QStringLiteral("cash drawer opening failed: ") + QString::fromUtf8(e.what()));
    }
}

}  // namespace

bool PrintJobResult::allDelivered() const
{
    // Skipped printers do not count against the job, and an empty list gives true. A caller that
    // needs to know whether anything was printed has to look at the outcomes themselves.
    for (const auto& p : printers)
        if (p.served() && !p.complete()) return false;
    return true;
}

int BaseTicketPrinterService::countOf(const TicketPrinterConfiguration& configuration,
                                      JInt TicketPrintCountBean::*member)
{
    // Missing counts and values of 0 or below mean no copies, and large values are capped before
    // the cast to int: -3 gives 0, 2 gives 2, and 3000000000 gives 2147483647.
    if (!configuration.printCountBean) return 0;
    const JInt& count = (*configuration.printCountBean).*member;
    return count && *count > 0 ? static_cast<int>(std::min<int64_t>(*count, INT32_MAX)) : 0;
}

int BaseTicketPrinterService::getKitChenPrintCount(const TicketPrinterConfiguration&) const
{
    // A service that does not override this has no kitchen ticket: outside a reprint, printJob
    // sees 0 copies and skips the kitchen printers.
    return 0;
}

std::optional<QString> BaseTicketPrinterService::createKitChenTicketTemplate(const TicketPrinterConfiguration&) const
{
    return std::nullopt;
}

std::optional<QString> BaseTicketPrinterService::createRestandTemplate(const TicketPrinterConfiguration&) const
{
    return std::nullopt;
}

// Works on a clone, so the caller may destroy this service right after the call. A caller of
// printJob gets no such copy and has to keep the service alive until the task is done.
void BaseTicketPrinterService::print(PrintOptions options) const
{
    // The task runs on by itself once dropped; its frame holds the copy.
    [[maybe_unused]] auto job =
        runDetached(std::shared_ptr<const BaseTicketPrinterService>(clone()), std::move(options));
}

QCoro::Task<PrintJobResult> BaseTicketPrinterService::printJob(PrintOptions options) const
{
    // Outcomes are added in the order of the configurations, skipped printers included. With no
    // printer to use, the job ends with an empty result and never waits for the USB turn.
    PrintJobResult result;
    std::vector<TicketPrinterConfiguration> configurations;
    if (options.isMakeUp) {
        if (options.makeUpPrintConfiguration)
            configurations.push_back(*options.makeUpPrintConfiguration);
        else
            MLog::d(QStringLiteral("reprint without a chosen printer"));
    } else {
        // Read before the wait for the turn, so settings saved while this job is queued do not
        // affect it.
        configurations = PrinterConfigurationHandler::queryConfigurations();
    }
    if (configurations.empty()) {
        MLog::d(kNoPrinterLog);
        co_return result;
    }

    // Taken once for all printers of the job and released when the coroutine's locals are
    // destroyed, after the last disconnect.
    UsbConversation turn = co_await UsbAdapter::_getInstance()->beginConversation();
    for (const TicketPrinterConfiguration& configuration : configurations) {
        PrinterPrintOutcome outcome;
        outcome.printer = Printer::describe(configuration);
        outcome.name = QString::fromStdString(configuration.name.value_or(""));
        // A printer without a point type is treated as a till printer.
        const bool kitchen = configuration.ticketPointType == TicketPointType::kitchen;
        const int copies = options.isMakeUp ? 1
                           : kitchen        ? getKitChenPrintCount(configuration)
                                            : getPrintCount(configuration);
        BaseAdapter* transport = nullptr;
        // The first matching reason is the one recorded. Only an explicit disable counts, so a
        // printer without a status still prints, and a reprint ignores the status altogether
        // because the user chose the printer.
        if (!options.isMakeUp && configuration.status == PrinterConfigurationStatus::disable) {
            outcome.skipped = QStringLiteral("disabled");
        } else if (copies == 0) {
            // Checked before the ticket text is built, so no template runs for a printer that
            // wants no copies.
            outcome.skipped = QStringLiteral("no copies of this ticket");
        } else if (!(transport = transportFor(configuration))) {
            outcome.skipped = QStringLiteral("no transport for its printer type");
        } else {
            std::optional<QString> text;
            try {
                // The point type comes first: a kitchen printer gets the kitchen ticket even in a
                // restaurant job, and isRestaurant only changes what the other printers get.
                text = kitchen                ? createKitChenTicketTemplate(configuration)
                       : options.isRestaurant ? createRestandTemplate(configuration)
                                              : createTemplate(configuration);
            } catch (const std::exception& e) {
                // The failure is kept to this printer; the loop goes on with the next one.
                outcome.skipped = QStringLiteral("ticket text failed: ") + QString::fromUtf8(e.what());
            }
            if (outcome.served()) {
                qsizetype strays = 0;
                // The filter compares characters with the command sequences, so it has to run on
                // the text before it is encoded to GBK bytes.
                const QString ticket = EscPosCmd::withTicketCommandsOnly(text.value_or(QString()), strays);
                if (strays > 0)
                    MLog::d(QStringLiteral("%1: %2 control characters outside the ticket's commands left out")
                                .arg(outcome.printer)
                                .arg(strays));
                // Encoded once per printer; every copy sends the same bytes.
                const GbkText encoded = GbkCodec::encode(ticket);
                if (!encoded.missing.isEmpty())
                    MLog::d(outcome.printer + QStringLiteral(": GBK lacks ") + encoded.missing.join(QLatin1Char(' ')) +
                            QStringLiteral(", printed as ?"));
                outcome.copiesWanted = copies;
                // Both sides have to agree: the ticket asks for the drawer and this printer is
                // linked to it. A cash sale on an unlinked printer therefore sends no pulse there.
                outcome.drawerWanted = needOpenBox() && configuration.relationMoneyBox.value_or(false);
                // Awaited inside the loop, which keeps the referenced outcome and configuration
                // alive and finishes one printer before the next is opened.
                co_await converse(*transport, configuration, encoded.bytes, copies, outcome);
            }
        }
        // Has to come before the move into the result, which leaves the outcome without dependable
        // contents.
        logOutcome(outcome);
        result.printers.push_back(std::move(outcome));
    }
    co_return result;
}

// ---- the five ticket services ----

OrderTicketPrinterService::OrderTicketPrinterService(TicketPrintParam printParam,
                                                     std::optional<KitchenTicketParam> kitchenParam,
                                                     std::optional<RestandPrintParam> restandParam)
    : printParam(std::move(printParam)), kitchenParam(std::move(kitchenParam)), restandParam(std::move(restandParam))
{
}

int OrderTicketPrinterService::getKitChenPrintCount(const TicketPrinterConfiguration& configuration) const
{
    // Kitchen and till copies are read from the same stored count; the printer's point type
    // decides which method is asked. Without kitchen data the count is 0, whatever is stored.
    return kitchenParam ? countOf(configuration, &TicketPrintCountBean::offlineOrderCount) : 0;
}

int OrderTicketPrinterService::getPrintCount(const TicketPrinterConfiguration& configuration) const
{
    return countOf(configuration, &TicketPrintCountBean::offlineOrderCount);
}

std::optional<QString> OrderTicketPrinterService::createKitChenTicketTemplate(
    const TicketPrinterConfiguration& configuration) const
{
    if (!kitchenParam) return std::nullopt;
    return KitchenPrintTemplate(configuration, *kitchenParam).createCashierOrderTemplate();
}

std::optional<QString> OrderTicketPrinterService::createTemplate(const TicketPrinterConfiguration& configuration) const
{
    return OrderPrintTemplate(configuration, printParam).createCashierOrderTemplate();
}

std::optional<QString> OrderTicketPrinterService::createRestandTemplate(
    const TicketPrinterConfiguration& configuration) const
{
    if (!restandParam) return std::nullopt;
    return RestandPrintTemplate(configuration, *restandParam).createCashierOrderTemplate();
}

bool OrderTicketPrinterService::needOpenBox() const
{
    // Read from the ordinary ticket data, also when the till printers get the restaurant front
    // ticket; an absent flag means no drawer.
    return printParam.isOpenBox.value_or(false);
}

std::unique_ptr<BaseTicketPrinterService> OrderTicketPrinterService::clone() const
{
    // Copies the concrete type with all its ticket data. A service class derived from this one
    // would need its own clone, or print would run the job with only this base part.
    return std::make_unique<OrderTicketPrinterService>(*this);
}

TakeOutOrderTicketPrinterService::TakeOutOrderTicketPrinterService(TicketPrintParam printParam,
                                                                   std::optional<KitchenTicketParam> kitchenParam)
    : printParam(std::move(printParam)), kitchenParam(std::move(kitchenParam))
{
}

int TakeOutOrderTicketPrinterService::getKitChenPrintCount(const TicketPrinterConfiguration& configuration) const
{
    return kitchenParam ? countOf(configuration, &TicketPrintCountBean::offlineOrderCount) : 0;
}

int TakeOutOrderTicketPrinterService::getPrintCount(const TicketPrinterConfiguration& configuration) const
{
    // Till copies of a take-out order follow the network order count, so they can be set apart
    // from those of counter orders.
    return countOf(configuration, &TicketPrintCountBean::networkOrderCount);
}

std::optional<QString> TakeOutOrderTicketPrinterService::createKitChenTicketTemplate(
    const TicketPrinterConfiguration& configuration) const
{
    if (!kitchenParam) return std::nullopt;
    return KitchenPrintTemplate(configuration, *kitchenParam).createCashierOrderTemplate();
}

std::optional<QString> TakeOutOrderTicketPrinterService::createTemplate(
    const TicketPrinterConfiguration& configuration) const
{
    return TakeOutOrderPrintTemplate(configuration, printParam).createCashierOrderTemplate();
}

std::unique_ptr<BaseTicketPrinterService> TakeOutOrderTicketPrinterService::clone() const
{
    return std::make_unique<TakeOutOrderTicketPrinterService>(*this);
}

int RefundOrderTicketPrinterService::getPrintCount(const TicketPrinterConfiguration& configuration) const
{
    return countOf(configuration, &TicketPrintCountBean::returnOrderCount);
}

std::optional<QString> RefundOrderTicketPrinterService::createTemplate(
    const TicketPrinterConfiguration& configuration) const
{
    // An absent flag counts as false and gives the ordinary refund ticket.
    if (printParam.isTakeOutOrder.value_or(false))
        return TakeOutRefundOrderPrintTemplate(configuration, printParam).createTemplate();
    return RefundOrderPrintTemplate(configuration, printParam).createTemplate();
}

bool RefundOrderTicketPrinterService::needOpenBox() const
{
    // The drawer opens for a refund only when its data explicitly says so.
    return printParam.isOpenBox.value_or(false);
}

int MemberRechargeOrderTicketPrinterService::getPrintCount(const TicketPrinterConfiguration& configuration) const
{
    // Recharge tickets have a count of their own, so a printer can print sales and still skip
    // recharges.
    return countOf(configuration, &TicketPrintCountBean::memberRechargeCount);
}

std::optional<QString> MemberRechargeOrderTicketPrinterService::createTemplate(
    const TicketPrinterConfiguration& configuration) const
{
    return MemberRechargeOrderPrintTemplate(configuration, printParam).createTemplate();
}

bool MemberRechargeOrderTicketPrinterService::needOpenBox() const
{
    return printParam.isOpenBox.value_or(false);
}

int HanOverTicketPrinterService::getPrintCount(const TicketPrinterConfiguration& configuration) const
{
    // A printer whose handover count is missing or 0 is skipped for this ticket.
    return countOf(configuration, &TicketPrintCountBean::handoverCount);
}

std::optional<QString> HanOverTicketPrinterService::createTemplate(
    const TicketPrinterConfiguration& configuration) const
{
    return HandOverPrintTemplate(configuration, printParam).createTemplate();
}

// ---- the cash drawer on demand ----

bool OpenMoneyBoxService::isRelationMoneyBox(const std::vector<TicketPrinterConfiguration>& configurations)
{
    // One enabled, linked printer is enough, and a missing status counts as enabled. The printer
    // type is not examined here, so a match does not promise that a transport exists.
    for (const auto& c : configurations)
        if (c.status != PrinterConfigurationStatus::disable && c.relationMoneyBox.value_or(false)) return true;
    return false;
}

void OpenMoneyBoxService::open()
{
    // Returns without waiting for the printers; the outcomes are logged by the job, not handed to
    // the caller.
    [[maybe_unused]] auto job = runDetachedOpening();
}

QCoro::Task<PrintJobResult> OpenMoneyBoxService::openJob()
{
    // Both early exits show a toast and return an empty result without waiting for the USB turn:
    // one when no printer is stored, the other when no enabled printer is linked to the drawer.
    PrintJobResult result;
    const std::vector<TicketPrinterConfiguration> configurations = PrinterConfigurationHandler::queryConfigurations();
    if (configurations.empty()) {
        MLog::d(kNoPrinterLog);
        ToastMan::show(trKey(QStringLiteral("str_qxszdyj")));
        co_return result;
    }
    if (!isRelationMoneyBox(configurations)) {
        ToastMan::show(trKey(QStringLiteral("str_qzxpszzglqx")));
        co_return result;
    }
    UsbConversation turn = co_await UsbAdapter::_getInstance()->beginConversation();
    for (const TicketPrinterConfiguration& configuration : configurations) {
        PrinterPrintOutcome outcome;
        outcome.printer = Printer::describe(configuration);
        outcome.name = QString::fromStdString(configuration.name.value_or(""));
        BaseAdapter* transport = nullptr;
        // Checked again for each printer, because the test above only showed that at least one
        // enabled printer is linked.
        if (configuration.status == PrinterConfigurationStatus::disable) {
            outcome.skipped = QStringLiteral("disabled");
        } else if (!(transport = transportFor(configuration))) {
            outcome.skipped = QStringLiteral("no transport for its printer type");
        } else {
            // Printers that are not linked to the drawer are still reset, as a
            // sign of life; only linked ones get the pulse.
            outcome.drawerWanted = configuration.relationMoneyBox.value_or(false);
            // The empty text is never sent, since 0 copies are asked for; the conversation is
            // connect, reset, a pulse if wanted, and disconnect.
            co_await converse(*transport, configuration, QByteArray(), 0, outcome);
        }
        logOutcome(outcome);
        result.printers.push_back(std::move(outcome));
    }
    co_return result;
}
