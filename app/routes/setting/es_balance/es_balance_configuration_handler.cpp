/*
 * Each change reads the whole stored array, alters it in memory and writes it back whole. Entries
 * stay raw JSON on that path and become configuration objects only in queries, so one that fails
 * to convert can still be carried through a save. The helpers read ids and times without throwing,
 * whatever an entry holds.
 */
#include "routes/setting/es_balance/es_balance_configuration_handler.h"

#include "framework/translations.h"
#include "utils/date_format_util.h"
#include "utils/log_util.h"
#include "utils/sp_util.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

namespace {

using jsonmap::Json;

// Changes read strictly: going on with an empty list would overwrite the unreadable text. Queries
// can do with an empty list.
std::vector<Json> readScaleEntries(bool strict)
{
    std::optional<std::vector<Json>> entries =
        SpUtil::getJsonArray(QString::fromLatin1(EsBalanceConfigurationHandler::kStoreKey));
    if (entries) return std::move(*entries);
    if (strict) throw EsBalanceStoreError("the stored scales cannot be read");
    return {};
}

void writeScaleEntries(const std::vector<Json>& entries)
{
    SpUtil::putJsonArray(QString::fromLatin1(EsBalanceConfigurationHandler::kStoreKey), entries);
}

// None for an entry that is no object or whose id is missing or not an integer; an id stored as
// the text "5" counts as none.
std::optional<int64_t> scaleEntryId(const Json& entry)
{
    if (!entry.is_object()) return std::nullopt;
    const auto it = entry.find("id");
    if (it == entry.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<int64_t>();
}

// An unreadable time sorts as the oldest.
qint64 scaleEntryTime(const Json& entry)
{
    if (!entry.is_object()) return 0;
    const auto it = entry.find("createOrUpdateTime");
    if (it == entry.end() || !it->is_string()) return 0;
    return DateFormatUtil::formatString2Milliseconds(QString::fromStdString(it->get<std::string>())).value_or(0);
}

void sortNewestFirst(std::vector<Json>& entries)
{
    // Stable, so entries with equal or unreadable times keep their stored order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Json& a, const Json& b) { return scaleEntryTime(a) > scaleEntryTime(b); });
}

}  // namespace

void EsBalanceConfigurationHandler::saveConfiguration(const EsBalanceConfiguration& configuration)
{
    std::vector<Json> entries = readScaleEntries(true);
    // Searched from the end, and only the last entry with this id is replaced.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (scaleEntryId(*it) == configuration.id) {
            // A reverse iterator's base() lies one element further on, hence std::next. The erase
            // invalidates the iterators, so the loop must stop here.
            entries.erase(std::next(it).base());
            break;
        }
    }
    entries.push_back(configuration.toJson());
    writeScaleEntries(entries);
}

std::vector<EsBalanceConfiguration> EsBalanceConfigurationHandler::queryConfigurations()
{
    std::vector<Json> entries = readScaleEntries(false);
    sortNewestFirst(entries);
    std::vector<EsBalanceConfiguration> configurations;
    for (size_t i = 0; i < entries.size(); ++i) {
        try {
            configurations.push_back(EsBalanceConfiguration::fromJson(entries[i]));
        } catch (const std::exception& e) {
            // The number logged is the place in the sorted list, not in the stored array.
            MLog::d(QStringLiteral("scale %1 skipped, cannot be read: %2").arg(i).arg(QString::fromUtf8(e.what())));
        }
    }
    return configurations;
}

void EsBalanceConfigurationHandler::deleteConfiguration(std::optional<int64_t> id)
{
    std::vector<Json> entries = readScaleEntries(true);
    if (entries.empty()) return;
    sortNewestFirst(entries);
    std::erase_if(entries, [&](const Json& e) { return scaleEntryId(e) == id; });
    // Stores the list in its sorted order, even when no entry matched.
    writeScaleEntries(entries);
}

std::optional<QString> EsBalanceConfigurationHandler::formatBrandName(std::optional<EsBalanceBrand> brand)
{
    if (!brand) return std::nullopt;
    const std::string key = brand->nameKey();
    if (key.empty()) return std::nullopt;
    return Translations::text(QString::fromStdString(key));
}
