/*
 * Loads a table of region codes from JSON and answers lookups by code or by name. fromJson splits
 * the data into a province list and a table of children grouped by parent code, and the queries
 * scan these in order. The name lookup starts from a matching province and walks down the children
 * table twice, first with the city name and then with the district name. Both passes depend on the
 * table being sorted by parent code.
 */
#include "utils/city_picker_common_util.h"

#include <QFile>

#include <nlohmann/json.hpp>

#include "utils/log_util.h"

namespace {

QString jsonText(const nlohmann::json& value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// childrenOf returns a reference, so its "nothing found" answer needs a vector that outlives the
// call.
const std::vector<RegionEntry>& noEntries()
{
    static const std::vector<RegionEntry> none;
    return none;
}

}  // namespace

const RegionData& RegionData::instance()
{
    // Runs once, on the first call. If the resource cannot be opened, the empty data is kept for
    // the rest of the run and lookups find nothing.
    static const RegionData data = [] {
        QFile file(QStringLiteral(":/region/region_data.json"));
        if (!file.open(QIODevice::ReadOnly)) {
            MLog::d(QStringLiteral("地区数据缺失"));
            return RegionData();
        }
        return fromJson(file.readAll());
    }();
    return data;
}

RegionData RegionData::fromJson(const QByteArray& json)
{
    RegionData data;
    // Object keys come back sorted; six-digit codes sort as numbers do.
    const nlohmann::json root = nlohmann::json::parse(json.constData(), json.constData() + json.size(), nullptr, false);
    // Parsing is set not to throw: a broken text yields a discarded value, which is no object
    // either and ends here with empty data.
    if (!root.is_object()) return data;
    for (const auto& [key, value] : root.items()) {
        if (!value.is_object()) continue;
        // The members of this key map a code straight to a name and form the province list; under
        // other keys a code maps to a record with "name" and "alpha".
        if (key == "86") {
            for (const auto& [code, name] : value.items())
                data.m_provinces.push_back({QString::fromStdString(code), jsonText(name), QString()});
            continue;
        }
        std::vector<RegionEntry> children;
        for (const auto& [code, record] : value.items()) {
            if (!record.is_object()) continue;
            // A missing field defaults to JSON null, which jsonText turns into an empty text, so
            // an incomplete record still keeps its code.
            children.push_back({QString::fromStdString(code), jsonText(record.value("name", nlohmann::json())),
                                jsonText(record.value("alpha", nlohmann::json()))});
        }
        data.m_children.emplace_back(QString::fromStdString(key), std::move(children));
    }
    return data;
}

const std::vector<RegionEntry>& RegionData::childrenOf(const QString& parentCode) const
{
    for (const auto& [parent, children] : m_children)
        if (parent == parentCode) return children;
    return noEntries();
}

std::optional<RegionEntry> RegionData::find(const QString& code) const
{
    for (const RegionEntry& province : m_provinces)
        if (province.code == code) return province;
    for (const auto& entry : m_children)
        for (const RegionEntry& child : entry.second)
            if (child.code == code) return child;
    return std::nullopt;
}

std::optional<QString> RegionData::parentOf(const QString& code) const
{
    // Only the children table is searched, so a code that stands solely in the province list has
    // no parent. A code listed under several parents gives the first of them.
    for (const auto& [parent, children] : m_children)
        for (const RegionEntry& child : children)
            if (child.code == code) return parent;
    return std::nullopt;
}

std::optional<QString> CityPickerCommonUtil::findLocationCode(const std::optional<QString>& provinceName,
                                                              const std::optional<QString>& cityName,
                                                              const std::optional<QString>& areaName)
{
    return findLocationCode(RegionData::instance(), provinceName, cityName, areaName);
}

std::optional<QString> CityPickerCommonUtil::findLocationCode(const RegionData& data,
                                                              const std::optional<QString>& provinceName,
                                                              const std::optional<QString>& cityName,
                                                              const std::optional<QString>& areaName)
{
    if (!provinceName || provinceName->isEmpty() || !cityName || cityName->isEmpty() || !areaName ||
        areaName->isEmpty())
        return std::nullopt;

    // Each pass walks the whole children table and compares every entry's parent
    // with the result as it stands then: after the city pass has found a city,
    // the same pass also looks among that city's districts for the city name.
    const auto pass = [&data](QString& result, const QString& name) {
        for (const auto& [parent, children] : data.children()) {
            if (parent != result) continue;
            // The parent is compared once per group, so the remaining siblings are still checked
            // after a match and the last one with the name wins. The changed result then selects a
            // later group: once 110000 has led to 110100, the group of 110100 is still ahead in
            // the sorted table.
            for (const RegionEntry& child : children)
                if (child.name == name) result = child.code;
        }
    };

    std::optional<QString> found;
    for (const RegionEntry& province : data.provinces()) {
        if (province.name != *provinceName) continue;
        QString result = province.code;
        pass(result, *cityName);
        // If the city pass matched nothing, result is still the province's code, and the district
        // name is looked for among the province's direct children.
        pass(result, *areaName);
        // Set even when neither pass matched, so a known province gives at least its own code. The
        // loop goes on, and of several provinces with the same name the last decides.
        found = result;
    }
    return found;
}
