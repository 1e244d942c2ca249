/*
 * Gives the take-out ticket printing a way to ask for a printer, by filling its choosePrinter link
 * with a coroutine that shows a dialog and awaits the answer.
 */
#include "routes/takeout/widget/take_out_printer_choice.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "framework/route_future.h"
#include "routes/common/dialog/common_single_select_dialog.h"
#include "widgets/base_center_dialog.h"
#include "routes/takeout/handler/take_out_order_print_handler.h"

namespace {

// Title and names are taken by value, as the coroutine outlasts the call that started it.
QCoro::Task<std::optional<QString>> chooseTakeOutPrinter(QString title, QStringList names)
{
    const RouteFuture closed = GetDialog::show(new CommonSingleSelectDialog(title, names, std::nullopt));
    const QVariant chosen = co_await closed;
    // An invalid answer means that nothing was chosen, which is kept apart from a chosen text.
    if (!chosen.isValid()) co_return std::nullopt;
    co_return chosen.toString();
}

}  // namespace

std::unique_ptr<TakeOutPrintLinks> TakeOutPrinterChoice::links()
{
    auto links = std::make_unique<TakeOutPrintLinks>();
    links->choosePrinter = &chooseTakeOutPrinter;
    return links;
}
