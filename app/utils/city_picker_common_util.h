#pragma once
// The region data of the region picker (GB/T 2260 division codes: provinces,
// their cities, the cities' districts) and the lookup of a region code from the
// three names the picker gave back, so that the picker reopens where it was.

#include <QString>

#include <optional>
#include <utility>
#include <vector>

struct RegionEntry
{
    QString code;  // six digits
    QString name;
    QString alpha;  // upper-case pinyin initial of the name; "" in the province table
};

class RegionData
{
public:
    // The data of the program's resource ":/region/region_data.json", read once.
    static const RegionData& instance();
    // Data read from a JSON text of the same shape (tests); empty when unreadable.
    static RegionData fromJson(const QByteArray& json);

    // Provinces in ascending code order.
    const std::vector<RegionEntry>& provinces() const { return m_provinces; }
    // Each parent code (province or city) with its children, in ascending parent code order.
    const std::vector<std::pair<QString, std::vector<RegionEntry>>>& children() const { return m_children; }
    // The children of one code; empty when it has none.
    const std::vector<RegionEntry>& childrenOf(const QString& parentCode) const;
    // The entry of a code at any level, or none.
    std::optional<RegionEntry> find(const QString& code) const;
    // The parent code of a city or district, or none.
    std::optional<QString> parentOf(const QString& code) const;
    bool isEmpty() const { return m_provinces.empty(); }

private:
    std::vector<RegionEntry> m_provinces;
    std::vector<std::pair<QString, std::vector<RegionEntry>>> m_children;
};

class CityPickerCommonUtil
{
public:
    // The deepest region code of the province, city and district names, or none
    // when a name is missing or empty or the province is unknown. A city name
    // that matches nothing leaves the province's code, a district name that
    // matches nothing the city's.
    static std::optional<QString> findLocationCode(const std::optional<QString>& provinceName,
                                                   const std::optional<QString>& cityName,
                                                   const std::optional<QString>& areaName);
    static std::optional<QString> findLocationCode(const RegionData& data, const std::optional<QString>& provinceName,
                                                   const std::optional<QString>& cityName,
                                                   const std::optional<QString>& areaName);
};
