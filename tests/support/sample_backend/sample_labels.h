#pragma once
// What the price-label page asks of the sample shop beyond its catalogue: the
// shop's suppliers (suppliers.json), answered only for the query the page
// writes into the path, newest first; and a switch per category for the goods
// queries: `POST sample/labels/switches` with
//   {"categoryHold": [11], "categoryFail": [12]}
// holds the goods of category 11 until switches that do not name it come
// (10 s at most) and makes those of category 12 fail (code 5001); an empty
// object puts every category back to normal.

#include "sample_backend/sample_shop.h"

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

class SampleLabels
{
public:
    explicit SampleLabels(const std::filesystem::path& fixtures);

    // An answer, or none to let the shop answer (after any hold of the category).
    std::optional<SampleAnswer> handle(const SampleRequest& request);

private:
    using Json = nlohmann::ordered_json;

    SampleAnswer suppliers(const SampleRequest& request) const;
    SampleAnswer setSwitches(const SampleRequest& request);

    Json m_suppliers;  // array of SupplierBean objects, each with its shopId
    std::mutex m_mutex;
    std::condition_variable m_switched;
    Json m_switches = Json::object();
};
