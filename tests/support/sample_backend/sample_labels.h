#pragma once
// What the price-label page asks of the sample shop beyond its catalogue: the
// shop's suppliers (suppliers.json), answered only for the query the page
// writes into the path, newest first; and a switch per category for the goods
// queries: `POST sample/labels/switches` with
//   {"categoryDelayMs": {"11": 800}, "categoryFail": [12]}
// makes the goods of category 11 answer 800 ms late and those of category 12
// fail (code 5001); an empty object puts every category back to normal.

#include "sample_backend/sample_shop.h"

#include <filesystem>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

class SampleLabels
{
public:
    explicit SampleLabels(const std::filesystem::path& fixtures);

    // An answer, or none to let the shop answer (after any delay of the category).
    std::optional<SampleAnswer> handle(const SampleRequest& request);

private:
    using Json = nlohmann::ordered_json;

    SampleAnswer suppliers(const SampleRequest& request) const;
    SampleAnswer setSwitches(const SampleRequest& request);

    Json m_suppliers;  // array of SupplierBean objects, each with its shopId
    std::mutex m_mutex;
    Json m_switches = Json::object();
};
