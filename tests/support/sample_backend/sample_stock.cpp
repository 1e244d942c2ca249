#include "sample_backend/sample_stock.h"

#include <chrono>
#include <string>
#include <thread>

namespace {

using StockJson = nlohmann::ordered_json;

const char* const kStockInPath = "api/commodity-server/shopInventory/inBound";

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

}  // namespace

void SampleStock::record(const SampleRequest& request)
{
    Json entry = Json::object();
    entry["method"] = request.method;
    entry["path"] = request.path;
    Json query = Json::object();
    for (const auto& [key, value] : request.query) {
        if (!query.contains(key)) query[key] = Json::array();
        query[key].push_back(value);
    }
    entry["query"] = std::move(query);
    Json body = Json::parse(request.body, nullptr, false);
    entry["body"] = body.is_discarded() ? Json() : std::move(body);
    m_recorded.push_back(std::move(entry));
}

void SampleStock::observe(const SampleRequest& request)
{
    if (request.method != "GET") return;
    if (request.path == kInventoryQueryPath) {
        std::lock_guard lock(m_mutex);
        record(request);
        return;
    }
    if (!isStockGoodsPath(request.path)) return;
    long long delayMs = 0;
    {
        std::lock_guard lock(m_mutex);
        record(request);
        delayMs = m_switches.value("goodsDelayMs", 0LL);
    }
    // Held on this request's own thread, so that keys typed meanwhile find the search still out.
    if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
}

std::optional<SampleAnswer> SampleStock::handle(const SampleRequest& request)
{
    const std::string& path = request.path;
    const std::string& method = request.method;
    std::lock_guard lock(m_mutex);
    if (method == "GET" && path == "sample/stock/recorded") {
        Json data = Json::object();
        data["requests"] = m_recorded;
        return stockEnvelope(0, data, "操作成功");
    }
    if (method == "POST" && path == "sample/stock/reset") {
        m_recorded.clear();
        m_switches = Json::object();
        return stockEnvelope(0, nullptr, "操作成功");
    }
    if (method == "POST" && path == "sample/stock/switches") {
        const Json body = Json::parse(request.body, nullptr, false);
        if (!body.is_object()) return stockEnvelope(1402, nullptr, "参数错误");
        for (const auto& [key, value] : body.items()) m_switches[key] = value;
        return stockEnvelope(0, m_switches, "操作成功");
    }
    if (method != "POST" || path != kStockInPath) return std::nullopt;
    record(request);
    const long long refusals = m_switches.value("refuse", 0LL);
    if (refusals > 0) {
        m_switches["refuse"] = refusals - 1;
        return stockEnvelope(m_switches.value("refusalCode", 5101), nullptr,
                             m_switches.value("refusalMessage", std::string("入库单提交失败：库存单据已锁定")));
    }
    const Json body = Json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.contains("list") || !body["list"].is_array() || body["list"].empty())
        return stockEnvelope(1402, nullptr, "参数错误");
    return stockEnvelope(0, nullptr, "操作成功");
}
