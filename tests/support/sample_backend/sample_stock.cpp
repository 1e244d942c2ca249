/*
 * Keeps a count of goods per shop and bar code in memory and answers stock queries and stock-in
 * orders from it. Requests reach it two ways: observe() only records a GET and may hold it, while
 * handle() answers the stock paths and the test controls. The counts are built from the goods by
 * reset() and grow with each approved order, so a reset also undoes the orders. The mutex guards
 * record, switches and counts, and it is let go before either gate is passed.
 */
#include "sample_backend/sample_stock.h"

#include <cmath>
#include <string>

namespace {

using StockJson = nlohmann::ordered_json;

const char* const kStockInPath = "api/commodity-server/shopInventory/inBound";

// The HTTP status is 200 for refusals too; success or failure shows only in `code`.
SampleAnswer stockEnvelope(int code, StockJson data, const std::string& message)
{
    StockJson body = StockJson::object();
    body["code"] = code;
    body["message"] = message;
    body["data"] = std::move(data);
    return {200, body.dump(), "application/json; charset=utf-8"};
}

bool isStockGoodsPath(const std::string& path)
{
    return path == "api/commodity-server/category/categoryList" ||
           path == "api/commodity-server/sPcommodity/findList" ||
           path == "api/commodity-server/sPcommodity/findListByBarcode";
}

// The stock of a goods in every shop, asked by a long press on a goods tile.
const char* const kInventoryQueryPath = "api/commodity-server/sPcommodity/queryInventory";

// A stock-in order's `status` when it is saved and approved (1: saved only).
constexpr long long kSavedAndApproved = 2;

// Stock is summed in whole thousandths so that repeated additions gather no floating-point error.
// It rounds to the nearest: 2.5 gives 2500 and 1.2344 gives 1234. A missing member, or a number
// given as text, counts as 0.
long long stockThousandths(const StockJson& object, const char* key)
{
    const auto it = object.is_object() ? object.find(key) : object.end();
    if (!object.is_object() || it == object.end() || !it->is_number()) return 0;
    return std::llround(it->get<double>() * 1000.0);
}

// Gives 0 for a missing member, a decimal or text, so callers treat an id of 0 as no id.
long long stockInteger(const StockJson& object, const char* key)
{
    const auto it = object.is_object() ? object.find(key) : object.end();
    if (!object.is_object() || it == object.end() || !it->is_number_integer()) return 0;
    return it->get<long long>();
}

std::string stockText(const StockJson& object, const char* key)
{
    const auto it = object.is_object() ? object.find(key) : object.end();
    if (!object.is_object() || it == object.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

}  // namespace

SampleStock::SampleStock(const Json& goods, const Json& shops) : m_goods(goods)
{
    // Shops without an id are skipped, and of two with the same id the first stays.
    for (const Json& shop : shops)
        if (stockInteger(shop, "shop_id") != 0) m_shops.emplace(stockInteger(shop, "shop_id"), shop);
    reset();
}

// Apart from the constructor, callers hold m_mutex.
void SampleStock::reset()
{
    m_recorded.clear();
    m_switches = Json::object();
    m_orderGate.hold(false);
    m_goodsGate.hold(false);
    m_stock.clear();
    for (const Json& goods : m_goods) {
        const std::string barcode = stockText(goods, "barcode");
        if (barcode.empty()) continue;
        // A later goods of the same shop and bar code replaces the earlier one. Goods without a
        // shop id land under shop 0, which no stock query reaches because m_shops holds no such
        // id.
        m_stock[{stockInteger(goods, "shopId"), barcode}] = Stocked{goods, stockThousandths(goods, "inventoryNum")};
    }
}

// Reads the counts under the lock that handle() holds. An empty bar code matches nothing, since
// reset() stores none, and so gives an empty list.
SampleAnswer SampleStock::stockOf(const SampleRequest& request) const
{
    const std::string barcode = request.param("barcode").value_or("");
    // The chain asked for: its head office's id, else the chain of the station's shop.
    std::optional<long long> hqId = sampleInteger(request.param("hqId"));
    // Zero or a negative id counts as not given. If the header names no known shop either, no
    // chain is set and every shop is looked at.
    if (!hqId || *hqId <= 0) {
        hqId.reset();
        const std::optional<long long> shopId = sampleInteger(request.header("shop-id"));
        if (const auto shop = shopId ? m_shops.find(*shopId) : m_shops.end(); shop != m_shops.end())
            hqId = stockInteger(shop->second, "hq_id");
    }
    // Read once: the compiler cannot follow the optional into the loop.
    const bool chained = hqId.has_value();
    const long long chain = chained ? *hqId : 0;
    Json list = Json::array();
    for (const auto& [shopId, shop] : m_shops) {
        if (chained && stockInteger(shop, "hq_id") != chain) continue;
        const auto held = m_stock.find({shopId, barcode});
        // A shop that does not carry the goods gets no row, while one that carries it with nothing
        // left gets a row with 0.
        if (held == m_stock.end()) continue;
        const Json& goods = held->second.goods;
        Json row = Json::object();
        row["id"] = goods.value("id", Json());
        row["shopId"] = shopId;
        row["shopName"] = shop.value("shop_name", Json());
        row["address"] = shop.value("address", Json());
        for (const char* key : {"name", "barcode", "sellPrice", "type", "spec", "unit", "categoryName", "parentId"})
            row[key] = goods.value(key, Json());
        row["inventoryNum"] = static_cast<double>(held->second.thousandths) / 1000.0;
        list.push_back(std::move(row));
    }
    Json data = Json::object();
    // The size must be read before the list is moved away below.
    data["total"] = list.size();
    data["pages"] = 1;
    data["list"] = std::move(list);
    return stockEnvelope(0, std::move(data), "操作成功");
}

void SampleStock::record(const SampleRequest& request)
{
    Json entry = Json::object();
    entry["method"] = request.method;
    entry["path"] = request.path;
    Json query = Json::object();
    for (const auto& [key, value] : request.query) {
        // A query name may come more than once, so each name keeps an array of its values.
        if (!query.contains(key)) query[key] = Json::array();
        query[key].push_back(value);
    }
    entry["query"] = std::move(query);
    Json body = Json::parse(request.body, nullptr, false);
    // Empty or malformed text parses to a discarded value, which is recorded as null.
    entry["body"] = body.is_discarded() ? Json() : std::move(body);
    m_recorded.push_back(std::move(entry));
}

void SampleStock::observe(const SampleRequest& request)
{
    if (request.method != "GET") return;
    // Stock queries return here, before the gate, so holdGoods does not delay them; handle()
    // answers them later without recording them again.
    if (request.path == kInventoryQueryPath) {
        std::lock_guard lock(m_mutex);
        record(request);
        return;
    }
    if (!isStockGoodsPath(request.path)) return;
    {
        // The inner block frees the mutex before the gate, or the request that lifts the hold
        // could not get in.
        std::lock_guard lock(m_mutex);
        record(request);
    }
    // Held on this request's own thread, so that keys typed meanwhile find the search still out.
    m_goodsGate.pass();
}

std::optional<SampleAnswer> SampleStock::handle(const SampleRequest& request)
{
    const std::string& path = request.path;
    const std::string& method = request.method;
    std::unique_lock lock(m_mutex);
    if (method == "GET" && path == "sample/stock/recorded") {
        Json data = Json::object();
        data["requests"] = m_recorded;
        return stockEnvelope(0, data, "操作成功");
    }
    if (method == "GET" && path == kInventoryQueryPath) return stockOf(request);
    if (method == "POST" && path == "sample/stock/reset") {
        reset();
        return stockEnvelope(0, nullptr, "操作成功");
    }
    if (method == "POST" && path == "sample/stock/switches") {
        const Json body = Json::parse(request.body, nullptr, false);
        if (!body.is_object()) return stockEnvelope(1402, nullptr, "参数错误");
        // Merged key by key: {"refuse": 2} sent after {"holdOrders": true} leaves the orders held.
        for (const auto& [key, value] : body.items()) m_switches[key] = value;
        m_orderGate.hold(m_switches.value("holdOrders", false));
        m_goodsGate.hold(m_switches.value("holdGoods", false));
        return stockEnvelope(0, m_switches, "操作成功");
    }
    if (method == "POST" && path == "sample/stock/release") {
        m_orderGate.release();
        return stockEnvelope(0, nullptr, "操作成功");
    }
    if (method != "POST" || path != kStockInPath) return std::nullopt;
    // Recorded before the wait, so a test can see the order while it is still held.
    record(request);
    // Held without the lock, so that the test's release and other requests get through.
    lock.unlock();
    m_orderGate.pass();
    lock.lock();
    // Read after the wait, so a refusal set while the order was held applies to it. With "refuse"
    // at 2, two orders fail and the third goes through; a malformed order uses one up too.
    const long long refusals = m_switches.value("refuse", 0LL);
    if (refusals > 0) {
        m_switches["refuse"] = refusals - 1;
        return stockEnvelope(m_switches.value("refusalCode", 5101), nullptr,
                             m_switches.value("refusalMessage", std::string("入库单提交失败：库存单据已锁定")));
    }
    const Json body = Json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.contains("list") || !body["list"].is_array() || body["list"].empty())
        return stockEnvelope(1402, nullptr, "参数错误");
    // Saved and approved, the goods are in stock; saved only, the order awaits approval.
    if (stockInteger(body, "status") == kSavedAndApproved) {
        const long long shopId = stockInteger(body, "shopId");
        for (const Json& line : body["list"]) {
            const auto held = m_stock.find({shopId, stockText(line, "barcode")});
            // A line whose bar code the shop does not carry is passed over and the order still
            // succeeds. A `qty` of 1.5 takes 2000 to 3500.
            if (held != m_stock.end()) held->second.thousandths += stockThousandths(line, "qty");
        }
    }
    return stockEnvelope(0, nullptr, "操作成功");
}
