#pragma once
// The stock-in side of the sample shop: the stock-in order, taken and
// recorded, or refused while the switch says so; and a record of the goods
// requests the stock-in pages send (categories, goods pages, goods of bar
// codes) and of the stock queries of the goods tiles, which the shop itself
// answers.
//   GET  sample/stock/recorded  -> {"requests": [{"method", "path", "query": {key: [values]}, "body"}, ...]}
//   POST sample/stock/reset     -> forgets the record and the switches
//   POST sample/stock/switches  with any of
//     {"refuse": 2                    (the next 2 stock-in orders fail),
//      "refusalCode": 5101, "refusalMessage": "..."  (how they fail),
//      "goodsDelayMs": 300              (the goods requests, not the stock queries, answer that much later)}
// Switches given replace those set before; reset clears them all.

#include "sample_backend/sample_shop.h"

#include <mutex>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

class SampleStock
{
public:
    // Records the request when it is one of the stock-in pages' goods requests or a stock query.
    void observe(const SampleRequest& request);
    // The answer of a stock-in path; none for any other path.
    std::optional<SampleAnswer> handle(const SampleRequest& request);

private:
    using Json = nlohmann::ordered_json;

    void record(const SampleRequest& request);

    std::mutex m_mutex;
    Json m_switches = Json::object();
    std::vector<Json> m_recorded;
};
