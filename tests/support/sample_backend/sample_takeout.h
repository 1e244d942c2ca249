#pragma once
// The take-out side of the sample shop: the shop's take-out settings, the
// orders awaiting acceptance (more than one page of them) and an order's
// details with its add-on lines, from <fixtures>/takeout.json. Every request
// is recorded:
//   GET  sample/takeout/recorded  -> {"requests": [{"method", "path", "query"}, ...]}
//   POST sample/takeout/reset     -> forgets the record and the switches
//   POST sample/takeout/switches  with any of
//     {"receipt": 1 | null (the key left out of the settings),
//      "sendSettingUser": 0, "date": "1765790000000",
//      "settingsWithoutData": 2  (the next 2 settings answers carry no data),
//      "listFails": true         (the awaiting list fails with code 5002),
//      "waitingOrders": ["A1", "A1", "B2"]  (the awaiting list, in place of
//                                the generated one; duplicates allowed),
//      "detailsFailures": 1      (the next details request fails with 5003),
//      "orderStatus": 7, "originalOrderNo": "..."  (set on the details)}
// Switches given replace those set before; reset clears them all.

#include "sample_backend/sample_shop.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

class SampleTakeOut
{
public:
    explicit SampleTakeOut(const std::filesystem::path& fixtures);

    // The answer of a take-out path; none for any other path.
    std::optional<SampleAnswer> handle(const SampleRequest& request);

private:
    using Json = nlohmann::ordered_json;

    SampleAnswer settings();
    SampleAnswer waitingOrders(const SampleRequest& request);
    SampleAnswer details(const SampleRequest& request);

    Json m_fixture;
    std::mutex m_mutex;
    Json m_switches = Json::object();
    std::vector<Json> m_recorded;
};
