#pragma once
// The parts of the printer edit page that show a printer's tickets: the
// point-type row (till or kitchen) and the print-items section with its
// copies per ticket kind, and the rows of a settings card.

#include "models/ticket_printer_configuration.h"
#include "routes/setting/ticket_printer/common/common_handler.h"

#include <QString>

#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

class QWidget;

class CommonWidgetHandler
{
public:
    using Configuration = std::shared_ptr<TicketPrinterConfiguration>;
    using Rows = std::shared_ptr<std::vector<PrintCountItem>>;

    // How a row that is too narrow for both gives way: by cutting the value
    // at its end (a long name), or by wrapping the label over two lines so a
    // short value (a size, a unit) shows whole.
    enum class RowFit { cutValue, wholeValue };
    // A row of a settings card: the label at the left and, at the right, the
    // value (or the grey hint when `value` is empty) and an arrow.
    static QWidget* buildSettingRow(const QString& label, const QString& value, const QString& hint,
                                    std::function<void()> onTap, const QString& objectName,
                                    RowFit fit = RowFit::cutValue);
    // A button with a blue outline and blue text.
    static QWidget* buildOutlinedButton(const QString& text, std::function<void()> onTap, const QString& objectName);
    // A thin line between the rows of a card.
    static QWidget* buildDivider();

    // The point-type row; a choice runs `onChanged`.
    static QWidget* buildPrintPointType(Configuration configuration, std::function<void()> onChanged);
    // The print-items section: its header with the edit button and a stepper
    // row per ticket kind. Every change of the rows runs `onChanged`.
    static QWidget* buildTicketPrintCount(Configuration configuration, std::function<void()> onChanged, Rows rows);

    static QCoro::Task<> choosePrintPointType(Configuration configuration, std::function<void()> onChanged);
    static QCoro::Task<> choosePrintItems(Configuration configuration, Rows rows, std::function<void()> onChanged);
};
