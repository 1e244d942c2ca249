#pragma once
// The stock side of the sample shop: the stock-in order, taken and recorded,
// or refused while the switch says so; the stock of a goods in each shop of
// the chain (the stock query of a long-pressed goods tile); and a record of the
// goods requests the stock-in pages send (categories, goods pages, goods of bar
// codes) and of the stock queries.
//
// The stock held: each shop's goods of goods.json with their `inventoryNum`,
// and what every stock-in order saved and approved (status 2) added since
// (each line's `qty` to the goods of its bar code in the order's shop); an order
// only saved (status 1) awaits approval and adds nothing. The stock query
//   GET api/commodity-server/sPcommodity/queryInventory  hqId, barcode
// answers a row for each shop of the chain (hqId, else the chain of the
// station's shop-id header) whose goods carry the bar code, in
// the order of the shops' ids, named as the shop list names the shop.
//   GET  sample/stock/recorded  -> {"requests": [{"method", "path", "query": {key: [values]}, "body"}, ...]}
//   POST sample/stock/reset     -> forgets the record, the switches and the stock-ins
//   POST sample/stock/switches  with any of
//     {"refuse": 2                    (the next 2 stock-in orders fail),
//      "refusalCode": 5101, "refusalMessage": "..."  (how they fail),
//      "holdGoods": true                (each goods request, not the stock queries, waits, after
//                                       being recorded, until the switch is false again, 10 s at most),
//      "holdOrders": true               (each stock-in order waits, after being recorded, until
//                                       POST sample/stock/release, 10 s at most)}
// Switches given replace those set before; reset clears them all.

#include "sample_backend/sample_shop.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

class SampleStock
{
public:
    // `goods` and `shops` as the fixtures give them (goods.json, shops.json).
    SampleStock(const nlohmann::ordered_json& goods, const nlohmann::ordered_json& shops);

    // Records the request when it is one of the stock-in pages' goods requests or a stock query.
    void observe(const SampleRequest& request);
    // The answer of a stock-in path; none for any other path.
    std::optional<SampleAnswer> handle(const SampleRequest& request);

private:
    using Json = nlohmann::ordered_json;

    void record(const SampleRequest& request);
    SampleAnswer stockOf(const SampleRequest& request) const;
    void reset();

    // A goods of one shop and the stock it holds, in thousandths of its unit.
    struct Stocked
    {
        Json goods;
        long long thousandths = 0;
    };

    Json m_goods;
    std::map<long long, Json> m_shops;  // shop id -> the shop as the shop list answers it
    std::mutex m_mutex;
    std::map<std::pair<long long, std::string>, Stocked> m_stock;  // (shop id, bar code) -> its stock
    Json m_switches = Json::object();
    SampleGate m_orderGate;
    SampleGate m_goodsGate;
    std::vector<Json> m_recorded;
};
