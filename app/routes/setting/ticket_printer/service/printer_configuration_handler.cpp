#include "routes/setting/ticket_printer/service/printer_configuration_handler.h"

#include "utils/log_util.h"
#include "utils/sp_util.h"

#include <nlohmann/json.hpp>

namespace {

using jsonmap::Json;

// The stored entries as they stand; an absent or empty text is an empty list.
// A text that is not a JSON array throws when `strict`, else reads as empty;
// either way it is left as it is.
std::vector<Json> readEntries(bool strict)
{
    std::optional<std::vector<Json>> entries =
        SpUtil::getJsonArray(QString::fromLatin1(PrinterConfigurationHandler::kStoreKey));
    if (entries) return std::move(*entries);
    if (strict) throw PrinterConfigurationStoreError("the stored receipt printers cannot be read");
    return {};
}

void writeEntries(const std::vector<Json>& entries)
{
    SpUtil::putJsonArray(QString::fromLatin1(PrinterConfigurationHandler::kStoreKey), entries);
}

std::optional<TicketPrinterConfiguration> decode(const Json& entry, size_t index)
{
    try {
        return TicketPrinterConfiguration::fromJson(entry);
    } catch (const std::exception& e) {
        MLog::d(QStringLiteral("ticket printer %1 skipped, cannot be read: %2\n%3")
                    .arg(index)
                    .arg(QString::fromUtf8(e.what()), QString::fromStdString(JsonText::dump(entry))));
        return std::nullopt;
    }
}

// The id of a stored entry, also of one that does not read as a whole printer.
std::optional<std::string> entryId(const Json& entry)
{
    if (!entry.is_object()) return std::nullopt;
    const auto it = entry.find("id");
    if (it == entry.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

std::vector<TicketPrinterConfiguration> PrinterConfigurationHandler::queryConfigurations(
    std::optional<TicketPointType> pointType)
{
    std::vector<TicketPrinterConfiguration> configurations;
    const std::vector<Json> entries = readEntries(false);
    for (size_t i = 0; i < entries.size(); ++i) {
        std::optional<TicketPrinterConfiguration> c = decode(entries[i], i);
        if (!c) continue;
        if (pointType && c->ticketPointType != pointType) continue;
        configurations.push_back(std::move(*c));
    }
    return configurations;
}

void PrinterConfigurationHandler::saveConfiguration(const TicketPrinterConfiguration& configuration)
{
    std::vector<Json> entries = readEntries(true);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (entryId(*it) == configuration.id) {
            entries.erase(std::next(it).base());
            break;
        }
    }
    entries.push_back(configuration.toJson());
    writeEntries(entries);
}

void PrinterConfigurationHandler::deleteConfiguration(const QString& id)
{
    std::vector<Json> entries = readEntries(true);
    if (entries.empty()) return;
    const std::string key = id.toStdString();
    std::erase_if(entries, [&](const Json& e) { return entryId(e) == key; });
    writeEntries(entries);
}
