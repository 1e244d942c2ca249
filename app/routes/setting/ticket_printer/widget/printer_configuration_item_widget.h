#pragma once
// One receipt printer in the printer list: its icon, name, a "not enabled"
// badge while disabled, its type and paper width and an arrow. Dragged to
// the left it reveals its delete action; a tap opens the printer, or closes
// the action while it shows.

#include "models/ticket_printer_configuration.h"

#include "widgets/slidable_action_row.h"

#include <functional>

class PrinterConfigurationItemWidget : public SlidableActionRow
{
    Q_OBJECT
public:
    PrinterConfigurationItemWidget(const TicketPrinterConfiguration& configuration, std::function<void()> onTap,
                                   std::function<void()> onDelete, QWidget* parent = nullptr);

    QWidget* deleteAction() const { return action(0); }
};
