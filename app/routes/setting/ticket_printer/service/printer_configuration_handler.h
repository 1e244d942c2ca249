#pragma once
// The station's receipt printers, kept as one JSON array text in the preference
// "ticketPrinterConfigrations". Nothing is cached: every query decodes fresh
// records, which the caller owns; changes reach the store only through
// saveConfiguration and deleteConfiguration.
//
// A stored entry that cannot be read as a printer is logged and left out of
// queries, and kept as it stands by saves and deletes, so that one damaged
// entry neither hides the other printers nor gets lost. A stored text that is
// not a JSON array at all makes saves and deletes fail with
// PrinterConfigurationStoreError and is left in place.

#include "enums/setting_enum.h"
#include "models/ticket_printer_configuration.h"

#include <QString>

#include <optional>
#include <stdexcept>
#include <vector>

class PrinterConfigurationStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class PrinterConfigurationHandler
{
public:
    static constexpr const char* kStoreKey = "ticketPrinterConfigrations";

    // Stored printers in stored order; with a point type, only those of that
    // point type (a printer without one is left out).
    static std::vector<TicketPrinterConfiguration> queryConfigurations(
        std::optional<TicketPointType> pointType = std::nullopt);
    // Replaces the last stored printer with the same id, or adds it; either
    // way the saved printer goes to the end of the list.
    static void saveConfiguration(const TicketPrinterConfiguration& configuration);
    // Removes every stored printer with this id; with nothing stored, writes nothing.
    static void deleteConfiguration(const QString& id);
};
